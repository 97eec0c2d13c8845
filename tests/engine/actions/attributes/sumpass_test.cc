// The sum pass of node 217: every line that carries an entered attribute credits its source;
// a node that lacks the first attribute starts the second at -10; under ddstaccflg only nodes
// whose counted attribute lines were all matched keep their score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int32_t kRel = 60;  // the relation of the attribute lines below

class Scores : public StateFixture {
 public:
  // Enters (rel, dst) in temporary mode, as settrel, settdst and sumatr do.
  void enter(int32_t rel, int32_t dst) {
    s().tmprel = rel;
    s().tmpdst = dst;
    s().atrdflg = 1;
    idea(216);
  }
  // Runs the sum pass alone (chain step 81) and returns its trace.
  std::string pass() {
    trace();
    tarnix::sumpass(s());
    return trace();
  }
  int32_t sum(int n) { return s().sum[n]; }
  int32_t sumw(int n) { return s().sumw[n]; }
};

// Data lines from each source to the given destinations under kRel.
std::vector<Line> carrying(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& nodes) {
  std::vector<Line> lines;
  for (const auto& [src, dsts] : nodes) {
    for (int32_t d : dsts) lines.push_back({1, src, kRel, d, 0});
  }
  return lines;
}

TEST(SumPass, WithNoAttributesItOnlyClearsScoresAndRestoresTheThreshold) {
  Scores f;
  f.s().sum[5] = 3;
  f.s().sumw[5] = 4;
  f.s().sum[6] = -10;
  f.s().sumw[6] = -10;
  f.s().sum[19999] = 7;
  f.s().sum[20000] = 7;
  f.s().sumw[20000] = 8;
  f.s().cursum[5] = 2;
  f.s().savsumatrcnt = 3;
  f.s().sumatrcnt = 1;
  f.s().sumreqflg = 1;
  EXPECT_EQ(f.pass(), " sumatrcnt selmax 3\n");
  EXPECT_EQ(f.sum(5), 0);
  EXPECT_EQ(f.sumw(5), 0);
  EXPECT_EQ(f.sum(6), -10);  // blocked stays blocked
  EXPECT_EQ(f.sumw(6), -10);
  EXPECT_EQ(f.sum(19999), 0);
  EXPECT_EQ(f.sum(20000), 7);  // above the scored nodes
  EXPECT_EQ(f.sumw(20000), 8);
  EXPECT_EQ(f.s().cursum[5], 2);
  EXPECT_EQ(f.s().sumatrcnt, 3);
  EXPECT_EQ(f.s().sumreqflg, 0);
}

TEST(SumPass, ANodeLackingTheFirstAttributeStartsTheSecondAtMinusTen) {
  struct Case {
    int32_t node;
    int32_t sum, sumw;
  };
  // Attributes 71, 72, 73 get the weights 5, 4, 3.
  const std::vector<Case> cases = {
      {10, 3, 12},     // all three
      {11, 0, 0},      // the second only: -10 + 1 is raised to 0
      {12, 1, 5},      // the first only
      {13, -10, -10},  // none: penalised
      {14, 1, 3},      // the second and third: -10, then 0, then 1
      {15, 2, 8},      // the first and third
  };
  Scores f;
  f.set_lines(
      carrying({{10, {71, 72, 73}}, {11, {72}}, {12, {71}}, {14, {72, 73}}, {15, {71, 73}}}));
  f.enter(kRel, 71);
  f.enter(kRel, 72);
  f.enter(kRel, 73);
  f.pass();
  for (const Case& c : cases) {
    EXPECT_EQ(f.sum(c.node), c.sum) << c.node;
    EXPECT_EQ(f.sumw(c.node), c.sumw) << c.node;
  }
  EXPECT_EQ(f.sum(0), -10);
  EXPECT_EQ(f.sum(19998), -10);
  EXPECT_EQ(f.sum(19999), 0);  // cleared, never penalised
  EXPECT_EQ(f.s().sumatrcnt, 3);
  // The pass leaves the last attribute in the temporary registers.
  EXPECT_EQ(f.s().tmprel, kRel);
  EXPECT_EQ(f.s().tmpdst, 73);
}

