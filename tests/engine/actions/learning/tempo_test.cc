// Attribute-list stepping: entmpo (273) walks one of the three short lists one entry per
// idea, clrtempo (230) ends the walk, a time-out ends it by itself; and the fit test fitsrc
// (238).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int32_t kFitsrc = 238;
constexpr int32_t kEntmpo = 273;
constexpr int32_t kClrtempo = 230;

TEST(Fitsrc, AskWhetherTheHeldNodeIsStoredUnderTheLastLoadedSourceAndRelation) {
  struct Case {
    const char* what;
    int32_t dflg;
    std::vector<Line> lines;
    int fits;
  };
  // Current triple (10, 20), temporary triple (11, 21), hold 30.
  const std::vector<Case> cases = {
      {"only line 0 fits: not examined", 0, {{1, 10, 20, 30, 0}}, 0},
      {"a fitting line of any type", 0, {{1, 0, 0, 0, 0}, {2, 10, 20, 30, 7}}, 1},
      {"two fitting lines", 0, {{1, 0, 0, 0, 0}, {1, 10, 20, 30, 0}, {4, 10, 20, 30, 0}}, 2},
      {"another destination", 0, {{1, 0, 0, 0, 0}, {1, 10, 20, 31, 0}}, 0},
      {"the temporary triple does not count after a current load",
       0,
       {{1, 0, 0, 0, 0}, {1, 11, 21, 30, 0}},
       0},
      {"the temporary triple after a temporary load", 1, {{1, 0, 0, 0, 0}, {1, 11, 21, 30, 0}}, 1},
      {"the current triple does not count after a temporary load",
       1,
       {{1, 0, 0, 0, 0}, {1, 10, 20, 30, 0}},
       0},
  };
  for (const Case& c : cases) {
    StateFixture f;
    f.set_lines(c.lines);
    f.s().dsrc = 10;
    f.s().curdrel = 20;
    f.s().ds = 11;
    f.s().tmprel = 21;
    f.s().tmpdst = 22;
    f.s().dflg = c.dflg;
    f.s().hold = 30;
    f.s().nxthold = 55;
    f.idea(kFitsrc);
    const std::string d = std::to_string(c.dflg);
    std::string expected = " dflg=" + d + " tmpsrc=11 tmprel=21 tmpdst=22\n dflg=" + d +
                           " curdsrc=10 curdrel=20 hold=30\n";
    for (int i = 0; i < c.fits; ++i) expected += " dflg " + d + " here at fitsrc fit\n";
    EXPECT_EQ(f.trace(), expected) << c.what;
    EXPECT_EQ(f.s().nxthold, c.fits > 0 ? 55 : 239) << c.what;
    EXPECT_TRUE(f.next_ideas().empty()) << c.what;
  }
}

TEST(Fitsrc, EachRunStartsWithoutAFit) {
  StateFixture f;
  f.set_lines({{1, 0, 0, 0, 0}, {1, 10, 20, 30, 0}});
  f.s().dsrc = 10;
  f.s().curdrel = 20;
  f.s().hold = 30;
  f.idea(kFitsrc);
  EXPECT_EQ(f.s().nxthold, 0);
  f.s().hold = 31;
  f.idea(kFitsrc);
  EXPECT_EQ(f.s().nxthold, node::kNoFit);
}

// One state with a short list of two entries in each of the three lists. The line search
// that node 273 also runs finds the data line below, so it appends 204 and leaves statflg
// 204 before the walk appends its own result.
class Walk : public StateFixture {
 public:
  Walk() {
    set_lines({{1, 1, 77, 1, 0}});
    s().lastuse[77] = 0;  // recent: the search does not lower the level
    s().atrpntr_cur = 2;
    s().atrr_cur = {0, 40, 50};
    s().atrd_cur = {0, 41, 51};
    s().atrpntr_cur1 = 2;
    s().atrr_cur1 = {0, 60, 70};
    s().atrd_cur1 = {0, 61, 71};
    s().atrpntr_tmp = 2;
    s().atrr_tmp = {0, 80, 90};
    s().atrd_tmp = {0, 81, 91};
    s().atrw_tmp = {0, 5, 4};
  }
  // One entmpo; returns its trace and the idea it appended after the search's 204.
  std::string step(int32_t& result) {
    const size_t before = next_ideas().size();
    idea(kEntmpo);
    const std::vector<int32_t> ideas = next_ideas();
    EXPECT_EQ(ideas.size(), before + 2);
    EXPECT_EQ(ideas[before], 204);  // the search
    result = ideas.back();
    return trace();
  }
};

