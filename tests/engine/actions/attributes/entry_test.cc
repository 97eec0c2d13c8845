// Attribute entry: blocking a node (208), the small flag actions, node 245's current lists,
// sumatr (216) with its weights, relation 1534 and the list limits, and grablact (225).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int32_t kBlocksum = 208;
constexpr int32_t kSumatr = 216;
constexpr int32_t kDatlrnatr = 245;
constexpr int32_t kGrablact = 225;
constexpr int32_t kReplacing = 1534;

// Enters (rel, dst) through sumatr, with the temporary triple loaded as settrel and settdst
// leave it.
void enter(StateFixture& f, int32_t rel, int32_t dst) {
  f.s().tmprel = rel;
  f.s().tmpdst = dst;
  f.s().atrdflg = 1;
  f.idea(kSumatr);
}

TEST(Blocksum, ExcludesTheNextHeldNodeFromSelection) {
  StateFixture f;
  f.s().nxthold = 30;
  f.s().sum[30] = 4;
  f.s().sumw[30] = 9;
  f.idea(kBlocksum);
  EXPECT_EQ(f.trace(), "--blocksum 30\n");
  EXPECT_EQ(f.s().sum[30], -10);
  EXPECT_EQ(f.s().sumw[30], -10);
  f.idea(kBlocksum);  // blocking a blocked node changes nothing
  EXPECT_EQ(f.s().sum[30], -10);
  EXPECT_EQ(f.s().sumw[30], -10);
  EXPECT_TRUE(f.next_ideas().empty());
}

TEST(Blocksum, ANodeOutsideTheTableIsTracedAndNothingIsWritten) {
  for (int32_t n : {-1, -61, 28000, 2147483647}) {
    StateFixture f;
    f.s().nxthold = n;
    f.idea(kBlocksum);
    EXPECT_EQ(f.trace(), "--blocksum " + std::to_string(n) + "\n");
  }
}

TEST(AttributeFlags, EachFlagActionSetsItsOwnFlagOnly) {
  struct Case {
    int32_t node;
    int32_t State::*flag;
    int32_t before, after;
  };
  const std::vector<Case> cases = {
      {304, &State::atrcur1flg, 0, 1}, {306, &State::atrcur1flg, 1, 0},
      {261, &State::wdintren, 0, 1},   {262, &State::wdintren, 1, 0},
      {318, &State::visintren, 0, 1},  {319, &State::visintren, 1, 0},
      {202, &State::subrflg, 0, 1},    {216, &State::sumatrflg, 0, 1},
      {217, &State::sumatrflg, 1, 0},
  };
  int32_t State::*const all[] = {&State::atrcur1flg, &State::wdintren, &State::visintren,
                                 &State::subrflg, &State::sumatrflg};
  for (const Case& c : cases) {
    StateFixture f;
    f.s().sumreqflg = 0;  // no sum pass for node 217
    for (auto flag : all) f.s().*flag = c.before;
    f.idea(c.node);
    EXPECT_EQ(f.s().*c.flag, c.after) << c.node;
    for (auto flag : all) {
      if (flag != c.flag && !(c.node == 217 && flag == &State::subrflg)) {
        EXPECT_EQ(f.s().*flag, c.before) << c.node;
      }
    }
  }
}

TEST(AttributeFlags, SetsubrTracesOnlyUnderVerySimpleOutput) {
  StateFixture f;
  f.idea(node::kSetsubr);
  EXPECT_EQ(f.trace(), "");
  f.s().vsimpout = 1;
  f.idea(node::kSetsubr);
  EXPECT_EQ(f.trace(), " set subr\n");
  EXPECT_EQ(f.s().subrflg, 1);
}

// Node 245 notes the current pair (curdrel, curddst) while dsrc is the current sentence and
// the current triple was loaded last. Its data-line learning (step 118) is kept out here by
// the new-word interrupt switch.
class CurrentLists : public StateFixture {
 public:
  CurrentLists() {
    s().wdintren = 1;
    s().savcsentence = 600;
    s().dsrc = 600;
    s().dflg = 0;
  }
  void note(int32_t rel, int32_t dst) {
    s().curdrel = rel;
    s().curddst = dst;
    idea(kDatlrnatr);
  }
};

