// Every class of bad input the three programs meet in hand-made files: the message each
// gives, its exit status, and what it leaves behind. The programs run as built, in a scratch
// folder, with nothing on standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_program;
using test_support::TempDir;

// A small engram that compiles and runs: a start state that loops on a constant.
const char kEngram[] =
    "4 main          always        main          (cat)\n"
    "1 (cat)         colour        (black)\n";

// Builds an ARY.TXT name table with entries 1, 204 and 218. Each line is the number, two blanks,
// the name padded to 14 columns and " .", for example "204  yes           .".
std::string ary() {
  std::string t;
  for (auto [n, name] :
       std::vector<std::pair<int, std::string>>{{1, "null"}, {204, "yes"}, {218, "always"}}) {
    // The structured binding copies each pair, so this resize pads only the copy. A name longer
    // than 14 characters would be cut.
    name.resize(14, ' ');
    t += std::to_string(n) + "  " + name + " .\n";
  }
  return t;
}

// Gives 20 lines of exactly 40 characters each. The first line holds `first`, cut or blank-padded
// to 40, and the other 19 are all blanks. VIS.TXT and VIS1.TXT are built from it.
std::string rows(const std::string& first) {
  std::string t;
  for (int r = 0; r < 20; ++r) {
    std::string row = r == 0 ? first : "";
    row.resize(40, ' ');
    t += row + "\n";
  }
  return t;
}

// Ten numbers, one per line. This is the count the ParamsNotNumbers and ParamsCutShort cases show
// the engine and tarnix demand.
const char kParams[] = "0\n0\n0\n100000\n0\n1\n401\n13\n10\n0\n";

// A folder with sound sources, compiled by the real tools.
void make_sources(const TempDir& d) {
  d.write("ENGRAM.TXT", kEngram);
  d.write("ARY.TXT", ary());
  d.write("VIS.TXT", rows("a picture"));
  d.write("VIS1.TXT", rows("a page"));
  d.write("PARAM.TXT", kParams);
  // Only the replay program reads SCRIPT, which it gets as its one argument.
  d.write("SCRIPT", "3 hello\n");
}

// Fennick runs first because lorvex stops without the WORD.TXT that fennick writes. An ASSERT here
// returns only from compile, not from the calling test.
void compile(const TempDir& d) {
  ASSERT_EQ(0, run_program(FENNICK_EXE, {}, d.path(), d.path() / "fennick.console"));
  ASSERT_EQ(0, run_program(LORVEX_EXE, {}, d.path(), d.path() / "lorvex.console"));
}

// One row of the table: the spoiling step, the program to run after it, and the status, console
// text and files that run must show.
struct BadInput {
  const char* name;
  const char* program;                        // fennick, lorvex, tarnix or replay
  std::function<void(const TempDir&)> spoil;  // applied after the sources are compiled
  int status;
  const char* console;               // expected within the console text
  std::vector<std::string> written;  // files that must exist afterwards
  std::vector<std::string> absent;   // files that must not
};

// Puts an empty folder where the program will try to write a file, so opening that name for
// writing fails. The remove comes first so the folder can replace a file the compile step already
// wrote.
void mkdir(const TempDir& d, const char* name) {
  fs::remove(d.path() / name);
  fs::create_directory(d.path() / name);
}

// The five files an engine run writes. A case lists them as `written` when the run got far enough
// to create them before failing, or as `absent` when it stopped before any.
const std::vector<std::string> kEngineOut = {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT",
                                             "REGRESSION.TXT"};

