// The compiler's main path and its missing-file and unwritable-file errors.
#include "tools/compiler/compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/tools/compiler/fixtures.h"

namespace tools_test {
namespace {

// Names get numbers from 401 in the order they first appear across the fields, while fixed names
// keep theirs: main 401, m1 402, ball 403, color 404, and always, print and null take 218, 241 and
// 1. The leading "0 ----" line compiles nothing.
TEST(Lorvex, CompilesNamesAndWordsInOrderOfFirstAppearance) {
  std::string engram = "0 ---- a program and a fact\n" + src('2', "main", "always", "m1", "print") +
                       src('1', "ball", "color", "(red)", "null") +
                       src('4', "m1", "always", "main", "(blue)") +
                       src('3', "(red)", "(blue)", "ball", "");
  // A field in parentheses is a word looked up in WORD.TXT: (red) is its first line and becomes
  // 19501, and (blue) is its second and becomes 19502.
  LorvexRun run = compile(ary(fixed_names()), engram, "red\nblue\n");
  EXPECT_EQ(run.status, 0);
  // The console repeats each compiled line's four numbers without its type and shows each word as
  // 0; the blank last field of the fourth line reads as 400.
  EXPECT_EQ(run.console,
            " Lorvex Revision 0\n"
            " 401 218 402 241\n"
            " 403 404 0 1\n"
            " 402 218 401 0\n"
            " 0 0 403 400\n");
  EXPECT_EQ(run.lrn,
            "2 401 218 402 241\n"
            "1 403 404 19501 1\n"
            "4 402 218 401 19502\n"
            "3 19501 19502 403 400\n");
  // The expected listing is the fixed names plus the four new ones, printed up to 404, the highest
  // number given out.
  std::map<int, std::string> names = fixed_names();
  names.insert({{401, "main"}, {402, "m1"}, {403, "ball"}, {404, "color"}});
  EXPECT_EQ(run.log,
            " 2 main          401 always        218 m1            402 print         241\n"
            " 1 ball          403 color         404 (red)         19501 null          1\n"
            " 4 m1            402 always        218 main          401 (blue)        19502\n"
            " 3 (red)         19501 (blue)        19502 ball          403               400\n" +
                listing(names, 404));
}

// With no source lines, LRN.TXT is empty and LOG.TXT holds just the listing of numbers 1 to 400.
TEST(Lorvex, EmptySourceListsTheFixedNamesOnly) {
  LorvexRun run = compile(ary(fixed_names()), "", "red\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, " Lorvex Revision 0\n");
  EXPECT_EQ(run.lrn, "");
  EXPECT_EQ(run.log, listing(fixed_names(), 400));
}

struct MissingCase {
  const char* name;
  const char* missing;
  const char* error;
  bool outputs_emptied;  // false: LRN.TXT and LOG.TXT are not touched
};

class LorvexMissingFile : public testing::TestWithParam<MissingCase> {};

// Stale LRN.TXT and LOG.TXT show which outputs were opened. A missing ARY.TXT or ENGRAM.TXT leaves
// them as they were, but a missing WORD.TXT finds them emptied, so the expectations need the
// outputs truncated after the source is found and before the word list is.
TEST_P(LorvexMissingFile, ReportsItAndWritesNoListing) {
  ScratchDir dir;
  dir.write("ARY.TXT", ary(fixed_names()));
  dir.write("ENGRAM.TXT", src('1', "a", "b", "c", "d"));
  dir.write("WORD.TXT", "red\n");
  dir.write("LRN.TXT", "old lrn\n");
  dir.write("LOG.TXT", "old log\n");
  std::filesystem::remove(dir.path() / GetParam().missing);
  LorvexRun run = run_lorvex(dir);
  EXPECT_EQ(run.status, 1);
  // The message gives the file a lowercase stem, ary.TXT for ARY.TXT.
  EXPECT_EQ(run.console, std::string(" Lorvex Revision 0\n") + GetParam().error);
  EXPECT_EQ(run.lrn, GetParam().outputs_emptied ? "" : "old lrn\n");
  EXPECT_EQ(run.log, GetParam().outputs_emptied ? "" : "old log\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LorvexMissingFile,
    testing::Values(MissingCase{"Ary", "ARY.TXT", " error: cannot find file ary.TXT\n", false},
                    MissingCase{"Engram", "ENGRAM.TXT", " error: cannot find file engram.TXT\n",
                                false},
                    MissingCase{"Word", "WORD.TXT", " error: cannot find file word.TXT\n", true}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// In an empty folder the name table is the first input reported. lorvex::run is called directly so
// the test can also check that no output file was created.
TEST(Lorvex, MissingNameTableIsReportedBeforeMissingSource) {
  ScratchDir dir;
  std::ostringstream console;
  EXPECT_EQ(lorvex::run(dir.path(), console), 1);
  EXPECT_EQ(console.str(), " Lorvex Revision 0\n error: cannot find file ary.TXT\n");
  EXPECT_FALSE(dir.exists("LRN.TXT"));
  EXPECT_FALSE(dir.exists("LOG.TXT"));
}

struct UnwritableCase {
  const char* name;
  const char* file;
  const char* error;
};

class LorvexUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(LorvexUnwritable, IsAnErrorNotASuccess) {
  ScratchDir dir;
  dir.write("ARY.TXT", ary(fixed_names()));
  dir.write("ENGRAM.TXT", src('1', "a", "b", "c", "d"));
  dir.write("WORD.TXT", "red\n");
  // A folder under the output's name makes opening it for writing fail, and the run must report
  // that and return 1 instead of 0.
  std::filesystem::create_directory(dir.path() / GetParam().file);
  std::ostringstream console;
  EXPECT_EQ(lorvex::run(dir.path(), console), 1);
  EXPECT_EQ(console.str(), std::string(" Lorvex Revision 0\n") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LorvexUnwritable,
    testing::Values(UnwritableCase{"Lrn", "LRN.TXT", " error: cannot write file lrn.TXT\n"},
                    UnwritableCase{"Log", "LOG.TXT", " error: cannot write file log.TXT\n"}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tools_test
