// What tarnix-sweep says it did: a finished sweep run again does nothing and says so, and
// gathers again only when a run folder changed since its database; a gather names the runs
// still pending and how to run them; off a terminal, a progress line as runs end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "host/spawn.h"
#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"
#include "tools/sweep/database.h"

namespace {

namespace fs = std::filesystem;
using sweep_test::query;
using test_support::read_file;
using test_support::TempDir;

// Four short runs of the demo (pntrig 5, 10, 20, 30), into plan/.
void write_sweep(const TempDir& dir) {
  dir.write("a.txt", "100 sky\n200 grass\n");
  dir.write("plan.toml",
            "# four runs\nengrams = [\"" EXAMPLES_DIR
            "/demo\"]\nscripts = [\"a.txt\"]\ncycles = 300\n[param]\npntrig = [5, 10, 20, 30]\n");
}

using sweep_test::Said;

// The sweep of plan.toml with `args`; `progress_seconds` the period of its progress lines
// ("" leaves the default).
Said sweep(const TempDir& dir, const std::vector<std::string>& args,
           const std::string& progress_seconds = "") {
  std::vector<std::string> environment;
  if (!progress_seconds.empty())
    environment.push_back("TARNIX_SWEEP_PROGRESS_SECONDS=" + progress_seconds);
  return sweep_test::sweep_plan(SWEEP, dir.path(), args, environment);
}

fs::path out(const TempDir& dir) { return sweep_test::plan_out(dir.path()); }
fs::path run_folder(const TempDir& dir, const std::string& id) {
  return sweep_test::run_folder(dir.path(), id);
}

std::string files(const TempDir& dir) {
  return (out(dir) / "results.sqlite").string() + " and " + (out(dir) / "SWEEP.html").string();
}

// The database's file: a gather renames a new one over it.
ino_t database_file(const TempDir& dir) {
  struct stat st {};
  return ::stat((out(dir) / "results.sqlite").c_str(), &st) == 0 ? st.st_ino : 0;
}

// Something done to a finished sweep before it is run again.
struct Change {
  std::string name;
  std::function<void(const TempDir&)> apply;
  bool gathered_again;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class FinishedSweepRunAgain : public ::testing::TestWithParam<Change> {};

TEST_P(FinishedSweepRunAgain, SaysThereIsNothingToRunAndGathersOnlyWhatChanged) {
  const Change& change = GetParam();
  TempDir dir;
  write_sweep(dir);
  Said said = sweep(dir, {"-j", "2"});
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out, "tarnix-sweep: 4 runs in " + files(dir) + "\n");
  const ino_t first = database_file(dir);
  // No change touches run 001.
  const std::string status = read_file(run_folder(dir, "001") / "STATUS.json");

  change.apply(dir);
  said = sweep(dir, {"-j", "2"});
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.err, "");
  EXPECT_EQ(
      said.out,
      change.gathered_again
          ? "tarnix-sweep: nothing to run: 4 runs finished; gathered into " + files(dir) + "\n"
          : "tarnix-sweep: nothing to run: 4 runs finished and gathered in " + files(dir) + "\n");
  EXPECT_EQ(database_file(dir) != first, change.gathered_again);
  EXPECT_EQ(read_file(run_folder(dir, "001") / "STATUS.json"), status) << "a run ran again";
  EXPECT_TRUE(fs::exists(out(dir) / "SWEEP.html"));
  EXPECT_EQ(query(out(dir) / "results.sqlite", "SELECT group_concat(status) FROM runs"),
            "done,done,done,done\n");

  // Once gathered, nothing has changed.
  said = sweep(dir, {"-j", "2"});
  EXPECT_EQ(said.out,
            "tarnix-sweep: nothing to run: 4 runs finished and gathered in " + files(dir) + "\n");
}

