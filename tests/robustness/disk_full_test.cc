// A full disk under every program that writes files, as built: the program ends with its
// failure status, one line on standard error names what it could not write and the system's
// reason, no output it replaces whole is left half-written, no result is claimed (a run that
// could not write its files is no failed case and no failed run), and no scratch file stays
// behind, in its folder or in $TMPDIR. Each case is run twice from the same start: on a full
// disk, and on a disk with room, which must succeed and leave every file the failed run may
// leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using test_support::FullDisk;
using test_support::read_file;
using test_support::run_on_disk;
using test_support::Said;
using test_support::TempDir;
using test_support::write_file;

const std::string kFull = "File too large";  // a write past the file-size cap
const std::string kNoSpace = "No space left on device";

// Standard output on /dev/full.
const FullDisk kFullOutput{std::nullopt, true};
FullDisk cap(size_t bytes) { return {bytes, false}; }

// ---- The folders the programs find ---------------------------------------------------------

void run_in(const fs::path& dir, const char* exe, const std::vector<std::string>& args) {
  const Said said = run_on_disk(exe, args, dir, {}, dir.parent_path());
  ASSERT_EQ(said.status, 0) << exe << ": " << said.out << said.err;
}

// The demo's sources and a script that types "sky".
void demo(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(DEMO_DIR))
    fs::copy_file(e.path(), dir / e.path().filename());
  write_file(dir / "SCRIPT", "0 \n50 sky\n120 $\n");
}

void compiled(const fs::path& dir) {
  demo(dir);
  run_in(dir, FENNICK_EXE, {});
  run_in(dir, LORVEX_EXE, {});
}

// A run of the demo, recorded, its state saved.
void ran(const fs::path& dir) {
  compiled(dir);
  run_in(dir, REPLAY_EXE, {"--record", "RECORD.jsonl", "--checkpoint", "run.state", "SCRIPT"});
}

// An engram folder for tarnix-test whose every scratch file is small (no ENGRAM.TXT to compile,
// no trace, a run of two cycles) while its table in words is long: 30 lines of one long word.
void still_suite(const fs::path& dir, const std::string& cases) {
  fs::create_directory(dir / "still");
  write_file(dir / "still/WORD.TXT", std::string(120, 'w') + "\n");
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "1 19501 19501 19501 0\n";
  write_file(dir / "still/LRN.TXT", lines);
  write_file(dir / "still/VIS.TXT", "");
  write_file(dir / "still/VIS1.TXT", "");
  write_file(dir / "still/PARAM.TXT", "1000000\n1000000\n1000000\n0\n0\n1\n401\n13\n1000\n0\n");
  write_file(dir / "still/TESTS.toml", cases);
}

// Forty cases with long names: the JUnit file is larger than any scratch file.
std::string many_cases() {
  std::string toml;
  for (int i = 0; i < 40; ++i) {
    toml += "[[case]]\nname = \"the engram stays still for two cycles, time " + std::to_string(i) +
            "\"\nstop = 2\n";
  }
  return toml;
}

// A sweep of one run of the demo, for 400 cycles.
void plan(const fs::path& dir) {
  write_file(dir / "s.txt", "100 sky\n300 grass\n");
  write_file(dir / "plan.toml",
             "engrams = [\"" DEMO_DIR "\"]\nscripts = [\"s.txt\"]\ncycles = 400\n");
}

// The sweep done, and a scratch database a killed gather left.
void swept(const fs::path& dir) {
  plan(dir);
  run_in(dir, SWEEP_EXE, {"plan.toml", "-j", "1"});
  write_file(dir / "plan/results.sqlite.tmp99999", "a gather killed half-way");
}

// ---- The cases -------------------------------------------------------------------------------

