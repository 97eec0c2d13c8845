// Selection of the strongest node: selmax (217) and selrnd (244) with their tie-breaks,
// threshold, limits and the subroutine penalty; the finish with newpnpl and the decrement;
// the result idea; selage (292).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int32_t kSelmax = 217;
constexpr int32_t kSelrnd = 244;
constexpr int32_t kSelage = 292;

// An engine state in temporary mode whose scores are set by hand: no sum pass is pending,
// nodes 0..max are scanned, and the cycle lies far enough on that the level update sees the
// nodes used below as recent.
class Selection : public StateFixture {
 public:
  explicit Selection(int32_t max = 100) {
    s().max = max;
    s().sumreqflg = 0;
    s().sumatrdflg = 1;
    s().cyccnt = 20000;
  }
  // Node n scores `score` (sum and sumw) and was last used in cycle `used`.
  void node(int32_t n, int32_t score, int32_t used = 19000) {
    s().sum[n] = score;
    s().sumw[n] = score;
    s().lastuse[n] = used;
  }
  void name(int32_t n, const char* text) {
    auto& e = s().names[static_cast<size_t>(n)];
    e.fill(' ');
    std::memcpy(e.data(), text, std::strlen(text));
  }
  // Runs one selection idea; returns the node taken (nxthold) or 0 when none was found.
  int32_t select(int32_t acn = kSelmax) {
    const int32_t before = s().idnum1;
    idea(acn);
    EXPECT_EQ(s().idnum1, before + 1);
    return s().locfind == 1 ? s().nxthold : 0;
  }
};

TEST(Selection, OtherIdeasOnlyClearTheSelectionRegisters) {
  Selection f;
  f.s().max1 = 5;
  f.s().max2 = 6;
  f.s().count = 7;
  f.s().itemnum1 = 2;
  f.s().locfind = 1;
  f.idea(253);
  EXPECT_EQ(f.s().max1, -12000);  // cleared here, then taken as scratch by the sound steps
  EXPECT_EQ(f.s().max2, 0);
  EXPECT_EQ(f.s().count, 0);
  EXPECT_EQ(f.s().locfind, 0);
  EXPECT_EQ(f.s().itemnum1, 2);
  EXPECT_EQ(f.trace(), "");
}

// selmax: a higher score wins; among equal scores the later lastuse, then the higher node.
TEST(Selection, SelmaxBreaksTiesByRecencyThenByNodeNumber) {
  struct Case {
    const char* what;
    int32_t use30, use40, score30, score40;
    int32_t winner;
  };
  const std::vector<Case> cases = {
      {"the lower node used later", 19500, 19400, 3, 3, 30},
      {"the higher node used later", 19400, 19500, 3, 3, 40},
      {"equal use: the higher node", 19500, 19500, 3, 3, 40},
      {"a higher score beats recency", 19900, 15000, 3, 4, 40},
      {"a higher score of the lower node", 15000, 19900, 4, 3, 30},
  };
  for (const Case& c : cases) {
    Selection f;
    f.node(30, c.score30, c.use30);
    f.node(40, c.score40, c.use40);
    f.s().sumatrcnt = 3;
    EXPECT_EQ(f.select(), c.winner) << c.what;
    EXPECT_EQ(f.s().ds, c.winner) << c.what;
    EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kFound}) << c.what;
    EXPECT_EQ(f.s().statflg, node::kFound) << c.what;
  }
}

TEST(Selection, ANodeWithoutANameEntryShowsBlanks) {
  Selection f(20100);
  f.node(20050, 2);
  f.s().sumatrcnt = 1;
  EXPECT_EQ(f.select(), 20050);
  EXPECT_NE(f.trace().find("\n 20050                \nmax2="), std::string::npos);
}

TEST(Selection, TheThresholdIsTheAttributeCountAndDropsByOneAfterAFailure) {
  Selection f;
  f.node(30, 2);
  f.s().sumatrcnt = 3;
  EXPECT_EQ(f.select(), 0);
  EXPECT_EQ(f.s().sumatrcnt, 2);
  EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kNotFound});
  EXPECT_EQ(f.s().statflg, node::kNotFound);
  EXPECT_EQ(f.s().nxthold, 0);  // unchanged
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().sumatrcnt, 2);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kNotFound, node::kFound}));
}