TEST(Entmpo, WalksTheFirstCurrentListAndStaysOnItsLastEntry) {
  Walk f;
  int32_t r = 0;
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 0 0 2 \n"
            " entmpo atrpntr_cur 2 atr_cur_pntr 1 40 41\n find\n");
  EXPECT_EQ(r, 204);
  EXPECT_EQ(f.s().statflg, node::kFound);
  EXPECT_EQ(f.s().ddstaccflg, 1);
  EXPECT_EQ(f.s().tempoflg, 1);
  EXPECT_EQ(f.s().tempoact, 1);
  EXPECT_EQ(f.s().tempocnt, 1);
  EXPECT_EQ(f.s().weight, 6);
  EXPECT_EQ(f.s().locfind, 1);
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 0 1 2 \n"
            " entmpo atrpntr_cur 2 atr_cur_pntr 2 50 51\n find\n");
  EXPECT_EQ(r, 204);
  // Past the end: the pointer stays on entry 2 and the walk reports 205.
  f.s().statflg = 999;
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 0 2 2 \n"
            " entmpo atrpntr_cur 2 atr_cur_pntr 2 50 51\n");
  EXPECT_EQ(r, 205);
  EXPECT_EQ(f.s().atr_cur_pntr, 2);
  EXPECT_EQ(f.s().locfind, 0);
  // Settled: appending 205 leaves statflg as it was (here, as the search left it).
  EXPECT_EQ(f.s().statflg, node::kFound);
  // Walking this list does not load the temporary triple.
  EXPECT_EQ(f.s().tmprel, 0);
  EXPECT_EQ(f.s().tmpdst, 0);
  EXPECT_EQ(f.s().atr_cur1_pntr, 0);
  EXPECT_EQ(f.s().atr_tmp_pntr, 0);
}

TEST(Entmpo, WalkingTheSecondCurrentListLoadsEachEntryIntoTheTemporaryTriple) {
  Walk f;
  f.s().atrcur1flg = 1;
  int32_t r = 0;
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 0 0 2 \n"
            " entmpo atrpntr_cur1 2 atr_cur1_pntr 1 60 61\n find\n");
  EXPECT_EQ(f.s().tmprel, 60);
  EXPECT_EQ(f.s().tmpdst, 61);
  f.step(r);
  f.step(r);
  EXPECT_EQ(r, 205);
  EXPECT_EQ(f.s().atr_cur1_pntr, 2);
  EXPECT_EQ(f.s().tmprel, 70);
  EXPECT_EQ(f.s().tmpdst, 71);
  EXPECT_EQ(f.s().atr_cur_pntr, 0);
}

TEST(Entmpo, AfterATemporaryLoadTheTemporaryListIsWalkedWithItsWeights) {
  Walk f;
  f.s().dflg = 1;  // node 273's own search still uses the current triple
  int32_t r = 0;
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 1 0 2 \n"
            " entmpo atrpntr_tmp 2 atr_tmp_pntr 1 80 81 5\n find\n");
  EXPECT_EQ(f.step(r),
            " ddstaccflg set to 1\nentmpo atr_cur_pntr 1 0 2 \n"
            " entmpo atrpntr_tmp 2 atr_tmp_pntr 2 90 91 4\n find\n");
  EXPECT_EQ(f.s().tmprel, 0);
  EXPECT_EQ(f.s().atr_cur_pntr, 0);
}

TEST(Entmpo, AnEmptyListReportsNotFoundAndStaysOnEntryZero) {
  struct Case {
    int32_t dflg, cur1;
    std::string line;
  };
  const std::vector<Case> cases = {
      {0, 0, " entmpo atrpntr_cur 0 atr_cur_pntr 0 0 0\n"},
      {0, 1, " entmpo atrpntr_cur1 0 atr_cur1_pntr 0 0 0\n"},
      {1, 0, " entmpo atrpntr_tmp 0 atr_tmp_pntr 0 0 0 0\n"},
  };
  for (const Case& c : cases) {
    Walk f;
    f.s().atrpntr_cur = 0;
    f.s().atrpntr_cur1 = 0;
    f.s().atrpntr_tmp = 0;
    f.s().dflg = c.dflg;
    f.s().atrcur1flg = c.cur1;
    f.s().tmprel = 33;
    f.s().tmpdst = 34;
    int32_t r = 0;
    EXPECT_EQ(f.step(r), " ddstaccflg set to 1\nentmpo atr_cur_pntr " + std::to_string(c.dflg) +
                             " 0 0 \n" + c.line)
        << c.line;
    EXPECT_EQ(r, 205);
    EXPECT_EQ(f.s().atr_cur_pntr + f.s().atr_cur1_pntr + f.s().atr_tmp_pntr, 0);
    // Only the second current list loads its entry, here entry 0.
    EXPECT_EQ(f.s().tmprel, c.cur1 == 1 ? 0 : 33);
    EXPECT_EQ(f.s().tmpdst, c.cur1 == 1 ? 0 : 34);
  }
}