struct Case {
  const char* name;
  const char* exe;
  std::vector<std::string> args;
  std::function<void(const fs::path&)> setup;
  FullDisk disk;
  int status;                            // the program's failure status
  std::vector<std::string> says;         // one line of standard error holds these, in order
  std::vector<std::string> absent = {};  // outputs replaced whole that must not be there
  std::vector<std::string> kept = {};    // files the failed run leaves as they were
  std::string input = "";                // standard input
  std::string never_printed = "";        // standard output never holds this
  std::string never_said = "";           // nor standard error this
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
  return {
      {"FennickWordList",
       FENNICK_EXE,
       {},
       demo,
       cap(0),
       1,
       {"fennick: cannot write WORD.TXT: " + kFull}},
      {"FennickOutput",
       FENNICK_EXE,
       {},
       demo,
       kFullOutput,
       1,
       {"fennick: cannot write standard output: " + kNoSpace}},
      {"LorvexListing",
       LORVEX_EXE,
       {},
       [](const fs::path& d) {
         demo(d);
         run_in(d, FENNICK_EXE, {});
       },
       cap(4096),
       1,
       {"lorvex: cannot write LOG.TXT: " + kFull}},
      {"TarnixTrace",
       TARNIX_EXE,
       {},
       compiled,
       cap(0),
       1,
       {"tarnix: cannot write TRACE.TXT in ./: " + kFull}},
      {"ReplayTrace",
       REPLAY_EXE,
       {"SCRIPT"},
       compiled,
       cap(8192),
       1,
       {"tarnix-replay: cannot write TRACE.TXT in ./: " + kFull}},
      {"ReplayRecord",
       REPLAY_EXE,
       {"--record", "RECORD.jsonl", "SCRIPT"},
       compiled,
       cap(8192),
       1,
       {"tarnix-replay: cannot write the record to RECORD.jsonl: " + kFull}},
      {"ReplayCheckpoint",
       REPLAY_EXE,
       {"--checkpoint", "run.state", "SCRIPT"},
       compiled,
       cap(65536),
       1,
       {"tarnix-replay: cannot save the state to run.state: " + kFull},
       {"run.state"}},
      {"ReplayOutput",
       REPLAY_EXE,
       {"SCRIPT"},
       compiled,
       kFullOutput,
       1,
       {"tarnix-replay: cannot write standard output: " + kNoSpace}},
      {"RunCompiling",
       RUN_EXE,
       {".", "SCRIPT"},
       demo,
       cap(4096),
       1,
       {"lorvex: cannot write LOG.TXT: " + kFull}},
      {"DebugConsole",
       DEBUG_EXE,
       {"SCRIPT"},
       compiled,
       cap(16384),
       1,
       {"tarnix-debug: cannot write the console text to CONSOLE.TXT: " + kFull},
       {},
       {},
       "continue\n"},
      {"DebugRecord",
       DEBUG_EXE,
       {"SCRIPT", "--record", "R.jsonl"},
       compiled,
       cap(16384),
       1,
       {"tarnix-debug: cannot write the record to R.jsonl: " + kFull},
       {},
       {},
       "continue\n"},
      {"ReportPage",
       REPORT_EXE,
       {},
       ran,
       cap(40000),
       1,
       {"tarnix-report: cannot write REPORT.html: " + kFull},
       {"REPORT.html"}},
      {"ExportEngram",
       EXPORT_EXE,
       {"run.state", "new"},
       [](const fs::path& d) {
         ran(d);
         fs::create_directory(d / "new");
       },
       cap(4096),
       1,
       {"tarnix-export: cannot write new/LOG.TXT: " + kFull},
       {"new/LRN.TXT", "new/LOG.TXT"}},
      {"GraphOutput",
       GRAPH_EXE,
       {},
       compiled,
       kFullOutput,
       1,
       {"tarnix-graph: cannot write standard output: " + kNoSpace}},
      {"TestScratchCopy",
       TEST_EXE,
       {"still"},
       [](const fs::path& d) { still_suite(d, many_cases()); },
       cap(0),
       2,
       {"tarnix-test: cannot write ", "/engram-0/", kFull},
       {},
       {},
       "",
       "FAIL"},
      {"TestScratchRun",
       TEST_EXE,
       {".", "-j", "1"},
       demo,
       cap(20000),
       2,
       {"tarnix-test: case \"sky\": tarnix-replay: cannot write TRACE.TXT in ", kFull},
       {},
       {},
       "",
       "FAIL"},
      {"TestScratchState",
       TEST_EXE,
       {".", "-j", "1"},
       demo,
       cap(100000),
       2,
       {"tarnix-test: case \"every colour in one run\": tarnix-replay: cannot save the state to "
        "run.state: " +
        kFull},
       {},
       {},
       "",
       "FAIL"},
      {"TestUpdate",
       TEST_EXE,
       {"still", "--update"},
       [](const fs::path& d) {
         still_suite(d, "[[case]]\nname = \"still\"\nstop = 2\nsnapshot = true\n");
         run_in(d, TEST_EXE, {"still", "--update"});
         write_file(d / "still/approved/still/CONSOLE.TXT", "the copy approved before");
       },
       cap(4096),
       2,
       {"tarnix-test: case \"still\": cannot write still/approved/still/TABLE.TXT: " + kFull},
       {},
       {"still/approved/still/CONSOLE.TXT"}},
      {"TestJunit",
       TEST_EXE,
       {"still", "--junit", "results.xml"},
       [](const fs::path& d) { still_suite(d, many_cases()); },
       cap(4096),
       2,
       {"tarnix-test: cannot write results.xml: " + kFull},
       {"results.xml"}},
      {"TestOutput",
       TEST_EXE,
       {"still"},
       [](const fs::path& d) { still_suite(d, many_cases()); },
       kFullOutput,
       2,
       {"tarnix-test: cannot write standard output: " + kNoSpace}},
      {"SweepRuns",
       SWEEP_EXE,
       {"plan.toml", "-j", "1"},
       plan,
       cap(65536),
       1,
       {"tarnix-sweep: run 001 could not run (exit status 1): ",
        "cannot save the state to run.state: " + kFull, "plan/runs/001/ERRORS.TXT"},
       {"plan/runs/001/STATUS.json", "plan/results.sqlite"},
       {},
       "",
       "",
       // A run that could not run stops the sweep: it gathers nothing onto the full disk.
       "results.sqlite"},
      {"SweepDatabase",
       SWEEP_EXE,
       {"plan.toml", "--gather"},
       swept,
       cap(32768),
       1,
       {"tarnix-sweep: cannot write ", "plan/results.sqlite: disk I/O error"},
       {},
       {"plan/results.sqlite", "plan/SWEEP.html"}},
      {"SweepPage",
       SWEEP_EXE,
       {"plan.toml", "--gather"},
       swept,
       cap(65536),
       1,
       {"tarnix-sweep: cannot write ", "plan/SWEEP.html: " + kFull},
       {},
       {"plan/SWEEP.html"}},
      // A finished sweep run again only says so.
      {"SweepNothingToRun",
       SWEEP_EXE,
       {"plan.toml"},
       swept,
       kFullOutput,
       1,
       {"tarnix-sweep: cannot write standard output: " + kNoSpace},
       {},
       {"plan/results.sqlite", "plan/SWEEP.html"}},
  };
}