// A file put back with the time it had: only the folder's own time shows it came.
void moved_in_with_its_old_time(const TempDir& d) {
  const fs::path record = run_folder(d, "002") / "RECORD.jsonl";
  const fs::path kept = d.path() / "RECORD.jsonl";
  fs::copy_file(record, kept);
  fs::last_write_time(kept, fs::last_write_time(record));
  fs::rename(kept, record);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishedSweepRunAgain,
    ::testing::Values(
        Change{"nothing", [](const TempDir&) {}, false},
        // What no gather reads: the plan's comment, the log a task run again appends to.
        Change{"the plan's comment",
               [](const TempDir& d) {
                 d.write("plan.toml", "# the same four runs\n" + d.read("plan.toml"));
               },
               false},
        Change{"a finished run's task run again",
               [](const TempDir& d) {
                 std::string error;
                 ASSERT_EQ(tarnix_process::run({.program = SWEEP,
                                                .args = {"plan.toml", "--run", "002"},
                                                .dir = d.path(),
                                                .out = run_folder(d, "002") / "SWEEP.log",
                                                .append = true},
                                               error),
                           0);
               },
               false},
        Change{"a record written again",
               [](const TempDir& d) {
                 const fs::path record = run_folder(d, "002") / "RECORD.jsonl";
                 test_support::write_file(record, read_file(record));
               },
               true},
        Change{"a file moved in with its old time", moved_in_with_its_old_time, true},
        Change{"a dump removed",
               [](const TempDir& d) { fs::remove(run_folder(d, "004") / "ENGOUT1.TXT"); }, true},
        Change{"the page removed", [](const TempDir& d) { fs::remove(out(d) / "SWEEP.html"); },
               true},
        // The database of another plan: a parameter named at the engram's own value changes no
        // run, but the database gets its column.
        Change{
            "a parameter column more",
            [](const TempDir& d) { d.write("plan.toml", d.read("plan.toml") + "frequency = 5\n"); },
            true},
        // A database of an older gather, whose printed table did not say which typing each
        // text answers, is gathered anew however old it is.
        Change{"a database of an older gather",
               [](const TempDir& d) {
                 const fs::path db = out(d) / "results.sqlite";
                 const fs::file_time_type gathered = fs::last_write_time(db);
                 sweep::Database(db).exec("ALTER TABLE printed DROP COLUMN input_cycle");
                 fs::last_write_time(db, gathered);
               },
               true},
        // A run finished by its task (as on a cluster) since the last gather.
        Change{"a run finished by its task",
               [](const TempDir& d) {
                 fs::remove_all(run_folder(d, "003"));
                 std::string error;
                 ASSERT_EQ(tarnix_process::run({.program = SWEEP,
                                                .args = {"plan.toml", "--run", "003"},
                                                .dir = d.path(),
                                                .out = d.path() / "task.out"},
                                               error),
                           0);
               },
               true}),
    test_support::ParamName());

// --gather with runs not run yet gathers what there is, names the runs pending and the command
// that runs them (with the output folder as typed); that command then runs only those.
TEST(GatherWithRunsPending, NamesThemAndHowToRunThem) {
  TempDir dir;
  write_sweep(dir);
  Said said = sweep(dir, {"-o", "my out", "--emit", "parallel"});
  ASSERT_EQ(said.status, 0) << said.err;
  const fs::path my_out = fs::canonical(dir.path()) / "my out";
  // What comes next, each word as the shell takes it.
  EXPECT_EQ(said.err, "tarnix-sweep: run it with parallel :::: '" + (my_out / "jobs.txt").string() +
                          "', then gather the runs with tarnix-sweep plan.toml -o 'my out' "
                          "--gather\n");
  for (const char* id : {"002", "003"}) {
    said = sweep(dir, {"-o", "my out", "--run", id});
    ASSERT_EQ(said.status, 0) << said.out;
  }
  said = sweep(dir, {"-o", "my out", "--gather"});
  EXPECT_EQ(said.status, 0) << "the gather asked for was done";
  EXPECT_EQ(said.out, "tarnix-sweep: 4 runs in " + (my_out / "results.sqlite").string() + " and " +
                          (my_out / "SWEEP.html").string() + "\n");
  EXPECT_EQ(said.err,
            "tarnix-sweep: 2 runs not finished: 001, 004 pending; run tarnix-sweep plan.toml -o "
            "'my out' to run them\n");
  EXPECT_EQ(query(my_out / "results.sqlite", "SELECT group_concat(status) FROM runs"),
            "pending,done,done,pending\n");

  said = sweep(dir, {"-o", "my out", "-j", "2"});
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.err, "");
  EXPECT_EQ(query(my_out / "results.sqlite", "SELECT group_concat(status) FROM runs"),
            "done,done,done,done\n");
  said = sweep(dir, {"-o", "my out", "--gather"});
  EXPECT_EQ(said.err, "") << "nothing is pending";
}

