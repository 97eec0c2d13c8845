// Where the debugger stops: its observer calls are made here by hand on one engine state, and
// the commands come from a string, so each case shows exactly which call stopped the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/engine/fixture.h"
#include "tools/debug/debugger.h"

namespace {

using tarnix::Debugger;

// A debugger on a fixture state, reading `commands` and writing its transcript to memory.
class Session {
 public:
  explicit Session(const std::string& commands) : commands_(commands), console_({}, text_) {
    in_ = fmemopen(commands_.data(), commands_.size(), "r");
    out_ = open_memstream(&buf_, &len_);
    prompt_ = std::make_unique<tarnix::StreamPrompt>(in_, out_);
    debugger_ = std::make_unique<Debugger>(console_, *prompt_, out_);
    f_.s().observers.add(debugger_.get());
  }
  ~Session() {
    std::fclose(in_);
    std::fclose(out_);
    std::free(buf_);
  }

  tarnix::State& s() { return f_.s(); }
  Debugger& d() { return *debugger_; }
  // The debugger's lines other than the echoed commands.
  std::string said() {
    std::fflush(out_);
    std::string all(buf_, len_), kept;
    size_t pos = 0;
    while (pos < all.size()) {
      size_t end = all.find('\n', pos);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(pos, end - pos);
      if (line.rfind(tarnix::kPromptText, 0) != 0) kept += line + "\n";
      pos = end + 1;
    }
    return kept;
  }
  void idea(int32_t cycle, int32_t acn) {
    s().cyccnt = cycle;
    s().acn = acn;
    s().acnnum = 1;
    s().idnum = 1;
    d().before_idea(s());
  }
  void cycle_end(int32_t cycle) {
    s().cyccnt = cycle;
    d().after_cycle(s());
  }

