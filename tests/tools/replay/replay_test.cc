// tarnix-replay as built: the typed text of each script line, and the scripts it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::run_program;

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

TEST_P(ReplayRefuses, NamesTheLineExitsWith1AndWritesNothing) {
  const BadScript& c = GetParam();
  EngineDir dir;
  if (c.script != nullptr && std::string(c.script) == "/") {
    fs::create_directory(dir.path() / "SCRIPT");
  } else if (c.script != nullptr) {
    dir.write("SCRIPT", c.script);
  }
  EXPECT_EQ(1, run_program(REPLAY_EXE, {"SCRIPT"}, dir.path(), dir.path() / "out", "",
                           dir.path() / "err"));
  const std::string err = dir.read("err");
  EXPECT_NE(err.find(c.names), std::string::npos) << err;
  EXPECT_EQ(err.size() - 1, err.find('\n')) << "one line: " << err;
  EXPECT_EQ("", dir.read("out"));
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

// The script's first line answering the start prompt (the regression-run number 0): one note
// on standard error unless --quiet; never when the engine asks nothing, or when a stop came
// first. Standard output is the engine's console text whatever is said.
struct StartPrompt {
  const char* what;
  int32_t run;  // PARAM.TXT's regression-run number
  bool quiet;
  const char* script;
  const char* err;
};

void PrintTo(const StartPrompt& c, std::ostream* os) { *os << c.what; }

class ReplayStartPrompt : public ::testing::TestWithParam<StartPrompt> {};

TEST_P(ReplayStartPrompt, TheNoteGoesToStandardErrorOnly) {
  const StartPrompt& c = GetParam();
  EngineDir dir;
  Params p = quiet();
  p.run = c.run;
  dir.params(p);
  dir.write("typed.txt", c.script);
  std::vector<std::string> args{"typed.txt"};
  if (c.quiet) args.insert(args.begin(), "--quiet");
  EXPECT_EQ(0,
            run_program(REPLAY_EXE, args, dir.path(), dir.path() / "out", "", dir.path() / "err"));
  EXPECT_EQ(c.err, dir.read("err"));
  const std::string console = dir.read("out");
  EXPECT_EQ(std::string::npos, console.find("tarnix-replay")) << console;
  // The same console text as the same run with the note left out.
  EXPECT_EQ(0, run_program(REPLAY_EXE, {"--quiet", "typed.txt"}, dir.path(), dir.path() / "out2",
                           "", dir.path() / "err2"));
  EXPECT_SAME(dir.read("out2"), console);
  EXPECT_EQ("", dir.read("err2"));
}

INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayStartPrompt,
    ::testing::Values(
        StartPrompt{"answered", 0, false, "0 \n5 $\n",
                    "tarnix-replay: the first line of typed.txt (cycle 0) answers the start "
                    "prompt\n"},
        StartPrompt{"answered by a later line", 0, false, "\n7 sky\n9 $\n",
                    "tarnix-replay: the first line of typed.txt (cycle 7) answers the start "
                    "prompt\n"},
        StartPrompt{"quiet", 0, true, "0 \n5 $\n", ""},
        StartPrompt{"no prompt asked", 1, false, "0 \n5 $\n", ""},
        StartPrompt{"an empty script", 0, false, "", ""}),
    [](const ::testing::TestParamInfo<StartPrompt>& i) { return test_name(i.param.what); });

TEST(Replay, WithoutItsArgumentExitsWith2) {
  EngineDir dir;
  EXPECT_EQ(2, run_program(REPLAY_EXE, {}, dir.path(), dir.path() / "out", "", dir.path() / "err"));
  EXPECT_NE("", dir.read("err"));
  for (const char* f : kOutputs) EXPECT_FALSE(dir.exists(f)) << f;
}

}  // namespace
}  // namespace engine_test