TEST(SumPass, TracesEachAttributeAndEachHitWhileSimpleOutputIsOn) {
  Scores f;
  f.set_lines({{1, 10, kRel, 71, 0}, {2, 11, kRel, 72, 0}, {1, 10, kRel, 72, 0}});
  f.enter(kRel, 71);
  f.enter(kRel, 72);
  f.s().cyccnt = 100;
  f.s().lastuse[10] = 90;
  f.s().sum[13568] = -10;  // blocked before the pass: shown by the penalty's trace line
  EXPECT_EQ(f.pass(),
            " sumatrcnt selmax 2\n"
            " new selmax atrpntr atrr atrd atrw 1 60 71 5 1 2\n"
            " ## sumatr hit b +1 60 71 10 1 5 90\n"
            " sum k=2 neg10 13568 -10\n"
            " new selmax atrpntr atrr atrd atrw 2 60 72 4 1 2\n"
            " ## sumatr hit b +1 60 72 11 0 0 -12000\n"
            " ## sumatr hit b +1 60 72 10 2 9 90\n");
  f.s().simpmin = 100;  // the hit lines need cyccnt above simpmin
  EXPECT_EQ(f.pass().find("##"), std::string::npos);
}

TEST(SumPass, DuringAWalkNoNodeIsPenalised) {
  Scores f;
  f.set_lines(carrying({{11, {72}}}));
  f.enter(kRel, 71);
  f.enter(kRel, 72);
  f.s().tempoact = 1;
  EXPECT_EQ(f.pass().find("neg10"), std::string::npos);
  EXPECT_EQ(f.sum(11), 1);
  EXPECT_EQ(f.sumw(11), 4);
  EXPECT_EQ(f.sum(13), 0);
}

// A relation or destination of 0 in an attribute matches anything; every live line counts,
// whatever its type, line 0 included.
TEST(SumPass, ZeroInAnAttributeMatchesAnyRelationOrDestination) {
  struct Case {
    int32_t rel, dst;
    std::vector<int32_t> sums;  // of nodes 10, 11, 12, 13
  };
  const std::vector<Line> lines = {
      {1, 10, 60, 71, 0},  // line 0
      {2, 11, 61, 71, 0},
      {3, 12, 60, 72, 0},
      {4, 13, 62, 73, 0},
  };
  const std::vector<Case> cases = {
      {60, 71, {1, 0, 0, 0}},
      {0, 71, {1, 1, 0, 0}},
      {60, 0, {1, 0, 1, 0}},
      {0, 0, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Scores f;
    f.set_lines(lines);
    f.enter(c.rel, c.dst);
    f.pass();
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(f.sum(10 + n), c.sums[static_cast<size_t>(n)])
          << "attribute (" << c.rel << ", " << c.dst << "), node " << 10 + n;
    }
  }
}

// A learned line may come from any node number (a held character, say); a source outside the
// node table is credited nowhere and nothing is written outside it.
TEST(SumPass, ALineFromANodeOutsideTheTableCreditsNothing) {
  Scores f;
  f.set_lines({{1, -61, kRel, 71, 0}, {1, 28000, kRel, 71, 0}, {1, 10, kRel, 71, 0}});
  f.enter(kRel, 71);
  f.s().ddstaccflg = 1;
  f.s().max = 30000;  // as if the engram reached that far: the filter stops at the table's end
  f.pass();
  EXPECT_EQ(f.sum(10), 1);
  EXPECT_EQ(f.s().total_atrs[10], 1);
}

TEST(SumPass, EachCarryingLineCreditsItsSourceAndRelationFourTwentyTwoWeighsOneMore) {
  Scores f;
  f.set_lines({{1, 10, kRel, 71, 0}, {1, 10, kRel, 71, 0}, {1, 11, 422, 71, 0}});
  f.s().weightrel = -1;  // so that relation 0 counts as a new one: weight 5
  f.enter(0, 71);
  f.pass();
  EXPECT_EQ(f.sum(10), 2);
  EXPECT_EQ(f.sumw(10), 10);
  EXPECT_EQ(f.sum(11), 1);
  EXPECT_EQ(f.sumw(11), 6);
}

TEST(SumPass, ABlockedNodeRegainsAPositiveScoreOnlyFromItsThirdHit) {
  struct Case {
    int attributes;
    int32_t sum, sumw;
  };
  // Weights 5, 4, 3: -10 + 1 is raised to 0, the penalty sets it back to -10, and so on.
  for (const Case& c : std::vector<Case>{{1, 0, 0}, {2, 0, 0}, {3, 1, 3}}) {
    Scores f;
    f.set_lines(carrying({{10, {71, 72, 73}}}));
    f.s().nxthold = 10;
    f.idea(node::kBlocksum);
    for (int k = 0; k < c.attributes; ++k) f.enter(kRel, 71 + k);
    f.pass();
    EXPECT_EQ(f.sum(10), c.sum) << c.attributes << " attributes";
    EXPECT_EQ(f.sumw(10), c.sumw) << c.attributes << " attributes";
  }
}