TEST(Selection, TheCurrentDataSourceIsNeverTaken) {
  Selection f;
  f.node(30, 2);
  f.node(40, 3);
  f.s().dsrc = 40;
  f.s().sumatrcnt = 2;
  EXPECT_EQ(f.select(), 30);
  f.s().sumatrcnt = 3;
  f.s().dsrc = 30;
  f.node(40, 3);
  f.node(30, 4);
  EXPECT_EQ(f.select(), 40);
}

TEST(Selection, NodesWithoutAPositiveScoreAndNodesAboveMaxAreNeverTaken) {
  Selection f(50);
  f.node(10, 0);
  f.node(20, -10);
  f.node(51, 9);
  f.s().sumatrcnt = -20;
  EXPECT_EQ(f.select(), 0);
  f.node(50, 1);
  EXPECT_EQ(f.select(), 50);  // node max itself is scanned
}

TEST(Selection, AfterANewAttributeOnlyFourSelectionsCanSucceed) {
  Selection f;
  for (int32_t n = 10; n <= 15; ++n) f.node(n, 5);
  f.s().sumatrcnt = 1;
  f.s().selcnt = 0;  // as sumatr leaves it
  std::vector<int32_t> taken;
  for (int i = 0; i < 6; ++i) taken.push_back(f.select());
  // Each winner loses a point, so the next one wins the following selection.
  EXPECT_EQ(taken, (std::vector<int32_t>{15, 14, 13, 12, 0, 0}));
  EXPECT_EQ(f.s().selcnt, 6);
  EXPECT_EQ(f.s().sumatrcnt, -1);
}

TEST(Selection, TheWinnerIsRecalledAndLosesAPoint) {
  Selection f;
  f.node(30, 3, 19990);
  f.s().sumatrcnt = 3;
  f.s().pl = 8;
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().lastuse[30], 20000);
  EXPECT_EQ(f.s().sum[30], 2);
  EXPECT_EQ(f.s().sumw[30], 3);
  EXPECT_EQ(f.s().pl, 8);
  // The winner now scores below the threshold: the next selection finds nothing.
  EXPECT_EQ(f.select(), 0);
}

// The finish decrements the sum of nxthold as newpnpl left it: when the level drops to a
// trigger, that is the interrupt node, not the winner.
TEST(Selection, TheDecrementFollowsNxtholdAsTheLevelUpdateLeftIt) {
  struct Case {
    int32_t pl, pntrig, used;
    int32_t nxthold, pl_after;
  };
  const std::vector<Case> cases = {
      {8, 13, 19990, 30, 8},  // recent: no drop
      {8, 13, 14999, 30, 7},  // more than 5000 cycles back: the level drops
      {8, 13, 15000, 30, 8},  // exactly 5000 back: no drop
      {4, 13, 10, 286, 3},    // down to 3
      {5, 5, 10, 206, 4},     // down to pntrig - 1
      {4, 4, 10, 206, 3},     // both: the trigger wins
  };
  for (const Case& c : cases) {
    Selection f;
    f.node(30, 3, c.used);
    f.s().sumatrcnt = 3;
    f.s().pl = c.pl;
    f.s().pntrig = c.pntrig;
    f.s().execflg = 1;
    f.idea(kSelmax);
    EXPECT_EQ(f.s().nxthold, c.nxthold) << c.pl << " " << c.used;
    EXPECT_EQ(f.s().pl, c.pl_after) << c.pl << " " << c.used;
    EXPECT_EQ(f.s().ds, 30);
    EXPECT_EQ(f.s().lastuse[30], 20000);
    if (c.nxthold == 30) {
      EXPECT_EQ(f.s().sum[30], 2);
    } else {
      EXPECT_EQ(f.s().sum[30], 3);
      EXPECT_EQ(f.s().sum[c.nxthold], -1);
      EXPECT_EQ(f.s().execflg, 0);
    }
    const std::string t = f.trace();
    EXPECT_NE(t.find(" locfind1 srvc 1 0 \n"), std::string::npos);
    EXPECT_NE(t.find(" decrement sum " + std::to_string(c.nxthold) + "\n"), std::string::npos);
  }
}

