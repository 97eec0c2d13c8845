// A plan changed under runs that have begun: the sweep lists the runs whose inputs changed and
// what changed, and runs nothing; the gather still describes the inputs each run had;
// --rerun-changed runs those runs again, and only those, ending as a fresh sweep of the
// changed plan does. Locally, through --run and --emit, and for folders made before sweeps
// kept a record of their inputs.
#include "tools/sweep/inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"

namespace {

namespace fs = std::filesystem;
using sweep_test::database_text;
using sweep_test::query;
using test_support::read_file;
using test_support::TempDir;

const char kPlan[] =
    "engrams = [\"mine\"]\n"
    "scripts = [\"a.txt\"]\n"
    "cycles = 300\n"
    "[param]\n"
    "pntrig = [12, 20]\n"
    "fullmax = 0\n";
const char kScript[] = "100 sky\n200 grass\n";
const char kRunsTwo[] =
    "tarnix-sweep: nothing was run; to go on, run them again from the start "
    "with --rerun-changed, or give the changed plan another output folder (-o)\n";
const char kRunsOne[] =
    "tarnix-sweep: nothing was run; to go on, run it again from the start "
    "with --rerun-changed, or give the changed plan another output folder (-o)\n";

std::string refused(const std::string& id, const std::string& what) {
  return "tarnix-sweep: run " + id + " ran with other inputs than the plan asks for: " + what +
         "\n";
}

// A sweep of two runs (pntrig 12 and 20) over a copy of the demo called `mine`.
void write_sweep(const TempDir& dir) {
  fs::create_directories(dir.path() / "mine");
  for (const auto& e : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "demo"))
    fs::copy_file(e.path(), dir.path() / "mine" / e.path().filename());
  dir.write("a.txt", kScript);
  dir.write("plan.toml", kPlan);
}

void replace(const TempDir& dir, const std::string& file, const std::string& from,
             const std::string& to) {
  std::string text = dir.read(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  dir.write(file, text.replace(at, from.size(), to));
}

int sweep(const TempDir& dir, std::vector<std::string> args, const std::string& name) {
  args.insert(args.begin(), "plan.toml");
  return sweep_test::run(SWEEP, args, dir.path(), name);
}

fs::path run_folder(const TempDir& dir, const std::string& id) {
  return dir.path() / "plan" / "runs" / id;
}

// Each run's STATUS.json (its wall time tells one attempt from another).
std::map<std::string, std::string> statuses(const TempDir& dir) {
  std::map<std::string, std::string> s;
  for (const char* id : {"001", "002"}) {
    const fs::path status = run_folder(dir, id) / "STATUS.json";
    s[id] = fs::exists(status) ? read_file(status) : "";
  }
  return s;
}

struct Change {
  std::string name;
  std::function<void(const TempDir&)> apply;
  std::vector<std::string> changed;  // the runs refused, each as its line says it
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class PlanChanged : public ::testing::TestWithParam<Change> {};

TEST_P(PlanChanged, RefusedThenGatheredAsRunThenRerunAsAFreshSweep) {
  const Change& change = GetParam();
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "first"), 0) << dir.read("first.err");
  const fs::path db = dir.path() / "plan" / "results.sqlite";
  const std::string before = read_file(db), rows = database_text(db);
  const auto statuses_before = statuses(dir);
  for (const char* id : {"001", "002"}) test_support::write_file(run_folder(dir, id) / "KEPT", "");

  change.apply(dir);
  std::string said;
  for (const std::string& c : change.changed) said += refused(c.substr(0, 3), c.substr(4));
  if (!change.changed.empty()) said += change.changed.size() == 1 ? kRunsOne : kRunsTwo;
  EXPECT_EQ(sweep(dir, {"-j", "2"}, "refused"), change.changed.empty() ? 0 : 1);
  EXPECT_EQ(dir.read("refused.err"), said);
  // Nothing ran, and nothing was gathered.
  EXPECT_EQ(statuses(dir), statuses_before);
  EXPECT_TRUE(read_file(db) == before) << "the database was written again";

  // The rows describe what each run had, not what the plan asks for now.
  ASSERT_EQ(sweep(dir, {"--gather"}, "gather"), 0) << dir.read("gather.err");
  EXPECT_SAME(rows, database_text(db));

  ASSERT_EQ(sweep(dir, {"-j", "2", "--rerun-changed"}, "rerun"), 0) << dir.read("rerun.err");
  for (const char* id : {"001", "002"}) {
    bool was_changed = false;
    for (const std::string& c : change.changed) was_changed = was_changed || c.starts_with(id);
    EXPECT_EQ(fs::exists(run_folder(dir, id) / "KEPT"), !was_changed) << id;
    if (!was_changed) {
      EXPECT_EQ(statuses(dir)[id], statuses_before.at(id)) << id << " ran again";
    }
    EXPECT_EQ(
        dir.read("rerun.err").find("run " + std::string(id) + " emptied") != std::string::npos,
        was_changed)
        << dir.read("rerun.err");
  }
  ASSERT_EQ(sweep(dir, {"-j", "2", "-o", "fresh"}, "fresh"), 0) << dir.read("fresh.err");
  EXPECT_SAME(database_text(dir.path() / "fresh" / "results.sqlite"), database_text(db));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanChanged,
    ::testing::Values(
        Change{"a parameter",
               [](const TempDir& d) { replace(d, "plan.toml", "[12, 20]", "[5, 20]"); },
               {"001 pntrig 12 -> 5"}},
        Change{"the script",
               [](const TempDir& d) { replace(d, "a.txt", "grass", "snow"); },
               {"001 script a.txt edited", "002 script a.txt edited"}},
        Change{"the cycles",
               [](const TempDir& d) { replace(d, "plan.toml", "300", "400"); },
               {"001 cycles 300 -> 400", "002 cycles 300 -> 400"}},
        Change{"the engram",
               [](const TempDir& d) { replace(d, "mine/ENGRAM.TXT", "(green)", "(white)"); },
               {"001 engram mine edited (LRN.TXT, LOG.TXT, WORD.TXT)",
                "002 engram mine edited (LRN.TXT, LOG.TXT, WORD.TXT)"}},
        Change{"the engram's own PARAM.TXT",
               [](const TempDir& d) { replace(d, "mine/PARAM.TXT", "5 console", "7 console"); },
               {"001 frequency 5 -> 7", "002 frequency 5 -> 7"}},
        // What no run reads: the script after the last cycle, the engram's test cases.
        Change{"nothing the runs read",
               [](const TempDir& d) {
                 d.write("a.txt", std::string(kScript) + "500 rose\n");
                 d.write("mine/TESTS.toml", d.read("mine/TESTS.toml") + "\n# more\n");
               },
               {}}),
    test_support::ParamName());

