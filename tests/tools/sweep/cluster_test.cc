// The sweep handed to real schedulers: GNU parallel running the job list, and a single-node
// Slurm cluster (munged, slurmctld and slurmd started here with a configuration written here,
// every path in a scratch folder) running the job array. Both must end with the database a
// local pool gives. They are skipped only when the schedulers are not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

std::string installed(const std::vector<std::string>& programs) {
  for (const std::string& p : programs) {
    bool found = false;
    for (const char* dir : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin"})
      found = found || fs::exists(fs::path(dir) / p);
    if (!found) return p;
  }
  return "";
}

std::string program_path(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin"})
    if (fs::exists(fs::path(dir) / name)) return (fs::path(dir) / name).string();
  return name;
}

// The database of the same plan run by the local pool, made once for both tests.
class Cluster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    local_ = new test_support::TempDir();
    const fs::path plan = sweep_test::write_plan(local_->path());
    status_ = sweep_test::run(SWEEP, {plan.string(), "-j", "2"}, local_->path(), "sweep");
  }
  static void TearDownTestSuite() {
    delete local_;
    local_ = nullptr;
  }
  static std::string local_database() {
    return sweep_test::database_text(local_->path() / "sweep" / "results.sqlite");
  }
  static test_support::TempDir* local_;
  static int status_;
};
test_support::TempDir* Cluster::local_ = nullptr;
int Cluster::status_ = -1;

TEST_F(Cluster, GnuParallelRunsTheJobList) {
  if (const std::string missing = installed({"parallel"}); !missing.empty())
    GTEST_SKIP() << missing << " is not installed (Debian: apt-get install parallel)";
  ASSERT_EQ(status_, 0);
  test_support::TempDir dir;
  const fs::path plan = sweep_test::write_plan(dir.path());
  ASSERT_EQ(sweep_test::run(SWEEP, {plan.string(), "--emit", "parallel"}, dir.path(), "emit"), 0)
      << read_file(dir.path() / "emit.err");
  const fs::path jobs = dir.path() / "sweep" / "jobs.txt";
  ASSERT_TRUE(fs::exists(jobs));
  ASSERT_EQ(
      sweep_test::run(program_path("parallel"),
                      {"--will-cite", "-j", "2", "--halt", "now,fail=1", "::::", jobs.string()},
                      dir.path(), "parallel"),
      0)
      << read_file(dir.path() / "parallel.err");
  ASSERT_EQ(sweep_test::run(SWEEP, {plan.string(), "--gather"}, dir.path(), "gather"), 0)
      << read_file(dir.path() / "gather.err");
  EXPECT_SAME(local_database(), sweep_test::database_text(dir.path() / "sweep" / "results.sqlite"));
}

// What a daemon said before it gave up: its standard error, and the last lines of its log,
// where slurmd and slurmctld put the reason (a missing cgroup file system, say).
std::string said(const fs::path& errors, const fs::path& log) {
  std::string text = read_file(errors);
  const std::string logged = read_file(log);
  size_t from = logged.size();
  for (int lines = 0; lines < 12 && from > 0; ++lines) {
    const size_t at = logged.rfind('\n', from - 2 < from ? from - 2 : 0);
    from = at == std::string::npos ? 0 : at + 1;
    if (at == std::string::npos) break;
  }
  if (!logged.empty()) text += "\n" + log.filename().string() + " ends:\n" + logged.substr(from);
  return text;
}