TEST(Selection, InsideAnInterruptRoutineTheWinnerIsNeitherRecalledNorDecremented) {
  Selection f;
  f.node(30, 3, 100);
  f.s().sumatrcnt = 3;
  f.s().intract = 1;
  f.s().pl = 8;
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().sum[30], 3);
  EXPECT_EQ(f.s().lastuse[30], 100);
  EXPECT_EQ(f.s().pl, 8);
  const std::string t = f.trace();
  EXPECT_NE(t.find(" locfind1 srvc 1 1 \n"), std::string::npos);
  EXPECT_EQ(t.find("decrement"), std::string::npos);
  EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kFound});
}

TEST(Selection, TracesEveryPassAndEveryAcceptedNode) {
  Selection f(60);
  f.name(30, "thirty");
  f.name(40, "forty-long-name-cut");
  f.node(30, 2, 19500);
  f.node(40, 3, 19400);
  f.node(50, 3, 19300);
  f.s().sumatrcnt = 2;
  f.s().dsrc = 50;
  f.s().vsimpout = 1;
  f.s().selcnt = 1;
  EXPECT_EQ(f.select(), 40);
  EXPECT_EQ(f.trace(),
            " match ddstaccflg and tempoflg 17882 0 max 60\n"
            " 8523 0 50 0 2 \n"
            " here at max selmax 1 2 1 \n"
            " sum 18326 0\n"
            " lastuse 19500 -12000\n"
            " # ** selmax 30 curmax= 2 0 19500 0 2\n"
            " 30 thirty         \n"
            "max2=19500 \n"
            " locfind 1\n"
            " lastuse 19400 -12000\n"
            " # ** selmax 40 curmax= 3 2 19400 0 2\n"
            " 40 forty-long-nam \n"
            "max2=19400 \n"
            " locfind 1\n"
            " locfind1 srvc 1 0 \n"
            " newpnpl 40 9 19400 20000 0\n"
            " decrement sum 40\n");
}

TEST(Selection, UnderAWalkTheWeightedScoreCountsAndTheThresholdIsZero) {
  Selection f;
  f.node(30, 1);
  f.s().sumw[30] = 9;
  f.node(40, 5);
  f.s().sumw[40] = 5;
  f.s().ddstaccflg = 1;
  f.s().tempoflg = 0;
  f.s().sumatrcnt = 7;
  f.s().selcnt = 2;
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().sumatrcnt, 0);
  EXPECT_EQ(f.s().selcnt, 2);                             // passes under a walk are not counted
  EXPECT_EQ(f.trace().rfind(" 8523 0 1 0 2 \n", 0), 0u);  // no header: ddstaccflg 1, tempoflg 0
  // The decrement falls on sum, which is not the score in use.
  EXPECT_EQ(f.s().sum[30], 0);
  EXPECT_EQ(f.s().sumw[30], 9);
  // A failed search under the walk leaves the threshold at -1.
  f.s().sumw[30] = 0;
  f.s().sumw[40] = 0;
  EXPECT_EQ(f.select(), 0);
  EXPECT_EQ(f.s().sumatrcnt, -1);
}

TEST(Selection, InCurrentModeTheCurrentSumsCount) {
  Selection f;
  f.s().sumatrdflg = 0;
  f.node(30, 0);
  f.node(40, 9);
  f.s().cursum[30] = 2;
  f.s().sumatrcnt = 2;
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().cursum[30], 2);
  EXPECT_EQ(f.s().sum[30], -1);  // the decrement falls on sum in either mode
}

