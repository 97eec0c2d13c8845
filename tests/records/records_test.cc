// A run folder's RECORD.jsonl beside the dumps of its own run or of another, through the
// report, tarnix-diff and the sweep's gather: each shows a record only with its own run's
// dumps, says plainly when it leaves one out, and takes from it the same end of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"
#include "tools/diff/run_view.h"
#include "tools/sweep/gather.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// The sky typed at cycle 50, the run ended at 120; another run types grass and goes on longer.
const char kScript[] = "0 \n50 sky\n120 $\n";
const char kOtherScript[] = "0 \n60 grass\n150 $\n";

void replay(const fs::path& dir, const std::vector<std::string>& args) {
  // Its console text under a name tarnix-diff does not compare: a resumed run's holds only
  // what came after the saved point.
  ASSERT_EQ(test_support::run_program(REPLAY_EXE, args, dir, dir / "replay.out"), 0)
      << dir << " " << read_file(dir / "replay.out");
}

void recorded_run(const fs::path& dir) { replay(dir, {"--record", "RECORD.jsonl", "SCRIPT"}); }

// The record as it was before its totals line, cut inside the cycle line before it.
void cut_before_totals(const fs::path& dir) {
  const std::string record = read_file(dir / "RECORD.jsonl");
  write_file(dir / "RECORD.jsonl", record.substr(0, record.rfind("{\"totals\":") - 30));
}

struct Case {
  const char* name;  // the run's folder
  void (*make)(const fs::path& dir);
  bool belongs;
  // What every tool says, {dir} standing for the folder as the tool names it; "" for nothing.
  const char* note;
  int diff_status;  // tarnix-diff's against the run straight through
  bool ended;       // it wrote its dumps, and the sweep saw it end
  int gathered;     // cycles the gather takes from the record
  // Where the record says the run ended (the cycle that read its $), as tarnix-diff and
  // tarnix-test read it and the sweep's database holds it: 0 for nowhere.
  int64_t end_cycle;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"same run", recorded_run, true, "", 0, true, 119, 120},
    {"earlier run",
     [](const fs::path& dir) {
       recorded_run(dir);
       replay(dir, {"OTHER"});
     },
     false,
     "{dir}/RECORD.jsonl is from another run than {dir}/ENGOUT.TXT: record the run again with "
     "--record",
     1, true, 0, 0},
    {"resumed run",
     [](const fs::path& dir) {
       write_file(dir / "SHORT", "0 \n50 sky\n");
       replay(dir, {"--record", "RECORD.jsonl", "--checkpoint", "st", "SHORT"});
       replay(dir, {"--resume", "st", "--record", "RECORD.jsonl", "SCRIPT"});
     },
     true, "", 0, true, 119, 120},
    {"record written before totals named the dumps",
     [](const fs::path& dir) {
       recorded_run(dir);
       const std::string record = read_file(dir / "RECORD.jsonl");
       write_file(dir / "RECORD.jsonl", record.substr(0, record.find(",\"end_cycle\":")) + "}}\n");
     },
     true,
     "{dir}/RECORD.jsonl was written before records named their run's dumps: it is not checked "
     "against them",
     0, true, 119, 120},  // nor where it ended: the cycle after its last
    {"truncated record",
     [](const fs::path& dir) {
       recorded_run(dir);
       cut_before_totals(dir);
     },
     false,
     "{dir}/RECORD.jsonl has no totals line, so it cannot be checked against {dir}/ENGOUT.TXT, "
     "which a run that ended wrote: record the run again with --record",
     0, true, 0, 0},
    // A run killed before its end: its dumps stay as start-up emptied them.
    {"record of a run cut short",
     [](const fs::path& dir) {
       recorded_run(dir);
       cut_before_totals(dir);
       for (const char* f : {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT"}) {
         write_file(dir / f, "");
       }
     },
     true, "", 1, false, 118, 0},
};

std::string said(const Case& c, const std::string& dir) {
  std::string note = c.note;
  for (size_t at; (at = note.find("{dir}")) != std::string::npos;) note.replace(at, 5, dir);
  return note;
}

// The same, as the sweep's gather says it: a run of a sweep is run again by the sweep.
std::string said_in_sweep(const Case& c, const std::string& dir) {
  std::string note = said(c, dir);
  const std::string record_again = "record the run again with --record";
  const size_t at = note.find(record_again);
  if (at != std::string::npos)
    note.replace(at, record_again.size(), "run it again with tarnix-sweep PLAN --rerun-failed");
  return note;
}