std::vector<BadInput> cases() {
  return {
      {"FennickWithoutSource",
       "fennick",
       [](const TempDir& d) { fs::remove(d.path() / "ENGRAM.TXT"); },
       1,
       " error: cannot find file engram.TXT\n",
       {"WORD.TXT"},
       {}},
      {"FennickCannotWriteWordList",
       "fennick",
       [](const TempDir& d) { mkdir(d, "WORD.TXT"); },
       1,
       " error: cannot write file word.TXT\n",
       {},
       {}},
      {"LorvexWithoutNameTable",
       "lorvex",
       [](const TempDir& d) { fs::remove(d.path() / "ARY.TXT"); },
       1,
       " error: cannot find file ary.TXT\n",
       {},
       {}},
      {"LorvexWithoutWordList",
       "lorvex",
       [](const TempDir& d) { fs::remove(d.path() / "WORD.TXT"); },
       1,
       " error: cannot find file word.TXT\n",
       {"LRN.TXT", "LOG.TXT"},
       {}},
      {"LorvexCannotWriteEngram",
       "lorvex",
       [](const TempDir& d) { mkdir(d, "LRN.TXT"); },
       1,
       " error: cannot write file lrn.TXT\n",
       {},
       {}},
      {"LorvexGarbageSource",
       "lorvex",
       [](const TempDir& d) {
         // The explicit length of 10 keeps the embedded NUL and the bytes after it. The const
         // char* constructor would stop at the NUL.
         d.write("ENGRAM.TXT", std::string("\x01\xff(((\0)\r\n", 10) + std::string(300, 'x'));
       },
       0,
       " Lorvex Revision 0\n",
       {"LRN.TXT", "LOG.TXT"},
       {}},
      {"EngineWithoutEngram",
       "replay",
       [](const TempDir& d) { fs::remove(d.path() / "LRN.TXT"); },
       1,
       " error: cannot find file lrn.TXT\n",
       {},
       kEngineOut},
      {"EngineWithoutPicture",
       "replay",
       [](const TempDir& d) { fs::remove(d.path() / "VIS.TXT"); },
       1,
       " error: cannot find file vis.TXT\n",
       kEngineOut,
       {}},
      {"EngineWithoutWordList",
       "replay",
       [](const TempDir& d) { fs::remove(d.path() / "WORD.TXT"); },
       1,
       " error: cannot find file word.TXT\n",
       kEngineOut,
       {}},
      {"EngineEngramWithText",
       "replay",
       [](const TempDir& d) { d.write("LRN.TXT", "2 401 218 401 19501\n1 19501 x 19502 0\n"); },
       1,
       " error: engram file line 1 is not five node numbers - exiting\n",
       kEngineOut,
       {}},
      {"EngineEngramCutShort",
       "replay",
       [](const TempDir& d) { d.write("LRN.TXT", "2 401 218 401\n"); },
       1,
       " error: engram file line 0 is not five node numbers - exiting\n",
       kEngineOut,
       {}},
      {"EngineNodeTooLarge",
       "replay",
       [](const TempDir& d) { d.write("LRN.TXT", "1 26801 1 1 0\n"); },
       1,
       " error: engram file max node exceeds 26800 - exiting\n",
       kEngineOut,
       {}},
      {"EngineParamsNotNumbers",
       "replay",
       [](const TempDir& d) { d.write("PARAM.TXT", "0\n0\nzero\n"); },
       1,
       " error: param.TXT needs ten numbers\n",
       kEngineOut,
       {}},
      {"EngineBinaryPictureAndPage",
       "replay",
       [](const TempDir& d) {
         // A picture of 2000 copies of one byte outside ASCII. The case expects the engine to
         // print its banner and exit 0.
         d.write("VIS.TXT", std::string(2000, '\xe9'));
         // The length of 4 keeps the two leading NULs, which a plain literal would end on.
         d.write("VIS1.TXT", std::string("\0\0\n\xff", 4));
       },
       0,
       " Solvane Code    Revision 0\n",
       kEngineOut,
       {}},
      {"EngineCannotWriteTrace",
       "replay",
       [](const TempDir& d) { mkdir(d, "TRACE.TXT"); },
       1,
       " error: cannot write file TRACE.TXT\n",
       {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT"},
       {}},
      {"EngineCannotWriteDump",
       "replay",
       [](const TempDir& d) { mkdir(d, "ENGOUT1.TXT"); },
       1,
       " error: cannot write file ENGOUT1.TXT\n",
       {"ENGOUT.TXT", "VISOUT.TXT"},
       {}},
      {"TarnixWithoutEngram",
       "tarnix",
       [](const TempDir& d) { fs::remove(d.path() / "LRN.TXT"); },
       1,
       " error: cannot find file lrn.TXT\n",
       {},
       kEngineOut},
      {"TarnixParamsCutShort",
       "tarnix",
       [](const TempDir& d) { d.write("PARAM.TXT", "0\n0\n"); },
       1,
       " error: param.TXT needs ten numbers\n",
       kEngineOut,
       {}},
      {"TarnixWithoutNamesRuns",
       "tarnix",
       [](const TempDir& d) { fs::remove(d.path() / "LOG.TXT"); },
       0,
       " error: cannot find file log.TXT\n",
       kEngineOut,
       {}},
      {"ReplayScriptNotNumbered",
       "replay",
       [](const TempDir& d) { d.write("SCRIPT", "3 hi\nhello\n"); },
       1,
       "",
       {},
       kEngineOut},
  };
}

// Google Test finds this by argument-dependent lookup and prints a failing parameter as its case
// name instead of the struct's raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GiveTheirMessageStatusAndFiles) {
  const BadInput& c = GetParam();
  TempDir d;
  make_sources(d);
  const std::string prog = c.program;
  // Only fennick cases start from bare sources. Every other program needs the compiled WORD.TXT,
  // LRN.TXT and LOG.TXT.
  if (prog != "fennick") compile(d);
  // The compile step's own LRN.TXT and LOG.TXT are removed, so a lorvex case's `written` list
  // proves this run made them.
  if (prog == "lorvex") {
    fs::remove(d.path() / "LRN.TXT");
    fs::remove(d.path() / "LOG.TXT");
  }
  // Spoiling after the compile breaks the compiled state itself, such as LRN.TXT or a folder in
  // place of an output.
  c.spoil(d);
  // If `program` matches none of the four names, status stays -1 and the EXPECT_EQ below fails.
  int status = -1;
  if (prog == "fennick") status = run_program(FENNICK_EXE, {}, d.path(), d.path() / "out.console");
  if (prog == "lorvex") status = run_program(LORVEX_EXE, {}, d.path(), d.path() / "out.console");
  if (prog == "replay")
    status = run_program(REPLAY_EXE, {"SCRIPT"}, d.path(), d.path() / "out.console");
  if (prog == "tarnix") status = run_program(TARNIX_EXE, {}, d.path(), d.path() / "out.console");
  EXPECT_EQ(c.status, status);
  // find with an empty string returns 0, so ReplayScriptNotNumbered checks only its status and
  // files. On failure the whole console text is printed.
  EXPECT_NE(d.read("out.console").find(c.console), std::string::npos) << d.read("out.console");
  for (const std::string& f : c.written) EXPECT_TRUE(fs::is_regular_file(d.path() / f)) << f;
  for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(d.path() / f)) << f;
}

// The case names become the test names, so each must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Classes, BadInputs, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<BadInput>& i) {
                           return std::string(i.param.name);
                         });

// The interactive program itself: output files it cannot create are named, and the exit
// status says so, while the rest of the run is still written.
TEST(EngineOutput, UnwritableFileIsNamedAndTheStatusIsOne) {
  TempDir d;
  make_sources(d);
  compile(d);
  // Only VISOUT.TXT is blocked here. Tarnix must still exit 1 after writing the rest of its run.
  mkdir(d, "VISOUT.TXT");
  EXPECT_EQ(1, run_program(TARNIX_EXE, {}, d.path(), d.path() / "out.console"));
  const std::string console = d.read("out.console");
  EXPECT_NE(console.find(" error: cannot write file VISOUT.TXT\n"), std::string::npos);
  // The trace holds an entry made after the failed file was opened, which shows the run went on.
  EXPECT_NE(d.read("TRACE.TXT").find(" here at input $ length=1\n)"), std::string::npos);
}

}  // namespace