// With setsubr every node used within the last 5000 cycles that has a positive score first
// loses a point, in the array; the recency bound is off, so the highest node of the best
// score wins.
TEST(Selection, TheSubroutinePenaltyWeakensRecentNodesAndDropsTheRecencyBound) {
  struct Case {
    const char* what;
    int32_t threshold;
    int32_t score50;  // node 50, last used long ago; 0 = no score
    int32_t winner;
  };
  const std::vector<Case> cases = {
      {"both recent nodes drop to 2: the higher wins", 2, 0, 40},
      {"both fall below the threshold: nothing", 3, 0, 0},
      {"an old node keeps its 3 and wins", 3, 3, 50},
  };
  for (const Case& c : cases) {
    Selection f;
    f.node(30, 3, 19900);
    f.node(40, 3, 19000);
    if (c.score50 > 0) f.node(50, c.score50, 100);
    f.s().sumatrcnt = c.threshold;
    f.idea(node::kSetsubr);
    f.trace();
    EXPECT_EQ(f.select(), c.winner) << c.what;
    EXPECT_EQ(f.s().subrflg, 0) << c.what;
    EXPECT_EQ(f.s().sum[30], 2) << c.what;
    const std::string t = f.trace();
    EXPECT_NE(t.find(" min 1 30 3 19900\n"), std::string::npos) << c.what;
    EXPECT_NE(t.find(" min 1 40 3 19000\n"), std::string::npos) << c.what;
    EXPECT_EQ(t.find(" min 1 50"), std::string::npos) << c.what;
  }
}

TEST(Selection, ThePenaltySparesANodeUsedExactlyFiveThousandCyclesBack) {
  Selection f;
  f.node(30, 2, 15000);
  f.node(40, 2, 15001);
  f.s().sumatrcnt = 2;
  f.idea(node::kSetsubr);
  EXPECT_EQ(f.select(), 30);
  EXPECT_EQ(f.s().sum[40], 1);
}

TEST(Selection, InCurrentModeThePenaltyFallsOnTheCurrentSums) {
  Selection f;
  f.s().sumatrdflg = 0;
  f.node(30, 0, 19900);
  f.s().cursum[30] = 2;
  f.s().sumatrcnt = 2;
  f.idea(node::kSetsubr);
  EXPECT_EQ(f.select(), 0);
  EXPECT_EQ(f.s().cursum[30], 1);
  EXPECT_EQ(f.s().sum[30], 0);
}

// A node that scores above the best so far clears count and the recency bound even when it
// is then rejected.
TEST(Selection, ARejectedHigherScoreStillRestartsTheTieBreak) {
  Selection f;
  f.node(30, 3, 19900);
  f.node(40, 5, 100);  // dsrc: rejected
  f.node(50, 3, 19000);
  f.s().dsrc = 40;
  f.s().sumatrcnt = 3;
  // Without node 40, node 30's later use would keep node 50 out.
  EXPECT_EQ(f.select(), 50);
}

// selrnd counts the nodes of the best score in a first pass, takes itemnum1 =
// cycrnd * count / 100 + 1, and takes the itemnum1-th of them in a second pass.
TEST(Selection, SelrndTakesTheNodeThatCycrndPoints) {
  struct Case {
    int32_t cycrnd;
    int32_t itemnum1, winner;
  };
  const std::vector<Case> cases = {{50, 2, 20}, {99, 3, 30}, {33, 1, 10}, {34, 2, 20}, {1, 1, 10}};
  for (const Case& c : cases) {
    Selection f;
    f.node(5, 1);  // a lower score before the group: counted, then the count restarts
    f.node(10, 2, 100);
    f.node(20, 2, 19000);
    f.node(30, 2, 5000);
    f.s().sumatrcnt = 1;
    f.s().cycrnd = c.cycrnd;
    f.s().vsimpout = 1;
    EXPECT_EQ(f.select(kSelrnd), c.winner) << c.cycrnd;
    EXPECT_EQ(f.s().itemnum1, c.itemnum1) << c.cycrnd;
    EXPECT_EQ(f.s().ds, c.winner) << c.cycrnd;
    EXPECT_EQ(f.s().selcnt, 2) << c.cycrnd;  // two passes
    EXPECT_EQ(f.s().sum[c.winner], 1) << c.cycrnd;
    const std::string t = f.trace();
    EXPECT_NE(t.find(" cycrnd=" + std::to_string(c.cycrnd) +
                     " count=3 itemnum1= " + std::to_string(c.itemnum1) + "\n"),
              std::string::npos)
        << t;
  }
}

