// The built programs: tarnix on the terminal interface (end of input, lines from a file,
// Ctrl-C) and tarnix-replay with its script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/startup/startup_support.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::run_program;
using test_support::TempDir;

// The run's trace ends this way when it stops on '$', whether the '$' was typed, came from end of
// input or came from Ctrl-C.
const std::string kLastLine = " here at input $ length=1\n)";

bool ends_with(const std::string& text, const std::string& end) {
  // The size check comes first, so compare is never given an offset before the start of a shorter
  // text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A small compiled engram: a program that waits at node 402 for the answer of a fatigue test.
void small_engram(EngineDir& dir) {
  // As the trace statistics in the file-lines test show, this engram loads as lineno 2, one data
  // link and two control links, with 412 as the highest node.
  dir.lines({{2, 401, 218, 402, 201}, {2, 402, 204, 401, 240}, {1, 401, 411, 412, 0}});
  dir.names({{401, "main"}, {402, "wait"}, {411, "colour"}, {412, "blue"}});
  // Quiet parameters keep the trace to the lines written regardless of the output switches, so
  // whole-trace comparisons stay short.
  dir.params(quiet());
}

struct Outputs {
  std::string console, err;
  std::vector<std::string> files;
};

Outputs outputs(const TempDir& dir, const std::string& console, const std::string& err) {
  Outputs o{dir.read(console), dir.read(err), {}};
  // An absent file becomes "<missing>", so comparisons fail on a visible marker instead of a
  // failed read.
  for (const char* f : kOutputs) o.files.push_back(dir.exists(f) ? dir.read(f) : "<missing>");
  return o;
}

void expect_same_outputs(const Outputs& a, const Outputs& b) {
  // Only the console and the five output files are compared; the err texts are not.
  EXPECT_SAME(a.console, b.console);
  for (size_t i = 0; i < a.files.size(); ++i) {
    EXPECT_EQ("", first_difference(a.files[i], b.files[i])) << kOutputs[i];
  }
}

// ---- tarnix ------------------------------------------------------------------------------

TEST(Tarnix, EndOfInputReadsAsDollarAndTheRunWritesEveryFile) {
  EngineDir dir;
  small_engram(dir);
  const int status =
      run_program(TARNIX_EXE, {}, dir.path(), dir.path() / "out", "", dir.path() / "err");
  EXPECT_EQ(0, status);
  const Outputs tarnix = outputs(dir, "out", "err");
  EXPECT_EQ("", tarnix.err);
  // Every one of the five outputs must have been written.
  for (size_t i = 0; i < 5; ++i) EXPECT_NE("<missing>", tarnix.files[i]) << kOutputs[i];
  // Standard output is no terminal: no cursor moves, the same text as a scripted run.
  dir.write("SCRIPT", "");
  // An empty script makes the replay end on '$' at once, matching tarnix at end of input.
  EXPECT_EQ(0, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  expect_same_outputs(outputs(dir, "out", "err"), tarnix);
  // files[0] is TRACE.TXT, following the order of kOutputs.
  EXPECT_TRUE(ends_with(tarnix.files[0], kLastLine));
}

TEST(Tarnix, WithoutStandardInputEndsCleanly) {
  EngineDir dir;
  small_engram(dir);
  EXPECT_EQ(0,
            run_program(TARNIX_EXE, {}, dir.path(), dir.path() / "out", "-", dir.path() / "err"));
  EXPECT_TRUE(ends_with(dir.read("TRACE.TXT"), kLastLine));
  EXPECT_NE("", dir.read("ENGOUT1.TXT"));
}

TEST(Tarnix, LinesFromAFileLoseTheirCrAndKeep99Characters) {
  EngineDir dir;
  small_engram(dir);
  // The first line ends in CR LF; the second is 'z' plus 119 'x', 120 characters in all, which the
  // trace shows cut to length=99.
  dir.write("typed", "abc\r\nz" + std::string(119, 'x') + "\n");
  EXPECT_EQ(0, run_program(TARNIX_EXE, {}, dir.path(), dir.path() / "out",
                           (dir.path() / "typed").string(), dir.path() / "err"));
  Stats st;
  // The statistics of small_engram as loaded.
  st.lineno = 2;
  st.data = 1;
  st.control = 2;
  st.max = 412;
  st.memlrn = 512;
  EXPECT_SAME(trace_head(413, st, quiet()) + input_lines("abc") +
                  " here at input z length=99\n) new input line\n"
                  "set execute here here at input $ length=1\n)",
              dir.read("TRACE.TXT"));
}

TEST(Tarnix, CtrlCEndsTheRunAsIfDollarWereTypedWithTheDumps) {
  EngineDir dir;
  small_engram(dir);
  int fds[2];
  // The pipe gives the child a standard input that stays open and never delivers data, so end of
  // input cannot stop the run before the signal.
  ASSERT_EQ(0, pipe(fds));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard input stays open and silent: the cycles run until the signal.
    dup2(fds[0], STDIN_FILENO);
    // The child drops the write end, but the parent keeps fds[1] open until after waitpid, so the
    // child's input never reaches end of file.
    close(fds[1]);
    const std::string out = (dir.path() / "out").string();
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers the forked copy of the test process inherited, and status 127
    // makes the parent's exit-status check fail.
    if (o < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(o, STDOUT_FILENO);
    execl(TARNIX_EXE, TARNIX_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  // The signal handler is in place before the output files are created.
  for (int i = 0; i < 2000 && !dir.exists("REGRESSION.TXT"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(dir.exists("REGRESSION.TXT"));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(ends_with(dir.read("TRACE.TXT"), kLastLine));
  // Position 0 means ENGOUT.TXT begins with the engram's first line, so the dumps were written
  // after the signal.
  EXPECT_EQ(0u, dir.read("ENGOUT.TXT").find(" 2 401 218 402 201 "));
  // REGRESSION.TXT ends with the 20 blank field rows of the empty picture.
  EXPECT_TRUE(ends_with(dir.read("REGRESSION.TXT"), field_rows({})));
}

// ---- tarnix-replay -------------------------------------------------------------------------

TEST(Replay, ScriptTextIsEverythingAfterOneBlankWithoutTheLineEnd) {
  EngineDir dir;
  dir.params(quiet());
  // A CR LF line end, an empty line (skipped), a number alone (an empty typed line), an equal
  // number (waiting, but one line per cycle), blanks kept, a long line cut to 99.
  dir.write("SCRIPT", "1 abc\r\n\n2\n2  two \n3 z" + std::string(149, 'x') + "\n");
  EXPECT_EQ(0, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  EXPECT_SAME(
      trace_head(401, Stats{}, quiet()) + input_lines("abc") + input_lines("") +
          "set execute here" + input_lines(" two ") +
          "curgoal set 401 getanode\n"
          " CRACTL newnode=100\n"
          " learn a new control step cyccnt=3 lastexec=-1000 ctlstp=0 hold=401 ctlstrt=100\n"
          " here at input z length=99\n) new input line\n"
          " here at input $ length=1\n)",
      dir.read("TRACE.TXT"));
  // The replay console matches start-up output without the prompt line.
  EXPECT_SAME(startup_console({}, {}), dir.read("out"));
  EXPECT_EQ("", dir.read("err"));
}

struct BadScript {
  const char* what;
  const char* script;  // nullptr: no SCRIPT file; "/": SCRIPT is a folder
  const char* names;   // what the message must name
};

void PrintTo(const BadScript& c, std::ostream* os) { *os << c.what; }

class ReplayRefuses : public ::testing::TestWithParam<BadScript> {};

TEST_P(ReplayRefuses, NamesTheLineExitsWith2AndWritesNothing) {
  const BadScript& c = GetParam();
  EngineDir dir;
  // "/" is the case's marker for SCRIPT being a directory.
  if (c.script != nullptr && std::string(c.script) == "/") {
    fs::create_directory(dir.path() / "SCRIPT");
  } else if (c.script != nullptr) {
    dir.write("SCRIPT", c.script);
  }
  EXPECT_EQ(2, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  const std::string err = dir.read("err");
  EXPECT_NE(err.find(c.names), std::string::npos) << err;
  // The message is exactly one line: its first line end is its last character.
  EXPECT_EQ(err.size() - 1, err.find('\n')) << "one line: " << err;
  EXPECT_EQ("", dir.read("out"));
  // A refused script leaves none of the output files behind.
  for (const char* f : kOutputs) EXPECT_FALSE(dir.exists(f)) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayRefuses,
    ::testing::Values(BadScript{"missing", nullptr, "SCRIPT"},
                      BadScript{"unreadable", "/", "SCRIPT"},
                      BadScript{"no digit first", "1 one\nx 2\n", "line 2"},
                      BadScript{"a blank first", "1 one\n\n 3 three\n", "line 3"},
                      BadScript{"a letter after the digits", "12x one\n", "line 1"},
                      BadScript{"a tab after the digits", "1 one\n2\ttwo\n", "line 2"},
                      BadScript{"descending numbers", "1 one\n5 five\n5 again\n4 four\n", "line 4"},
                      BadScript{"a bad line after the last good one", "1 one\r\n-1 x\r\n",
                                "line 2"}),
    [](const ::testing::TestParamInfo<BadScript>& i) { return test_name(i.param.what); });

TEST(Replay, WithoutItsArgumentExitsWith2) {
  EngineDir dir;
  // With no script argument the replay also exits with 2 and writes a message.
  EXPECT_EQ(2, run_program(REPLAY_EXE, {}, dir.path(), dir.path() / "out", "", dir.path() / "err"));
  EXPECT_NE("", dir.read("err"));
  for (const char* f : kOutputs) EXPECT_FALSE(dir.exists(f)) << f;
}

}  // namespace
}  // namespace engine_test