// The cluster's ways: each --run task and --emit refuse alike; --emit --rerun-changed makes the
// changed folders anew for the tasks, and the gather ends as a fresh sweep does.
TEST(PlanChangedOnACluster, TasksAndEmitRefuseAndRerunChangedMakesTheFolders) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "first"), 0) << dir.read("first.err");
  replace(dir, "plan.toml", "[12, 20]", "[5, 20]");
  const std::string said = refused("001", "pntrig 12 -> 5") + kRunsOne;

  EXPECT_EQ(sweep(dir, {"--run", "001"}, "task1"), 1);
  EXPECT_EQ(dir.read("task1.err"), said);
  EXPECT_EQ(sweep(dir, {"--run", "002"}, "task2"), 0) << dir.read("task2.err");
  EXPECT_EQ(dir.read("task2.out"), "run 002: finished already\n");
  EXPECT_EQ(sweep(dir, {"--emit", "parallel"}, "emit"), 1);
  EXPECT_EQ(dir.read("emit.err"), said);
  EXPECT_FALSE(fs::exists(dir.path() / "plan" / "jobs.txt"));

  ASSERT_EQ(sweep(dir, {"--emit", "parallel", "--rerun-changed"}, "emit2"), 0)
      << dir.read("emit2.err");
  EXPECT_EQ(dir.read("emit2.err"),
            "tarnix-sweep: run 001 emptied, to run again from its start: pntrig 12 -> 5\n"
            "tarnix-sweep: run it with parallel :::: " +
                (fs::canonical(dir.path()) / "plan" / "jobs.txt").string() +
                ", then gather the runs with tarnix-sweep plan.toml --gather\n");
  EXPECT_FALSE(fs::exists(run_folder(dir, "001") / "STATUS.json"));
  EXPECT_EQ(read_file(run_folder(dir, "001") / "PARAM.TXT").find("12 pn"), std::string::npos);
  ASSERT_EQ(sweep(dir, {"--run", "001"}, "task3"), 0) << dir.read("task3.out");
  ASSERT_EQ(sweep(dir, {"--gather"}, "gather"), 0) << dir.read("gather.err");
  ASSERT_EQ(sweep(dir, {"-o", "fresh"}, "fresh"), 0) << dir.read("fresh.err");
  EXPECT_SAME(database_text(dir.path() / "fresh" / "results.sqlite"),
              database_text(dir.path() / "plan" / "results.sqlite"));
}

// A run folder made but not begun holds no results: it follows the changed plan quietly.
TEST(PlanChangedBeforeRuns, FoldersNotBegunAreMadeAgain) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"--emit", "parallel"}, "emit"), 0) << dir.read("emit.err");
  const std::string record = read_file(run_folder(dir, "001") / "INPUTS.TXT");
  replace(dir, "plan.toml", "[12, 20]", "[5, 20]");
  ASSERT_EQ(sweep(dir, {"--emit", "parallel"}, "emit2"), 0) << dir.read("emit2.err");
  // Nothing said of the runs not begun: only what comes next.
  const std::string said = dir.read("emit2.err");
  EXPECT_EQ(said.find("tarnix-sweep: run it with parallel :::: "), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(read_file(run_folder(dir, "001") / "INPUTS.TXT"), record);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "sweep"), 0) << dir.read("sweep.err");
  EXPECT_EQ(query(dir.path() / "plan" / "results.sqlite", "SELECT id, pntrig, status FROM runs"),
            "001|5|done\n002|20|done\n");
}