// Every file and folder under `dir`, by its path from there.
std::set<std::string> files_under(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.insert(e.path().lexically_relative(dir).string());
  return names;
}

// Whether one line of `text` holds `parts` in this order.
bool one_line_holds(const std::string& text, const std::vector<std::string>& parts) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t at = 0;
    bool all = true;
    for (const std::string& p : parts) {
      at = line.find(p, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += p.size();
    }
    if (all) return true;
  }
  return false;
}

class DiskFull : public ::testing::TestWithParam<Case> {};

TEST_P(DiskFull, NamesWhatItCouldNotWriteAndLeavesNoScratch) {
  const Case& c = GetParam();
  if (c.disk.full_output && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir full, room;
  for (const TempDir* d : {&full, &room}) {
    fs::create_directory(d->path() / "work");
    fs::create_directory(d->path() / "tmp");
    c.setup(d->path() / "work");
  }
  const fs::path work = full.path() / "work";
  std::vector<std::string> before;
  for (const std::string& f : c.kept) before.push_back(read_file(work / f));

  const Said said = run_on_disk(c.exe, c.args, work, c.disk, full.path() / "tmp", c.input);
  EXPECT_EQ(said.status, c.status) << said.err;
  EXPECT_TRUE(one_line_holds(said.err, c.says)) << said.err;
  if (!c.never_printed.empty()) {
    EXPECT_EQ(said.out.find(c.never_printed), std::string::npos) << said.out;
  }
  if (!c.never_said.empty()) {
    EXPECT_EQ(said.err.find(c.never_said), std::string::npos) << said.err;
  }
  for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(work / f)) << f;
  for (size_t i = 0; i < c.kept.size(); ++i)
    EXPECT_EQ(read_file(work / c.kept[i]), before[i]) << c.kept[i];
  EXPECT_TRUE(fs::is_empty(full.path() / "tmp")) << "a scratch file is left in $TMPDIR";

  // With room, the same command succeeds; the failed run leaves nothing it would not.
  const Said done =
      run_on_disk(c.exe, c.args, room.path() / "work", {}, room.path() / "tmp", c.input);
  ASSERT_EQ(done.status, 0) << done.out << done.err;
  const std::set<std::string> whole = files_under(room.path() / "work");
  for (const std::string& f : files_under(work))
    EXPECT_TRUE(whole.count(f)) << f << " is left behind";
}

INSTANTIATE_TEST_SUITE_P(Programs, DiskFull, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
