// The debugged run's typed lines: `type` lines before the unread script lines, script lines
// when due, nothing waiting once both are used up, "$" after quit, and the start prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/debug/debug_console.h"

namespace {

using tarnix::DebugConsole;
using tarnix::ScriptLine;

std::string read(DebugConsole& c) {
  char buf[tarnix::kKeyLineMax + 1];
  const int n = c.read_line(buf);
  return std::string(buf, static_cast<size_t>(n));
}

TEST(DebugConsole, KeyTestsSeeTypedLinesFirstThenDueScriptLinesThenNothing) {
  tarnix::Writer out;
  DebugConsole c({{0, "start"}, {5, "five"}, {5, "also five"}, {9, "nine"}}, out);
  EXPECT_EQ(read(c), "start");  // the start prompt reads without a key test
  struct Step {
    int32_t cycle;
    const char* type;  // typed before this key test, or nullptr
    bool waiting;
    const char* line;  // read when waiting
  };
  const Step steps[] = {
      {1, nullptr, false, ""},     {2, "typed", true, "typed"}, {3, nullptr, false, ""},
      {5, "first", true, "first"}, {5, nullptr, true, "five"},  {6, nullptr, true, "also five"},
      {7, nullptr, false, ""},     {12, nullptr, true, "nine"}, {13, nullptr, false, ""},
      {99, nullptr, false, ""},
  };
  for (const Step& s : steps) {
    if (s.type) c.type(s.type);
    ASSERT_EQ(c.key_waiting(s.cycle), s.waiting) << "cycle " << s.cycle;
    if (s.waiting) {
      EXPECT_EQ(read(c), s.line) << "cycle " << s.cycle;
    }
    EXPECT_EQ(c.last_cycle(), s.cycle);
  }
}

TEST(DebugConsole, StartPromptReadsAnEmptyLineWithoutScript) {
  tarnix::Writer out;
  DebugConsole c({}, out);
  EXPECT_EQ(read(c), "");
  EXPECT_FALSE(c.key_waiting(1));
}

TEST(DebugConsole, QuitMakesEveryKeyTestReadDollarBeforeTypedLines) {
  tarnix::Writer out;
  DebugConsole c({{1, "script"}}, out);
  c.type("typed");
  c.quit();
  EXPECT_TRUE(c.key_waiting(0));
  EXPECT_EQ(read(c), "$");
}

TEST(DebugConsole, LongLinesAreCutToTheKeyLine) {
  tarnix::Writer out;
  DebugConsole c({}, out);
  c.type(std::string(300, 'x'));
  EXPECT_EQ(read(c), std::string(tarnix::kKeyLineMax, 'x'));
}

}  // namespace