// Folders from before sweeps kept INPUTS.TXT are judged by their files as they stand: the same
// plan runs nothing and gives them their record; a changed one is refused, and a run cut short
// counts as begun.
TEST(PlanChangedUnderOldFolders, JudgedByTheirFiles) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "first"), 0) << dir.read("first.err");
  std::map<std::string, std::string> records;
  for (const char* id : {"001", "002"}) {
    records[id] = read_file(run_folder(dir, id) / "INPUTS.TXT");
    fs::remove(run_folder(dir, id) / "INPUTS.TXT");
  }
  const auto statuses_before = statuses(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "again"), 0) << dir.read("again.err");
  EXPECT_EQ(statuses(dir), statuses_before);
  for (const char* id : {"001", "002"})
    EXPECT_EQ(read_file(run_folder(dir, id) / "INPUTS.TXT"), records[id]) << id;

  fs::remove(run_folder(dir, "001") / "INPUTS.TXT");
  fs::remove(run_folder(dir, "001") / "STATUS.json");
  replace(dir, "plan.toml", "cycles = 300", "cycles = 250");
  EXPECT_EQ(sweep(dir, {"-j", "2"}, "refused"), 1);
  EXPECT_EQ(dir.read("refused.err"),
            refused("001", "cycles 300 -> 250") + refused("002", "cycles 300 -> 250") + kRunsTwo);
  // The cut run's row still says what it had (and, not ended, no end).
  ASSERT_EQ(sweep(dir, {"--gather"}, "gather"), 0) << dir.read("gather.err");
  EXPECT_EQ(query(dir.path() / "plan" / "results.sqlite",
                  "SELECT id, cycles, end_cycle, pntrig, status FROM runs"),
            "001|300|NULL|12|cut\n002|300|300|20|done\n");
}

// A run an older sweep made from a script with its own Enter line typed that line twice: its
// script is unchanged, but the run is not, and the refusal says how.
TEST(PlanChangedUnderOldFolders, AnEnterLineTypedTwiceIsNamed) {
  TempDir dir;
  write_sweep(dir);
  dir.write("a.txt", std::string("0 \n") + kScript);
  ASSERT_EQ(sweep(dir, {"-j", "2"}, "first"), 0) << dir.read("first.err");
  // Run 001 as the older sweep made it.
  const fs::path run = run_folder(dir, "001");
  const std::string script = "0 \n" + read_file(run / "SCRIPT");
  EXPECT_EQ(script, "0 \n0 \n100 sky\n200 grass\n300 $\n");
  sweep::Inputs inputs;
  ASSERT_TRUE(sweep::parse_inputs(read_file(run / "INPUTS.TXT"), inputs));
  for (sweep::InputFile& f : inputs.files) {
    if (f.name == "SCRIPT") f = sweep::input_file("SCRIPT", script);
  }
  test_support::write_file(run / "SCRIPT", script);
  test_support::write_file(run / "INPUTS.TXT", sweep::inputs_text(inputs));

  EXPECT_EQ(sweep(dir, {"-j", "2"}, "refused"), 1);
  EXPECT_EQ(dir.read("refused.err"),
            refused("001", "its script's Enter line typed twice (once now)") + kRunsOne);
  ASSERT_EQ(sweep(dir, {"-j", "2", "--rerun-changed"}, "again"), 0) << dir.read("again.err");
  EXPECT_EQ(read_file(run / "SCRIPT"), "0 \n100 sky\n200 grass\n300 $\n");
}

// The record's text: names with spaces, backslashes and line ends come back whole, and a
// damaged record is no record.
TEST(InputsRecord, ReadsBackWhatItWroteAndRefusesADamagedOne) {
  const sweep::Inputs written{"my engrams\\v2\nx",
                              "a b.txt",
                              1234,
                              {sweep::input_file("LRN.TXT", "1 2 3\n"),
                               sweep::input_file("SCRIPT", "0 \n10 sky\n1234 $\n")}};
  const std::string text = sweep::inputs_text(written);
  EXPECT_EQ(text,
            "engram my engrams\\\\v2\\nx\nscript a b.txt\ncycles 1234\nLRN.TXT c9f4a04b 6\n"
            "SCRIPT dda586cf 17\n");
  sweep::Inputs read;
  ASSERT_TRUE(sweep::parse_inputs(text, read));
  EXPECT_EQ(read.engram, written.engram);
  EXPECT_EQ(read.script, written.script);
  EXPECT_EQ(read.cycles, 1234);
  EXPECT_EQ(read.files, written.files);
  for (const char* damaged :
       {"engram e\nscript s\nLRN.TXT 0 1\n", "engram e\nscript s\ncycles x\n",
        "engram e\nscript s\ncycles 9\nLRN.TXT 0g 1\n", "engram e\nscript s\ncycles 9\nLRN.TXT\n",
        "engram e\nscript s\ncycles 9\n\n"})
    EXPECT_FALSE(sweep::parse_inputs(damaged, read)) << damaged;
}

}  // namespace
