// The example engram of examples/demo: the tools compile it to the files kept beside this
// test, and its other files have the shapes the engine reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/engram_text.h"
#include "tests/support/support.h"
#include "tools/compiler/compiler.h"
#include "tools/wordlist/fennick.h"

namespace tools_test {
namespace {

using ScratchDir = test_support::TempDir;
using test_support::read_file;

TEST(Demo, ToolsCompileTheExampleEngram) {
  ScratchDir dir;
  for (const char* input : {"ENGRAM.TXT", "ARY.TXT"}) {
    dir.write(input, read_file(std::filesystem::path(DEMO_DIR) / input));
  }
  std::ostringstream fennick_console, lorvex_console;
  EXPECT_EQ(fennick::run(dir.path(), fennick_console), 0);
  EXPECT_EQ(lorvex::run(dir.path(), lorvex_console), 0);
  std::filesystem::path expected(DEMO_EXPECTED_DIR);
  EXPECT_EQ(fennick_console.str(), read_file(expected / "fennick.console"));
  EXPECT_EQ(lorvex_console.str(), read_file(expected / "lorvex.console"));
  for (const char* output : {"WORD.TXT", "LRN.TXT", "LOG.TXT"}) {
    EXPECT_EQ(dir.read(output), read_file(expected / output)) << output;
  }
}

// The start state in PARAM.TXT is a node number: it has to follow the engram's numbering.
TEST(Demo, StartStateIsTheNodeNamedMain) {
  std::istringstream param(read_file(std::filesystem::path(DEMO_DIR) / "PARAM.TXT"));
  std::string line;
  for (int i = 0; i < 7; ++i) std::getline(param, line);
  std::string start = line.substr(0, line.find(' '));
  std::string log = read_file(std::filesystem::path(DEMO_EXPECTED_DIR) / "LOG.TXT");
  EXPECT_NE(log.find("\n " + start + " " + pad("main") + " \n"), std::string::npos)
      << "start state " << start;
}

TEST(Demo, PictureAndPageAreTwentyRowsOfFortyColumns) {
  for (const char* name : {"VIS.TXT", "VIS1.TXT"}) {
    std::istringstream rows(read_file(std::filesystem::path(DEMO_DIR) / name));
    std::string row;
    int count = 0;
    while (std::getline(rows, row)) {
      ++count;
      EXPECT_EQ(row.size(), 40u) << name << " row " << count;
    }
    EXPECT_EQ(count, 20) << name;
  }
}

}  // namespace
}  // namespace tools_test
