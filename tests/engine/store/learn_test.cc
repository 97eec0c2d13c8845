// The learning primitives: getanode hands out learned nodes, learn writes one data line,
// compress forgets the weakest learned node with every line that mentions it.
#include "engine/store/learn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

// Printing link lines in expectations (found by argument lookup); Line compares itself.
namespace tarnix {
// Prints the five columns in table order (typea src rel dst out), so a failing comparison of line
// vectors shows each line as a readable tuple.
[[maybe_unused]] static void PrintTo(const Line& l, std::ostream* os) {
  *os << "(" << l.typea << " " << l.src << " " << l.rel << " " << l.dst << " " << l.out << ")";
}
}  // namespace tarnix

namespace engine_test {
namespace {

std::vector<Line> live_lines(const tarnix::State& s) {
  std::vector<Line> v;
  for (int j = 0; j <= s.lineno && j < 28000; ++j) v.push_back(s.line(j));
  return v;
}

// ---- getanode -------------------------------------------------------------------------------

TEST(Getanode, HandsOutTheLowestFreeNode) {
  // The fixture's argument is the lowest learned node (memlrn). The tests below show the learned
  // range ending at 19490.
  StateFixture f(500);
  tarnix::State& s = f.s();
  s.cyccnt = 42;
  // Node 501 is free but keeps a stale use count of 77. getanode must take it and reset it, not
  // skip it or carry the count over.
  s.inuse.set(500, 1);
  s.inuse.set(502, 1);
  s.usecnt.set(501, 77);
  tarnix::getanode(s);
  EXPECT_EQ(s.newnode, 501);
  EXPECT_EQ(s.inuse.get(501), 1);
  EXPECT_EQ(s.usecnt.get(501), 1);
  EXPECT_EQ(s.lastuse.get(501), 42);
  // A node handed out starts at recall level 5, with one use at the current cycle.
  EXPECT_EQ(s.rcllev.get(501), 5);
  // Without vsimpout only the bare name is traced. With vsimpout set, the second call also traces
  // the node it handed out.
  EXPECT_EQ(f.trace(), " getanode\n");
  s.vsimpout = 1;
  tarnix::getanode(s);
  EXPECT_EQ(s.newnode, 503);
  EXPECT_EQ(f.trace(), " getanode\n getanode=503\n");
  // The search starts at memlrn every time: a node freed below is taken first.
  s.inuse.set(500, 0);
  tarnix::getanode(s);
  EXPECT_EQ(s.newnode, 500);
}

// With no free learned node, getanode falls back to compress. compress needs usecnt <= 1000 and
// lastuse < 5000-1000 = 4000, and each hit tightens both bounds. Traced: 19486 (3,100) is taken
// first, then 19487 (2,50) replaces it. 19488 fails because 3000 is not below 50, 19489 is too
// recent at 4500, and 19490 fails because 5 > 2. So 19487 is chosen.
TEST(Getanode, WithEveryLearnedNodeInUseForgetsOneAndHandsItOutAgain) {
  constexpr int32_t kFirst = 19486;  // five learned nodes, 19486..19490
  StateFixture f(kFirst);
  tarnix::State& s = f.s();
  s.cyccnt = 5000;
  const int32_t use[5][2] = {{3, 100}, {2, 50}, {2, 3000}, {1, 4500}, {5, 10}};
  for (int i = 0; i < 5; ++i) {
    s.inuse.set(kFirst + i, 1);
    s.usecnt.set(kFirst + i, use[i][0]);
    s.lastuse.set(kFirst + i, use[i][1]);
  }
  f.set_lines({{1, 401, 410, 19487, 0}, {1, 402, 410, 403, 0}, {2, 19487, 218, 404, 250}});
  tarnix::getanode(s);
  // The forgotten node is handed out again, re-initialised exactly like a free one.
  EXPECT_EQ(s.newnode, 19487);
  EXPECT_EQ(s.inuse.get(19487), 1);
  EXPECT_EQ(s.usecnt.get(19487), 1);
  EXPECT_EQ(s.lastuse.get(19487), 5000);
  EXPECT_EQ(s.rcllev.get(19487), 5);
  EXPECT_EQ(live_lines(s), (std::vector<Line>{{1, 402, 410, 403, 0}}));
  EXPECT_EQ(f.trace(),
            " getanode\n"
            " nodelimit reached\n"
            " update last use compress\n"
            " COMPRESS - forget\n"
            " nn=19487\n"
            " strt compress lineno=2\n"
            " new lineno=0\n");
}

// memlrn 19491 lies above nodelimit 19490, so compress's node loop runs no iteration. newnode
// keeps the fixture's 0, which is outside the range, and compress returns right after tracing nn.
// No line is touched.
TEST(Getanode, WithNoLearnedRangeReturnsWhatCompressLeft) {
  // An engram reaching up to 19391 leaves memlrn above nodelimit: nothing of its own to hand
  // out, and compress forgets nothing outside the learned range.
  StateFixture f(19491);
  tarnix::State& s = f.s();
  s.cyccnt = 7;
  f.set_lines({{1, 401, 410, 403, 0}});
  tarnix::getanode(s);
  EXPECT_EQ(s.newnode, 0);
  EXPECT_EQ(s.lineno, 0);
  EXPECT_EQ(live_lines(s), (std::vector<Line>{{1, 401, 410, 403, 0}}));
  EXPECT_EQ(f.trace(),
            " getanode\n"
            " nodelimit reached\n"
            " update last use compress\n"
            " COMPRESS - forget\n"
            " nn=0\n");
}

// ---- compress: which node -------------------------------------------------------------------

constexpr int32_t kLow = 19486;  // learned nodes 19486..19490

// Initial inuse, usecnt and lastuse of one learned node.
struct Node {
  int32_t inuse, usecnt, lastuse;
};

// newnode_before is what newnode holds when compress starts. It is the result when no node
// qualifies, and chosen is the node expected afterwards.
struct Choice {
  const char* name;
  int32_t cyccnt;
  std::vector<Node> nodes;  // from kLow up; the rest are free
  int32_t newnode_before;
  int32_t chosen;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class CompressChoice : public ::testing::TestWithParam<Choice> {};

// A node qualifies when it is in use, its usecnt is at most the best count (starting at 1000) and
// its lastuse is strictly below the best use (starting at cyccnt-1000, raised to 1). Each
// qualifying node lowers both bounds, so among equal nodes the first wins. Example: at cyccnt 500
// the bound is 1, so lastuse 1 fails and lastuse 0 qualifies.
TEST_P(CompressChoice, ForgetsTheLeastUsedOldestQualifyingNode) {
  const Choice& c = GetParam();
  StateFixture f(kLow);
  tarnix::State& s = f.s();
  s.cyccnt = c.cyccnt;
  for (size_t i = 0; i < c.nodes.size(); ++i) {
    const int32_t n = kLow + static_cast<int32_t>(i);
    s.inuse.set(n, c.nodes[i].inuse);
    s.usecnt.set(n, c.nodes[i].usecnt);
    s.lastuse.set(n, c.nodes[i].lastuse);
  }
  // This matters only in the cases where nothing qualifies and newnode stays as it was.
  s.newnode = c.newnode_before;
  tarnix::compress(s);
  EXPECT_EQ(s.newnode, c.chosen);
  EXPECT_EQ(s.inuse.get(c.chosen), 0);
  // The fixture holds no lines, so lineno reads -1 both before and after the close-up.
  EXPECT_EQ(f.trace(), " COMPRESS - forget\n nn=" + std::to_string(c.chosen) +
                           "\n strt compress lineno=-1\n new lineno=-1\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rule, CompressChoice,
    ::testing::Values(
        Choice{"OfEqualNodesTheFirst", 5000, {{1, 1, 100}, {1, 1, 100}, {1, 1, 100}}, 19490,
               kLow},
        Choice{"ANoMoreUsedStrictlyOlderNodeReplacesTheChoice", 5000,
               {{1, 5, 100}, {1, 5, 50}}, 19490, kLow + 1},
        Choice{"AnOlderButMoreUsedNodeDoesNot", 5000, {{1, 3, 100}, {1, 5, 50}}, 19490, kLow},
        Choice{"ALessUsedButNewerNodeDoesNot", 5000, {{1, 5, 100}, {1, 3, 200}}, 19490, kLow},
        Choice{"FreeNodesAreNoCandidates", 5000, {{0, 1, 10}, {1, 1, 20}}, 19490, kLow + 1},
        Choice{"AThousandUsesStillQualify", 5000, {{1, 1000, 10}}, 19490, kLow},
        Choice{"MoreThanAThousandUsesDoNot", 5000, {{1, 1001, 10}, {1, 1, 4000}}, kLow + 1,
               kLow + 1},
        Choice{"UseWithinTheLast1000CyclesDoesNot", 5000, {{1, 1, 4000}, {1, 1, 3999}},
               19490, kLow + 1},
        Choice{"EarlyInTheRunOnlyLastUseBelowOneQualifies", 500, {{1, 1, 1}, {1, 1, 0}},
               19490, kLow + 1},
        Choice{"ANeverUsedNodeIsTheOldest", 500, {{1, 1, 0}, {1, 1, -12000}}, 19490,
               kLow + 1},
        Choice{"NoneQualifiesForgetsTheNodeHandedOutLast", 5000,
               {{1, 1, 4900}, {1, 1, 4950}, {1, 1, 4999}}, kLow + 1, kLow + 1}),
    [](const ::testing::TestParamInfo<Choice>& i) { return std::string(i.param.name); });
// clang-format on

TEST(Compress, TracesEveryLearnedNodeInVerySimpleOutput) {
  StateFixture f(19489);
  tarnix::State& s = f.s();
  s.cyccnt = 5000;
  s.vsimpout = 1;
  // newnode starts at 19490, so the first trace line shows the value before any node is weighed.
  s.newnode = 19490;
  s.inuse.set(19489, 1);
  s.usecnt.set(19489, 2);
  s.lastuse.set(19489, 10);
  s.inuse.set(19490, 1);
  s.usecnt.set(19490, 1);
  s.lastuse.set(19490, 5);
  // Each trace line reads node, inuse, choice so far, usecnt, lastuse. 19489 is printed with
  // choice 19490, and since 2 <= 1000 and 10 < 4000 it becomes the choice. 19490 is printed with
  // choice 19489, and since 1 <= 2 and 5 < 10 it replaces it.
  tarnix::compress(s);
  // Each line shows the choice so far.
  EXPECT_EQ(f.trace(),
            " COMPRESS - forget\n"
            " 19489 1 19490 2 10\n"
            " 19490 1 19489 1 5\n"
            " nn=19490\n"
            " strt compress lineno=-1\n"
            " new lineno=-1\n");
}

TEST(Compress, RemovesEveryLineMentioningTheNodeAndKeepsTheOrderOfTheRest) {
  constexpr int32_t N = 19487;
  StateFixture f(kLow);
  tarnix::State& s = f.s();
  s.cyccnt = 5000;
  s.inuse.set(N, 1);
  s.lastuse.set(N, 10);
  f.set_lines({
      {1, 401, 410, 402, 0},    // 0 kept
      {1, N, 384, 385, 0},      // 1 source
      {2, 402, 218, 403, 250},  // 2 kept
      {2, 403, N, 404, 251},    // 3 relation
      {3, 404, 270, N, 279},    // 4 destination
      {4, 405, 218, 406, N},    // 5 output
      {3, 406, 270, 407, 279},  // 6 kept
      {4, 407, 218, 408, 42},   // 7 kept
      {1, N, N, N, 0},          // 8 all
      {1, 408, 410, 409, 0},    // 9 kept
  });
  s.drelflg[0] = 1;
  s.drelflg[3] = 1;
  s.drelflg[9] = 1;
  s.plline = 7;
  s.pllineno = 9;
  tarnix::compress(s);
  // Five lines kept, so the index of the last one is 4.
  EXPECT_EQ(s.lineno, 4);
  EXPECT_EQ(live_lines(s), (std::vector<Line>{{1, 401, 410, 402, 0},
                                              {2, 402, 218, 403, 250},
                                              {3, 406, 270, 407, 279},
                                              {4, 407, 218, 408, 42},
                                              {1, 408, 410, 409, 0}}));
  // The marks stay with the line numbers, not with the lines; nor do line registers move.
  for (int j = 0; j < 12; ++j)
    EXPECT_EQ(s.drelflg[static_cast<size_t>(j)], j == 0 || j == 3 || j == 9 ? 1 : 0) << j;
  EXPECT_EQ(s.plline, 7);
  EXPECT_EQ(s.pllineno, 9);
  EXPECT_EQ(f.trace(), " COMPRESS - forget\n nn=19487\n strt compress lineno=9\n new lineno=4\n");
}

// When no node qualifies and newnode is outside memlrn..nodelimit, compress stops after tracing
// nn. Nothing is cleared and no line is removed, even though the two lines name each of these
// nodes in some column.
TEST(Compress, NeverForgetsANodeOutsideTheLearnedRange) {
  // No node qualifies, and the node handed out last is none of the learned ones: node 0
  // (nothing handed out yet, and every data line holds 0 in its output), an engram node,
  // or a node above the learned range.
  for (int32_t before : {0, 450, kLow - 1, 19491, 19501}) {
    StateFixture f(kLow);
    tarnix::State& s = f.s();
    s.cyccnt = 5000;
    f.set_lines({{1, 401, 410, 450, 0}, {1, 19491, 0, kLow - 1, 19501}});
    // Marking the node in use lets the test see that compress does not clear it.
    s.inuse.set(before, 1);
    s.inuse.set(kLow, 1);
    s.lastuse.set(kLow, 4999);  // in use, but too recently to qualify
    s.newnode = before;
    tarnix::compress(s);
    EXPECT_EQ(s.newnode, before);
    EXPECT_EQ(s.lineno, 1) << before;
    EXPECT_EQ(live_lines(s).size(), 2u) << before;
    EXPECT_EQ(s.inuse.get(before), 1) << before;
    EXPECT_EQ(f.trace(), " COMPRESS - forget\n nn=" + std::to_string(before) + "\n");
  }
}

TEST(Compress, StopsAtTheLastLineOfTheTable) {
  constexpr int32_t N = 19487;
  StateFixture f(kLow);
  tarnix::State& s = f.s();
  s.cyccnt = 5000;
  s.inuse.set(N, 1);
  s.newnode = N;
  s.set_line(27998, {1, 401, 410, 402, 0});
  s.set_line(27999, {1, N, 410, 402, 0});
  s.lineno = 28005;
  tarnix::compress(s);
  EXPECT_EQ(s.lineno, 27998);
  EXPECT_EQ(s.line(27998), (Line{1, 401, 410, 402, 0}));
}

// ---- learn -------------------------------------------------------------------------------------

constexpr int32_t A = 601, B = 602, R = 611, S = 612, X = 701, Y = 702, Z = 703;

// acn is the idea calling learn (245, 310 or 236) and rel becomes goodrel. ideas lists what learn
// queues next: 311 for each data line of the source with destination X, and 207 for each with
// relation rel.
struct Learn {
  const char* name;
  int32_t acn;
  std::vector<Line> before;
  int32_t rel;
  std::vector<Line> after;
  std::vector<int32_t> ideas;
  int32_t statflg;  // 3 = untouched
  int32_t pl;       // from 8
};

void PrintTo(const Learn& c, std::ostream* os) { *os << c.name; }

class LearnCase : public ::testing::TestWithParam<Learn> {};

// learn scans the data lines of goodgoal. It rewrites the last line whose relation matches, unless
// that line's destination differs and acn is 310 or 236; in that case, or when no relation
// matches, it appends at lineno+1. The cases show that a queued 207 also becomes statflg, while
// 311 leaves statflg at 3.
TEST_P(LearnCase, WritesOrRewritesTheLine) {
  const Learn& c = GetParam();
  StateFixture f;
  f.set_lines(c.before);
  tarnix::State& s = f.s();
  s.acn = c.acn;
  s.statflg = 3;
  s.cyccnt = 250;
  s.goodgoal = A;
  s.goodrel = c.rel;
  s.gooddst = X;
  s.goodout = 279;
  // The stale count shows that learning resets the source's use count to 1 and its last use to
  // cyccnt.
  s.usecnt.set(A, 57);
  tarnix::learn(s);
  EXPECT_EQ(live_lines(s), c.after);
  EXPECT_EQ(f.next_ideas(), c.ideas);
  EXPECT_EQ(s.statflg, c.statflg);
  EXPECT_EQ(s.pl, c.pl);
  EXPECT_EQ(s.usecnt.get(A), 1);
  EXPECT_EQ(s.lastuse.get(A), 250);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, LearnCase,
    ::testing::Values(
        Learn{"AnEmptyTableLearnsLineZero", 245, {}, R, {{1, A, R, X, 0}}, {}, 3, 8},
        Learn{"DatlrnatrReplacesTheValueOfAPair", 245, {{1, A, R, Y, 0}}, R,
              {{1, A, R, X, 0}}, {207}, 207, 8},
        Learn{"DatlrnAddsAFurtherValue", 310, {{1, A, R, Y, 0}}, R,
              {{1, A, R, Y, 0}, {1, A, R, X, 0}}, {207}, 207, 8},
        Learn{"LrnatrsAddsAFurtherValue", 236, {{1, A, R, Y, 0}}, R,
              {{1, A, R, Y, 0}, {1, A, R, X, 0}}, {207}, 207, 8},
        Learn{"AKnownLineRaisesTheLevelAndIsRewritten", 245, {{1, A, R, X, 0}}, R,
              {{1, A, R, X, 0}}, {311, 207}, 207, 9},
        Learn{"AKnownLineIsNotAddedAgain", 310, {{1, A, R, X, 0}}, R, {{1, A, R, X, 0}},
              {311, 207}, 207, 9},
        Learn{"AKnownLineFollowedByAnotherValueIsAddedAgainBy310", 310,
              {{1, A, R, X, 0}, {1, A, R, Y, 0}}, R,
              {{1, A, R, X, 0}, {1, A, R, Y, 0}, {1, A, R, X, 0}}, {311, 207, 207}, 207, 9},
        Learn{"AKnownLineFollowedByAnotherValueRewritesThatValueFor245", 245,
              {{1, A, R, X, 0}, {1, A, R, Y, 0}}, R, {{1, A, R, X, 0}, {1, A, R, X, 0}},
              {311, 207, 207}, 207, 9},
        Learn{"TheLastLineOfThePairTakesTheValue", 245,
              {{1, A, R, Y, 0}, {1, B, R, Y, 0}, {1, A, R, Z, 0}}, R,
              {{1, A, R, Y, 0}, {1, B, R, Y, 0}, {1, A, R, X, 0}}, {207, 207}, 207, 8},
        Learn{"TheSameValueUnderAnotherRelationAdds311", 245, {{1, A, S, X, 0}}, R,
              {{1, A, S, X, 0}, {1, A, R, X, 0}}, {311}, 3, 8},
        Learn{"OtherSourcesAreNotLookedAt", 245, {{1, B, R, X, 0}}, R,
              {{1, B, R, X, 0}, {1, A, R, X, 0}}, {}, 3, 8},
        Learn{"OnlyDataLinesAreLookedAt", 245,
              {{2, A, R, Y, 0}, {4, A, R, X, 0}, {3, A, R, X, 0}}, R,
              {{2, A, R, Y, 0}, {4, A, R, X, 0}, {3, A, R, X, 0}, {1, A, R, X, 0}}, {}, 3, 8},
        Learn{"ASoundLinkIsAType3LineWithItsOutput", 245, {}, 270, {{3, A, 270, X, 279}}, {},
              3, 8},
        Learn{"ASoundLinkIsAppendedEveryTime", 245, {{3, A, 270, X, 279}}, 270,
              {{3, A, 270, X, 279}, {3, A, 270, X, 279}}, {}, 3, 8},
        Learn{"ASoundLinkRewritesADataLineOfTheSoundRelation", 245, {{1, A, 270, Y, 0}}, 270,
              {{3, A, 270, X, 279}}, {207}, 207, 8}),
    [](const ::testing::TestParamInfo<Learn>& i) { return std::string(i.param.name); });
// clang-format on

struct Level {
  // pl and intract are the level and interrupt flag before learn runs. trace is the expected
  // trace, with vsimpout left off.
  const char* name;
  int32_t acn;
  std::vector<Line> before;
  int32_t pl, intract;
  int32_t pl_after;
  const char* trace;
};

void PrintTo(const Level& c, std::ostream* os) { *os << c.name; }

class LearnLevel : public ::testing::TestWithParam<Level> {};

// An exact line raises pl by one unless intract is set, and traces the level either way. Any line
// with the same relation then caps pl at 15, after the trace. An append lifts a level below 1 to
// 1, and a rewrite leaves it as it is.
TEST_P(LearnLevel, RaisesAndLimitsTheLevel) {
  const Level& c = GetParam();
  StateFixture f;
  f.set_lines(c.before);
  tarnix::State& s = f.s();
  s.acn = c.acn;
  s.goodgoal = A;
  s.goodrel = R;
  s.gooddst = X;
  s.pl = c.pl;
  s.intract = c.intract;
  tarnix::learn(s);
  EXPECT_EQ(s.pl, c.pl_after);
  EXPECT_EQ(f.trace(), c.trace);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LearnLevel,
    ::testing::Values(
        Level{"AKnownLineRaisesIt", 245, {{1, A, R, X, 0}}, 8, 0, 9, " pnpl+1 9\n"},
        Level{"TheRaiseIsTracedBeforeTheLimit", 245, {{1, A, R, X, 0}}, 15, 0, 15,
              " pnpl+1 16\n"},
        Level{"NotInsideAnInterruptRoutineButStillTraced", 245, {{1, A, R, X, 0}}, 8, 1, 8,
              " pnpl+1 8\n"},
        Level{"NoLowerLimitOnARaise", 245, {{1, A, R, X, 0}}, -3, 0, -2, " pnpl+1 -2\n"},
        Level{"ASameRelationLineLimitsIt", 245, {{1, A, R, Y, 0}}, 20, 0, 15, ""},
        Level{"ASameRelationLineLimitsItBeforeAnAppend", 310, {{1, A, R, Y, 0}}, 20, 0, 15, ""},
        Level{"AnotherRelationDoesNotLimitIt", 245, {{1, A, S, Y, 0}}, 20, 0, 20, ""},
        Level{"AnAppendLiftsItToOne", 245, {}, -4, 0, 1, ""},
        Level{"AnAppendBy310LiftsItToOne", 310, {{1, A, R, Y, 0}}, 0, 0, 1, ""},
        Level{"ARewriteLeavesALowLevel", 245, {{1, A, R, Y, 0}}, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<Level>& i) { return std::string(i.param.name); });
// clang-format on

TEST(Learn, TracesTheMatchWithoutLineEndSoTheNextLineContinuesIt) {
  // With vsimpout set, " dlearn match " ends without a line break, so the next trace text
  // continues the same line. The learn line shows position, triple, 0 and cyccnt. An empty table
  // appends at position 0.
  struct Case {
    std::vector<Line> before;
    const char* trace;
  };
  const Case cases[] = {
      {{{1, A, R, X, 0}}, " dlearn match  pnpl+1 9\n # learn 0 601 611 701 0 33\n"},
      {{{1, A, R, Y, 0}}, " dlearn match  # learn 0 601 611 701 0 33\n"},
      {{{1, A, R, Y, 0}, {1, A, R, Z, 0}},
       " dlearn match  dlearn match  # learn 1 601 611 701 0 33\n"},
      {{}, " # learn 0 601 611 701 0 33\n"},
  };
  for (const Case& c : cases) {
    StateFixture f;
    f.set_lines(c.before);
    tarnix::State& s = f.s();
    s.acn = 245;
    s.vsimpout = 1;
    s.cyccnt = 33;
    s.goodgoal = A;
    s.goodrel = R;
    s.gooddst = X;
    tarnix::learn(s);
    EXPECT_EQ(f.trace(), c.trace);
  }
}

// Only destination 222 or 247, or relation 386, adds the source's name as the last trace line, and
// only under vsimpout. Relation 222 with destination 386 does not count.
TEST(Learn, NamesTheSourceForTheWatchedValuesInVerySimpleOutput) {
  struct Case {
    int32_t rel, dst, vsimpout;
    bool named;
  };
  for (const Case& c : {Case{R, 222, 1, true}, Case{R, 247, 1, true}, Case{386, X, 1, true},
                        Case{R, X, 1, false}, Case{R, 222, 0, false}, Case{222, 386, 1, false}}) {
    StateFixture f;
    tarnix::State& s = f.s();
    s.acn = 245;
    s.vsimpout = c.vsimpout;
    s.goodgoal = A;
    s.goodrel = c.rel;
    s.gooddst = c.dst;
    tarnix::learn(s);
    const std::string t = f.trace();
    EXPECT_EQ(t.find(" goodgoal=601\n") != std::string::npos, c.named) << c.rel << " " << c.dst;
    if (c.named) {
      EXPECT_EQ(t.substr(t.size() - 14), " goodgoal=601\n");
    }
  }
}

TEST(Learn, AnAppendPastTheTableEndIsDropped) {
  StateFixture f;
  tarnix::State& s = f.s();
  s.set_line(27999, {1, B, R, Y, 0});
  s.lineno = 27999;
  s.acn = 245;
  s.goodgoal = A;
  s.goodrel = R;
  s.gooddst = X;
  tarnix::learn(s);
  EXPECT_EQ(s.lineno, 28000);
  EXPECT_EQ(s.line(27999), (Line{1, B, R, Y, 0}));
  tarnix::learn(s);
  EXPECT_EQ(s.lineno, 28001) << "lineno itself is not held back";
}

TEST(Learn, FindsItsPairUpToTheLastLineOfTheTable) {
  StateFixture f;
  tarnix::State& s = f.s();
  s.set_line(27999, {1, A, R, Y, 0});
  s.lineno = 30000;
  s.acn = 245;
  s.goodgoal = A;
  s.goodrel = R;
  s.gooddst = X;
  tarnix::learn(s);
  EXPECT_EQ(s.lineno, 30000);
  EXPECT_EQ(s.line(27999), (Line{1, A, R, X, 0}));
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kDlmatch}));
}

// Each set idea loads one register from hold. kDatlrn (310) appends X beside Y. kDatlrnatr (245)
// then meets two A R lines and rewrites the last one, so X becomes Z.
TEST(Learn, ThroughTheDataLearningNodes) {
  // 245 and 310 learn the triple loaded last; 310 adds a value that 245 would replace.
  StateFixture f;
  f.set_lines({{1, A, R, Y, 0}});
  tarnix::State& s = f.s();
  s.hold = A;
  f.idea(node::kSetdsrc);
  s.hold = R;
  f.idea(node::kSetdrel);
  s.hold = X;
  f.idea(node::kSetddst);
  f.idea(node::kDatlrn);
  EXPECT_EQ(live_lines(s), (std::vector<Line>{{1, A, R, Y, 0}, {1, A, R, X, 0}}));
  s.hold = Z;
  f.idea(node::kSetddst);
  f.idea(node::kDatlrnatr);
  EXPECT_EQ(live_lines(s), (std::vector<Line>{{1, A, R, Y, 0}, {1, A, R, Z, 0}}));
  // The temporary triple, once loaded last, is the one learned.
  s.hold = B;
  f.idea(node::kSetds);
  s.hold = S;
  f.idea(node::kSettrel);
  s.hold = X;
  f.idea(node::kSettdst);
  f.idea(node::kDatlrn);
  EXPECT_EQ(s.line(2), (Line{1, B, S, X, 0}));
}

}  // namespace
}  // namespace engine_test