class RecordBeside : public ::testing::TestWithParam<Case> {
 protected:
  // The demo compiled once, and run straight through with its record.
  static void SetUpTestSuite() {
    scratch_ = new test_support::TempDir;
    const fs::path demo = scratch_->path() / "demo";
    fs::create_directories(demo);
    for (const char* f : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
      fs::copy_file(fs::path(DEMO_DIR) / f, demo / f);
    }
    write_file(demo / "SCRIPT", kScript);
    write_file(demo / "OTHER", kOtherScript);
    ASSERT_EQ(test_support::run_program(FENNICK_EXE, {}, demo, demo / "fennick.out"), 0);
    ASSERT_EQ(test_support::run_program(LORVEX_EXE, {}, demo, demo / "lorvex.out"), 0);
    fs::copy(demo, scratch_->path() / "straight");
    recorded_run(scratch_->path() / "straight");
  }
  static void TearDownTestSuite() { delete scratch_; }

  static fs::path folder(const std::string& name) { return scratch_->path() / name; }
  static int program(const char* exe, const std::vector<std::string>& args, std::string& err) {
    const fs::path& at = scratch_->path();
    const int status = test_support::run_program(exe, args, at, at / "out", "", at / "err");
    err = read_file(at / "err");
    return status;
  }

  static test_support::TempDir* scratch_;
};

test_support::TempDir* RecordBeside::scratch_ = nullptr;

TEST_P(RecordBeside, ShownOnlyWithItsOwnRunsDumps) {
  const Case& c = GetParam();
  const std::string name = test_support::test_name(c.name);
  fs::copy(folder("demo"), folder(name));
  c.make(folder(name));
  ASSERT_FALSE(HasFatalFailure());
  const std::string note = said(c, name);

  // The report is made either way; a record left out leaves out its plots, with one line.
  std::string err;
  EXPECT_EQ(program(REPORT_EXE, {name}, err), 0) << err;
  EXPECT_EQ(err,
            c.belongs ? "" : "tarnix-report: " + note + " (the record is left out of the page)\n");
  const std::string page = read_file(folder(name) / "REPORT.html");
  EXPECT_EQ(page.find("id=\"plot-fatigue\"") != std::string::npos, c.belongs);
  EXPECT_EQ(page.find("id=\"final-field\"") != std::string::npos, c.ended) << "the dumps";
  EXPECT_EQ(page.find("id=\"record-left-out\"") != std::string::npos, !c.belongs);
  EXPECT_NE(page.find(note), std::string::npos) << "the page says it";

  // tarnix-diff leaves the record out of the comparison, saying so on standard error.
  run_diff::RunView view;
  std::string error;
  ASSERT_TRUE(run_diff::load_run(folder(name), view, error)) << error;
  EXPECT_EQ(view.has_record, c.belongs);
  EXPECT_EQ(view.record_left_out, !c.belongs);
  EXPECT_EQ(view.end_cycle.value_or(0), c.end_cycle);
  EXPECT_EQ(program(DIFF_EXE, {name, "straight"}, err), c.diff_status) << read_file(folder("out"));
  EXPECT_EQ(err, note.empty() ? ""
                              : "tarnix-diff: " + note +
                                    (c.belongs ? "" : " (the record is left out)") + "\n");

  // The gather takes the record's cycles only when they are the run's, else marks it failed.
  const fs::path out = folder("sweep-" + name);
  fs::create_directories(out / "runs");
  fs::copy(folder(name), out / "runs" / name);
  if (c.ended) write_file(out / "runs" / name / "STATUS.json", "{\"exit_status\":0}\n");
  sweep::Plan plan{scratch_->path() / "plan.toml", {}, {}};
  plan.runs.push_back({name, "demo", folder("demo"), "SCRIPT", folder("demo") / "SCRIPT", 120, {}});
  sweep::gather(plan, {out, fs::path(REPLAY_EXE).parent_path()}, out / "results.sqlite");
  const std::string row = sweep_test::query(
      out / "results.sqlite",
      "SELECT status, message, (SELECT count(*) FROM cycles WHERE run = runs.id), end_cycle "
      "FROM runs");
  EXPECT_EQ(row, std::string(!c.belongs ? "failed"
                             : c.ended  ? "done"
                                        : "cut") +
                     "|" + (c.belongs ? "NULL" : said_in_sweep(c, "runs/" + name)) + "|" +
                     std::to_string(c.gathered) + "|" +
                     (c.end_cycle ? std::to_string(c.end_cycle) : "NULL") + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordBeside, ::testing::ValuesIn(kCases),
                         test_support::ParamName());

}  // namespace
