// tarnix under a shell's job control, as a user meets it: the terminal window closed under a
// run, and Ctrl-Z then fg, with the engine leading its job or running under another program.
// An interactive bash runs in the pseudo-terminal where the job control is real.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
// Debian 12's glibc (2.36) declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/pty_terminal.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

constexpr char kBash[] = "/bin/bash";
const std::string kDollar = " here at input $ length=1\n)";
const std::vector<std::string> kSaved = {"TRACE.TXT",  "ENGOUT.TXT",     "ENGOUT1.TXT",
                                         "VISOUT.TXT", "REGRESSION.TXT", "run.rec"};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The fields of /proc/PID/stat after the command name: state, ppid, pgrp, session, ...
std::vector<std::string> proc_stat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(line.substr(close + 1));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

char state_of(pid_t pid) {
  const std::vector<std::string> f = proc_stat(pid);
  return f.empty() ? '?' : f[0][0];
}

// The engine's process in the session of `leader` (a shell's), or -1.
pid_t engine_in_session(pid_t leader) {
  std::error_code ec;
  const fs::path engine = fs::canonical(TARNIX_EXE, ec);
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::error_code gone;
    if (fs::read_symlink(entry.path() / "exe", gone) != engine || gone) continue;
    const std::vector<std::string> f = proc_stat(pid);
    if (f.size() > 3 && std::stoi(f[3]) == leader) return pid;
  }
  return -1;
}

// An interactive bash with job control in a terminal of its own, in `dir`.
std::vector<std::string> shell_environment(const std::string& dir) {
  return {"PS1=ready> ", "TERM=xterm",        "PATH=/usr/bin:/bin", "HOME=" + dir,
          "LC_ALL=C",    "INPUTRC=/dev/null", "HISTFILE=/dev/null"};
}

std::string quoted(const std::string& word) { return "'" + word + "'"; }

// The demo compiled once for every test here; each run gets a copy.
class JobControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An engine whose shell has gone is handed to this process, which can then wait for it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    demo_ = new test_support::TempDir;
    compiled_demo(*demo_);
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  static void copy_demo(const test_support::TempDir& to) {
    for (const auto& f : fs::directory_iterator(demo_->path())) {
      fs::copy_file(f.path(), to.path() / f.path().filename());
    }
  }
  static test_support::TempDir* demo_;
};

test_support::TempDir* JobControl::demo_ = nullptr;