TEST(SumPass, NodesAboveTheScoredRangeKeepTheirValuesAndAreNeitherClearedNorPenalised) {
  Scores f;
  f.set_lines(carrying({{20100, {71}}}));
  f.s().sum[20200] = -10;
  f.s().sumw[20200] = -10;
  f.s().sum[20300] = 0;
  f.enter(kRel, 71);
  f.enter(kRel, 72);
  f.pass();
  EXPECT_EQ(f.sum(20100), 1);
  f.pass();  // not cleared: the hits add up from pass to pass
  EXPECT_EQ(f.sum(20100), 2);
  EXPECT_EQ(f.sumw(20100), 10);
  EXPECT_EQ(f.sum(20200), -10);
  EXPECT_EQ(f.sum(20300), 0);
}

// In current mode the pass counts the current pair (curdrel, curddst) into cursum, once per
// attribute entry, adding to what earlier passes counted.
TEST(SumPass, CurrentModeCountsTheCurrentPairOncePerEntry) {
  Scores f;
  f.set_lines({{1, 10, kRel, 71, 0}, {1, 11, kRel, 72, 0}});
  f.s().tmprel = 90;
  f.s().tmpdst = 91;
  f.s().atrdflg = 0;
  f.idea(node::kSumatr);
  f.s().tmpdst = 92;
  f.idea(node::kSumatr);
  f.s().curdrel = kRel;
  f.s().curddst = 71;
  f.s().vsimpout = 1;
  EXPECT_EQ(f.pass(),
            " sumatrcnt selmax 2\n"
            " new selmax atrpntr atrr atrd atrw 1 90 91 5 0 2\n"
            " # sumatr hit a +1 60 71 10 1\n"
            " sum k=2 neg10 13568 0\n"
            " new selmax atrpntr atrr atrd atrw 2 90 92 4 0 2\n"
            " # sumatr hit a +1 60 71 10 2\n");
  EXPECT_EQ(f.s().cursum[10], 2);
  EXPECT_EQ(f.s().cursum[11], 0);
  // The penalty still turns the zero sums into -10.
  EXPECT_EQ(f.sum(10), -10);
  EXPECT_EQ(f.s().tmpdst, 92);
  f.pass();
  EXPECT_EQ(f.s().cursum[10], 4);
}

// Under ddstaccflg a node keeps its score only when every counted attribute line it has was
// a hit: lines whose relation is one of the uncounted ones do not count, a line of relation
// 1500 makes the node fail.
TEST(SumPass, TheExactMatchFilterKeepsOnlyNodesWhoseLinesAllMatched) {
  struct Case {
    int32_t node;
    const char* what;
    int32_t sum, sumw;
  };
  const std::vector<Case> cases = {
      {20, "three counted lines, two hits", 0, 0},
      {21, "a line of relation 1500", 0, 0},
      {22, "two counted lines, two hits", 2, 9},
      {23, "and a line of uncounted relation 218", 2, 9},
      {24, "no lines, penalised to -10", 0, -10},
  };
  Scores f;
  std::vector<Line> lines =
      carrying({{20, {71, 72, 79}}, {21, {71, 72}}, {22, {71, 72}}, {23, {71, 72}}});
  lines.push_back({1, 21, 1500, 79, 0});
  lines.push_back({2, 23, 218, 79, 0});
  f.set_lines(lines);
  f.enter(kRel, 71);
  f.enter(kRel, 72);
  f.s().ddstaccflg = 1;
  const std::string t = f.pass();
  for (const Case& c : cases) {
    EXPECT_EQ(f.sum(c.node), c.sum) << c.what;
    EXPECT_EQ(f.sumw(c.node), c.sumw) << c.what;
  }
  EXPECT_EQ(f.s().total_atrs[20], 3);
  EXPECT_EQ(f.s().total_atrs[21], 1000);
  EXPECT_EQ(f.s().total_atrs[23], 2);
  const std::string last = " node xx 17882 sum=-10 0\n";
  ASSERT_GE(t.size(), last.size());
  EXPECT_EQ(t.substr(t.size() - last.size()), last);
}