TEST(Selection, SelrndWithNothingAcceptedChoosesOneAndFails) {
  Selection f;
  f.s().sumatrcnt = 1;
  f.s().cycrnd = 99;
  f.s().vsimpout = 1;
  EXPECT_EQ(f.select(kSelrnd), 0);
  EXPECT_EQ(f.s().itemnum1, 1);
  EXPECT_NE(f.trace().find(" cycrnd=99 count=0 itemnum1= 1\n"), std::string::npos);
  EXPECT_EQ(f.s().sumatrcnt, 0);
  EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kNotFound});
}

// The first pass compares with the itemnum1 of the previous selrnd and may already set
// nxthold and ds; the second pass decides only where its count reaches the new itemnum1.
TEST(Selection, SelrndsFirstPassUsesThePreviousItemnum) {
  Selection f;
  f.node(10, 2);
  f.s().sumatrcnt = 1;
  f.s().itemnum1 = 1;
  f.s().cycrnd = 10;
  f.s().intract = 1;
  EXPECT_EQ(f.select(kSelrnd), 10);
  EXPECT_EQ(f.s().itemnum1, 1);
  // The penalty applies in both passes, so the second can see another group: the recent
  // node 10 ties with node 20 in the first pass and drops out in the second.
  Selection g;
  g.node(10, 2, 19900);
  g.node(20, 1, 100);
  g.s().sumatrcnt = 1;
  g.s().itemnum1 = 1;
  g.s().cycrnd = 10;
  g.idea(node::kSetsubr);
  EXPECT_EQ(g.select(kSelrnd), 20);
  EXPECT_EQ(g.s().sum[10], 0);  // 2, then 1 after the first pass, 0 after the second
  // A node taken in the first pass and rejected in the second stays in nxthold and ds,
  // though the selection reports 205.

  Selection h;
  h.node(10, 2, 19900);
  h.s().sumatrcnt = 1;
  h.s().itemnum1 = 1;
  h.s().cycrnd = 10;
  h.idea(node::kSetsubr);
  h.idea(kSelrnd);
  EXPECT_EQ(h.s().locfind, 0);   // the second pass found nothing
  EXPECT_EQ(h.s().nxthold, 10);  // yet the first pass had set it
  EXPECT_EQ(h.s().ds, 10);
  EXPECT_EQ(h.next_ideas(), std::vector<int32_t>{node::kNotFound});
}

TEST(Selection, SelageTellsWhetherTheLastAcceptedNodeWasOld) {
  struct Case {
    int32_t used;
    int32_t result;
  };
  // cyccnt 20000: more than 10000 cycles back is old.
  for (const Case& c : std::vector<Case>{{9999, 205}, {10000, 204}, {19000, 204}}) {
    Selection f;
    f.node(30, 1, c.used);
    f.s().sumatrcnt = 1;
    f.select();
    f.s().statflg = 0;
    f.idea(kSelage);
    EXPECT_EQ(f.s().statflg, c.result) << c.used;
    EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kFound}) << "selage appends nothing";
  }
}

TEST(Selection, SelageDescribesTheLastNodeAcceptedNotTheOneTaken) {
  Selection f;
  f.node(10, 2, 19000);
  f.node(20, 2, 100);
  f.s().sumatrcnt = 1;
  f.s().cycrnd = 1;  // itemnum1 1: node 10 is taken, node 20 is accepted after it
  f.select(kSelrnd);
  EXPECT_EQ(f.s().nxthold, 10);
  f.idea(kSelage);
  EXPECT_EQ(f.s().statflg, node::kNotFound);
}

}  // namespace
}  // namespace engine_test
