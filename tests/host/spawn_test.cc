#include "host/spawn.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/support.h"

namespace {

using tarnix_process::Command;
using test_support::TempDir;

Command shell(const std::string& script) { return {.program = "/bin/sh", .args = {"-c", script}}; }

// Where the child's two streams go: a relative file is in the child's folder; without
// `errors` standard error joins `out`; `append` keeps what the files held.
TEST(Spawn, StreamsGoWhereTheCommandSays) {
  TempDir dir;
  const std::string here = std::filesystem::canonical(dir.path()).string();
  std::string error;
  Command c = shell("echo out; echo err >&2; pwd -P");
  c.dir = dir.path();
  c.out = "both";
  EXPECT_EQ(tarnix_process::run(c, error), 0);
  EXPECT_EQ(dir.read("both"), "out\nerr\n" + here + "\n");

  c.errors = dir.path() / "errors";
  c.append = true;
  EXPECT_EQ(tarnix_process::run(c, error), 0);
  EXPECT_EQ(dir.read("both"), "out\nerr\n" + here + "\nout\n" + here + "\n");
  EXPECT_EQ(dir.read("errors"), "err\n");

  c.append = false;
  EXPECT_EQ(tarnix_process::run(c, error), 0);
  EXPECT_EQ(dir.read("both"), "out\n" + here + "\n");
  EXPECT_TRUE(error.empty()) << error;
}

// The exit status as a shell gives it: the child's own, or 128 + the signal that ended it;
// 127 with the reason when the program cannot start.
TEST(Spawn, ExitStatusSignalAndAFailedStart) {
  std::string error;
  EXPECT_EQ(tarnix_process::run(shell("exit 3"), error), 3);
  EXPECT_EQ(tarnix_process::run(shell("kill -TERM $$"), error), 128 + SIGTERM);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(tarnix_process::run({.program = "/nonexistent/program"}, error), 127);
  EXPECT_EQ(error, "cannot start /nonexistent/program: No such file or directory");

  error.clear();
  Command bare{.program = "sh", .args = {"-c", "exit 4"}};
  EXPECT_EQ(tarnix_process::run(bare, error), 127) << "a bare name is not looked up on PATH";
  bare.search_path = true;
  error.clear();
  EXPECT_EQ(tarnix_process::run(bare, error), 4) << error;
}

// Output captured as it comes, the last piece without a line end included; the child's
// standard input is empty unless it keeps the caller's.
TEST(Spawn, CapturedOutputArrivesWhole) {
  std::string got, error;
  const int status = tarnix_process::run_capturing(
      shell("cat; i=0; while [ $i -lt 3000 ]; do echo line $i; i=$((i+1)); done; printf end"),
      [&got](std::string_view piece) { got += piece; }, error);
  EXPECT_EQ(status, 0) << error;
  EXPECT_EQ(got.substr(0, 7), "line 0\n");
  EXPECT_EQ(got.substr(got.size() - 13), "line 2999\nend");
}

// What a child says on standard error comes back whole, its standard output kept apart in its
// file (or with it, when there is no file), and its variables are those the command sets over
// the caller's.
TEST(Spawn, KeptMessagesAndVariables) {
  TempDir dir;
  ::setenv("TARNIX_SPAWN_TEST", "the caller's", 1);
  Command c = shell("echo out; echo \"err $TARNIX_SPAWN_TEST\" >&2; echo \"$TARNIX_SPAWN_SET\"");
  c.out = dir.path() / "out";
  c.environment = {"TARNIX_SPAWN_SET=the command's"};
  std::string said, error;
  EXPECT_EQ(tarnix_process::run_keeping_messages(c, said, error), 0) << error;
  EXPECT_EQ(said, "err the caller's\n");
  EXPECT_EQ(dir.read("out"), "out\nthe command's\n");

  c.out.clear();
  c.environment = {"TARNIX_SPAWN_TEST=the command's"};
  said.clear();
  EXPECT_EQ(tarnix_process::run_keeping_messages(c, said, error), 0) << error;
  EXPECT_EQ(said, "out\nerr the command's\n\n");
  ::unsetenv("TARNIX_SPAWN_TEST");
}

// The line in which a program says it could not write an output, and the lines that are not
// one: a console line, a file it could not read, a line that only mentions writing.
TEST(Spawn, WriteFailureIsTheProgramsOwnLine) {
  struct Case {
    const char* said;
    const char* line;  // "" when none
  };
  const Case kCases[] = {
      {"tarnix-replay: cannot write TRACE.TXT in ./: No space left on device\n",
       "tarnix-replay: cannot write TRACE.TXT in ./: No space left on device"},
      {" error: cannot write file log.TXT\nlorvex: cannot write LOG.TXT: File too large\n",
       "lorvex: cannot write LOG.TXT: File too large"},
      {"tarnix: cannot open VIS.TXT in ./: No such file or directory\n"
       "tarnix-replay: cannot save the state to run.state: File too large",
       "tarnix-replay: cannot save the state to run.state: File too large"},
      {"fennick: cannot write standard output: No space left on device\n",
       "fennick: cannot write standard output: No space left on device"},
      {" error: cannot write file TRACE.TXT\n", ""},
      {"tarnix: cannot open VIS.TXT in ./: No such file or directory\n", ""},
      {"a note: cannot write here, it says\n", ""},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(tarnix_process::write_failure(c.said), c.line) << c.said;
}

TEST(Spawn, OwnFolderIsWhereTheTestProgramStands) {
  EXPECT_EQ(tarnix_process::own_folder(nullptr),
            tarnix_process::own_program("ignored").parent_path());
  EXPECT_TRUE(std::filesystem::exists(tarnix_process::own_folder(nullptr) / "spawn_tests"));
}

}  // namespace
