// The runs of a sweep and who may touch them: one sweep at a time on a folder, one task at a
// time on a run, a stop during the gather leaving the database as it was, failed runs run
// again on request, runs cut short named as the database names them, and a script that
// brings its own Enter line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "host/spawn.h"
#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"
#include "tools/sweep/lock.h"

namespace {

namespace fs = std::filesystem;
using sweep_test::query;
using test_support::read_file;
using test_support::TempDir;

// Two short runs of the demo (pntrig 5, 10), into plan/.
void write_sweep(const TempDir& dir) {
  dir.write("a.txt", "100 sky\n200 grass\n");
  dir.write("plan.toml",
            "engrams = [\"" EXAMPLES_DIR
            "/demo\"]\nscripts = [\"a.txt\"]\ncycles = 300\n[param]\npntrig = [5, 10]\n");
}

using sweep_test::Said;

Said sweep(const TempDir& dir, const std::vector<std::string>& args) {
  return sweep_test::sweep_plan(SWEEP, dir.path(), args);
}

fs::path out(const TempDir& dir) { return sweep_test::plan_out(dir.path()); }
fs::path run_folder(const TempDir& dir, const std::string& id) {
  return sweep_test::run_folder(dir.path(), id);
}

// `text` as a regular expression that matches it alone.
std::string literally(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// ---- Locks ---------------------------------------------------------------------------------

// A process that holds a folder's lock as a sweep does, until it is killed.
class Holder {
 public:
  explicit Holder(const fs::path& dir) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Gone with the test, should the test end before it kills it.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ready[0]);
      sweep::FolderLock lock;
      const char ok = lock.take(dir).empty() ? '1' : '0';
      [[maybe_unused]] const ssize_t w = ::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = '0';
    held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  ~Holder() { kill(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }
  // As kill -9 ends it: it lets go of nothing itself.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

struct LockCase {
  std::string name;
  std::string held;  // the folder held, from OUT ("" for OUT itself)
  bool killed;       // its holder killed before the command
  std::vector<std::string> args;
  std::string refused;  // the folder named as in use, from OUT; none when the command runs
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, OneSweepAFolderAndOneTaskARun) {
  const LockCase& c = GetParam();
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"--emit", "parallel"}).status, 0);
  const fs::path held = c.held.empty() ? out(dir) : out(dir) / c.held;
  Holder holder(held);
  ASSERT_TRUE(holder.held());
  const std::string pid = std::to_string(holder.pid());
  if (c.killed) holder.kill();

  const Said said = sweep(dir, c.args);
  if (c.refused.empty()) {
    EXPECT_EQ(said.status, 0) << said.err;
    return;
  }
  const fs::path in_use = c.refused == "." ? out(dir) : out(dir) / c.refused;
  EXPECT_EQ(said.status, 1);
  EXPECT_TRUE(std::regex_match(
      said.err, std::regex(literally("tarnix-sweep: " + in_use.string() +
                                     " is in use by tarnix-sweep (pid " + pid + ") since ") +
                           "([0-9]{4}-[0-9]{2}-[0-9]{2} )?[0-9]{2}:[0-9]{2}" +
                           literally(": wait for it to end or stop it\n"))))
      << said.err;
  EXPECT_EQ(said.out, "");
  for (const char* id : {"001", "002"})
    EXPECT_FALSE(fs::exists(run_folder(dir, id) / "STATUS.json")) << id << " ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Locks,
    ::testing::Values(
        LockCase{"two_sweeps", "", false, {"-j", "2"}, "."},
        LockCase{"a_sweep_and_a_gather", "", false, {"--gather"}, "."},
        LockCase{"a_sweep_and_an_emit", "", false, {"--emit", "slurm"}, "."},
        // The system let go of the lock with its process; the file it left is taken over.
        LockCase{"a_lock_left_by_a_killed_sweep", "", true, {"-j", "2"}, ""},
        LockCase{"a_lock_left_by_a_killed_task", "runs/001", true, {"--run", "001"}, ""},
        // Tasks run side by side, beside the sweep that started them too, each on its run.
        LockCase{"two_tasks_of_one_run", "runs/001", false, {"--run", "1"}, "runs/001"},
        LockCase{"two_tasks_of_two_runs", "runs/001", false, {"--run", "2"}, ""},
        LockCase{"a_task_beside_a_sweep", "", false, {"--run", "002"}, ""}),
    [](const ::testing::TestParamInfo<LockCase>& i) { return i.param.name; });