// A cluster of one node on 127.0.0.1, its daemons stopped by their pids at the end.
class SingleNodeSlurm {
 public:
  explicit SingleNodeSlurm(const fs::path& dir) : dir_(dir) {}
  ~SingleNodeSlurm() {
    // Only the daemon named: a pid file left by a daemon that has gone may name another
    // process by now.
    for (const char* daemon : {"slurmd", "slurmctld", "munged"}) {
      std::ifstream in(dir_ / (std::string(daemon) + ".pid"));
      pid_t pid = 0;
      if (!(in >> pid) || pid <= 0) continue;
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::string name;
      if (std::getline(comm, name) && name == daemon) ::kill(pid, SIGTERM);
    }
    // The daemons let go of their sockets and files before the folder is removed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Starts the three daemons; "" or what went wrong.
  std::string start() {
    fs::create_directories(dir_ / "state");
    fs::create_directories(dir_ / "spool");
    std::string key(1024, '\0');
    {
      std::ifstream random("/dev/urandom", std::ios::binary);
      random.read(key.data(), static_cast<std::streamsize>(key.size()));
    }
    write_file(dir_ / "munge.key", key);
    fs::permissions(dir_ / "munge.key", fs::perms::owner_read);
    const std::string d = dir_.string();
    if (test_support::run_program(
            program_path("munged"),
            {"-f", "--socket=" + d + "/munge.sock", "--key-file=" + d + "/munge.key",
             "--pid-file=" + d + "/munged.pid", "--log-file=" + d + "/munged.log",
             "--seed-file=" + d + "/munge.seed"},
            dir_, dir_ / "munged.out", "", dir_ / "munged.err") != 0)
      return "munged did not start: " + said(dir_ / "munged.err", dir_ / "munged.log");
    if (test_support::run_program(program_path("slurmd"), {"-C"}, dir_, dir_ / "node.txt") != 0)
      return "slurmd -C failed";
    std::string node = read_file(dir_ / "node.txt");
    node = node.substr(0, node.find('\n'));
    if (const size_t mem = node.find(" RealMemory="); mem != std::string::npos)
      node = node.substr(0, mem) + node.substr(node.find(' ', mem + 1) == std::string::npos
                                                   ? node.size()
                                                   : node.find(' ', mem + 1));
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string short_host = host;
    short_host = short_host.substr(0, short_host.find('.'));
    // Ports of this test's own, away from a real cluster's.
    const int port = 20000 + static_cast<int>(::getpid() % 20000);
    write_file(
        dir_ / "slurm.conf",
        "ClusterName=tarnixtest\nSlurmctldHost=" + short_host +
            "(127.0.0.1)\n"
            "SlurmUser=root\nSlurmdUser=root\n"
            "SlurmctldPort=" +
            std::to_string(port) + "\nSlurmdPort=" + std::to_string(port + 1) +
            "\nAuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=" + d +
            "/munge.sock\n"
            "StateSaveLocation=" +
            d + "/state\nSlurmdSpoolDir=" + d +
            "/spool\n"
            "SlurmctldPidFile=" +
            d + "/slurmctld.pid\nSlurmdPidFile=" + d +
            "/slurmd.pid\n"
            "SlurmctldLogFile=" +
            d + "/slurmctld.log\nSlurmdLogFile=" + d +
            "/slurmd.log\n"
            "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
            "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
            "AccountingStorageType=accounting_storage/none\n"
            "JobAcctGatherType=jobacct_gather/none\nJobCompType=jobcomp/none\n"
            "MailProg=/bin/true\nSchedulerParameters=batch_sched_delay=0\nReturnToService=2\n" +
            node +
            " NodeAddr=127.0.0.1 State=UNKNOWN\n"
            "PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n");
    // Nothing here confines jobs in cgroups (proctrack/linuxproc, task/none), but slurmd
    // loads a cgroup plugin all the same; left to find the system's cgroups it gives up where
    // none are mounted (a chroot, a container). The cgroup v1 plugin named outright asks for
    // nothing until a job is confined.
    write_file(dir_ / "cgroup.conf", "CgroupPlugin=cgroup/v1\nCgroupAutomount=no\n");
    ::setenv("SLURM_CONF", (dir_ / "slurm.conf").c_str(), 1);
    for (const char* daemon : {"slurmctld", "slurmd"}) {
      if (test_support::run_program(program_path(daemon), {"-f", (dir_ / "slurm.conf").string()},
                                    dir_, dir_ / (std::string(daemon) + ".out"), "",
                                    dir_ / (std::string(daemon) + ".err")) != 0)
        return std::string(daemon) + " did not start: " +
               said(dir_ / (std::string(daemon) + ".err"), dir_ / (std::string(daemon) + ".log"));
    }
    // The node reports in within a few seconds.
    for (int i = 0; i < 600; ++i) {
      test_support::run_program(program_path("sinfo"), {"-h", "-o", "%T"}, dir_,
                                dir_ / "sinfo.txt");
      if (read_file(dir_ / "sinfo.txt").find("idle") != std::string::npos) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "the node never became idle: " + read_file(dir_ / "sinfo.txt") +
           read_file(dir_ / "slurmctld.log");
  }

 private:
  fs::path dir_;
};

TEST_F(Cluster, SlurmRunsTheJobArray) {
  if (const std::string missing = installed({"munged", "slurmctld", "slurmd", "sbatch", "sinfo"});
      !missing.empty())
    GTEST_SKIP()
        << missing
        << " is not installed (Debian: apt-get install slurmctld slurmd slurm-client munge)";
  if (::geteuid() != 0) GTEST_SKIP() << "the single-node cluster runs its daemons as root";
  ASSERT_EQ(status_, 0);
  test_support::TempDir dir;
  SingleNodeSlurm slurm(dir.path() / "slurm");
  ASSERT_EQ(slurm.start(), "");
  const fs::path plan = sweep_test::write_plan(dir.path());
  // Two runs a task, at most three tasks at once: 12 tasks.
  ASSERT_EQ(
      sweep_test::run(SWEEP, {plan.string(), "--emit", "slurm", "--chunk", "2", "--limit", "3"},
                      dir.path(), "emit"),
      0)
      << read_file(dir.path() / "emit.err");
  const fs::path batch = dir.path() / "sweep" / "sweep.sbatch";
  EXPECT_NE(read_file(batch).find("#SBATCH --array=0-11%3\n"), std::string::npos);
  ASSERT_EQ(
      sweep_test::run(program_path("sbatch"), {"--wait", batch.string()}, dir.path(), "sbatch"), 0)
      << read_file(dir.path() / "sbatch.err") << read_file(dir.path() / "slurm" / "slurmctld.log");
  ASSERT_EQ(sweep_test::run(SWEEP, {plan.string(), "--gather"}, dir.path(), "gather"), 0)
      << read_file(dir.path() / "gather.err");
  EXPECT_EQ(sweep_test::query(dir.path() / "sweep" / "results.sqlite",
                              "SELECT count(*) FROM runs WHERE status = 'done'"),
            "24\n");
  EXPECT_SAME(local_database(), sweep_test::database_text(dir.path() / "sweep" / "results.sqlite"));
}

}  // namespace
