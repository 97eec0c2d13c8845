// TESTS.toml read into cases, its mistakes named with their line and column; PARAM.TXT
// overrides and the script of a case.
#include "tools/test/cases.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tools/test/case_run.h"

namespace engram_test {
namespace {

using test_support::TempDir;

TEST(Cases, ReadsEveryKindOfExpectation) {
  TempDir dir;
  dir.write("TESTS.toml", R"toml([[case]]
name = "sky"
typed = ["50 sky", "60 grass"]
stop = 120
params = { fullmax = 7, run = 1 }
printed = [{ after = "sky", text = "blue" }, { text = "red" }]
learned = ["(sky) owns ?x"]
not_learned = ["?x color (red)"]
holds = ["(sky) color (blue)"]
field = [{ row = 10, text = "blue" }]
registers = { pl = 3, hold = "(blue)" }
end_cycle = 120
exit = 0
snapshot = true

[[case]]
name = "later"
from = "sky"
script = "typed.txt"
)toml");
  Suite suite;
  std::string error;
  ASSERT_TRUE(read_suite(dir.path(), suite, error)) << error;
  ASSERT_EQ(suite.cases.size(), 2u);
  const Case& c = suite.cases[0];
  EXPECT_EQ(c.line, 1);
  EXPECT_EQ(c.typed, (std::vector<std::string>{"50 sky", "60 grass"}));
  EXPECT_EQ(c.stop, 120);
  ASSERT_EQ(c.params.size(), 2u);
  EXPECT_EQ(c.params[0].index, 3);
  EXPECT_EQ(c.params[1].index, kRunParam);
  ASSERT_EQ(c.printed.size(), 2u);
  EXPECT_EQ(c.printed[0].after, "sky");
  EXPECT_FALSE(c.printed[1].after.has_value());
  EXPECT_EQ(c.printed[0].line, 6);
  EXPECT_EQ(c.learned[0].pattern, "(sky) owns ?x");
  EXPECT_EQ(c.not_learned[0].line, 8);
  EXPECT_EQ(c.field[0].row, 10);
  ASSERT_EQ(c.registers.size(), 2u);
  EXPECT_EQ(c.end_cycle, 120);
  EXPECT_EQ(c.exit, 0);
  EXPECT_TRUE(c.snapshot);
  EXPECT_EQ(suite.cases[1].from, "sky");
  EXPECT_EQ(suite.cases[1].script, "typed.txt");
}

struct Broken {
  const char* what;
  const char* toml;
  const char* message;  // the start of the error: the place, then the reason
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenFile : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenFile, IsNamedWithLineAndColumn) {
  TempDir dir;
  dir.write("TESTS.toml", GetParam().toml);
  Suite suite;
  std::string error;
  EXPECT_FALSE(read_suite(dir.path(), suite, error));
  EXPECT_EQ(error.rfind((dir.path() / "TESTS.toml").string() + ":" + GetParam().message, 0), 0u)
      << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(
        Broken{"not TOML", "[[case]]\nname = \"a\nstop = 1\n", "2:"},
        Broken{"unknown key", "[[case]]\nname = \"a\"\nstop = 1\nprinted_ = []\n",
               "4:12: unknown key printed_"},
        Broken{"no stop", "[[case]]\nname = \"a\"\n", "1:1: a case needs stop"},
        Broken{"unknown parameter", "[[case]]\nname = \"a\"\nstop = 1\nparams = { speed = 2 }\n",
               "4:20: unknown parameter speed"},
        Broken{"typed line without a cycle",
               "[[case]]\nname = \"a\"\nstop = 1\ntyped = [\"sky\"]\n", "4:10: a typed line is"},
        Broken{"text where a number goes", "[[case]]\nname = \"a\"\nstop = \"9\"\n",
               "3:8: stop must be a whole number"},
        Broken{"field row outside",
               "[[case]]\nname = \"a\"\nstop = 1\nfield = [{ row = 21, text = \"x\" }]\n",
               "4:18: row must be 1..20"},
        Broken{"from a later case",
               "[[case]]\nname = \"a\"\nstop = 1\nfrom = \"b\"\n[[case]]\nname = \"b\"\nstop = 1\n",
               "1:1: from = \"b\" names no case listed before"},
        Broken{"two cases of one name",
               "[[case]]\nname = \"a\"\nstop = 1\n[[case]]\nname = \"a\"\nstop = 2\n",
               "4:1: a second case named"},
        Broken{"no case", "title = 1\n", "1:9: unknown key title"}),
    test_support::ParamName());

TEST(Cases, AMissingFileSaysWhereTheCasesBelong) {
  TempDir dir;
  Suite suite;
  std::string error;
  EXPECT_FALSE(read_suite(dir.path(), suite, error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

TEST(Params, OverridesReplaceTheNumberAndKeepTheComment) {
  std::string text = "0 lowest\n\n5 simple\n7 x\n300 highest\n9 slow\n0 regression run\n";
  std::string error;
  ASSERT_TRUE(override_params(text, {{1, 3, 42}, {2, kRunParam, 1}}, error)) << error;
  EXPECT_EQ(text, "0 lowest\n\n5 simple\n7 x\n42 highest\n9 slow\n1 regression run\n");
  EXPECT_EQ(run_flag(text), 1);
  std::string short_file = "1 a\n";
  EXPECT_FALSE(override_params(short_file, {{1, 9, 1}}, error));
  EXPECT_NE(error.find("sequence"), std::string::npos) << error;
}

TEST(Script, AnswersStartUpsEnterOnlyWhenAsked) {
  Case c;
  c.typed = {"50 sky"};
  c.stop = 120;
  EXPECT_EQ(script_of(c, true), "0 \n50 sky\n120 $\n");
  EXPECT_EQ(script_of(c, false), "50 sky\n120 $\n");
}

TEST(Cases, ApprovedFileNamesAreSafe) {
  EXPECT_EQ(file_name_of("sky, snapshot"), "sky__snapshot");
  EXPECT_EQ(file_name_of("../x"), "___x");
}

}  // namespace
}  // namespace engram_test
