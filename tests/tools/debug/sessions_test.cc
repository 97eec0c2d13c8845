// Whole sessions of tarnix-debug. Each folder of sessions/ holds the commands, the expected
// transcript, the script of typed lines (if any) and the equivalent replay script: the typed
// lines at the cycles the session had them read, and "$" at the cycle of its quit (after a
// load, the cycles as the loaded run went on). The
// engine's outputs under the debugger must be those of tarnix-replay on that script. The
// golden runs and our own case folders are run under a busy session too (breaks of every
// kind, steps, prints) and must still write exactly their recorded outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace {

const char* const kEngineFiles[] = {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT",
                                    "REGRESSION.TXT"};

struct Folder {
  std::string name;
  fs::path dir;
};

void PrintTo(const Folder& f, std::ostream* os) { *os << f.dir.string(); }

std::string test_name(const ::testing::TestParamInfo<Folder>& i) {
  std::string n = i.param.name;
  for (char& c : n) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

std::vector<Folder> folders_in(const std::vector<std::pair<std::string, fs::path>>& roots,
                               const char* must_hold) {
  std::vector<Folder> found;
  for (const auto& [prefix, root] : roots) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (const auto& e : fs::directory_iterator(root)) {
      if (e.is_directory() && fs::exists(e.path() / must_hold)) {
        found.push_back({prefix + e.path().filename().string(), e.path()});
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Folder& a, const Folder& b) { return a.name < b.name; });
  return found;
}

// The demo engram, compiled, with its picture, page and parameters.
void demo_inputs(const TempDir& dir) {
  for (const char* f : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
    dir.write(f, read_file(fs::path(DEMO_COMPILED_DIR) / f));
  }
  for (const char* f : {"PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
    dir.write(f, read_file(fs::path(DEMO_DIR) / f));
  }
}

// Each engine output of `actual` equals the one of `expected`; the console text of the
// debugged run is `console`, the other's `expected_console`.
void expect_same_outputs(const fs::path& actual, const fs::path& expected, const fs::path& console,
                         const fs::path& expected_console) {
  for (const char* f : kEngineFiles) {
    ASSERT_TRUE(fs::exists(actual / f)) << f << " was not written";
    EXPECT_EQ(first_difference(read_file(expected / f), read_file(actual / f)), "") << f;
  }
  EXPECT_EQ(first_difference(read_file(expected_console), read_file(console)), "")
      << "console text";
}

class DebugSession : public ::testing::TestWithParam<Folder> {};

// The session of `dir`, then tarnix-replay on its replay script, both with `options` (the
// record's, or none): the transcript is the expected one and the outputs are the same.
void check_session(const fs::path& dir, const std::vector<std::string>& options) {
  TempDir work;
  demo_inputs(work);
  std::vector<std::string> args = options;
  if (fs::exists(dir / "script")) {
    work.write("SCRIPT", read_file(dir / "script"));
    args.push_back("SCRIPT");
  }
  EXPECT_EQ(run_program(DEBUG_EXE, args, work.path(), work.path() / "transcript",
                        (dir / "commands").string()),
            0);
  EXPECT_EQ(first_difference(read_file(dir / "transcript"), work.read("transcript")), "");

  TempDir replay;
  demo_inputs(replay);
  replay.write("SCRIPT", read_file(dir / "replay"));
  args = options;
  args.push_back("SCRIPT");
  ASSERT_EQ(run_program(REPLAY_EXE, args, replay.path(), replay.path() / "console"), 0);
  // A session that loads a saved state keeps the console text it wrote before the load.
  const bool console_goes_on = fs::exists(dir / "console-goes-on");
  expect_same_outputs(work.path(), replay.path(),
                      work.path() / (console_goes_on ? "TRACE.TXT" : "CONSOLE.TXT"),
                      replay.path() / (console_goes_on ? "TRACE.TXT" : "console"));
  if (!options.empty()) {
    ASSERT_TRUE(replay.exists("RECORD.jsonl"));
    EXPECT_EQ(first_difference(replay.read("RECORD.jsonl"), work.read("RECORD.jsonl")), "")
        << "the record";
  }
}

TEST_P(DebugSession, TranscriptAndOutputsAsReplayed) { check_session(GetParam().dir, {}); }

// With --record the debugger watches beside the record: the record is tarnix-replay's, and
// nothing else changes (a load takes the record back with the state).
TEST_P(DebugSession, RecordAsReplayed) {
  check_session(GetParam().dir, {"--record", "RECORD.jsonl"});
}

INSTANTIATE_TEST_SUITE_P(Sessions, DebugSession,
                         ::testing::ValuesIn(folders_in({{"", SESSIONS_DIR}}, "commands")),
                         test_name);

// Refusals before the run: a usage error (2) or a script that cannot be read or is malformed
// (1); nothing of the engine's is written.
TEST(DebugCommandLine, UsageErrorsAndBadScriptsStopBeforeTheRun) {
  const std::pair<std::vector<std::string>, int> refused[] = {{{"one", "two"}, 2},
                                                              {{"--nosuch"}, 2},
                                                              {{"--console"}, 2},
                                                              {{"missing-script"}, 1},
                                                              {{"bad-script"}, 1}};
  for (const auto& [args, status] : refused) {
    TempDir work;
    demo_inputs(work);
    work.write("bad-script", "5 fine\nnot a cycle\n");
    EXPECT_EQ(
        run_program(DEBUG_EXE, args, work.path(), work.path() / "out", "", work.path() / "err"),
        status)
        << args[0];
    EXPECT_FALSE(work.exists("TRACE.TXT")) << args[0];
    EXPECT_NE(work.read("err"), "") << args[0];
  }
}

TEST(DebugCommandLine, ConsoleTextGoesWhereAsked) {
  TempDir work;
  demo_inputs(work);
  work.write("commands", "quit\n");
  EXPECT_EQ(run_program(DEBUG_EXE, {"--console", "screen.txt"}, work.path(), work.path() / "out",
                        (work.path() / "commands").string()),
            0);
  EXPECT_FALSE(work.exists("CONSOLE.TXT"));
  EXPECT_NE(work.read("screen.txt").find(" hit <enter> to run"), std::string::npos);
}

// A record that cannot be written is refused before the run, as tarnix-replay refuses it.
TEST(DebugCommandLine, UnwritableRecordIsRefusedBeforeTheRun) {
  TempDir work;
  demo_inputs(work);
  work.write("commands", "quit\n");
  EXPECT_EQ(
      run_program(DEBUG_EXE, {"--record", "nofolder/RECORD.jsonl"}, work.path(),
                  work.path() / "out", (work.path() / "commands").string(), work.path() / "err"),
      1);
  EXPECT_FALSE(work.exists("TRACE.TXT"));
  EXPECT_NE(work.read("err").find("tarnix-debug: cannot write the record to nofolder/"),
            std::string::npos)
      << work.read("err");
}

class GoldenUnderDebugger : public ::testing::TestWithParam<Folder> {};

TEST_P(GoldenUnderDebugger, BusySessionLeavesEveryOutputAsRecorded) {
  const fs::path& dir = GetParam().dir;
  const fs::path expected = dir / "expected";
  TempDir work;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) work.write(e.path().filename().string(), read_file(e.path()));
  }
  for (const char* f : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
    if (!work.exists(f) && fs::exists(expected / f)) work.write(f, read_file(expected / f));
  }
  int status = 0;
  std::ifstream st(expected / "status");
  for (std::string prog; st >> prog;) {
    int code = 0;
    st >> code;
    if (prog == "tarnix") status = code;
  }
  EXPECT_EQ(
      run_program(DEBUG_EXE, {"SCRIPT"}, work.path(), work.path() / "transcript", BUSY_SESSION),
      status);
  const std::string transcript = work.read("transcript");
  // The session's commands outlast many runs: past the run's end, those that need the run to
  // go on are refused, saying so; no other command may fail.
  for (size_t at = transcript.find("error:"); at != std::string::npos;
       at = transcript.find("error:", at + 1)) {
    const std::string line = transcript.substr(at, transcript.find('\n', at) - at);
    EXPECT_NE(line.find(" (the $ was read) and goes no further"), std::string::npos) << line;
  }
  EXPECT_NE(transcript.find(") at cycle "), std::string::npos) << "no break stopped the run";
  expect_same_outputs(work.path(), expected, work.path() / "CONSOLE.TXT",
                      expected / "tarnix.console");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenUnderDebugger,
    ::testing::ValuesIn(folders_in({{"golden_", GOLDEN_DIR}, {"own_", CASES_DIR}}, "SCRIPT")),
    test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenUnderDebugger);

}  // namespace