// ---- A stop during the gather --------------------------------------------------------------

// The database's scratch files in OUT.
std::vector<std::string> scratch_files(const fs::path& out) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(out, ec)) {
    if (e.path().filename().string().starts_with("results.sqlite.tmp"))
      names.push_back(e.path().filename());
  }
  return names;
}

struct StopCase {
  std::string name;
  std::vector<std::string> args;
  int signal;
  bool database_before = true;  // else the first gather is the one stopped
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopWhileGathering : public ::testing::TestWithParam<StopCase> {};

// Run 002's record is a FIFO, so the gather waits there, its scratch database made, until the
// test lets it on: the stop comes in the middle of the gather, whatever the machine's speed.
TEST_P(StopWhileGathering, LeavesTheDatabaseAsItWasAndNoScratch) {
  const StopCase& c = GetParam();
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}).status, 0);
  if (!c.database_before) fs::remove(out(dir) / "results.sqlite");
  const std::string before = read_file(out(dir) / "results.sqlite");
  const fs::path record = run_folder(dir, "002") / "RECORD.jsonl";
  fs::remove(record);
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);

  std::vector<std::string> args = c.args;
  args.insert(args.begin(), "plan.toml");
  std::string error;
  const pid_t pid = tarnix_process::start({.program = SWEEP,
                                           .args = args,
                                           .dir = dir.path(),
                                           .out = dir.path() / "gather.out",
                                           .errors = dir.path() / "gather.err"},
                                          error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 60000 && scratch_files(out(dir)).empty() && !ended; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(ended) << read_file(dir.path() / "gather.err");
  ASSERT_FALSE(scratch_files(out(dir)).empty());

  // Meanwhile the folder is the gather's (asked of --emit, which reads no record: without the
  // lock it would end at once rather than wait at the FIFO too).
  const Said second = sweep(dir, {"--emit", "parallel"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find(" is in use by tarnix-sweep (pid " + std::to_string(pid) + ")"),
            std::string::npos)
      << second.err;

  ASSERT_EQ(::kill(pid, c.signal), 0);
  // A gather that had not reached the FIFO yet stops before it; one waiting there is let on
  // (a writer that comes and goes: the record reads as empty).
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    const int fd = ::open(record.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
  EXPECT_EQ(read_file(dir.path() / "gather.err"),
            std::string("tarnix-sweep: stopped while gathering; ") +
                (c.database_before ? "the database is as it was" : "no database was written") +
                ": run it again, or --gather\n");
  EXPECT_EQ(read_file(dir.path() / "gather.out"), "");
  EXPECT_EQ(scratch_files(out(dir)), std::vector<std::string>{});
  EXPECT_EQ(fs::exists(out(dir) / "results.sqlite"), c.database_before);
  EXPECT_TRUE(read_file(out(dir) / "results.sqlite") == before) << "the database changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopWhileGathering,
    ::testing::Values(StopCase{"gather_terminated", {"--gather"}, SIGTERM},
                      // A finished sweep gathering again, as a changed
                      // record asks.
                      StopCase{"sweep_interrupted", {"-j", "2"}, SIGINT},
                      StopCase{"first_gather_terminated", {"--gather"}, SIGTERM, false}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return i.param.name; });

// ---- Failed runs and runs cut short --------------------------------------------------------

struct FailedCase {
  std::string name;
  std::function<void(const TempDir&)> fail;  // makes run 002 one that failed
  std::string message;                       // the database's message of it
};

void PrintTo(const FailedCase& c, std::ostream* os) { *os << c.name; }

class RerunFailed : public ::testing::TestWithParam<FailedCase> {};

TEST_P(RerunFailed, RunsTheFailedRunsAgainAndNoOther) {
  const FailedCase& c = GetParam();
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}).status, 0);
  c.fail(dir);
  ASSERT_EQ(sweep(dir, {"--gather"}).status, 0);
  const fs::path db = out(dir) / "results.sqlite";
  EXPECT_EQ(query(db, "SELECT group_concat(status) FROM runs"), "done,failed\n");
  const std::string message = query(db, "SELECT message FROM runs WHERE id = '002'");
  EXPECT_EQ(message, c.message + "\n");

  // Its task does not run it again, and says how to.
  Said said = sweep(dir, {"--run", "2"});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.out, "run 002: finished already (it failed: --rerun-failed runs it again)\n");

  const std::string status_001 = read_file(run_folder(dir, "001") / "STATUS.json");
  const auto time_001 = fs::last_write_time(run_folder(dir, "001") / "STATUS.json");
  said = sweep(dir, {"-j", "2", "--rerun-failed"});
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.err, "tarnix-sweep: run 002 emptied, to run again from its start: it failed\n");
  EXPECT_EQ(query(db, "SELECT group_concat(status) FROM runs"), "done,done\n");
  EXPECT_EQ(read_file(run_folder(dir, "001") / "STATUS.json"), status_001);
  EXPECT_EQ(fs::last_write_time(run_folder(dir, "001") / "STATUS.json"), time_001);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RerunFailed,
    ::testing::Values(
        // A dump written again after the run: its record is from another run.
        FailedCase{"record_of_another_run",
                   [](const TempDir& d) {
                     const fs::path dump = run_folder(d, "002") / "ENGOUT.TXT";
                     test_support::write_file(dump, read_file(dump) + "\n");
                   },
                   "runs/002/RECORD.jsonl is from another run than runs/002/ENGOUT.TXT: "
                   "run it again with tarnix-sweep PLAN --rerun-failed"},
        // The engine's own failure (as a run killed by the system would be).
        FailedCase{"engine_failed",
                   [](const TempDir& d) {
                     test_support::write_file(run_folder(d, "002") / "STATUS.json",
                                              "{\"exit_status\":1,\"wall_time\":0.5,"
                                              "\"message\":\"it broke\"}\n");
                   },
                   "it broke"}),
    [](const ::testing::TestParamInfo<FailedCase>& i) { return i.param.name; });

