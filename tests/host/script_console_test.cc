// The messages of a script that cannot be used: they name the file, and the system's reason
// or the line at fault.
#include "host/script_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

using test_support::TempDir;

TEST(ScriptErrors, NameTheFileAndTheReason) {
  TempDir dir;
  dir.write("bad.txt", "1 hello\n\nthree\n");
  dir.write("down.txt", "5 a\n3 b\n");
  // 2147483647 is the largest int32_t, so only the second line is past the limit.
  dir.write("far.txt", "2147483647 a\n2147483648 b\n");
  const std::string d = dir.str();
  const struct {
    std::string path, error;
  } cases[] = {
      {d + "/nosuch.txt", "cannot read script " + d + "/nosuch.txt: No such file or directory"},
      {d, "cannot read script " + d + ": Is a directory"},
      {d + "/bad.txt", "script " + d + "/bad.txt, line 3: does not start with a cycle number"},
      {d + "/down.txt", "script " + d + "/down.txt, line 2: cycle 3 comes after cycle 5"},
      {d + "/far.txt", "script " + d +
                           "/far.txt, line 2: cycle 2147483648 is beyond the last cycle a run "
                           "counts (2147483647)"},
  };
  for (const auto& c : cases) {
    std::vector<tarnix::ScriptLine> lines;
    std::string error;
    // Every case must fail, and its message must match the expected text exactly.
    EXPECT_FALSE(tarnix::load_script(c.path, lines, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
