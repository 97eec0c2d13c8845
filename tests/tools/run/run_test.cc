// tarnix-run on whole folders: the steps it says and takes, where it stops, and that the
// engine it hands over to writes exactly what a run by hand writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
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

// Each file of `dir` with its bytes, in name order.
std::vector<std::string> contents(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files.push_back(entry.path().filename().string() + ": " + read_file(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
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

// Every step names the engram folder, the script and the files of the engine's options as
// they were typed, relative or not, never as made absolute for the engine (which runs in the
// folder): each step said is a command the user can type again where they are.
TEST(Run, StepsNameTheFolderAsTyped) {
  TempDir caller;
  fs::create_directories(caller.path() / "runs" / "mine");
  copy_case("programs-calls", caller.path() / "runs" / "mine");
  fs::create_directories(caller.path() / "compiled");
  copy_case("startup-interrupts", caller.path() / "compiled");
  struct Typed {
    std::vector<std::string> args;
    std::vector<std::string> steps;
  };
  const Typed kTyped[] = {
      {{"runs/mine/", "runs/mine/SCRIPT", "--", "--record", "runs/r.jsonl", "--checkpoint=s"},
       {"tarnix-run: fennick runs/mine/", "tarnix-run: tarnix-lint runs/mine/",
        "tarnix-run: lorvex runs/mine/",
        "tarnix-run: tarnix-replay runs/mine/SCRIPT --record runs/r.jsonl --checkpoint=s in "
        "runs/mine/"}},
      {{"compiled", "compiled/SCRIPT"},
       {"tarnix-run: no ENGRAM.TXT in compiled: running the compiled engram as it is",
        "tarnix-run: tarnix-replay compiled/SCRIPT in compiled"}},
  };
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.args[0]);
    const Ran r = run(caller.path(), t.args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> steps;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("tarnix-run: ", 0) == 0) steps.push_back(line);
    }
    EXPECT_EQ(steps, t.steps);
  }
}

