// The visual pointer and the character it holds, print, readpl1 and readbk1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "tests/engine/actions/learning/helpers.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using namespace std::string_literals;

// Gives each cell a letter that depends on its position, so a test can tell which cell was held.
// For example, row 10, column 5 gives (70 + 5) % 26 = 23, which is 'X'.
char cell_char(int row, int col) { return static_cast<char>('A' + (row * 7 + col) % 26); }

// ---- pointer moves (nodes 314 to 317) -------------------------------------------------------

TEST(PointerMoves, MoveOneCellWithinTheFieldAndHoldTheCharacterThere) {
  // acn is the move node. x and y are the pointer before the move, and x_after and y_after are
  // where it must end up.
  struct Case {
    const char* name;
    int32_t acn, x, y, x_after, y_after;
  };
  // The moves keep the pointer in columns 1 to 39 and rows 1 to 20. A pointer left outside those
  // bounds, as print can leave it, is pulled back in: moving up from row 24 lands on row 20, not
  // 23.
  const Case cases[] = {
      {"up", 314, 5, 10, 5, 9},
      {"down", 315, 5, 10, 5, 11},
      {"right", 316, 5, 10, 6, 10},
      {"left", 317, 5, 10, 4, 10},
      {"left at column 1", 317, 1, 10, 1, 10},
      {"up at row 1", 314, 5, 1, 5, 1},
      {"right at column 39", 316, 39, 10, 39, 10},
      {"down at row 20", 315, 5, 20, 5, 20},
      {"right onto column 30", 316, 29, 7, 30, 7},
      {"up from row 24, where print may leave it", 314, 5, 24, 5, 20},
      {"left from column 39 after print", 317, 39, 3, 38, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    State& s = f.s();
    // Fills the whole array, row 0 and column 0 included, so a move that reads outside the field
    // would still hold a known letter.
    for (int r = 0; r < tarnix::kVisRows; ++r) {
      for (int col = 0; col < tarnix::kVisCols; ++col) s.vis[r][col] = cell_char(r, col);
    }
    s.xpntr = c.x;
    s.ypntr = c.y;
    f.idea(c.acn);
    EXPECT_EQ(s.xpntr, c.x_after);
    EXPECT_EQ(s.ypntr, c.y_after);
    // The held node is the character under the pointer after the move. A move stopped at an edge
    // therefore holds its own cell again: up at row 1, column 5 holds (7 + 5) % 26 = 12, which is
    // 'M'.
    EXPECT_EQ(s.nxthold, cell_char(c.y_after, c.x_after));
    EXPECT_EQ(f.trace(), "");
  }
}

TEST(PointerMoves, FullOutputTracesThePointer) {
  StateFixture f;
  State& s = f.s();
  blank_field(s);
  s.fullout = 1;
  // The fixture's pointer starts at column 1, row 10, so moving right traces column 2.
  f.idea(node::kPntrrt);
  EXPECT_EQ(f.trace(), " acc xpntr=2 ypntr=10\n");
  EXPECT_EQ(s.nxthold, 32);  // a blank is node 32
}

TEST(PointerMoves, TheHeldCharacterIsItsSignedEightBitCode) {
  struct Case {
    char c;
    int32_t node;
  };
  // The character is read as signed. '\xe9' is 233, which gives 233 - 256 = -23, and '\xff' gives
  // -1.
  const Case cases[] = {{'A', 65},     {'\x7f', 127}, {'\x80', -128},
                        {'\xe9', -23}, {'\xff', -1},  {'\0', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    StateFixture f;
    State& s = f.s();
    // With the pointer at its start of column 1, row 10, moving right reads column 2 of row 10.
    s.vis[10][2] = c.c;
    f.idea(node::kPntrrt);
    EXPECT_EQ(s.nxthold, c.node);
  }
}

// A character above 127 under the pointer becomes a negative held node. The actions that
// index the node table by the held node read 0 there and write nothing, and the run goes on.
TEST(PointerMoves, ANegativeCharacterNodeRunsThroughTheActionsThatIndexByHold) {
  // The eight lines link node 401 through node 408 and back to 401. Each line runs one action, so
  // the loop repeats until the script ends the run.
  EngineDir dir;
  std::vector<std::string> picture(20, "");
  picture[9] = "\xe9\xe9";
  dir.picture(picture);
  dir.words({"cat"});
  dir.lines({
      {2, 401, 218, 402, 316},  // pntrrt: hold the character at column 2 (-23)
      {2, 402, 218, 403, 290},  // autoctllrn: the character as the step's output
      {2, 403, 218, 404, 303},  // CHECKAGE of node -23
      {2, 404, 218, 405, 260},  // sndset
      {2, 405, 218, 406, 281},  // sndmatch
      {2, 406, 218, 407, 241},  // print: not a word
      {2, 407, 218, 408, 270},  // sndnext
      {2, 408, 218, 401, 317},  // pntrlt: the character at column 1 (-23)
  });
  Params p;
  p.fullmax = 0;
  dir.params(p);
  EngineRun r = dir.run({{60, "$"}});
  EXPECT_EQ(r.status, 0);
  // lastuse of a node outside the table reads 0: used "recently" in the first 1000 cycles.
  EXPECT_NE(r.trace.find(" CHECKAGE 304\n"), std::string::npos);
  // Shows that the step's output plout is the negative node -23 itself and was not rejected.
  EXPECT_NE(r.trace.find(" autoctllrn plsrc=508 plrel=218 pldst=509 plout=-23 lineno=9 tl=2\n"),
            std::string::npos);
  // -23 is no word node, so print never traces a character.
  EXPECT_EQ(r.trace.find(" print="), std::string::npos);
}

// ---- print (node 241) -----------------------------------------------------------------------

class Print : public ::testing::Test {
 protected:
  // f must be declared before s. Members are initialised in declaration order, and s binds to f's
  // state.
  StateFixture f;
  State& s = f.s();
  void SetUp() override {
    blank_field(s);
    // Word nodes are numbered from 19501 in list order, so 19501 is "cat", 19502 is "hello", 19503
    // is "abcd" and 19504 is "x".
    f.set_words({"cat", "hello", "abcd", "x"});
  }
  // Runs print as an idea through the chain, so the chain's guard decides whether the action runs
  // at all.
  void print(int32_t hold) {
    s.hold = hold;
    f.idea(node::kPrint);
  }
};

TEST_F(Print, TypesTheHeldWordAtThePointerThenABlank) {
  put_row(s.vis, 10, "..........");
  // "cat" fills columns 1 to 3 and the blank fills column 4, which leaves the pointer at 1 + 3 + 1
  // = 5.
  print(19501);
  EXPECT_EQ(row_text(s.vis, 10), "cat ......" + std::string(30, ' '));
  EXPECT_EQ(s.xpntr, 5);
  EXPECT_EQ(s.ypntr, 10);
  // Each character gets its own line. The row line then lists all 40 cells, each preceded by a
  // space, so the 30 untouched blank cells add 60 spaces.
  EXPECT_EQ(f.trace(),
            " print=c c 1 10 c\n print=a a 2 10 a\n print=t t 3 10 t\n"
            " c a t   . . . . . ." +
                std::string(60, ' ') + " \n");
}

TEST_F(Print, OnlyAWordNodeIsPrinted) {
  // 19500 lies just below the first word node, and 401, 65 and -23 are not words. The guard stops
  // print, so the pointer stays at column 1 and nothing is traced.
  for (int32_t hold : {19500, 401, 65, -23}) {
    SCOPED_TRACE(hold);
    print(hold);
    EXPECT_EQ(row_text(s.vis, 10), std::string(40, ' '));
    EXPECT_EQ(s.xpntr, 1);
    EXPECT_EQ(f.trace(), "");
  }
}

// The action bounds its own index: reached without the chain's guard, a hold that is no
// word reads no word and prints the one already in the buffer.
TEST_F(Print, CalledWithoutTheChainsGuardANonWordReadsNoWord) {
  // Loads "hello" into the word buffer. The calls below then bypass the chain and call the action
  // directly.
  print(19502);
  // INT32_MIN is written as a difference because the literal 2147483648 does not fit in an int.
  for (int32_t hold : {19500, 401, -2147483647 - 1}) {
    SCOPED_TRACE(hold);
    blank_field(s);
    s.xpntr = 1;
    s.ypntr = 10;
    s.hold = hold;
    tarnix::print(s);
    EXPECT_EQ(row_text(s.vis, 10).substr(0, 6), "hello ");
  }
}

TEST_F(Print, WrapsAfterColumn38AndPastRow24ContinuesAtRow10) {
  struct Case {
    const char* name;
    int32_t hold, x, y;
    std::vector<std::pair<int, int>> cells;  // where the characters and then the blank go
    int32_t x_after, y_after;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"five letters at column 36", 19502, 36, 10,
       {{10, 36}, {10, 37}, {10, 38}, {11, 1}, {11, 2}, {11, 3}}, 4, 11},
      {"row 24 past column 38", 19503, 37, 24,
       {{24, 37}, {24, 38}, {10, 1}, {10, 2}, {10, 3}}, 4, 10},
      {"a letter at column 39", 19504, 39, 5, {{5, 39}, {6, 1}}, 2, 6},
      {"a pointer above row 1 starts at row 1", 19504, 1, 0, {{1, 1}, {1, 2}}, 3, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dots mark untouched cells, so every written cell, the blank included, is visible.
    for (int r = 1; r <= 24; ++r) {
      for (int col = 1; col <= 40; ++col) s.vis[r][col] = '.';
    }
    s.xpntr = c.x;
    s.ypntr = c.y;
    print(c.hold);
    // The expected text is the word picked by hold - 19501, followed by the blank print adds.
    const std::string text = s.words.words()[static_cast<size_t>(c.hold - 19501)] + " ";
    ASSERT_EQ(c.cells.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(s.vis[c.cells[i].first][c.cells[i].second], text[i]) << "character " << i;
    }
    EXPECT_EQ(s.xpntr, c.x_after);
    EXPECT_EQ(s.ypntr, c.y_after);
    // Reads and discards this case's trace.
    f.trace();
  }
}

// Starting at column 37, "h" and "e" fill columns 37 and 38. "l" wraps to column 1 of row 11, so
// the row trace shows row 11: "llo" written over "old", then the blank and the rest of the old
// text.
TEST_F(Print, TheRowTraceShowsThePointersRowAfterPrinting) {
  s.xpntr = 37;
  s.ypntr = 10;
  put_row(s.vis, 11, "old text");
  print(19502);
  EXPECT_EQ(f.trace(),
            " print=h h 37 10 h\n print=e e 38 10 e\n print=l l 1 11 l\n print=l l 2 11 l\n"
            " print=o o 3 11 o\n l l o   t e x t" +
                std::string(64, ' ') + " \n");
}

// An empty word writes only the blank, at column 39. The pointer stays at 39 and column 40 keeps
// its dot.
TEST_F(Print, AnEmptyWordOnlyTypesTheBlankAndThePointerStopsAtColumn39) {
  f.set_words({});
  s.xpntr = 39;
  put_row(s.vis, 10, std::string(40, '.'));
  print(19501);
  EXPECT_EQ(s.vis[10][39], ' ');
  EXPECT_EQ(s.vis[10][40], '.');
  EXPECT_EQ(s.xpntr, 39);
  std::string row;
  // Builds the expected row dump: a space before each cell, with cell 39 now blank.
  for (int c = 1; c <= 40; ++c) row += c == 39 ? "  " : " .";
  EXPECT_EQ(f.trace(), row + " \n");
}

TEST_F(Print, WritesEveryByteOfTheWordANulIncluded) {
  // The s suffix keeps the embedded NUL, so the word has three bytes.
  f.set_words({"a\0b"s});
  print(19501);
  EXPECT_EQ(s.vis[10][1], 'a');
  EXPECT_EQ(s.vis[10][2], '\0');
  EXPECT_EQ(s.vis[10][3], 'b');
  EXPECT_EQ(s.vis[10][4], ' ');
  EXPECT_EQ(s.xpntr, 5);
  EXPECT_EQ(f.trace(), " print=a a 1 10 a\n print=\0 \0 2 10 \0\n print=b b 3 10 b\n a \0 b"s +
                           std::string(74, ' ') + " \n");
}

TEST_F(Print, ANodeBeyondTheLastWordPrintsTheLastWord) {
  // Any node past the last word, up to INT32_MAX, reads the last word, "x".
  for (int32_t hold : {19505, 19999, 2147483647}) {
    SCOPED_TRACE(hold);
    blank_field(s);
    s.xpntr = 1;
    print(hold);
    EXPECT_EQ(row_text(s.vis, 10).substr(0, 2), "x ");
  }
}

TEST_F(Print, TheWordBufferKeepsTheLastWordReadBetweenRuns) {
  print(19502);
  EXPECT_EQ(row_text(s.vis, 10).substr(0, 6), "hello ");
  // An empty list lets nothing be read, so this print shows what the buffer still holds.
  f.set_words({});  // nothing can be read now: the buffer keeps "hello"
  print(19501);
  EXPECT_EQ(row_text(s.vis, 10).substr(0, 12), "hello hello ");
}

TEST(PrintStart, TheWordBufferStartsEmpty) {
  StateFixture f;
  State& s = f.s();
  blank_field(s);
  f.set_words({});
  s.hold = 19501;
  f.idea(node::kPrint);
  EXPECT_EQ(s.vis[10][1], ' ');
  EXPECT_EQ(s.xpntr, 2);
  // With the buffer empty, only the blank is typed. The trace is then just the dump of an
  // all-blank row.
  EXPECT_EQ(f.trace(), std::string(80, ' ') + " \n");
}

// ---- readpl1 (node 242) and readbk1 (node 243) ----------------------------------------------

class Reading : public ::testing::Test {
 protected:
  StateFixture f;
  State& s = f.s();
  void SetUp() override {
    blank_field(s);
    // vis1 is the page that readpl1 reads from, one row per call.
    for (int r = 1; r <= 20; ++r) put_row(s.vis1, r, "page row " + std::to_string(r));
    // When the pointer is on row 20, readpl1 copies this visual row instead of a page row.
    put_row(s.vis, 20, "printed at the bottom");
    const std::string typed = "hello there";
    // The typed line fills all 41 input cells, padded with blanks.
    for (int p = 0; p < 41; ++p) s.inp[p] = p < static_cast<int>(typed.size()) ? typed[p] : ' ';
    // Set to a nonzero value so the test can see both readers reset it to 0.
    s.wordpos = 17;
  }
};

TEST_F(Reading, Readpl1TakesThePageRowByRowOrTheTypedLine) {
  struct Case {
    const char* name;
    int32_t ypntr1, keyflag, run, ypntr;
    int32_t ypntr1_after;
    std::string row1;
    bool interrupt;
    std::string trace;
  };
  // readpl1 advances ypntr1 and copies that page row into visual row 1. A waiting typed line is
  // copied instead and ypntr1 stays put. Past row 20, ypntr1 is traced as 21 but stays at 20, and
  // the interrupt to 278 is raised only when run is 1.
  const std::vector<Case> cases = {
      {"the first row", 0, 0, 1, 10, 1, "page row 1", false,
       " - readpl1 ypntr1=1\n readpl1 ypntr1=10 p\n"},
      {"the next row", 7, 0, 0, 10, 8, "page row 8", false,
       " - readpl1 ypntr1=8\n readpl1 ypntr1=10 p\n"},
      {"a typed line instead, the page stays", 7, 1, 1, 10, 7, "hello there", false,
       " - readpl1 ypntr1=7\n readpl1 ypntr1=10 p\n readpl1-keyflag ypntr1=10 h\n"},
      {"past row 20 in a regression run", 20, 0, 1, 10, 20, "page row 20", true,
       " - readpl1 ypntr1=21\n reading past line 20 intrvec=readend readpl1 ypntr1=10 p\n"},
      {"past row 20 in an interactive run", 20, 0, 0, 10, 20, "page row 20", false,
       " - readpl1 ypntr1=21\n readpl1 ypntr1=10 p\n"},
      {"row 20 itself", 19, 0, 1, 10, 20, "page row 20", false,
       " - readpl1 ypntr1=20\n readpl1 ypntr1=10 p\n"},
      {"the pointer on row 20 copies visual row 20", 2, 0, 1, 20, 3, "printed at the bottom", false,
       " - readpl1 ypntr1=3\n readpl1 ypntr1=20 p\n"},
      {"the typed line wins over visual row 20", 2, 1, 1, 20, 2, "hello there", false,
       " - readpl1 ypntr1=2\n readpl1 ypntr1=20 p\n readpl1-keyflag ypntr1=20 h\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.ypntr1 = c.ypntr1;
    s.keyflag = c.keyflag;
    s.run = c.run;
    s.ypntr = c.ypntr;
    s.intrflg = 0;
    s.intrvec = 0;
    s.wordpos = 17;
    f.idea(node::kReadpl1);
    EXPECT_EQ(s.ypntr1, c.ypntr1_after);
    EXPECT_EQ(row_text(s.vis, 1), c.row1 + std::string(40 - c.row1.size(), ' '));
    EXPECT_EQ(s.keyflag, 0);
    EXPECT_EQ(s.wordpos, 0);
    EXPECT_EQ(s.intrflg, c.interrupt ? 1 : 0);
    EXPECT_EQ(s.intrvec, c.interrupt ? 278 : 0);
    EXPECT_EQ(f.trace(), c.trace);
  }
}

TEST(ReadEnd, ARegressionRunIsInterruptedToNode278WhenThePageRunsOut) {
  for (int32_t run : {0, 1}) {
    SCOPED_TRACE("run " + std::to_string(run));
    EngineDir dir;
    dir.lines({{2, 401, 218, 401, 242}});  // readpl1, over and over
    Params p;
    p.run = run;
    p.fullmax = 0;
    p.simpmin = 100000;  // no cycle status lines between the reads
    dir.params(p);
    // An interactive run first waits for a line at its prompt.
    std::vector<tarnix::ScriptLine> script = {{80, "$"}};
    // The interactive run waits at its prompt, so it is given a line at time 0 first.
    if (run == 0) script.insert(script.begin(), {0, "go"});
    EngineRun r = dir.run(script);
    EXPECT_EQ(r.status, 0);
    // The 21st read is the first past the page; in a regression run the interrupt is handed
    // over at the end of that cycle.
    const std::string past =
        " - readpl1 ypntr1=21\n reading past line 20 intrvec=readend readpl1 ypntr1=10  \n";
    const size_t at = r.trace.find(past);
    if (run == 1) {
      ASSERT_NE(at, std::string::npos);
      // 19 is the length of " * interrupt * 278\n". The interrupt must follow the past-the-page
      // trace directly.
      EXPECT_EQ(r.trace.substr(at + past.size(), 19), " * interrupt * 278\n");
    } else {
      EXPECT_EQ(at, std::string::npos);
      EXPECT_EQ(r.trace.find(" * interrupt *"), std::string::npos);
      // Every read after the 20th stays on row 20.
      EXPECT_NE(r.trace.find(" - readpl1 ypntr1=21\n readpl1 ypntr1=10  \n - readpl1 ypntr1=21\n"),
                std::string::npos);
    }
  }
}

TEST_F(Reading, Readbk1StepsBackAPageRowButNotBeforeRow1) {
  struct Case {
    int32_t ypntr1, after;
  };
  // readbk1 steps back one row, but never below row 1, so rows 1 and 0 both end on row 1.
  for (const Case& c : {Case{5, 4}, Case{2, 1}, Case{1, 1}, Case{0, 1}, Case{20, 19}}) {
    SCOPED_TRACE(c.ypntr1);
    s.ypntr1 = c.ypntr1;
    s.wordpos = 17;
    s.keyflag = 1;
    f.idea(node::kReadbk1);
    EXPECT_EQ(s.ypntr1, c.after);
    EXPECT_EQ(row_text(s.vis, 1), row_text(s.vis1, c.after));
    EXPECT_EQ(s.wordpos, 0);
    EXPECT_EQ(s.keyflag, 1);  // a typed line waits for readpl1
    EXPECT_EQ(f.trace(), "");
  }
}

// Successive exthld calls return the words of row 1 in order. "cat" is 19502 and "sat" is 19501.
TEST_F(Reading, ExthldReadsTheRowThatReadpl1Brought) {
  put_row(s.vis1, 1, "cat sat");
  f.set_words({"sat", "cat"});
  f.idea(node::kReadpl1);
  f.idea(node::kExthld);
  EXPECT_EQ(s.nxthold, 19502);
  f.idea(node::kExthld);
  EXPECT_EQ(s.nxthold, 19501);
  f.idea(node::kReadpl1);  // the next row starts from its beginning
  f.idea(node::kExthld);
  // A word outside the two-word list yields 19503, the number after the listed words.
  EXPECT_EQ(s.nxthold, 19503);  // "page" is not in the list
}

}  // namespace
}  // namespace engine_test
