// The interactive program on a terminal, as a user sees it: tarnix runs the demo in a
// pseudo-terminal whose screen a terminal emulator keeps, and the test reads that screen.
#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/pty_terminal.h"

namespace engine_test {
namespace {

struct Ending {
  const char* name;
  const char* keys;  // what the user types to end the run
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class OnATerminal : public ::testing::TestWithParam<Ending> {};

// The cycle the run's end line names, or -1 when `row` is not that line for the test's folder.
int end_line_cycle(const std::string& row) {
  const std::string start = "tarnix: run ended at cycle ", end = "; dumps written in ./";
  if (row.rfind(start, 0) != 0 || row.size() < start.size() + end.size() ||
      row.compare(row.size() - end.size(), end.size(), end) != 0)
    return -1;
  const std::string number = row.substr(start.size(), row.size() - start.size() - end.size());
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(number);
}

TEST_P(OnATerminal, TheRunOwnsACleanScreenAndGivesItBack) {
  test_support::TempDir dir;
  compiled_demo(dir);
  Terminal t(dir);
  ASSERT_TRUE(t.started());

  // The start page on a cleared screen: the banner at the top, the prompt below the page.
  ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
  EXPECT_EQ(" Solvane Code    Revision 0", t.rows()[0]);

  // Enter starts the cycles: nothing of the start page stays; the rose's colour is told.
  t.type("\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[9].find("red") != std::string::npos; })) << t.text();
  EXPECT_FALSE(t.shows("Solvane")) << t.text();
  EXPECT_FALSE(t.shows("hit <enter>")) << t.text();
  EXPECT_FALSE(t.shows("the rose is red")) << t.text();  // the page echo
  expect_clean_field(t);
  EXPECT_FALSE(t.cursor_visible);

  // A key pauses the cycles: the cue and the typed text on rows of their own. (The demo
  // waits for words once it has told the rose's colour and settled.)
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > 200; })) << t.text();
  t.type("s");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[23] == "> s"; })) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[22].find("paused")) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[22].find("Esc drops it")) << t.text();
  EXPECT_TRUE(t.cursor_visible);
  const int paused_at = cycle_shown(t);
  t.pump(300);
  EXPECT_EQ(paused_at, cycle_shown(t));  // no redraw while the line is typed
  // A wrong key rubbed out and an arrow key's sequence (not a lone Esc) keep the line.
  t.type("x\x7f\x1b[Dky\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[9].find("blue") != std::string::npos; }))
      << t.text();
  EXPECT_FALSE(t.shows("paused")) << t.text();
  EXPECT_FALSE(t.shows("> s")) << t.text();
  expect_clean_field(t);

  // Esc drops a line: the cycles go on and never hear of snow.
  t.type("snow");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[23] == "> snow"; })) << t.text();
  t.type("\x1b");
  ASSERT_TRUE(t.wait_for([&] { return !t.shows("paused"); })) << t.text();
  const int dropped_at = cycle_shown(t);
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > dropped_at + 50; })) << t.text();
  EXPECT_FALSE(t.shows("white")) << t.text();
  EXPECT_EQ(" 1  sky", t.rows()[0]);  // the field's row of the last line read
  expect_clean_field(t);

  // The end: the final picture stays, the cursor below it, the modes as they were. The
  // keys come while the screen lags behind the program's output, as a slow terminal's
  // does: none of that output may be lost to the end.
  t.lag(300);
  const int last_shown = cycle_shown(t);
  t.type(GetParam().keys);
  EXPECT_EQ(0, t.finish());
  EXPECT_NE(std::string::npos, t.rows()[9].find("red blue")) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[1].find("the garden")) << t.text();
  // Under the picture one line says the run is over, at the cycle that read the end.
  EXPECT_GE(end_line_cycle(t.rows()[22]), last_shown) << t.text();
  EXPECT_EQ(23, t.cursor().row) << t.text();
  EXPECT_EQ(0, t.cursor().col);
  EXPECT_TRUE(t.cursor_visible);
  const struct termios now = t.modes_now();
  EXPECT_EQ(t.modes_before.c_lflag, now.c_lflag);
  EXPECT_TRUE(now.c_lflag & ICANON);
  EXPECT_TRUE(now.c_lflag & ECHO);
  EXPECT_NE("", dir.read("ENGOUT1.TXT"));
}