// An error of the checker ends the run before the compiler: nothing is compiled or run. The
// finding names the file as seen from where tarnix-run was called.
TEST(Run, CheckerErrorStopsBeforeCompiling) {
  for (const char* typed : {".", "mine"}) {
    SCOPED_TRACE(typed);
    TempDir caller;
    const fs::path dir = caller.path() / typed;
    fs::create_directories(dir);
    copy_case("programs-calls", dir);
    test_support::write_file(dir / "ENGRAM.TXT",
                             "4 main\t         always        main          cat\n");
    const Ran r = run(caller.path(), {typed});
    EXPECT_EQ(r.status, 1);
    const std::string file = std::string(typed) == "." ? "ENGRAM.TXT" : "mine/ENGRAM.TXT";
    EXPECT_NE(r.out.find("\n" + file + ":1:7: error: a tab"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tarnix-run: tarnix-lint failed"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "LRN.TXT"));
    EXPECT_FALSE(fs::exists(dir / "TRACE.TXT"));
  }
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

  // The record exists only if the option reached the engine.
  r = run(dir.path(), {".", "SCRIPT", "--", "--record", "RECORD.jsonl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("tarnix-replay"), std::string::npos);
  EXPECT_NE(read_file(dir.path() / "RECORD.jsonl").find("\"cycle\""), std::string::npos);
}

// The engine runs in DIR, yet its word on a missing file names DIR as the user typed it.
TEST(Run, AMissingInputFileIsNamedInTheFolderAsTyped) {
  TempDir caller;
  fs::create_directory(caller.path() / "mine");
  copy_case("startup-interrupts", caller.path() / "mine");
  fs::remove(caller.path() / "mine" / "VIS.TXT");
  for (const bool scripted : {false, true}) {
    std::vector<std::string> args = {"mine"};
    if (scripted) args.push_back("mine/SCRIPT");
    const Ran r = run(caller.path(), args);
    EXPECT_EQ(1, r.status);
    const std::string engine = scripted ? "tarnix-replay" : "tarnix";
    EXPECT_EQ(engine + ": cannot open VIS.TXT in mine/: No such file or directory\n", r.err);
    EXPECT_NE(std::string::npos, r.out.find(" error: cannot find file vis.TXT\n")) << r.out;
  }
}

// Every file the user names is taken from the folder tarnix-run is called in, as SCRIPT is,
// although the engine runs in DIR: a run saves its state and record beside the engram, and
// a second run resumes from them.
TEST(Run, EngineOptionFilesAreTakenFromTheCallersFolder) {
  TempDir caller;
  const fs::path mine = caller.path() / "mine";
  fs::create_directory(mine);
  copy_case("programs-calls", mine);
  fs::rename(mine / "SCRIPT", caller.path() / "typed.txt");
  Ran r = run(caller.path(), {"mine", "typed.txt", "--", "--checkpoint", "mine/run.state",
                              "--record", "mine/RECORD.jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(mine / "run.state"));
  const std::string record = read_file(mine / "RECORD.jsonl");
  EXPECT_NE(record.find("\"cycle\""), std::string::npos);
  EXPECT_FALSE(fs::exists(mine / "mine"));

  r = run(caller.path(), {"mine", "typed.txt", "--", "--resume", "mine/run.state", "--record",
                          "mine/RECORD.jsonl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(mine / "RECORD.jsonl"), record);
}

// What tarnix-run cannot hand to the engine is found before any step runs, and the folder
// stays as it was: a mistake in the command line is a usage error (exit status 2, one line
// naming it, then the usage); a file it names that the engine would refuse is the work failing
// (exit status 1, one line naming the file).
TEST(Run, MistakesInWhatTheEngineIsHandedTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
  TempDir dir;
  const Case kCases[] = {
      {{".", "SCRIPT", "--", "--bogus"}, 2, "--bogus"},
      {{".", "SCRIPT", "--", "--every", "5"}, 2, "--every requires --checkpoint"},
      {{".", "--", "--checkpoint"}, 2, "--checkpoint"},
      {{".", "SCRIPT", "--", "--checkpoint", "s", "stray"}, 2, "stray"},
      {{"--every", "5", ".", "SCRIPT"},
       2,
       "--every is an engine option: give it after -- (DIR [SCRIPT] -- OPTIONS)"},
      {{".", "SCRIPT", "--checkpoint=s"}, 2, "--checkpoint is an engine option"},
      // A slip of an engine option before -- is named with the option it means, and where it
      // goes; a slip of tarnix-run's own option with its own.
      {{".", "--chekpoint", "s"},
       2,
       "unknown option --chekpoint: did you mean --checkpoint? It is an engine option: give it "
       "after -- (DIR [SCRIPT] -- OPTIONS)"},
      {{".", "SCRIPT", "--evry=5"}, 2, "did you mean --every? It is an engine option"},
      {{".", "--verbos"}, 2, "unknown option --verbos: did you mean --verbose?"},
      // Mistyped engine options are named with what they may have meant, in the order typed.
      {{".", "--", "--chekpoint", "s", "--evry", "5"},
       2,
       "unknown options --chekpoint (did you mean --checkpoint?), --evry (did you mean "
       "--every?)"},
      {{".", "--", "--recrod", "r"}, 2, "unknown option --recrod: did you mean --record?"},
      // A file the engine could not write at the end is found before the compile steps.
      {{".", "SCRIPT", "--", "--checkpoint", "none/s"},
       1,
       "cannot save the state to none/s: No such file or directory"},
      {{".", "SCRIPT", "--", "--record", "none/r"}, 1, "cannot write the record to"},
      // A state to resume is read as the engine reads it, before anything is compiled.
      {{".", "SCRIPT", "--", "--resume", "nope.state"},
       1,
       "cannot resume from nope.state: No such file or directory"},
      {{".", "SCRIPT", "--", "--resume", "SCRIPT"}, 1, "SCRIPT: not a saved tarnix state"},
      {{".", "SCRIPT", "--", "--resume", "."}, 1, "is a folder"},
  };
  copy_case("programs-calls", dir.path());
  const std::vector<std::string> before = contents(dir.path());
  for (const auto& c : kCases) {
    const std::string shown = testing::PrintToString(c.args);
    const Ran r = run(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, "") << shown;
    const std::string first_line = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first_line.rfind("tarnix-run: ", 0), 0u) << shown << ": " << r.err;
    EXPECT_NE(first_line.find(c.first_line), std::string::npos) << shown << ": " << r.err;
    EXPECT_EQ(r.err.find("\nUsage: tarnix-run") != std::string::npos, c.status == 2)
        << shown << ": " << r.err;
  }
  EXPECT_EQ(contents(dir.path()), before);
}

// A saved state the engine would refuse stops tarnix-run before its first step: a damaged
// file, or one whose trace is gone. The compile steps never run (no step is said, the
// compiled files stay as they were), so the refusal costs nothing.
TEST(Run, AStateTheEngineWouldRefuseStopsBeforeAnyStep) {
  TempDir caller;
  const fs::path mine = caller.path() / "mine";
  fs::create_directory(mine);
  copy_case("programs-calls", mine);
  Ran r = run(caller.path(), {"mine", "mine/SCRIPT", "--", "--checkpoint", "run.state"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string state = read_file(caller.path() / "run.state");
  test_support::write_file(caller.path() / "cut.state", state.substr(0, state.size() / 2));
  fs::remove(mine / "LRN.TXT");

  r = run(caller.path(), {"mine", "mine/SCRIPT", "--", "--resume", "cut.state"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tarnix-run: cannot resume from cut.state: ", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(mine / "LRN.TXT")) << "a compile step ran";

  fs::rename(mine / "TRACE.TXT", mine / "OLD.TXT");
  r = run(caller.path(), {"mine", "mine/SCRIPT", "--", "--resume", "run.state"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("TRACE.TXT is missing (--new-trace starts a new one)"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(mine / "LRN.TXT")) << "a compile step ran";

  // The same state with a new trace is taken, and the run goes through.
  r = run(caller.path(), {"mine", "mine/SCRIPT", "--", "--resume", "run.state", "--new-trace"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(mine / "TRACE.TXT"));
}

// A folder with nothing to compile or run is said, not handed to the engine.
TEST(Run, FolderWithNeitherSourceNorCompiledEngramIsAnError) {
  TempDir caller;
  fs::create_directory(caller.path() / "empty");
  test_support::write_file(caller.path() / "empty" / "VIS.TXT", "\n");
  const Ran r = run(caller.path(), {"empty"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tarnix-run: neither ENGRAM.TXT nor LRN.TXT in empty: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(fs::exists(caller.path() / "empty" / "TRACE.TXT"));
}

// lorvex lists the node numbers of every line it compiles; tarnix-run shows that list only
// with --verbose, and then exactly as lorvex writes it. Its title shows either way.
TEST(Run, LorvexNumbersOnlyWithVerbose) {
  const std::string lorvex =
      read_file(fs::path(CASES_DIR) / "programs-calls" / "expected" / "lorvex.console");
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    TempDir dir;
    copy_case("programs-calls", dir.path());
    std::vector<std::string> args{".", "SCRIPT"};
    if (verbose) args.push_back("--verbose");
    const Ran r = run(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t at = r.out.find("tarnix-run: lorvex .\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string after = r.out.substr(r.out.find('\n', at) + 1);
    const std::string shown = after.substr(0, after.find("tarnix-run: "));
    EXPECT_EQ(shown, verbose ? lorvex : " Lorvex Revision 0\n");
    EXPECT_EQ(r.out.find("\n 401 218 402 403\n") != std::string::npos, verbose);
  }
}

// --help lists the engine's options, from the engine's own option set.
TEST(Run, HelpListsTheEngineOptions) {
  TempDir dir;
  const Ran r = run(dir.path(), {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--checkpoint FILE", "--every N", "--resume FILE", "--new-trace",
                             "--record FILE", "--verbose"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
  }
}

}  // namespace
