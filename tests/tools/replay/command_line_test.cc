// The command lines of tarnix and tarnix-replay: help and version, usage errors, and `--`.
// None of these touches a file: each runs in an empty folder that must stay empty.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/support.h"

namespace {

// One command line and what it must give back: the program, its arguments, the exit status, and
// text to find in standard output and in the first line of standard error. An empty `out` or `err`
// matches any output, because find of an empty string returns 0.
struct CommandLine {
  const char* exe;
  std::vector<std::string> args;
  int status;
  const char* out;    // standard output holds this
  const char* err;    // the first line of standard error holds this
  bool usage = true;  // a usage error: the usage follows on standard error
};

// Names a failing parameter by the program's file name and its arguments, for example "tarnix
// --every 5", leaving out the folder the program was built in.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << std::filesystem::path(c.exe).filename().string();
  for (const auto& a : c.args) *os << " " << a;
}

class Command : public ::testing::TestWithParam<CommandLine> {};

// The program runs in `dir` while both of its streams go to files in the separate folder `out`, so
// the captured text cannot make `dir` nonempty for the final check.
TEST_P(Command, AnswersWithoutTouchingAFile) {
  const CommandLine& c = GetParam();
  test_support::TempDir dir, out;
  EXPECT_EQ(c.status, test_support::run_program(c.exe, c.args, dir.path(), out.path() / "out", "",
                                                out.path() / "err"));
  const std::string stdout_text = out.read("out"), stderr_text = out.read("err");
  EXPECT_NE(std::string::npos, stdout_text.find(c.out)) << stdout_text;
  // Only the first line of standard error is searched; with no newline, find returns npos and
  // substr keeps the whole text.
  const std::string first = stderr_text.substr(0, stderr_text.find('\n'));
  EXPECT_NE(std::string::npos, first.find(c.err)) << stderr_text;
  // For a usage error, standard output must be empty and "\nUsage: " must appear, so the usage
  // starts on a later line than the message.
  if (c.status == 2 && c.usage) {
    EXPECT_EQ("", stdout_text);
    EXPECT_NE(std::string::npos, stderr_text.find("\nUsage: ")) << stderr_text;
  }
  // is_empty also fails on an empty folder or subfolder left behind, not only on a written file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was written";
}

// Both programs must print this same text after their own names.
const std::string kVersion = TARNIX_VERSION_TEXT;

// The --every cases show that 0, a negative number, trailing letters and a value too large to hold
// all exit 2, and the message quotes the text exactly as it was given.
INSTANTIATE_TEST_SUITE_P(
    Programs, Command,
    ::testing::Values(
        CommandLine{TARNIX_EXE, {"--help"}, 0, "Exit status", ""},
        CommandLine{TARNIX_EXE, {"--help"}, 0, "--checkpoint FILE", ""},
        CommandLine{TARNIX_EXE, {"--version"}, 0, "tarnix 1.", ""},
        CommandLine{TARNIX_EXE, {"--bogus"}, 2, "", "tarnix: "},
        CommandLine{TARNIX_EXE, {"extra"}, 2, "", "extra"},
        CommandLine{TARNIX_EXE, {"--every", "5"}, 2, "", "--every requires --checkpoint"},
        CommandLine{TARNIX_EXE,
                    {"--checkpoint", "st", "--every", "0"},
                    2,
                    "",
                    "tarnix: --every: N is a whole number from 1 on, not 0"},
        CommandLine{TARNIX_EXE, {"--checkpoint", "st", "--every=-5"}, 2, "", "not -5"},
        CommandLine{TARNIX_EXE, {"--checkpoint", "st", "--every", "5x"}, 2, "", "not 5x"},
        CommandLine{TARNIX_EXE,
                    {"--checkpoint", "st", "--every", "99999999999999999999"},
                    2,
                    "",
                    "not 99999999999999999999"},
        CommandLine{TARNIX_EXE, {"--new-trace"}, 2, "", "--new-trace requires --resume"},
        CommandLine{REPLAY_EXE, {"--help"}, 0, "Usage: tarnix-replay [OPTIONS] SCRIPT", ""},
        CommandLine{REPLAY_EXE, {"--version"}, 0, "tarnix-replay 1.", ""},
        CommandLine{REPLAY_EXE, {}, 2, "", "SCRIPT is required"},
        CommandLine{REPLAY_EXE, {"a", "b"}, 2, "", "b"},
        CommandLine{REPLAY_EXE, {"--checkpoint"}, 2, "", "--checkpoint"},
        // After `--` an option's name is a script's (which cannot be read: exit 1).
        CommandLine{REPLAY_EXE, {"--", "--help"}, 1, "", "cannot read script --help", false}));

TEST(CommandVersion, IsTheProjects) {
  for (const char* exe : {TARNIX_EXE, REPLAY_EXE}) {
    test_support::TempDir dir;
    EXPECT_EQ(0, test_support::run_program(exe, {"--version"}, dir.path(), dir.path() / "out"));
    const std::string name = std::filesystem::path(exe).filename().string();
    // The whole output must be exactly the name, one space, the version and a newline, for example
    // "tarnix-replay " + kVersion + "\n".
    EXPECT_EQ(name + " " + kVersion + "\n", dir.read("out"));
  }
}

}  // namespace
