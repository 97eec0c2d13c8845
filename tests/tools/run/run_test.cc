// tarnix-run on whole folders: the steps it says and takes, where it stops, and that the
// engine it hands over to writes exactly what a run by hand writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

struct Ran {
  int status;
  std::string out, err;
};

// Runs tarnix-run from `caller` with `args`.
Ran run(const fs::path& caller, const std::vector<std::string>& args) {
  TempDir capture;
  Ran r;
  r.status = run_program(RUN_EXE, args, caller, capture.path() / "out", "", capture.path() / "err");
  r.out = read_file(capture.path() / "out");
  r.err = read_file(capture.path() / "err");
  return r;
}

// The inputs of a case folder (not its expected outputs) copied into `dir`.
void copy_case(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(CASES_DIR) / name)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
}

// The script is named relative to the caller's folder and the engram folder is a subfolder:
// the steps still run in the engram folder, and its outputs match the case's.
TEST(Run, ScriptedRunOfASourceFolderMatchesARunByHand) {
  TempDir caller;
  fs::create_directory(caller.path() / "mine");
  copy_case("programs-calls", caller.path() / "mine");
  fs::rename(caller.path() / "mine" / "SCRIPT", caller.path() / "typed.txt");
  const Ran r = run(caller.path(), {"mine", "typed.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const fs::path mine = caller.path() / "mine";
  for (const char* step : {"fennick", "tarnix-lint", "lorvex", "tarnix-replay"}) {
    EXPECT_NE(r.out.find("tarnix-run: " + std::string(step)), std::string::npos) << step;
  }
  const fs::path expected = fs::path(CASES_DIR) / "programs-calls" / "expected";
  const std::string console = read_file(expected / "tarnix.console");
  ASSERT_GE(r.out.size(), console.size());
  EXPECT_EQ(r.out.substr(r.out.size() - console.size()), console);
  for (const char* file : {"WORD.TXT", "LRN.TXT", "TRACE.TXT", "ENGOUT.TXT", "VISOUT.TXT"}) {
    EXPECT_EQ(first_difference(read_file(expected / file), read_file(mine / file)), "") << file;
  }
}

// An error of the checker ends the run before the compiler: nothing is compiled or run.
TEST(Run, CheckerErrorStopsBeforeCompiling) {
  TempDir dir;
  copy_case("programs-calls", dir.path());
  dir.write("ENGRAM.TXT", "4 main\t         always        main          cat\n");
  const Ran r = run(dir.path(), {"."});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ENGRAM.TXT:1:7: error: a tab"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tarnix-run: tarnix-lint failed"), std::string::npos) << r.out;
  EXPECT_FALSE(dir.exists("LRN.TXT"));
  EXPECT_FALSE(dir.exists("TRACE.TXT"));
}

// A folder of compiled files only: straight to the engine, which gets the options after --.
TEST(Run, CompiledFolderGoesStraightToTheEngineWithItsOptions) {
  TempDir dir;
  copy_case("startup-interrupts", dir.path());
  Ran r = run(dir.path(), {".", "SCRIPT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("tarnix-run: fennick"), std::string::npos);
  EXPECT_NE(r.out.find("no ENGRAM.TXT"), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / "ENGOUT.TXT"),
            read_file(fs::path(CASES_DIR) / "startup-interrupts" / "expected" / "ENGOUT.TXT"));

  // An option the engine does not know is its usage error, so it must have reached it.
  r = run(dir.path(), {".", "SCRIPT", "--", "--no-such-option"});
  EXPECT_NE(r.out.find("tarnix-replay"), std::string::npos);
  EXPECT_NE(r.out.find("--no-such-option"), std::string::npos);
  EXPECT_EQ(r.status, 2);
}

}  // namespace