// A process held by a pidfd, so that a signal never reaches another process given its pid
// once it has gone (pids come round again quickly where pid_max is 32768, and a stray SIGTERM
// would end some other test's run).
class Held {
 public:
  explicit Held(pid_t pid) : fd_(pid > 0 ? static_cast<int>(pidfd_open(pid, 0)) : -1) {}
  ~Held() {
    if (fd_ >= 0) close(fd_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  bool valid() const { return fd_ >= 0; }
  // The process has ended: it waits to be reaped, or is gone.
  bool ended() const {
    struct pollfd p = {fd_, POLLIN, 0};
    return fd_ < 0 || poll(&p, 1, 0) != 0;
  }
  void signal(int sig) const { pidfd_send_signal(fd_, sig, nullptr, 0); }

 private:
  int fd_;
};

// ---- Closing the terminal ----------------------------------------------------------------

// What a closed window leaves must be a whole run: the trace ends with the '$' the hang-up
// stood for and holds no line that was never sent, the record likewise ends with its totals,
// and resuming the checkpoint at once (standard input empty) ends at the same key test with
// the very same files.
void expect_whole_run(const test_support::TempDir& dir) {
  const std::string trace = dir.read("TRACE.TXT");
  EXPECT_TRUE(ends_with(trace, kDollar))
      << trace.substr(trace.size() > 300 ? trace.size() - 300 : 0);
  EXPECT_EQ(std::string::npos, trace.find(" here at input s")) << "the half-typed line was taken";
  const std::string record = dir.read("run.rec");
  EXPECT_EQ(std::string::npos, record.find("\"input\":\"s")) << "the record lists it as typed";
  const size_t last = record.rfind('\n', record.size() >= 2 ? record.size() - 2 : 0);
  EXPECT_EQ(0u, record.compare(last + 1, 11, "{\"totals\":{")) << record.substr(last + 1);
  EXPECT_TRUE(ends_with(record, "}\n"));
  for (const char* dump : {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT"}) {
    EXPECT_NE("", dir.read(dump)) << dump;
  }
  ASSERT_TRUE(dir.exists("run.state"));

  test_support::TempDir again;
  for (const auto& f : fs::directory_iterator(dir.path())) {
    fs::copy_file(f.path(), again.path() / f.path().filename());
  }
  EXPECT_EQ(0, test_support::run_program(
                   TARNIX_EXE,
                   {"--resume", "run.state", "--checkpoint", "run.state", "--record", "run.rec"},
                   again.path(), again.path() / "resumed.out", "", again.path() / "resumed.err"))
      << again.read("resumed.err");
  for (const std::string& f : kSaved) {
    EXPECT_EQ("", test_support::first_difference(again.read(f), dir.read(f))) << f;
  }
}

// A window closed under a checkpointed, recording run, twenty times with a line half typed
// and eight times with none: in turn with the engine leading the terminal's session (the system
// hangs it up, the test sends the shell's SIGHUP too) and as the job of an interactive bash
// (bash passes the hang-up on, and the system sends its own when bash has gone). The read that
// sees the hang-up often comes before any signal: the open line must not be taken as sent.
TEST_F(JobControl, ClosingTheTerminalLosesNothing) {
  const std::vector<std::string> options = {"--checkpoint", "run.state", "--record", "run.rec"};
  for (int i = 0; i < 28; ++i) {
    const bool under_shell = i % 2 == 1;
    const bool half_line = i < 20;  // the last eight close it with no line open
    SCOPED_TRACE(std::to_string(i) + (under_shell ? " under bash" : " leading the session") +
                 (half_line ? ", a line half typed" : ""));
    test_support::TempDir dir;
    copy_demo(dir);
    const std::vector<std::string> env = shell_environment(dir.str());
    std::unique_ptr<Terminal> t;
    if (under_shell) {
      t = std::make_unique<Terminal>(
          dir.str(), std::vector<std::string>{kBash, "--norc", "--noprofile", "-i"}, 24, &env);
      ASSERT_TRUE(t->wait_for([&] { return t->shows("ready>"); })) << t->text();
      std::string command = quoted(TARNIX_EXE);
      for (const std::string& o : options) command += " " + o;
      t->type(command + "\r");
    } else {
      t = std::make_unique<Terminal>(dir, 24, options);
    }
    ASSERT_TRUE(t->started());
    ASSERT_TRUE(t->wait_for([&] { return t->shows("hit <enter> to run"); })) << t->text();
    const pid_t engine = under_shell ? engine_in_session(t->pid()) : t->pid();
    ASSERT_GT(engine, 0);
    const Held held(engine);
    ASSERT_TRUE(held.valid()) << strerror(errno);
    t->type("\r");
    ASSERT_TRUE(t->wait_for([&] { return cycle_shown(*t) > 20; })) << t->text();
    // A line half typed when the window closes was never sent: it is dropped.
    if (half_line) {
      t->type("sky");
      ASSERT_TRUE(t->wait_for([&] { return t->rows()[23] == "> sky"; })) << t->text();
    }

    t->hang_up();
    // With a line open, the hang-up alone: the engine's read sees the terminal gone, often
    // before any SIGHUP arrives (bash sends its own only once it has seen the hang-up), and
    // that alone must end the run. With none, beyond the shell's SIGHUP and the system's,
    // more of them and SIGTERM while the run ends: none is taken as a reason to leave before
    // the end is written.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!held.ended() && std::chrono::steady_clock::now() < give_up) {
      if (!half_line) {
        held.signal(SIGHUP);
        held.signal(SIGTERM);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(held.ended());
    if (under_shell) {
      // Handed to this process when bash went first; else bash took its status.
      int status = 0;
      if (waitpid(engine, &status, WNOHANG) == engine) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      t->finish();  // bash, gone with its terminal
    } else {
      EXPECT_EQ(0, t->finish());
    }
    expect_whole_run(dir);
    if (HasFailure()) return;
  }
}

// ---- Ctrl-Z and fg -----------------------------------------------------------------------

struct Job {
  const char* name;
  bool leader;  // the engine leads its job; else it runs under sh -c, in sh's job
};

void PrintTo(const Job& j, std::ostream* os) { *os << j.name; }

class Suspended : public JobControl, public ::testing::WithParamInterface<Job> {};

// Ctrl-Z, then fg at the prompt of a real shell; `ready` says the engine drew again.
void stop_and_continue(Terminal& t, pid_t engine, const std::function<bool()>& ready) {
  t.type("\x1a");
  ASSERT_TRUE(t.wait_for([&] { return state_of(engine) == 'T' && t.shows("Stopped"); }))
      << t.text();
  // The shell has its terminal back, in its own modes: a command line works.
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[t.cursor().row].rfind("ready>", 0) == 0; }))
      << t.text();
  t.type("echo $((6*7))x\r");
  ASSERT_TRUE(t.wait_for([&] { return t.shows("42x"); })) << t.text();
  t.type("fg\r");
  // The whole screen is the engine's again: nothing of the shell's stays.
  ASSERT_TRUE(t.wait_for([&] {
    return state_of(engine) != 'T' && !t.shows("42x") && !t.shows("Stopped") && ready();
  })) << t.text();
}

TEST_P(Suspended, FgBringsBackTheModesAndTheWholeScreen) {
  test_support::TempDir dir;
  copy_demo(dir);
  const std::vector<std::string> env = shell_environment(dir.str());
  Terminal t(dir.str(), {kBash, "--norc", "--noprofile", "-i"}, 24, &env);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for([&] { return t.shows("ready>"); })) << t.text();
  // `; exit` keeps sh from replacing itself with the engine.
  t.type(GetParam().leader ? quoted(TARNIX_EXE) + "\r"
                           : "sh -c \"" + quoted(TARNIX_EXE) + "; exit\"\r");
  ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
  const pid_t engine = engine_in_session(t.pid());
  ASSERT_GT(engine, 0);
  const std::vector<std::string> stat = proc_stat(engine);
  ASSERT_GT(stat.size(), 3u);
  EXPECT_EQ(GetParam().leader, std::stoi(stat[2]) == engine) << "process group " << stat[2];

