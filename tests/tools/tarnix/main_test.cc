// The tarnix program on the terminal interface: end of input, lines from a file, Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::run_program;
using test_support::TempDir;

const std::string kLastLine = " here at input $ length=1\n)";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A small compiled engram: a program that waits at node 402 for the answer of a fatigue test.
void small_engram(EngineDir& dir) {
  dir.lines({{2, 401, 218, 402, 201}, {2, 402, 204, 401, 240}, {1, 401, 411, 412, 0}});
  dir.names({{401, "main"}, {402, "wait"}, {411, "colour"}, {412, "blue"}});
  dir.params(quiet());
}

struct Outputs {
  std::string console, err;
  std::vector<std::string> files;
};

Outputs outputs(const TempDir& dir, const std::string& console, const std::string& err) {
  Outputs o{dir.read(console), dir.read(err), {}};
  for (const char* f : kOutputs) o.files.push_back(dir.exists(f) ? dir.read(f) : "<missing>");
  return o;
}

void expect_same_outputs(const Outputs& a, const Outputs& b) {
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
  for (size_t i = 0; i < 5; ++i) EXPECT_NE("<missing>", tarnix.files[i]) << kOutputs[i];
  // Standard output is no terminal: no cursor moves, the same text as a scripted run.
  dir.write("SCRIPT", "");
  EXPECT_EQ(0, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  expect_same_outputs(outputs(dir, "out", "err"), tarnix);
  EXPECT_TRUE(ends_with(tarnix.files[0], kLastLine));
}

// Into a pipe, as into a file, the console text is the engine's alone: the line that says
// on a terminal that the run ended is not in it.
TEST(Tarnix, IntoAPipeTheConsoleTextIsTheEnginesAlone) {
  EngineDir dir;
  small_engram(dir);
  const std::string command = "cd '" + dir.path().string() + "' && { '" + TARNIX_EXE +
                              "' < /dev/null 2> err; echo $? > status; } | cat > piped";
  ASSERT_EQ(0, std::system(command.c_str()));
  EXPECT_EQ("0\n", dir.read("status"));
  const std::string piped = dir.read("piped");
  EXPECT_EQ(std::string::npos, piped.find("run ended")) << piped;
  EXPECT_EQ("", dir.read("err"));
  dir.write("SCRIPT", "");
  EXPECT_EQ(0, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  EXPECT_SAME(dir.read("out"), piped);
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
  dir.write("typed", "abc\r\nz" + std::string(119, 'x') + "\n");
  EXPECT_EQ(0, run_program(TARNIX_EXE, {}, dir.path(), dir.path() / "out",
                           (dir.path() / "typed").string(), dir.path() / "err"));
  Stats st;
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
  ASSERT_EQ(0, pipe(fds));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard input stays open and silent: the cycles run until the signal.
    dup2(fds[0], STDIN_FILENO);
    close(fds[1]);
    const std::string out = (dir.path() / "out").string();
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  EXPECT_EQ(0u, dir.read("ENGOUT.TXT").find(" 2 401 218 402 201 "));
  EXPECT_TRUE(ends_with(dir.read("REGRESSION.TXT"), field_rows({})));
}

// ---- A missing input file ----------------------------------------------------------------

struct Missing {
  const char* file;
  const char* console_line;  // the engine's own, last on standard output
  int status;
  const char* hint = "";  // after the reason, for a file the compile steps make
};

void PrintTo(const Missing& m, std::ostream* os) { *os << m.file; }

class MissingInput : public ::testing::TestWithParam<Missing> {};

// Standard output keeps the engine's text as it is; standard error names the file, the
// folder the run was in (the current one: ./) and the reason, in tarnix and tarnix-replay;
// for a file the compiler makes, what else is missing and how to make it.
TEST_P(MissingInput, StandardErrorNamesTheFileAndItsFolder) {
  const Missing& m = GetParam();
  for (const std::string exe : {TARNIX_EXE, REPLAY_EXE}) {
    SCOPED_TRACE(exe);
    EngineDir dir;
    small_engram(dir);
    dir.write("SCRIPT", "");
    fs::remove(dir.path() / m.file);
    const std::vector<std::string> args =
        exe == TARNIX_EXE ? std::vector<std::string>{} : std::vector<std::string>{"SCRIPT"};
    EXPECT_EQ(m.status,
              run_program(exe, args, dir.path(), dir.path() / "out", "", dir.path() / "err"));
    const std::string name = fs::path(exe).filename().string();
    EXPECT_EQ(
        name + ": cannot open " + m.file + " in ./: No such file or directory" + m.hint + "\n",
        dir.read("err"));
    const std::string out = dir.read("out");
    if (m.status != 0) {
      EXPECT_TRUE(ends_with(out, m.console_line)) << out;
    }
    EXPECT_NE(std::string::npos, out.find(m.console_line)) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingInput,
    ::testing::Values(Missing{"LRN.TXT", " error: cannot find file lrn.TXT\n", 1,
                              "; ./ is not compiled (LRN.TXT is missing) and has no ENGRAM.TXT to "
                              "compile: is it an engram folder?"},
                      Missing{"LOG.TXT", " error: cannot find file log.TXT\n", 0},
                      Missing{"VIS.TXT", " error: cannot find file vis.TXT\n", 1},
                      Missing{"VIS1.TXT", " error: cannot find file vis1.TXT\n", 1},
                      Missing{"PARAM.TXT", " error: cannot find file param.TXT\n", 1},
                      Missing{"WORD.TXT", " error: cannot find file word.TXT\n", 1,
                              "; ./ is not compiled (WORD.TXT is missing) and has no ENGRAM.TXT to "
                              "compile: is it an engram folder?"}),
    [](const ::testing::TestParamInfo<Missing>& i) {
      const std::string f = i.param.file;
      return f.substr(0, f.size() - 4);
    });

}  // namespace
}  // namespace engine_test
