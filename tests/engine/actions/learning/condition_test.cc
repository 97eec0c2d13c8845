// Tests and moves on the engine's own condition: CHECKAGE, tsttired and tstvtired, setpl,
// plhld, rstpsrc, curgoalhld and pnintroff.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// ---- CHECKAGE (node 303) --------------------------------------------------------------------

TEST(Checkage, SortsTheHeldNodeByHowLongAgoItWasUsed) {
  struct Case {
    const char* name;
    int32_t cyccnt, hold, lastuse;  // lastuse is not set when hold lies outside the table
    int32_t age;
  };
  // The buckets run as follows: fewer than 1000 cycles since lastuse gives 304, 1000 up to 9999
  // gives 305, and 10000 or more gives 306. For example, 20000 − 19000 = 1000 gives 305, and
  // "never used" at cycle 1 is 1 − (−12000) = 12001, which gives 306.
  const Case cases[] = {
      {"used in this cycle", 20000, 600, 20000, 304},
      {"999 cycles ago", 20000, 600, 19001, 304},
      {"exactly 1000 cycles ago", 20000, 600, 19000, 305},
      {"9999 cycles ago", 20000, 600, 10001, 305},
      {"exactly 10000 cycles ago", 20000, 600, 10000, 306},
      {"10001 cycles ago", 20000, 600, 9999, 306},
      {"never used, in the first cycle", 1, 600, -12000, 306},
      {"a word node never used", 1, 19500, -12000, 306},
      {"a node outside the table, early", 500, -23, 0, 304},
      {"a node outside the table, later", 5000, 28000, 0, 305},
      {"a node outside the table, much later", 20000, -128, 0, 306},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    State& s = f.s();
    s.cyccnt = c.cyccnt;
    s.hold = c.hold;
    // Only a node inside the table gets a lastuse. For any other node the cases fit an age of
    // cyccnt itself: 500 gives 304, 5000 gives 305 and 20000 gives 306.
    if (c.hold >= 0 && c.hold < tarnix::kNodeCount) s.lastuse.set(c.hold, c.lastuse);
    // statflg is preset to a value that is no age, so the check proves that CHECKAGE wrote it.
    s.statflg = 42;
    f.idea(node::kCheckage);
    EXPECT_EQ(s.statflg, c.age);
    EXPECT_EQ(f.trace(), " CHECKAGE " + std::to_string(c.age) + "\n");
    EXPECT_TRUE(f.next_ideas().empty());
    // CHECKAGE only reads lastuse. The held node's stamp is left as it was.
    if (c.hold >= 0 && c.hold < tarnix::kNodeCount) {
      EXPECT_EQ(s.lastuse.get(c.hold), c.lastuse);
    }
  }
}

TEST(Checkage, TheResultSteersTheNextControlLine) {
  // statflg 305 is accepted as the condition of a control line by the fetch that follows.
  StateFixture f;
  State& s = f.s();
  // All three lines leave 450 and differ only in their condition. With lastuse 3000 at cycle 5000
  // the age is 2000, which gives 305, so prelacc must take the line to 452.
  f.set_lines({{2, 450, 304, 451, 253}, {2, 450, 305, 452, 253}, {2, 450, 306, 453, 253}});
  s.cyccnt = 5000;
  s.hold = 600;
  s.lastuse.set(600, 3000);
  f.idea(node::kCheckage);
  s.psrc = 450;
  f.idea(node::kPrelacc);
  EXPECT_EQ(s.psrc, 452);
}

// ---- tsttired and tstvtired (nodes 201 and 302) ---------------------------------------------

TEST(FatigueTests, AppendNoAboveTheirLimitAndYesUpToIt) {
  struct Case {
    int32_t acn, fatigue, result;
  };
  // Node 201 answers 204 up to fatigue 200 and 205 above it. Node 302 does the same with the limit
  // 400.
  const Case cases[] = {
      {201, 200, 204}, {201, 201, 205}, {201, 1, 204},   {201, 1000, 205},
      {302, 400, 204}, {302, 401, 205}, {302, 201, 204}, {302, 1000, 205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.acn) + " with fatigue " + std::to_string(c.fatigue));
    StateFixture f;
    State& s = f.s();
    s.fatigue = c.fatigue;
    f.idea(c.acn);
    // The answer is both queued as the next idea and left in statflg, and fatigue is not changed.
    EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{c.result});
    EXPECT_EQ(s.statflg, c.result);
    EXPECT_EQ(s.fatigue, c.fatigue);
    EXPECT_EQ(f.trace(), "");
    // The trace line appears only with vsimpout set. The first run, without it, must trace
    // nothing.
    s.vsimpout = 1;
    f.idea(c.acn);
    EXPECT_EQ(f.trace(), " tsttired " + std::to_string(c.result) + "\n");
  }
}

// ---- setpl, plhld, rstpsrc, curgoalhld (nodes 295, 226, 229, 227) ---------------------------