  // At the start prompt: the start page comes back.
  stop_and_continue(t, engine, [&] { return t.shows("hit <enter> to run"); });
  t.type("\r");
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > 50; })) << t.text();

  // In the cycles: the field and its status lines come back, and the cycles go on.
  stop_and_continue(t, engine, [&] { return cycle_shown(t) > 0; });
  const int continued_at = cycle_shown(t);
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > continued_at + 20; })) << t.text();
  expect_clean_field(t);
  EXPECT_FALSE(t.cursor_visible);

  // One key opens the line: the terminal is back in the mode of the cycles.
  t.type("s");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[23] == "> s"; })) << t.text();

  // With a line being typed: the field, the cue and the line come back.
  stop_and_continue(t, engine, [&] {
    return t.rows()[23] == "> s" && t.rows()[22].find("paused") != std::string::npos &&
           cycle_shown(t) > 0;
  });
  expect_clean_field(t);
  EXPECT_TRUE(t.cursor_visible);
  t.type("ky\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[9].find("blue") != std::string::npos; }))
      << t.text();

  t.type("$\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[t.cursor().row].rfind("ready>", 0) == 0; }))
      << t.text();
  t.type("echo status=$?\r");
  ASSERT_TRUE(t.wait_for([&] { return t.shows("status=0"); })) << t.text();
  EXPECT_TRUE(ends_with(dir.read("TRACE.TXT"), kDollar));
  t.type("exit\r");
  EXPECT_EQ(0, t.finish());
}

INSTANTIATE_TEST_SUITE_P(Jobs, Suspended,
                         ::testing::Values(Job{"EngineLeadsTheJob", true},
                                           Job{"EngineUnderShC", false}),
                         [](const ::testing::TestParamInfo<Job>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace engine_test