// A run stopped leaves its record ended with the totals so far, and no STATUS.json: it is cut,
// not ended, and named so.
TEST(CutRuns, AreCutEverywhereWithNoEndNorTotals) {
  TempDir dir;
  write_sweep(dir);
  ASSERT_EQ(sweep(dir, {"-j", "2"}).status, 0);
  fs::remove(run_folder(dir, "001") / "STATUS.json");
  const Said said = sweep(dir, {"--gather"});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err,
            "tarnix-sweep: 1 run not finished: 001 cut; run tarnix-sweep plan.toml to run it\n");
  EXPECT_EQ(query(out(dir) / "results.sqlite",
                  "SELECT id, status, exit_status, end_cycle, lines_learned IS NULL, "
                  "nodes_forgotten IS NULL, wall_time IS NULL FROM runs"),
            "001|cut|NULL|NULL|1|1|1\n002|done|0|300|0|0|0\n");
}

// ---- The Enter line ------------------------------------------------------------------------

// A script written for tarnix-replay, beginning with its Enter line, sweeps as one without:
// the same SCRIPT, the same run.
TEST(EnterLine, AScriptsOwnIsNotTypedTwice) {
  TempDir dir;
  dir.write("replay.txt", "0 \n100 sky\n200 grass\n");
  dir.write("sweep.txt", "100 sky\n200 grass\n");
  dir.write("plan.toml", "engrams = [\"" EXAMPLES_DIR
                         "/demo\"]\nscripts = [\"replay.txt\", \"sweep.txt\"]\ncycles = 300\n");
  const Said said = sweep(dir, {"-j", "2"});
  ASSERT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(read_file(run_folder(dir, "001") / "SCRIPT"), "0 \n100 sky\n200 grass\n300 $\n");
  EXPECT_EQ(read_file(run_folder(dir, "002") / "SCRIPT"), "0 \n100 sky\n200 grass\n300 $\n");
  const fs::path db = out(dir) / "results.sqlite";
  for (const char* table : {"cycles", "printed"}) {
    const std::string rows = std::string("SELECT * FROM ") + table + " WHERE run = '";
    const std::string second = query(db, rows + "002' ORDER BY cycle");
    ASSERT_FALSE(second.empty()) << table;
    EXPECT_EQ(query(db, rows + "001' ORDER BY cycle"),
              std::regex_replace(second, std::regex("(^|\n)002\\|"), "$01001|"))
        << table;
  }
  EXPECT_EQ(query(db, "SELECT count(*) FROM printed WHERE input = ''"), "0\n");
}

}  // namespace