// Off a terminal, with the period at 0, one line on standard error as each run ends, counting
// up from the runs finished before, then one as each run is gathered; the period not reached,
// none at all. The last line says how many runs ran and how many were kept.
TEST(ProgressOffATerminal, ALineAsEachRunEndsOrIsGatheredAndNoneBeforeThePeriod) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"--emit", "parallel"}).status, 0);
  ASSERT_EQ(sweep(dir, {"--run", "002"}).status, 0);
  Said said = sweep(dir, {"-j", "2"}, "0");
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out, "tarnix-sweep: 3 runs run, 1 kept; 4 runs in " + files(dir) + "\n");
  const std::string left = "about ([0-9]+s|[0-9]+m[0-5][0-9]s|[0-9]+h[0-5][0-9]m) left";
  const std::regex running("tarnix-sweep: ([0-9]+) of 4 runs done, ([0-9]+) running, (" + left +
                           "|time left not known yet)");
  const std::regex gathering("tarnix-sweep: gathering: ([0-9]+) of 4 runs, " + left);
  std::vector<int> done, gathered;
  std::istringstream lines(said.err);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (std::regex_match(l, m, gathering)) {
      gathered.push_back(std::stoi(m[1]));
      continue;
    }
    ASSERT_TRUE(std::regex_match(l, m, running)) << l;
    EXPECT_TRUE(gathered.empty()) << "a run ended during the gather: " << l;
    done.push_back(std::stoi(m[1]));
    EXPECT_LE(std::stoi(m[2]), 2) << l;
  }
  EXPECT_EQ(done, (std::vector<int>{2, 3, 4})) << said.err;
  EXPECT_EQ(gathered, (std::vector<int>{1, 2, 3, 4})) << said.err;

  // A period longer than any test: not one line.
  for (const char* id : {"001", "004"}) fs::remove_all(run_folder(dir, id));
  said = sweep(dir, {"-j", "2"}, "100000");
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.err, "");
}

// A plan with several mistakes: each one named at its line, in the file's order, and nothing
// made or run.
TEST(PlanMistakes, AllNamedAtOnceAndNothingRun) {
  TempDir dir;
  dir.write("a.txt", "100 sky\n");
  dir.write("plan.toml",
            "engrams = [\"nowhere\"]\nscripts = [\"a.txt\", \"gone.txt\"]\ncycles = 300\n"
            "[param]\npntrig = [5, 1.5]\nfulmax = 0\n");
  const Said said = sweep(dir, {});
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.out, "");
  const std::string at = fs::canonical(dir.path()).string();
  EXPECT_EQ(said.err,
            "plan.toml:1:12: error: no engram folder " + at +
                "/nowhere\n"
                "plan.toml:2:21: error: cannot read script " +
                at +
                "/gone.txt: No such file or directory\n"
                "plan.toml:5:14: error: pntrig must be a whole number\n"
                "plan.toml:6:10: error: no PARAM.TXT number is called fulmax: did you mean "
                "fullmax?\n");
  EXPECT_FALSE(fs::exists(dir.path() / "plan"));
}

// Runs added to a plan: the sweep says how many it ran and how many it kept. Runs taken out:
// their folders stay, and the sweep and --gather say the database leaves them out.
TEST(ChangedRunCount, SaysWhatWasRunKeptAndLeftOut) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}).status, 0);
  dir.write("plan.toml",
            std::regex_replace(dir.read("plan.toml"), std::regex("30\\]"), "30, 40, 50]"));
  Said said = sweep(dir, {"-j", "2"});
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out, "tarnix-sweep: 2 runs run, 4 kept; 6 runs in " + files(dir) + "\n");
  EXPECT_EQ(said.err, "");

  dir.write("plan.toml",
            std::regex_replace(dir.read("plan.toml"), std::regex(", 20, 30, 40, 50"), ""));
  const std::string left_out =
      "tarnix-sweep: runs 003-006 are not in the plan any more: their folders are kept, the "
      "database leaves them out\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-j", "2"}, std::vector<std::string>{"--gather"},
        std::vector<std::string>{}}) {
    said = sweep(dir, args);
    ASSERT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(said.err, left_out) << args.size();
    EXPECT_EQ(query(out(dir) / "results.sqlite", "SELECT group_concat(id) FROM runs"), "001,002\n");
  }
  for (const char* id : {"003", "006"})
    EXPECT_TRUE(fs::exists(run_folder(dir, id) / "STATUS.json"));
  fs::remove_all(run_folder(dir, "005"));
  fs::remove_all(run_folder(dir, "006"));
  said = sweep(dir, {"--gather"});
  EXPECT_EQ(said.err,
            "tarnix-sweep: runs 003-004 are not in the plan any more: their folders are kept, the "
            "database leaves them out\n");
}

}  // namespace