// A screen of fewer than 24 rows: the field never scrolls, and the cue and the typed line
// take the bottom rows, over the status lines, until the next redraw gives them back.
TEST(OnAShortTerminal, TheFieldStaysInPlaceAndTheCueTakesTheBottomRows) {
  for (const int rows : {23, 22}) {
    SCOPED_TRACE(rows);
    test_support::TempDir dir;
    compiled_demo(dir);
    Terminal t(dir, rows);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
    t.type("\r");
    ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > 200; })) << t.text();
    expect_clean_field(t);

    t.type("snow");
    ASSERT_TRUE(t.wait_for([&] { return t.rows()[rows - 1] == "> snow"; })) << t.text();
    EXPECT_NE(std::string::npos, t.rows()[rows - 2].find("paused")) << t.text();
    EXPECT_EQ(" 1", t.rows()[0]) << t.text();
    EXPECT_EQ("20", t.rows()[19]) << t.text();
    t.type("\x1b");
    ASSERT_TRUE(t.wait_for([&] { return !t.shows("paused") && t.shows("to stop running"); }))
        << t.text();
    expect_clean_field(t);

    t.type("$\r");
    EXPECT_EQ(0, t.finish());
    // The line that ended the run is gone, and the end line takes its row.
    EXPECT_EQ("10  red", t.rows()[9]) << t.text();
    EXPECT_GT(end_line_cycle(t.rows()[rows - 2]), 200) << t.text();
    EXPECT_EQ(rows - 1, t.cursor().row) << t.text();
    EXPECT_EQ(0, t.cursor().col);
  }
}

// Below 22 rows the field would scroll the screen at every redraw: one line says what the
// screen lacks, nothing scrolls, a line can still be typed, and the field comes once the
// screen is tall enough.
TEST(OnAShortTerminal, BelowTwentyTwoRowsOneLineSaysSoAndNothingScrolls) {
  test_support::TempDir dir;
  compiled_demo(dir);
  Terminal t(dir, 20);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
  t.type("\r");
  const std::string said = " the field needs 22 rows: make the terminal taller to see it";
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[0] == said; })) << t.text();
  const int scrolled = t.scrolled();
  t.pump(500);  // many redraws
  EXPECT_EQ(scrolled, t.scrolled());
  EXPECT_EQ(said + "\n", t.text().substr(0, said.size() + 1));
  EXPECT_EQ(std::string(19, '\n'), t.text().substr(said.size() + 1)) << t.text();

  t.type("snow");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[19] == "> snow"; })) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[18].find("paused")) << t.text();
  t.type("\x1b");
  ASSERT_TRUE(t.wait_for([&] { return !t.shows("paused"); })) << t.text();
  EXPECT_EQ(said, t.rows()[0]);

  t.resize(24);
  ASSERT_TRUE(t.wait_for([&] { return t.shows("to stop running"); })) << t.text();
  t.pump(100);
  expect_clean_field(t);
  EXPECT_FALSE(t.shows("needs 22 rows")) << t.text();
  t.resize(21);  // the emulator may scroll a row away itself to keep the cursor on screen
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[0] == said; })) << t.text();
  const int scrolled_at_21 = t.scrolled();

  t.type("$\r");
  EXPECT_EQ(0, t.finish());
  EXPECT_EQ(said, t.rows()[0]);
  // The end line on the row of the line that ended the run, the cursor under it.
  EXPECT_GT(end_line_cycle(t.rows()[19]), 0) << t.text();
  EXPECT_EQ(20, t.cursor().row) << t.text();
  EXPECT_EQ(0, t.cursor().col);
  EXPECT_EQ(scrolled_at_21, t.scrolled());
}

// A missing input file on a terminal: the console's line, then standard error's naming the
// file and its folder, each on a row of its own, and the cursor at the start of the next.
TEST(OnATerminalWithAMissingFile, BothLinesEndAndTheCursorStandsBelowThem) {
  test_support::TempDir dir;
  compiled_demo(dir);
  std::filesystem::remove(dir.path() / "VIS.TXT");
  Terminal t(dir);
  ASSERT_TRUE(t.started());
  EXPECT_EQ(1, t.finish());
  EXPECT_EQ(" error: cannot find file vis.TXT", t.rows()[0]) << t.text();
  EXPECT_EQ("tarnix: cannot open VIS.TXT in ./: No such file or directory", t.rows()[1]);
  EXPECT_EQ(2, t.cursor().row) << t.text();
  EXPECT_EQ(0, t.cursor().col);
}

INSTANTIATE_TEST_SUITE_P(Endings, OnATerminal,
                         ::testing::Values(Ending{"Dollar", "$\r"}, Ending{"CtrlC", "\x03"}),
                         [](const ::testing::TestParamInfo<Ending>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace engine_test
