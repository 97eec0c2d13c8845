// Signals end a run of the built programs as a typed '$' would: the files are those of a run
// whose script types '$' at the cycle the trace shows, to the last byte. More signals change
// nothing, but a second SIGINT leaves at once; SIGQUIT keeps its meaning; a closed standard
// output is reported.
#include "host/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/engine.h"
#include "tests/host/run_child.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::first_difference;

const std::string kDollar = " here at input $ length=1\n)";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The cycle of the last key test in a full trace: its last cycle status line.
int32_t last_cycle(const std::string& trace) {
  const size_t at = trace.rfind("\n cyccnt=");
  return at == std::string::npos ? -1 : std::atoi(trace.c_str() + at + 9);
}

// The same inputs as `dir`, run in-process with the script `lines`: what the signalled run
// must have written.
std::vector<std::string> scripted_run(const std::vector<tarnix::ScriptLine>& lines,
                                      const Params& p) {
  EngineDir ref;
  looping_engram(ref);
  ref.params(p);
  ref.run(lines);
  return run_files(ref, "tarnix.console");
}

void expect_same_files(const std::vector<std::string>& expected,
                       const std::vector<std::string>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ("", first_difference(expected[i], actual[i]))
        << (i < kRunFiles.size() ? kRunFiles[i] : "console");
  }
}

struct SignalCase {
  int sig;
  bool replay;  // tarnix-replay with a script, else tarnix on a silent pipe
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << strsignal(c.sig) << (c.replay ? " to tarnix-replay" : " to tarnix");
}

// One engine run in a child process, kept going until the test signals it: tarnix reads a
// pipe that stays silent, tarnix-replay a script whose only line lies far in the future.
class SignalledRun {
 public:
  SignalledRun(bool replay, const Params& p) {
    looping_engram(dir);
    dir.params(p);
    dir.write("SCRIPT", "2000000000 never typed\n");
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    ChildIo io;
    io.in = fds_[0];
    pid = replay ? start_child(REPLAY_EXE, {"SCRIPT"}, dir.str(), io)
                 : start_child(TARNIX_EXE, {}, dir.str(), io);
    close(fds_[0]);
  }
  ~SignalledRun() {
    close(fds_[1]);
    if (!waited_) {
      kill(pid, SIGKILL);
      wait_child(pid);
    }
  }
  // Waits until the trace has grown past `bytes`: the cycles are running and the trace
  // buffer has gone to the file more than once.
  bool running(size_t bytes = 300000) {
    return wait_until([&] {
      std::error_code ec;
      return fs::file_size(dir.path() / "TRACE.TXT", ec) > bytes && !ec;
    });
  }
  int finish() {
    waited_ = true;
    return wait_child(pid);
  }

  EngineDir dir;
  pid_t pid = -1;

 private:
  int fds_[2] = {-1, -1};
  bool waited_ = false;
};

class StopSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignal, EndsTheRunAsADollarTypedAtThatCycle) {
  const SignalCase& c = GetParam();
  SignalledRun run(c.replay, Params{});
  ASSERT_TRUE(run.running());
  kill(run.pid, c.sig);
  ASSERT_EQ(0, run.finish());
  EXPECT_EQ("", run.dir.read("err"));
  const std::vector<std::string> files = run_files(run.dir, "out");
  ASSERT_TRUE(ends_with(files[0], kDollar)) << files[0].substr(files[0].size() - 200);
  const int32_t cycle = last_cycle(files[0]);
  ASSERT_GT(cycle, 1);
  expect_same_files(scripted_run({{cycle, "$"}}, Params{}), files);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SignalCase{SIGINT, false}, SignalCase{SIGTERM, false},
                                           SignalCase{SIGHUP, false}, SignalCase{SIGINT, true},
                                           SignalCase{SIGTERM, true}, SignalCase{SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& i) {
                           return std::string(sigabbrev_np(i.param.sig)) +
                                  (i.param.replay ? "_replay" : "_tarnix");
                         });

// At the start prompt the run waits for Enter; a signal there lets start-up finish and the
// run ends at cycle 1's key test.
TEST(StopSignal, AtTheStartPromptEndsTheRunAtCycleOne) {
  Params p;
  p.run = 0;
  SignalledRun run(false, p);
  ASSERT_TRUE(
      wait_until([&] { return run.dir.read("out").find("hit <enter>") != std::string::npos; }));
  kill(run.pid, SIGTERM);
  ASSERT_EQ(0, run.finish());
  const std::vector<std::string> files = run_files(run.dir, "out");
  EXPECT_EQ(1, last_cycle(files[0]));
  expect_same_files(scripted_run({}, p), files);
}

// A request that comes while start-up reads its files: the scripted console gives '$' at the
// prompt without using a script line, and at cycle 1. Run in a child of the test, which
// asks for the stop itself.
TEST(StopSignal, DuringStartUpOfAScriptedRunEndsAtCycleOne) {
  Params p;
  p.run = 0;
  EngineDir dir;
  looping_engram(dir);
  dir.params(p);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    tarnix::install_signal_handling();
    raise(SIGHUP);
    tarnix::Writer out;
    out.open((dir.path() / "out").string(), "out");
    tarnix::ScriptConsole console({{0, "typed at the prompt"}, {1, "rose"}}, out);
    const int status = tarnix::run_engine(dir.str(), console);
    out.close();
    _exit(status);
  }
  ASSERT_EQ(0, wait_child(pid));
  expect_same_files(scripted_run({}, p), run_files(dir, "out"));
}

