#include "tools/builtins_doc/builtins_doc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string committed() {
  std::ifstream in(BUILTINS_DOC, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BuiltinsDoc, CommittedReferenceIsCurrent) {
  EXPECT_TRUE(committed() == tarnix::builtins_markdown())
      << "docs/built-ins.md is stale; rewrite it with: cmake --build build --target "
         "built-ins-doc";
}

// A few rows read as the reader needs them: a node served by several steps lists them in
// order, each once; a status node names no step; an alias is shown.
TEST(BuiltinsDoc, RowsShowStepsAndAliases) {
  const std::string md = tarnix::builtins_markdown();
  for (const char* row : {
           "| 273 | `entmpo` |  | control | 54, 103, 123, 124, 128 |",
           "| 217 | `selmax` |  | attributes | 73, 81, 82, 83 |",
           "| 204 | `yes` |  | status | - |",
           "| 276 | `cractl` | CRACTL | learning | 105, 109 |",
           "| 228 | `endlist` |  | cycle | 11 |",
           "| 55 | every idea but 228 endlist |  |",
           "| 148 | every idea |  |",
       }) {
    EXPECT_NE(md.find(row), std::string::npos) << row;
  }
}

}  // namespace