TEST(CurrentAttributes, ANewRelationIsAppendedAKnownOneGetsTheNewDestination) {
  CurrentLists f;
  f.note(40, 41);
  f.note(50, 51);
  EXPECT_EQ(f.trace(), " new sumatr atrpntr_cur 1 40 41\n new sumatr atrpntr_cur 2 50 51\n");
  f.note(40, 49);
  EXPECT_EQ(f.trace(), " overwrite atr_cur 40 49\n");
  EXPECT_EQ(f.s().atrpntr_cur, 2);
  EXPECT_EQ(f.s().atrr_cur[1], 40);
  EXPECT_EQ(f.s().atrd_cur[1], 49);
  EXPECT_EQ(f.s().atrd_cur[2], 51);
  EXPECT_EQ(f.s().atrpntr_cur1, 0);
  EXPECT_EQ(f.s().lineno, -1);  // nothing learned
}

TEST(CurrentAttributes, EveryEntryOfTheRelationIsOverwritten) {
  CurrentLists f;
  f.s().atrpntr_cur = 3;
  f.s().atrr_cur[1] = 40;
  f.s().atrr_cur[2] = 70;
  f.s().atrr_cur[3] = 40;
  f.note(40, 44);
  EXPECT_EQ(f.trace(), " overwrite atr_cur 40 44\n overwrite atr_cur 40 44\n");
  EXPECT_EQ(f.s().atrd_cur[1], 44);
  EXPECT_EQ(f.s().atrd_cur[2], 0);
  EXPECT_EQ(f.s().atrd_cur[3], 44);
  EXPECT_EQ(f.s().atrpntr_cur, 3);
}

TEST(CurrentAttributes, SetcurOneSendsThePairsToTheSecondList) {
  CurrentLists f;
  f.idea(node::kSetcur1);
  f.note(40, 41);
  f.note(40, 42);
  EXPECT_EQ(f.trace(), " new sumatr atrpntr_cur1 1 40 41\n overwrite atr_cur1 40 42\n");
  EXPECT_EQ(f.s().atrpntr_cur1, 1);
  EXPECT_EQ(f.s().atrd_cur1[1], 42);
  EXPECT_EQ(f.s().atrpntr_cur, 0);
}

TEST(CurrentAttributes, NothingIsNotedOutsideTheCurrentSentenceOrAfterATemporaryLoad) {
  struct Case {
    int32_t dsrc, dflg;
  };
  for (const Case& c : std::vector<Case>{{601, 0}, {600, 1}}) {
    CurrentLists f;
    f.s().dsrc = c.dsrc;
    f.s().dflg = c.dflg;
    f.note(40, 41);
    f.idea(node::kSetcur1);
    f.note(40, 41);
    EXPECT_EQ(f.trace(), "");
    EXPECT_EQ(f.s().atrpntr_cur, 0);
    EXPECT_EQ(f.s().atrpntr_cur1, 0);
  }
}

TEST(CurrentAttributes, TheThirtyFirstNewPairLandsOutsideTheList) {
  CurrentLists f;
  for (int32_t r = 1; r <= 32; ++r) f.note(1000 + r, 2000 + r);
  EXPECT_EQ(f.s().atrpntr_cur, 30);
  EXPECT_EQ(f.s().atrr_cur[30], 1030);
  EXPECT_EQ(f.s().atrr_cur[31], 1032);  // written there in turn, seen by no reader
  EXPECT_EQ(f.s().atrr_cur[32], 0);
  const std::string t = f.trace();
  EXPECT_NE(t.find(" new sumatr atrpntr_cur 31 1031 2031\n new sumatr atrpntr_cur 31 1032 2032\n"),
            std::string::npos);
  // A pair of relation 1031 is new again: the entry outside the list is not searched.
  f.note(1031, 7);
  EXPECT_EQ(f.trace(), " new sumatr atrpntr_cur 31 1031 7\n");
}