TEST(Clrtempo, EndsTheWalkSoThatTheNextStartsAtTheFirstEntryAgain) {
  Walk f;
  int32_t r = 0;
  f.step(r);
  f.step(r);
  f.idea(kClrtempo);
  EXPECT_EQ(f.trace(), "");
  EXPECT_EQ(f.s().tempoflg, 0);
  EXPECT_EQ(f.s().tempoact, 0);
  EXPECT_EQ(f.s().atr_cur_pntr, 0);
  EXPECT_EQ(f.s().ddstaccflg, 1);  // left set
  EXPECT_NE(f.step(r).find(" entmpo atrpntr_cur 2 atr_cur_pntr 1 40 41\n"), std::string::npos);
}

TEST(Clrtempo, ClearsAllThreeReadPointers) {
  Walk f;
  int32_t r = 0;
  f.step(r);
  f.s().atrcur1flg = 1;
  f.step(r);
  f.s().dflg = 1;
  f.step(r);
  ASSERT_EQ(f.s().atr_cur_pntr + f.s().atr_cur1_pntr + f.s().atr_tmp_pntr, 3);
  f.idea(kClrtempo);
  EXPECT_EQ(f.s().atr_cur_pntr + f.s().atr_cur1_pntr + f.s().atr_tmp_pntr, 0);
}

// Settled: node 273 leaves tempocnt at 1, each further idea other than 228 adds one, and the
// walk ends on the 10th further idea.
TEST(EntmpoTimeOut, TheTenthFurtherIdeaEndsTheWalk) {
  Walk f;
  int32_t r = 0;
  f.step(r);
  f.s().atrcur1flg = 1;
  f.step(r);
  for (int i = 1; i <= 9; ++i) {
    f.idea(253);
    f.idea(node::kEndList);  // the end of every idea list is not counted
  }
  EXPECT_EQ(f.s().tempocnt, 10);
  EXPECT_EQ(f.s().ddstaccflg, 1);
  EXPECT_EQ(f.trace().find("count clear"), std::string::npos);
  f.idea(253);
  EXPECT_EQ(f.trace(), " count clear ddstaccflg\n");
  EXPECT_EQ(f.s().ddstaccflg, 0);
  EXPECT_EQ(f.s().tempocnt, 0);
  EXPECT_EQ(f.s().tempoact, 0);
  EXPECT_EQ(f.s().atr_cur_pntr, 0);
  EXPECT_EQ(f.s().atr_cur1_pntr, 0);
  EXPECT_EQ(f.s().tempoflg, 1);  // the time-out leaves it
  // With ddstaccflg 0 the count runs on without a further time-out.
  for (int i = 1; i <= 15; ++i) f.idea(253);
  EXPECT_EQ(f.s().tempocnt, 15);
  EXPECT_EQ(f.trace(), "");
}

TEST(EntmpoTimeOut, AnotherEntmpoRestartsTheCount) {
  Walk f;
  int32_t r = 0;
  f.step(r);
  for (int i = 1; i <= 9; ++i) f.idea(253);
  f.step(r);
  for (int i = 1; i <= 9; ++i) f.idea(253);
  EXPECT_EQ(f.s().ddstaccflg, 1);
  f.idea(253);
  EXPECT_EQ(f.s().ddstaccflg, 0);
}

TEST(EntmpoTimeOut, AWalkWhoseFlagASearchClearedIsNotTimedOut) {
  Walk f;
  int32_t r = 0;
  f.step(r);
  f.idea(node::kTdstacc);  // tdstacc clears ddstaccflg
  ASSERT_EQ(f.s().ddstaccflg, 0);
  f.trace();
  for (int i = 1; i <= 12; ++i) f.idea(253);
  EXPECT_EQ(f.s().tempocnt, 14);
  EXPECT_EQ(f.s().atr_cur_pntr, 1);
  EXPECT_EQ(f.s().tempoact, 1);
  EXPECT_EQ(f.trace(), "");
}

}  // namespace
}  // namespace engine_test