// Whether `sig` waits to be taken by process `pid`.
bool pending(pid_t pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
      if ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) return true;
    }
  }
  return false;
}

char state_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

struct Repeat {
  const char* name;
  std::vector<int> signals;  // sent in this order, each once the one before was taken
  bool leaves;               // the run leaves at once instead of ending as '$' does
};

void PrintTo(const Repeat& r, std::ostream* os) { *os << r.name; }

class RepeatedStop : public ::testing::TestWithParam<Repeat> {};

// Once a stop was asked for, more SIGTERM and SIGHUP change nothing (a closing terminal sends
// SIGHUP twice), nor does a first SIGINT; only a second SIGINT leaves at once, without the
// dumps. The run is held in a console write to a pipe that nobody reads yet, so that each
// signal is taken before the next is sent; then the pipe is read to its end.
TEST_P(RepeatedStop, OnlyASecondInterruptLeavesAtOnce) {
  EngineDir dir;
  looping_engram(dir);
  dir.params(Params{});
  dir.write("SCRIPT", "2000000000 never typed\n");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  ChildIo io;
  io.out_fd = fds[1];
  const pid_t pid = start_child(REPLAY_EXE, {"SCRIPT"}, dir.str(), io);
  close(fds[1]);
  // Asleep: blocked in the write, the pipe being full (the run itself never sleeps).
  ASSERT_TRUE(wait_until([&] { return state_of(pid) == 'S'; }));
  for (const int sig : GetParam().signals) {
    kill(pid, sig);
    ASSERT_TRUE(wait_until([&] { return !pending(pid, sig); })) << strsignal(sig);
  }
  std::string console;
  char buf[65536];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n > 0) console.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  const int status = wait_child(pid);
  const std::vector<std::string> files = run_files(dir, "err");
  if (GetParam().leaves) {
    EXPECT_EQ(128 + SIGINT, status);
    EXPECT_FALSE(ends_with(files[0], kDollar));
    EXPECT_EQ("", files[1]) << "no dumps";  // ENGOUT.TXT is written at the end only
    return;
  }
  EXPECT_EQ(0, status);
  EXPECT_EQ("", dir.read("err"));
  ASSERT_TRUE(ends_with(files[0], kDollar)) << files[0].substr(files[0].size() - 200);
  const int32_t cycle = last_cycle(files[0]);
  std::vector<std::string> expected = scripted_run({{cycle, "$"}}, Params{});
  EXPECT_EQ("", first_difference(expected.back(), console)) << "console";
  expected.back() = "";  // standard error
  expect_same_files(expected, files);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RepeatedStop,
    ::testing::Values(Repeat{"HangUpTwiceThenTerminate", {SIGHUP, SIGHUP, SIGTERM}, false},
                      Repeat{"TerminateThenHangUp", {SIGTERM, SIGHUP}, false},
                      Repeat{"HangUpThenInterrupt", {SIGHUP, SIGINT}, false},
                      Repeat{"InterruptThenHangUp", {SIGINT, SIGHUP, SIGTERM}, false},
                      Repeat{"InterruptTwice", {SIGINT, SIGINT}, true},
                      Repeat{"HangUpThenInterruptTwice", {SIGHUP, SIGINT, SIGINT}, true}),
    [](const ::testing::TestParamInfo<Repeat>& i) { return std::string(i.param.name); });

TEST(StopSignal, QuitKeepsItsDefaultMeaning) {
  SignalledRun run(false, Params{});
  ASSERT_TRUE(run.running(0));
  kill(run.pid, SIGQUIT);
  EXPECT_EQ(128 + SIGQUIT, run.finish());
}

// `tarnix-replay SCRIPT | head`: the reader goes away, the run goes on and writes every
// file, and standard error says once that standard output could not be written.
TEST(ClosedOutput, TheRunWritesEveryFileAndSaysSoOnStandardError) {
  EngineDir dir;
  looping_engram(dir);
  dir.write("SCRIPT", "50 rose\n300 $\n");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  close(fds[0]);  // nobody reads
  ChildIo io;
  io.out_fd = fds[1];
  const pid_t pid = start_child(REPLAY_EXE, {"SCRIPT"}, dir.str(), io);
  close(fds[1]);
  EXPECT_EQ(1, wait_child(pid));
  EXPECT_EQ("tarnix-replay: cannot write standard output: Broken pipe\n", dir.read("err"));
  std::vector<std::string> expected = scripted_run({{50, "rose"}, {300, "$"}}, Params{});
  std::vector<std::string> files = run_files(dir, "out");
  expected.pop_back();  // the console text went nowhere
  files.pop_back();
  expect_same_files(expected, files);
}

}  // namespace
}  // namespace engine_test