TEST(Sumatr, EntersTheTemporaryPairIntoTheAttributeAndTemporaryLists) {
  StateFixture f;
  f.s().stack[4] = 77;
  f.s().sumreqflg = 0;
  f.s().selcnt = 3;
  enter(f, 40, 41);
  EXPECT_EQ(f.trace(),
            " initialize weight=6 \n -SUMATR new-\n sumatrcnt 1 weight=weight-1 5 77\n"
            " new sumatr atrpntr_tmp 1 40 41 5 77\n");
  EXPECT_EQ(f.s().atrpntr, 1);
  EXPECT_EQ(f.s().atrr[1], 40);
  EXPECT_EQ(f.s().atrd[1], 41);
  EXPECT_EQ(f.s().atrw[1], 5);
  EXPECT_EQ(f.s().atrpntr_tmp, 1);
  EXPECT_EQ(f.s().atrr_tmp[1], 40);
  EXPECT_EQ(f.s().atrd_tmp[1], 41);
  EXPECT_EQ(f.s().atrw_tmp[1], 5);
  EXPECT_EQ(f.s().sumatrcnt, 1);
  EXPECT_EQ(f.s().savsumatrcnt, 1);
  EXPECT_EQ(f.s().sumreqflg, 1);
  EXPECT_EQ(f.s().selcnt, 0);
  EXPECT_EQ(f.s().sumatrdflg, 1);
  EXPECT_EQ(f.s().sumatrflg, 1);
  EXPECT_EQ(f.s().weightrel, 40);
}

TEST(Sumatr, TheModeOfTheSetIsTakenFromTheLastLoadAtEachNewAttribute) {
  StateFixture f;
  enter(f, 40, 41);
  EXPECT_EQ(f.s().sumatrdflg, 1);
  f.s().atrdflg = 0;
  f.idea(kSumatr);
  EXPECT_EQ(f.s().sumatrdflg, 0);
}

TEST(Sumatr, WeightsRunFiveDownToOneWithinARelationAndRestartOnANewOne) {
  StateFixture f;
  const std::vector<int32_t> rels = {40, 40, 40, 40, 40, 40, 40, 50, 50, 40};
  const std::vector<int32_t> weights = {5, 4, 3, 2, 1, 1, 1, 5, 4, 5};
  for (size_t i = 0; i < rels.size(); ++i) enter(f, rels[i], static_cast<int32_t>(100 + i));
  for (size_t i = 0; i < rels.size(); ++i) {
    EXPECT_EQ(f.s().atrw[i + 1], weights[i]) << "entry " << i + 1;
    EXPECT_EQ(f.s().atrw_tmp[i + 1], weights[i]) << "entry " << i + 1;
  }
  const std::string t = f.trace();
  // The trace shows the weight before it is held at 1.
  EXPECT_NE(t.find(" sumatrcnt 6 weight=weight-1 0 0\n new sumatr atrpntr_tmp 6 40 105 1 0\n"),
            std::string::npos);
  size_t resets = 0;
  for (size_t p = t.find("initialize"); p != std::string::npos; p = t.find("initialize", p + 1)) {
    ++resets;
  }
  EXPECT_EQ(resets, 3u);
}

// The weight restarts only when the relation differs from the last one: weightrel starts at
// 0, so a first attribute of relation 0 continues the count instead.
TEST(Sumatr, AFirstAttributeOfRelationZeroGetsNoFreshWeight) {
  StateFixture f;
  enter(f, 0, 41);
  EXPECT_EQ(
      f.trace(),
      " -SUMATR new-\n sumatrcnt 1 weight=weight-1 -1 0\n new sumatr atrpntr_tmp 1 0 41 1 0\n");
  EXPECT_EQ(f.s().atrw[1], 1);
}

TEST(Sumatr, ThePairEnteredTwiceIsTwoEntriesAndIsTracedOnceAsKnown) {
  StateFixture f;
  enter(f, 40, 41);
  enter(f, 40, 41);
  EXPECT_EQ(f.trace(),
            " initialize weight=6 \n -SUMATR new-\n sumatrcnt 1 weight=weight-1 5 0\n"
            " new sumatr atrpntr_tmp 1 40 41 5 0\n"
            " -SUMATR new-\n sumatrcnt 2 weight=weight-1 4 0\n j2 set tmprel 40 tmpdst 41\n"
            " new sumatr atrpntr_tmp 2 40 41 4 0\n");
  EXPECT_EQ(f.s().atrpntr, 2);
  EXPECT_EQ(f.s().atrpntr_tmp, 2);
  EXPECT_EQ(f.s().sumatrcnt, 2);
}