TEST(Setpl, SetsTheLevelAndItsPreviousValueToHoldPlusOne) {
  struct Case {
    int32_t hold, pl;
  };
  const Case cases[] = {
      {14, 15}, {0, 1}, {-5, -4}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MIN + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    StateFixture f;
    State& s = f.s();
    s.hold = c.hold;
    f.idea(node::kSetpl);
    EXPECT_EQ(s.pl, c.pl);
    EXPECT_EQ(s.prevpl, c.pl);
    // plhld reads pl back into nxthold, so the level can be held as a node.
    f.idea(node::kPlhld);
    EXPECT_EQ(s.nxthold, c.pl);
  }
}

TEST(Setpl, TheEndOfTheListThenSeesNoDropInLevel) {
  // A program that waits a few lines, holds the constant 3 and runs setpl: pl drops from 8
  // to 4, which the end of the list would take for a fall in level (and set pl to 5) were
  // prevpl not set with it.
  EngineDir dir;
  // The third line is a constant line (type 4) that holds 3, and the fourth runs setpl (295), so
  // pl becomes 3 + 1 = 4. The last line loops on 405 so the run keeps going.
  dir.lines({
      {2, 401, 218, 402, 253},
      {2, 402, 218, 403, 253},
      {4, 403, 218, 404, 3},
      {2, 404, 218, 405, 295},
      {2, 405, 218, 405, 253},
  });
  EngineRun r = dir.run({{30, "$"}});
  EXPECT_EQ(r.status, 0);
  // No " pl set 5" shows that the end of the list saw no fall in level, because prevpl moved with
  // pl.
  EXPECT_EQ(r.trace.find(" pl set 5"), std::string::npos);
  EXPECT_NE(r.trace.find(" cyccnt=15 psrc=405 hold=3 dsrc=1 lineno=5 pl=4 sp=0 0\n"),
            std::string::npos);
}

TEST(Rstpsrc, ResumesTheProgramTheInterruptLeft) {
  StateFixture f;
  State& s = f.s();
  s.psrc = 1;
  s.savpsrc = 612;
  // rstpsrc copies savpsrc into psrc and writes no trace.
  f.idea(node::kRstpsrc);
  EXPECT_EQ(s.psrc, 612);
  EXPECT_EQ(f.trace(), "");
}

TEST(Curgoalhld, HoldsTheCurrentGoal) {
  StateFixture f;
  State& s = f.s();
  f.idea(node::kCurgoalhld);
  // 100 is the goal a fresh state holds before any exec.
  EXPECT_EQ(s.nxthold, 100);  // before the first exec
  EXPECT_EQ(f.trace(), "");
  s.hold = 612;
  s.cyccnt = 3;
  f.idea(node::kExec);  // exec of a program state makes it the goal
  f.trace();
  s.vsimpout = 1;
  f.idea(node::kCurgoalhld);
  EXPECT_EQ(s.nxthold, 612);
  EXPECT_NE(f.trace().find(" curgoalhld 612\n"), std::string::npos);
}

// ---- pnintroff (node 219) -------------------------------------------------------------------

TEST(Pnintroff, BlocksThePnInterruptForTenCyclesAtMostOncePer100) {
  struct Call {
    int32_t cyccnt;
    bool blocks;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
  };
  // The cases fit a rule in which a call blocks only when cyccnt exceeds pnreen + 100. After the
  // block at 200, pnreen is 210, so 300 and 310 fail and 311 passes. The same rule makes 505 fail
  // after the block at 500.
  const std::vector<Case> cases = {
      {"not within the first 100 cycles of the run", {{100, false}, {101, true}}},
      {"twice within 100 cycles", {{200, true}, {300, false}, {310, false}, {311, true}}},
      {"a second call during the block", {{500, true}, {505, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    State& s = f.s();
    int32_t pnreen = s.pnreen;
    for (const Call& call : c.calls) {
      SCOPED_TRACE(call.cyccnt);
      s.cyccnt = call.cyccnt;
      s.pnintren = 1;
      f.idea(node::kPnintroff);
      // pnreen moves to cyccnt + 10 only on a blocking call. Any other call leaves it and pnintren
      // untouched.
      if (call.blocks) pnreen = call.cyccnt + 10;
      EXPECT_EQ(s.pnreen, pnreen);
      EXPECT_EQ(s.pnintren, call.blocks ? 0 : 1);
    }
    EXPECT_EQ(f.trace(), "");
  }
}

TEST(Pnintroff, TheBlockEndsInTheCycleOfPnreen) {
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 200;
  f.idea(node::kPnintroff);
  EXPECT_EQ(s.pnintren, 0);
  s.cyccnt = 209;
  f.idea(253);
  EXPECT_EQ(s.pnintren, 0);
  // Blocked at 200, pnreen is 210. At 209 the interrupt is still off, and in cycle 210 itself it
  // is back on.
  s.cyccnt = 210;
  f.idea(253);
  EXPECT_EQ(s.pnintren, 1);
}

}  // namespace
}  // namespace engine_test