 private:
  engine_test::StateFixture f_;
  std::string commands_;
  tarnix::Writer text_;
  tarnix::DebugConsole console_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  char* buf_ = nullptr;
  size_t len_ = 0;
  std::unique_ptr<tarnix::StreamPrompt> prompt_;
  std::unique_ptr<Debugger> debugger_;
};

TEST(Stops, CountedRunsStopAtTheEndOfTheRightCycle) {
  // run 3 from the start; until 7; next; a step into cycle 9, where run 1 ends that cycle.
  Session t("run 3\nuntil 7\nnext\nstep\nrun 1\nrun\n");
  t.d().on_start(t.s());
  for (int32_t c = 1; c <= 12; ++c) {
    t.idea(c, 210);
    t.cycle_end(c);
  }
  EXPECT_EQ(t.said(),
            "before cycle 1\n"
            "end of cycle 3\n"
            "end of cycle 6\n"
            "end of cycle 7\n"
            "cycle 8, idea 1 of 1: 210 setdsrc\n"
            "end of cycle 8\n");
}

TEST(Stops, AConditionStopsWhenItTurnsTrueNotWhileItHolds) {
  Session t("break when pl > 10\nrun\nrun\nrun\nrun\n");
  t.d().on_start(t.s());
  const int32_t levels[] = {8, 11, 12, 9, 11, 11};
  for (int32_t i = 0; i < 6; ++i) {
    t.s().pl = levels[i];
    t.idea(i + 1, 267);
  }
  EXPECT_EQ(t.said(),
            "before cycle 1\n"
            "break 1 (when pl > 10)\n"
            "break 1 (when pl > 10) at cycle 2, idea 1 of 1: 267 pnext\n"
            "break 1 (when pl > 10) at cycle 5, idea 1 of 1: 267 pnext\n");
}

TEST(Stops, EventBreaksStopInsideTheIdeaAndOnlyWhenSet) {
  Session t("break forget\nbreak input\nrun\nrun\ndelete 1\nrun\n");
  t.d().on_start(t.s());
  t.s().cyccnt = 4;
  t.d().on_learn(t.s(), 0);  // no learn break: goes on
  t.d().on_input(t.s(), "rose", 4);
  t.idea(4, 245);
  t.d().on_forget(t.s(), 500);
  t.d().on_forget(t.s(), 501);  // deleted by then
  EXPECT_EQ(t.said(),
            "before cycle 1\n"
            "break 1 (forget)\n"
            "break 2 (input)\n"
            "break 2 (input) at cycle 4, key test: read \"rose\"\n"
            "break 1 (forget) at cycle 4, idea 1 of 1 (245 datlrnatr): forgot node 500 l500\n"
            "deleted break 1 (forget)\n");
}

TEST(Stops, CtrlCStopsARunningSessionAtTheNextIdea) {
  Session t("run\nrun\n");
  t.d().on_start(t.s());
  t.idea(1, 210);
  Debugger::interrupt();
  t.idea(1, 211);
  t.cycle_end(1);
  EXPECT_EQ(t.said(), "before cycle 1\ninterrupted at cycle 1, idea 1 of 1: 211 setdrel\n");
}

TEST(Stops, TheEndOfTheCommandsQuitsAndTheNextKeyTestReadsDollar) {
  Session t("");
  t.d().on_start(t.s());
  t.idea(1, 210);  // no more stops once quitting
  t.cycle_end(1);
  EXPECT_EQ(t.said(), "before cycle 1\nquit: the run ends at the key test of cycle 1\n");
}

TEST(Stops, QuitAtTheKeyTestOfADollarSaysTheRunEndsThere) {
  Session t("break input\nrun\nquit\n");
  t.d().on_start(t.s());
  t.s().cyccnt = 7;
  t.d().on_input(t.s(), "$", 1);
  EXPECT_EQ(t.said(),
            "before cycle 1\n"
            "break 1 (input)\n"
            "break 1 (input) at cycle 7, key test: read \"$\"\n"
            "quit: the run ends at this key test\n");
}

// At the run's end (its $ read, the dumps not yet written) the commands that need the run to
// go on say why they cannot and change nothing; looking works; quit, or the end of the
// commands, lets the dumps be written.
TEST(Stops, AtTheRunsEndOnlyLookingAndGoingBackAreLeft) {
  const char* const kNeedTheRun[][2] = {
      {"step", "step"},         {"next", "next"},     {"run", "run"},       {"run 3", "run"},
      {"continue", "continue"}, {"until 9", "until"}, {"finish", "finish"}, {"type sky", "type"},
      {"set pl 3", "set"},      {"save f", "save"}};
  std::string commands = "run\n";
  std::string expected =
      "before cycle 1\n"
      "the run ended at cycle 7 (the $ was read): back, goto, print ... still work; quit "
      "writes the dumps\n";
  for (const auto& [command, name] : kNeedTheRun) {
    commands += std::string(command) + "\n";
    expected += "error: " + std::string(name) +
                ": the run ended at cycle 7 (the $ was read) and goes no further: back or goto "
                "take it back; quit writes the dumps\n";
  }
  expected +=
      "error: goto: the run ended at cycle 7 (the $ was read): it goes no further\n"
      "the run ended at cycle 7 (the $ was read)\n"
      "cyccnt = 7\n"
      "quit: the dumps are written\n";
  for (const std::string end : {"quit\n", ""}) {
    Session t(commands + "goto 9\ngoto 7\nprint cyccnt\n" + end);
    t.d().on_start(t.s());
    t.s().cyccnt = 7;
    EXPECT_FALSE(t.d().at_end(t.s())) << "the dumps are due";
    EXPECT_EQ(t.said(), expected);
  }
}

// A run the user quit ends without a stop at its end.
TEST(Stops, AQuitRunDoesNotStopAtItsEnd) {
  Session t("quit\nprint\n");
  t.d().on_start(t.s());
  t.s().cyccnt = 1;
  EXPECT_FALSE(t.d().at_end(t.s()));
  EXPECT_EQ(t.said(), "before cycle 1\nquit: the run ends at the key test of cycle 1\n");
}

}  // namespace