// Relation 1534 rewrites the destination of its entries instead of adding one, unless an
// entmpo walk is active.
TEST(Sumatr, RelationFifteenThirtyFourReplacesItsDestination) {
  StateFixture f;
  enter(f, kReplacing, 7);
  enter(f, 40, 41);
  f.trace();
  f.s().sumreqflg = 0;
  f.s().selcnt = 2;
  enter(f, kReplacing, 9);
  EXPECT_EQ(f.trace(),
            " initialize weight=6 \n here sumatr1\n"
            " here sumatr2 k=1 atrr[k]=1534 atrd[k]=7 atrpntr=2 \n here sumatr3\n"
            " sumatr match in sumatr new k=1 tmprel=1534 tmpdst=9\n"
            " here sumatr2 k=2 atrr[k]=40 atrd[k]=41 atrpntr=2 \n");
  EXPECT_EQ(f.s().atrd[1], 9);
  EXPECT_EQ(f.s().atrpntr, 2);
  EXPECT_EQ(f.s().sumatrcnt, 2);
  EXPECT_EQ(f.s().selcnt, 2);
  EXPECT_EQ(f.s().sumreqflg, 1);
  EXPECT_EQ(f.s().atrpntr_tmp, 2);
  EXPECT_EQ(f.s().atrd_tmp[1], 7);
  EXPECT_EQ(f.s().weight, 6);  // step 77 still ran
}

TEST(Sumatr, RelationFifteenThirtyFourIsNewWhenTheListLacksItOrAWalkIsActive) {
  StateFixture f;
  enter(f, kReplacing, 7);  // an empty list: entered at once, no search
  EXPECT_EQ(f.trace().find("here sumatr"), std::string::npos);
  f.s().tempoact = 1;
  enter(f, kReplacing, 8);  // during a walk: a second entry of the relation
  EXPECT_EQ(f.trace().find("here sumatr"), std::string::npos);
  EXPECT_EQ(f.s().atrpntr, 2);
  f.s().tempoact = 0;
  enter(f, kReplacing, 9);  // both entries are rewritten
  EXPECT_EQ(f.s().atrpntr, 2);
  EXPECT_EQ(f.s().atrd[1], 9);
  EXPECT_EQ(f.s().atrd[2], 9);

  StateFixture g;
  enter(g, 40, 41);
  g.trace();
  enter(g, kReplacing, 7);  // a list without the relation: searched, then entered
  EXPECT_EQ(g.trace(),
            " initialize weight=6 \n here sumatr1\n"
            " here sumatr2 k=1 atrr[k]=40 atrd[k]=41 atrpntr=1 \n"
            " -SUMATR new-\n sumatrcnt 2 weight=weight-1 5 0\n"
            " new sumatr atrpntr_tmp 2 1534 7 5 0\n");
  EXPECT_EQ(g.s().atrpntr, 2);
}

TEST(Sumatr, TheTemporaryListStopsAtThirtyAndTheAttributeListAtFiftyEight) {
  StateFixture f;
  for (int32_t i = 1; i <= 40; ++i) enter(f, 40, 100 + i);
  EXPECT_EQ(f.s().atrpntr, 40);
  EXPECT_EQ(f.s().atrpntr_tmp, 30);
  EXPECT_EQ(f.s().atrd_tmp[30], 130);
  EXPECT_EQ(f.s().atrd_tmp[31], 140);  // entries 31 to 40 were written there in turn
  EXPECT_EQ(f.trace().find("ERROR"), std::string::npos);

  for (int32_t i = 41; i <= 60; ++i) enter(f, 40, 100 + i);
  EXPECT_EQ(f.s().atrpntr, 58);
  EXPECT_EQ(f.s().atrd[57], 157);
  EXPECT_EQ(f.s().atrd[58], 160);  // the 59th and 60th replaced entry 58
  EXPECT_EQ(f.s().atrd[59], 0);
  EXPECT_EQ(f.s().sumatrcnt, 60);
  const std::string t = f.trace();
  EXPECT_NE(t.find(" sumatrcnt 59 weight=weight-1 0 0\n ERROR atrpntr over 58\n"
                   " new sumatr atrpntr_tmp 31 40 159 1 0\n"),
            std::string::npos)
      << t;
  size_t errors = 0;
  for (size_t p = t.find("ERROR"); p != std::string::npos; p = t.find("ERROR", p + 1)) ++errors;
  EXPECT_EQ(errors, 2u);
}