TEST(SumPass, ThirtyFourRelationsAreNotCountedAsAttributeLines) {
  const std::vector<int32_t> uncounted = {218,  229,  384,  428,  544,  564,  567,  569,  570,
                                          589,  687,  1614, 1620, 1626, 1627, 1628, 1629, 1630,
                                          1631, 1632, 1634, 1635, 1636, 1637, 1638, 1639, 1641,
                                          1642, 1643, 1644, 1645, 1646, 1647, 1766};
  ASSERT_EQ(uncounted.size(), 34u);
  const std::vector<int32_t> counted = {217,  219,  230,  383,  385,  427,  429,  1613,
                                        1615, 1625, 1633, 1640, 1648, 1765, 1767, 1500};
  auto kept = [](int32_t rel) {
    Scores f;
    f.set_lines({{1, 30, kRel, 71, 0}, {1, 30, rel, 79, 0}, {1, 1800, kRel, 79, 0}});
    f.enter(kRel, 71);
    f.s().ddstaccflg = 1;
    f.pass();
    return f.sum(30) == 1;
  };
  for (int32_t r : uncounted) EXPECT_TRUE(kept(r)) << "relation " << r;
  for (int32_t r : counted) EXPECT_FALSE(kept(r)) << "relation " << r;
}

// Settled: the filter runs whenever ddstaccflg is 1, also without attributes.
TEST(SumPass, TheFilterRunsEvenWithoutAttributes) {
  Scores f;
  f.set_lines(carrying({{20, {71}}}));
  f.s().sum[20] = -10;
  f.s().sumw[20] = -10;
  f.s().sum[21] = -10;
  f.s().sumw[21] = -10;
  f.s().savsumatrcnt = 0;
  f.s().ddstaccflg = 1;
  EXPECT_EQ(f.pass(), " sumatrcnt selmax 0\n node xx 17882 sum=0 0\n");
  EXPECT_EQ(f.sum(20), 0);     // -10 below a count of 1: zeroed
  EXPECT_EQ(f.sumw(20), 0);    // and the 0 that now stands is still below it
  EXPECT_EQ(f.sum(21), 0);     // -10 below a count of 0: zeroed
  EXPECT_EQ(f.sumw(21), -10);  // but 0 is not below 0
}

// Settled: total_atrs is zeroed for nodes below max only; from max up it keeps growing from
// pass to pass, and node max is never filtered.
TEST(SumPass, CountsFromNodeMaxUpKeepGrowingAndNodeMaxIsNotFiltered) {
  Scores f;
  f.set_lines(carrying({{900, {71, 72}}, {30, {71, 72}}}));
  ASSERT_EQ(f.s().max, 900);
  f.enter(kRel, 71);
  f.s().ddstaccflg = 1;
  f.pass();
  EXPECT_EQ(f.s().total_atrs[900], 2);
  EXPECT_EQ(f.s().total_atrs[30], 2);
  EXPECT_EQ(f.sum(900), 1);  // one hit of two lines, yet kept
  EXPECT_EQ(f.sum(30), 0);
  f.pass();
  EXPECT_EQ(f.s().total_atrs[900], 4);
  EXPECT_EQ(f.s().total_atrs[30], 2);
}

TEST(SumPass, TheProbeOfNode18729TracesItsCount) {
  Scores f;
  f.set_lines({{1, 18729, kRel, 71, 0},
               {1, 18729, 1500, 72, 0},
               {1, 18729, kRel, 73, 0},
               {1, 18800, kRel, 71, 0}});
  f.s().ddstaccflg = 1;
  f.s().savsumatrcnt = 0;
  EXPECT_EQ(f.pass(),
            " sumatrcnt selmax 0\n total_atrs[18729]=0 3\n xyx total_atrs[18729]=1\n"
            " xyx total_atrs[18729]=2\n xyx total_atrs[18729]=1001\n node xx 17882 sum=0 0\n");
}

TEST(SumPass, RunsForSelmaxOnlyWhileTheAttributeListHasChanged) {
  Scores f;
  f.set_lines(carrying({{10, {71}}}));
  f.s().intract = 1;  // the selection then leaves the scores alone
  f.enter(kRel, 71);
  f.trace();
  f.idea(node::kSelmax);
  EXPECT_EQ(f.trace().rfind(" sumatrcnt selmax 1\n", 0), 0u);
  EXPECT_EQ(f.sum(10), 1);
  f.s().sum[10] = 5;
  f.idea(node::kSelmax);
  EXPECT_EQ(f.trace().find("sumatrcnt selmax"), std::string::npos);
  EXPECT_EQ(f.sum(10), 5);
  f.idea(node::kSelrnd);  // selrnd never runs the pass
  EXPECT_EQ(f.trace().find("sumatrcnt selmax"), std::string::npos);
}

}  // namespace
}  // namespace engine_test
