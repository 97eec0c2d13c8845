// fennick and lorvex as programs, as a user runs them on a folder of their own: DIR named on
// the command line (or the current folder), and for an input that cannot be read, the console
// line they always printed, then one line on standard error with the file, the folder as
// named and the system's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engram_text.h"
#include "tests/support/support.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* exe;
  std::vector<std::string> args;
  std::vector<const char*> absent;  // inputs left out of the folder "mine"
  const char* folder_file = "";     // an input that is a folder instead
  int status;
  const char* out;
  const char* err;
};

const char kFennick[] = " Fennick Revision 0\n";

const Case kCases[] = {
    {"FennickOnDir", FENNICK_EXE, {"mine"}, {}, "", 0, kFennick, ""},
    {"FennickSourceMissing",
     FENNICK_EXE,
     {"mine"},
     {"ENGRAM.TXT"},
     "",
     1,
     " Fennick Revision 0\n error: cannot find file engram.TXT\n",
     "fennick: cannot open ENGRAM.TXT in mine/: No such file or directory\n"},
    {"FennickSourceIsAFolder",
     FENNICK_EXE,
     {"mine/"},
     {},
     "ENGRAM.TXT",
     1,
     " Fennick Revision 0\n error: cannot find file engram.TXT\n",
     "fennick: cannot open ENGRAM.TXT in mine/: Is a directory\n"},
    {"FennickNoFolder",
     FENNICK_EXE,
     {"nope"},
     {},
     "",
     1,
     "",
     "fennick: nope: No such file or directory\n"},
    {"LorvexOnDir", LORVEX_EXE, {"mine"}, {}, "", 0, " Lorvex Revision 0\n 401 402 0 1\n", ""},
    {"LorvexNameTableMissing",
     LORVEX_EXE,
     {"mine"},
     {"ARY.TXT"},
     "",
     1,
     " Lorvex Revision 0\n error: cannot find file ary.TXT\n",
     "lorvex: cannot open ARY.TXT in mine/: No such file or directory\n"},
    {"LorvexSourceMissing",
     LORVEX_EXE,
     {"mine"},
     {"ENGRAM.TXT"},
     "",
     1,
     " Lorvex Revision 0\n error: cannot find file engram.TXT\n",
     "lorvex: cannot open ENGRAM.TXT in mine/: No such file or directory\n"},
    {"LorvexWordListMissing",
     LORVEX_EXE,
     {"mine"},
     {"WORD.TXT"},
     "",
     1,
     " Lorvex Revision 0\n error: cannot find file word.TXT\n",
     "lorvex: cannot open WORD.TXT in mine/: No such file or directory\n"},
    {"LorvexNoFolder",
     LORVEX_EXE,
     {"nope"},
     {},
     "",
     1,
     "",
     "lorvex: nope: No such file or directory\n"},
};

class PrepProgram : public testing::TestWithParam<Case> {};

// The folder's own files are read and written, and nothing beside it.
TEST_P(PrepProgram, WorksOnTheFolderNamedAndSaysWhyAnInputIsMissing) {
  const Case& c = GetParam();
  test_support::TempDir caller, capture;
  const fs::path mine = caller.path() / "mine";
  fs::create_directory(mine);
  test_support::write_file(mine / "ENGRAM.TXT", src('1', "ball", "color", "(red)", "null"));
  test_support::write_file(mine / "ARY.TXT", ary({{1, "null"}}));
  test_support::write_file(mine / "WORD.TXT", "red\n");
  for (const char* file : c.absent) fs::remove(mine / file);
  if (*c.folder_file != '\0') {
    fs::remove(mine / c.folder_file);
    fs::create_directory(mine / c.folder_file);
  }
  EXPECT_EQ(test_support::run_program(c.exe, c.args, caller.path(), capture.path() / "out", "",
                                      capture.path() / "err"),
            c.status);
  EXPECT_EQ(test_support::read_file(capture.path() / "out"), c.out);
  EXPECT_EQ(test_support::read_file(capture.path() / "err"), c.err);
  EXPECT_EQ(std::distance(fs::directory_iterator(caller.path()), fs::directory_iterator()), 1);
  if (c.status == 0 && c.exe == std::string(FENNICK_EXE)) {
    EXPECT_EQ(test_support::read_file(mine / "WORD.TXT"), "red\n");
  }
  if (c.status == 0 && c.exe == std::string(LORVEX_EXE)) {
    EXPECT_EQ(test_support::read_file(mine / "LRN.TXT"), "1 401 402 19501 1\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, PrepProgram, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Without DIR both work in the current folder, as they always have, and say it as "./".
TEST(PrepProgram, WithoutDirTheCurrentFolder) {
  for (const auto& [exe, err] : {std::pair<const char*, const char*>{
                                     FENNICK_EXE,
                                     "fennick: cannot open ENGRAM.TXT in ./: No such file or "
                                     "directory\n"},
                                 {LORVEX_EXE,
                                  "lorvex: cannot open ARY.TXT in ./: No such file or "
                                  "directory\n"}}) {
    test_support::TempDir dir, capture;
    EXPECT_EQ(test_support::run_program(exe, {}, dir.path(), capture.path() / "out", "",
                                        capture.path() / "err"),
              1);
    EXPECT_EQ(test_support::read_file(capture.path() / "err"), err);
  }
}

}  // namespace
}  // namespace tools_test