// Settled: node 215 clears the attribute list, the threshold and the temporary list only in
// temporary mode; in current mode it clears the current sums and the two current lists.
TEST(Clrsum, ClearsWhatTheModeOfTheLastAttributeSetOwns) {
  for (int32_t mode : {1, 0}) {
    StateFixture f;
    enter(f, 40, 41);
    enter(f, 40, 42);
    f.s().sumatrdflg = mode;
    f.s().atrpntr_cur = 3;
    f.s().atrpntr_cur1 = 4;
    f.s().sum[30] = 5;
    f.s().sumw[30] = -10;
    f.s().cursum[30] = 6;
    f.s().sum[27995] = 7;
    f.s().atrw[50] = 9;
    f.s().atrw[51] = 9;
    f.trace();
    f.idea(node::kClrsum);
    EXPECT_EQ(f.trace(), mode == 1 ? " here at clrsum atrpntr\n" : "") << mode;
    EXPECT_EQ(f.s().atrpntr, mode == 1 ? 0 : 2) << mode;
    EXPECT_EQ(f.s().sumatrcnt, mode == 1 ? 0 : 2) << mode;
    EXPECT_EQ(f.s().atrpntr_tmp, mode == 1 ? 1 : 2) << mode;  // one, not zero
    EXPECT_EQ(f.s().lrnnewflg, mode == 1 ? 1 : 0) << mode;
    EXPECT_EQ(f.s().sum[30], mode == 1 ? 0 : 5) << mode;
    EXPECT_EQ(f.s().sumw[30], mode == 1 ? 0 : -10) << mode;  // blocked nodes too
    EXPECT_EQ(f.s().cursum[30], mode == 1 ? 6 : 0) << mode;
    EXPECT_EQ(f.s().atrpntr_cur, mode == 1 ? 3 : 0) << mode;
    EXPECT_EQ(f.s().atrpntr_cur1, mode == 1 ? 4 : 0) << mode;
    EXPECT_EQ(f.s().sum[27995], 7) << mode;  // the last table entries are left alone
    EXPECT_EQ(f.s().atrw[50], 1) << mode;    // weights 0..50 become 1 in either mode
    EXPECT_EQ(f.s().atrw[51], 9) << mode;
  }
}

TEST(Grablact, EmptiesTheCurrentListThatSetcurOneChooses) {
  for (int32_t cur1 : {0, 1}) {
    StateFixture f;
    f.s().atrcur1flg = cur1;
    f.s().atrpntr_cur = 4;
    f.s().atrpntr_cur1 = 5;
    f.idea(kGrablact);
    EXPECT_EQ(f.trace(), " grablact clear atrpntr_cur atrpntr_cur1\n");
    EXPECT_EQ(f.s().atrpntr_cur, cur1 == 0 ? 0 : 4);
    EXPECT_EQ(f.s().atrpntr_cur1, cur1 == 1 ? 0 : 5);
  }
}

// During an entmpo walk, grablact gives the temporary entries entered since its last run the
// relation tmprel and counting-down weights; outside a walk it only marks them as seen.
TEST(Grablact, RelearnsTheRelationOfNewTemporaryEntriesDuringAWalk) {
  StateFixture f;
  for (int32_t i = 1; i <= 4; ++i) enter(f, 40, 100 + i);
  f.s().tempoflg = 0;
  f.idea(kGrablact);  // marks entries 1 to 4
  EXPECT_EQ(f.s().rellrnpntr, 4);
  for (int32_t i = 5; i <= 7; ++i) enter(f, 40, 100 + i);
  f.trace();
  f.s().tempoflg = 1;
  f.s().tmprel = 90;
  f.s().weight = 2;
  f.idea(kGrablact);
  EXPECT_EQ(f.trace(),
            " grablact clear atrpntr_cur atrpntr_cur1\n atrr_tmp relation learn 4 7 \n"
            " k1 tmprel 5 90 105\n k1 tmprel 6 90 106\n k1 tmprel 7 90 107\n");
  EXPECT_EQ(f.s().atrr_tmp[4], 40);
  for (int32_t j = 5; j <= 7; ++j) EXPECT_EQ(f.s().atrr_tmp[j], 90);
  // The weight has no lower bound here.
  EXPECT_EQ(f.s().atrw_tmp[5], 2);
  EXPECT_EQ(f.s().atrw_tmp[6], 1);
  EXPECT_EQ(f.s().atrw_tmp[7], 0);
  EXPECT_EQ(f.s().weight, -1);
  EXPECT_EQ(f.s().rellrnpntr, 7);
  // The attribute list itself keeps its relations.
  EXPECT_EQ(f.s().atrr[5], 40);
  f.idea(kGrablact);  // nothing new since
  EXPECT_EQ(f.trace(), " grablact clear atrpntr_cur atrpntr_cur1\n atrr_tmp relation learn 7 7 \n");
}

}  // namespace
}  // namespace engine_test
