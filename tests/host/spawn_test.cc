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

TEST(Spawn, OwnFolderIsWhereTheTestProgramStands) {
  EXPECT_EQ(tarnix_process::own_folder(nullptr),
            tarnix_process::own_program("ignored").parent_path());
  EXPECT_TRUE(std::filesystem::exists(tarnix_process::own_folder(nullptr) / "spawn_tests"));
}

}  // namespace
