// Register moves and flag setters, the register dump of action ideas, and the clears of
// scores and line marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using Reg = int32_t tarnix::State::*;

// An arbitrary node placed in hold; a register that reads 4321 afterwards took its value from
// hold.
constexpr int32_t kHeld = 4321;

// ---- set nodes: a register takes the held node -------------------------------------------

struct Setter {
  // acn is the action idea to run, and reg is the register expected to take hold; dflg and atrdflg
  // are the flags expected afterwards.
  const char* name;
  int32_t acn;
  Reg reg;
  int32_t dflg, atrdflg;  // expected afterwards; kKept = as before
};

// -5 is preloaded into both flags and no setter writes it, so a flag still reading -5 was left
// alone.
constexpr int32_t kKept = -5;

void PrintTo(const Setter& c, std::ostream* os) { *os << c.name; }

class SetNode : public ::testing::TestWithParam<Setter> {};

TEST_P(SetNode, LoadsTheHeldNodeAndMarksWhichTripleWasLoaded) {
  const Setter& c = GetParam();
  StateFixture f;
  f.s().dflg = kKept;
  f.s().atrdflg = kKept;
  f.s().hold = kHeld;
  f.s().nxthold = 77;
  // Across the cases, setdsrc and setdrel clear dflg only, and setddst clears both dflg and
  // atrdflg. setds, settrel and settdst set both flags to 1, and the pl setters touch neither
  // flag.
  f.idea(c.acn);
  EXPECT_EQ(f.s().*c.reg, kHeld);
  EXPECT_EQ(f.s().dflg, c.dflg);
  EXPECT_EQ(f.s().atrdflg, c.atrdflg);
  // Setters take their value from hold and write nothing to nxthold, so it keeps its 77.
  EXPECT_EQ(f.s().nxthold, 77);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Registers, SetNode,
    ::testing::Values(Setter{"setdsrc", 210, &tarnix::State::dsrc, 0, kKept},
                      Setter{"setdrel", 211, &tarnix::State::curdrel, 0, kKept},
                      Setter{"setddst", 212, &tarnix::State::curddst, 0, 0},
                      Setter{"setds", 251, &tarnix::State::ds, 1, 1},
                      Setter{"settrel", 252, &tarnix::State::tmprel, 1, 1},
                      Setter{"settdst", 254, &tarnix::State::tmpdst, 1, 1},
                      Setter{"setplsrc", 287, &tarnix::State::plsrc, kKept, kKept},
                      Setter{"setplrel", 288, &tarnix::State::plrel, kKept, kKept},
                      Setter{"setpldst", 289, &tarnix::State::pldst, kKept, kKept},
                      Setter{"setplout", 299, &tarnix::State::plout, kKept, kKept}),
    [](const ::testing::TestParamInfo<Setter>& i) { return std::string(i.param.name); });
// clang-format on

// ---- get nodes: nxthold takes a register ------------------------------------------------------

struct Getter {
  // acn is the get action, and reg is the register it should copy into nxthold.
  const char* name;
  int32_t acn;
  Reg reg;
};

void PrintTo(const Getter& c, std::ostream* os) { *os << c.name; }

class GetNode : public ::testing::TestWithParam<Getter> {};

TEST_P(GetNode, HoldsTheRegisterNext) {
  const Getter& c = GetParam();
  StateFixture f;
  // 5150 differs from kHeld, so an nxthold of 5150 shows the value came from the register and not
  // from hold.
  f.s().*c.reg = 5150;
  f.s().hold = kHeld;
  f.idea(c.acn);
  EXPECT_EQ(f.s().nxthold, 5150);
  EXPECT_EQ(f.s().hold, kHeld) << "hold moves only at the end of the cycle";
  EXPECT_EQ(f.s().*c.reg, 5150);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Registers, GetNode,
    ::testing::Values(Getter{"getsndpntr", 277, &tarnix::State::sndpntr},
                      Getter{"getds", 220, &tarnix::State::ds},
                      Getter{"gettrel", 300, &tarnix::State::tmprel},
                      Getter{"gettdst", 301, &tarnix::State::tmpdst},
                      Getter{"getdsrc", 255, &tarnix::State::dsrc},
                      Getter{"getdrel", 256, &tarnix::State::curdrel},
                      Getter{"getddst", 257, &tarnix::State::curddst},
                      Getter{"getplsrc", 296, &tarnix::State::plsrc},
                      Getter{"getplrel", 297, &tarnix::State::plrel},
                      Getter{"getpldst", 298, &tarnix::State::pldst},
                      Getter{"getplout", 235, &tarnix::State::plout}),
    [](const ::testing::TestParamInfo<Getter>& i) { return std::string(i.param.name); });
// clang-format on

// ---- the other moves and flags ------------------------------------------------------------------

TEST(Registers, CopydsCopiesTheCurrentSource) {
  StateFixture f;
  f.s().dsrc = 612;
  f.s().ds = 5;
  f.s().hold = kHeld;
  // kHeld sits in hold so that a copy from hold, instead of from dsrc, would show in ds.
  f.idea(node::kCopyds);
  EXPECT_EQ(f.s().ds, 612);
}

TEST(Registers, ClrtmpClearsRelationAndDestinationButNotTheSource) {
  StateFixture f;
  f.s().ds = 612;
  f.s().tmprel = 613;
  f.s().tmpdst = 614;
  f.s().dflg = 1;
  // clrtmp zeroes only the temporary relation and destination; ds and dflg keep their values.
  f.idea(node::kClrtmp);
  EXPECT_EQ(f.s().ds, 612);
  EXPECT_EQ(f.s().tmprel, 0);
  EXPECT_EQ(f.s().tmpdst, 0);
  EXPECT_EQ(f.s().dflg, 1);
}

TEST(Registers, SetplsrcAlsoKeepsTheNextPlread) {
  StateFixture f;
  f.s().hold = kHeld;
  // Besides loading plsrc from hold, setplsrc sets plsrcset to 1.
  f.idea(node::kSetplsrc);
  EXPECT_EQ(f.s().plsrcset, 1);
}

TEST(Registers, SetpldstStampsTheLastExec) {
  StateFixture f;
  f.s().cyccnt = 345;
  f.s().hold = kHeld;
  // setpldst also records the current cyccnt in lastexec.
  f.idea(node::kSetpldst);
  EXPECT_EQ(f.s().lastexec, 345);
}

TEST(Registers, SetplkeepSetsItsFlag) {
  StateFixture f;
  f.idea(node::kSetplkeep);
  EXPECT_EQ(f.s().plkeep, 1);
}

TEST(Registers, AGetSeesTheRegisterAsItIsWhenItsStepRuns) {
  // getdsrc before setdsrc in one list holds the old source; after it, the new one.
  StateFixture f;
  f.s().dsrc = 612;
  f.s().hold = kHeld;
  f.idea(node::kGetdsrc);
  f.idea(node::kSetdsrc);
  EXPECT_EQ(f.s().nxthold, 612);
  // This get sees setdsrc's write of kHeld; the first get had already held the old 612.
  f.idea(node::kGetdsrc);
  EXPECT_EQ(f.s().nxthold, kHeld);
}

TEST(Registers, ClrsumSetsTheFirstFiftyOneWeightsToOne) {
  for (int32_t mode : {0, 1}) {
    StateFixture f;
    f.s().sumatrdflg = mode;
    for (auto& w : f.s().atrw) w = 7;
    f.idea(node::kClrsum);
    // In both modes atrw[0] to atrw[50] become 1, while 51 to 59 keep the 7 written before, so the
    // write stops at index 50.
    for (int k = 0; k <= 50; ++k) EXPECT_EQ(f.s().atrw[static_cast<size_t>(k)], 1) << k;
    for (int k = 51; k <= 59; ++k) EXPECT_EQ(f.s().atrw[static_cast<size_t>(k)], 7) << k;
  }
}

TEST(Registers, GrablactEmptiesTheCurrentListItsFlagChooses) {
  StateFixture f;
  f.s().atrpntr_cur = 4;
  f.s().atrpntr_cur1 = 5;
  // atrcur1flg chooses the list: at 0 atrpntr_cur is emptied, at 1 atrpntr_cur1. The trace line
  // names both lists either way.
  f.idea(node::kGrablact);
  EXPECT_EQ(f.s().atrpntr_cur, 0);
  EXPECT_EQ(f.s().atrpntr_cur1, 5);
  EXPECT_EQ(f.trace(), " grablact clear atrpntr_cur atrpntr_cur1\n");
  f.s().atrpntr_cur = 4;
  f.s().atrcur1flg = 1;
  f.idea(node::kGrablact);
  EXPECT_EQ(f.s().atrpntr_cur, 4);
  EXPECT_EQ(f.s().atrpntr_cur1, 0);
  EXPECT_EQ(f.trace(), " grablact clear atrpntr_cur atrpntr_cur1\n");
}

TEST(Registers, CrdatEmptiesTheTemporaryListOnlyOutsideAWalk) {
  StateFixture f;
  f.s().atrpntr_tmp = 6;
  // With tempoflg 0, crdat empties atrpntr_tmp and traces the clear ahead of getanode. With
  // tempoflg 1 the list keeps its 6 and no clear line appears.
  f.idea(node::kCrdat);
  EXPECT_EQ(f.s().atrpntr_tmp, 0);
  EXPECT_EQ(f.trace().rfind(" clear of atrpntr_tmp\n getanode\n", 0), 0u);

  StateFixture g;
  g.s().atrpntr_tmp = 6;
  g.s().tempoflg = 1;
  g.idea(node::kCrdat);
  EXPECT_EQ(g.s().atrpntr_tmp, 6);
  EXPECT_EQ(g.trace().find(" clear of atrpntr_tmp\n"), std::string::npos);
}

TEST(Registers, TdstaccTracesTheTemporaryTriple) {
  StateFixture f;
  f.s().ds = 601;
  f.s().tmprel = 602;
  f.s().tmpdst = 603;
  f.idea(node::kTdstacc);
  EXPECT_EQ(f.trace().rfind(" here at tdstacc ds=601 drel=602 ddst=603\n", 0), 0u);
  // In full output it follows the register dump and precedes the search's own line.
  f.s().fullout = 1;
  f.idea(node::kTdstacc);
  // Here the register dump comes first, and its tds line shows the temporary triple. Then come the
  // tdstacc line and the locfind line.
  EXPECT_EQ(f.trace(),
            " ds,r,d=1 1 1 nxthold=0\n"
            " tds,r,d=601 602 603\n"
            " psrc=0 prel=0  pdst=0 stkpntr=0 stacks=0 pout=0\n"
            " plsrc=499 plrel=218 pldst=0 hold=0 nxthold=0 plout=0\n"
            " here at tdstacc ds=601 drel=602 ddst=603\n"
            " #  locfind  idnum1=2 locfind=0\n");
}

// ---- register dump ----------------------------------------------------------------------------

TEST(RegisterDump, ShowsTheRegistersAfterTheActionsStepsForIdeas200To299) {
  StateFixture f;
  tarnix::State& s = f.s();
  s.fullout = 1;
  s.dsrc = 11, s.curdrel = 12, s.curddst = 13, s.nxthold = 14;
  s.ds = 21, s.tmprel = 22, s.tmpdst = 23;
  s.psrc = 31, s.prel = 32, s.pdst = 33, s.pout = 36;
  s.stack[1] = 34, s.stack[2] = 35, s.stkpntr = 2;
  s.plsrc = 41, s.plrel = 42, s.pldst = 43, s.plout = 44;
  s.hold = 45;
  // setplout runs its step before the dump, so plout shows hold's 45, not the 44 set earlier.
  // stacks shows stack[stkpntr], here stack[2] = 35, and nxthold appears on both the first and the
  // last line.
  f.idea(node::kSetplout);  // setplout: the dump shows the new plout
  EXPECT_EQ(f.trace(),
            " ds,r,d=11 12 13 nxthold=14\n"
            " tds,r,d=21 22 23\n"
            " psrc=31 prel=32  pdst=33 stkpntr=2 stacks=35 pout=36\n"
            " plsrc=41 plrel=42 pldst=43 hold=45 nxthold=14 plout=45\n");
}

TEST(RegisterDump, ShowsStackEntryZeroForAnEmptyStack) {
  StateFixture f;
  f.s().fullout = 1;
  f.s().stack[1] = 34;
  // With stkpntr 0 the dump shows stack[0], which reads 0, not the 34 stored in stack[1].
  f.idea(200);
  const std::string t = f.trace();
  EXPECT_NE(t.find(" stkpntr=0 stacks=0 pout=0\n"), std::string::npos) << t;
}

TEST(RegisterDump, IsWrittenOnlyForActionIdeasBelow300InFullOutput) {
  struct Case {
    int32_t acn, fullout;
    bool dump;
  };
  // Only ideas 200 to 299 with fullout 1 dump the registers. 199 and 300 sit just outside the
  // range, 401 lies beyond it, and 255 with fullout 0 shows the flag is needed.
  for (const Case& c :
       {Case{200, 1, true}, Case{253, 1, true}, Case{299, 1, true}, Case{199, 1, false},
        Case{300, 1, false}, Case{401, 1, false}, Case{255, 0, false}}) {
    StateFixture f;
    f.s().fullout = c.fullout;
    f.idea(c.acn);
    const std::string t = f.trace();
    EXPECT_EQ(t.find(" ds,r,d=") != std::string::npos, c.dump) << c.acn << ": " << t;
  }
}

// ---- clears of scores and marks ----------------------------------------------------------------

constexpr int kLastCleared = 27990;

// Sets every drelflg mark to 1, so any clear shows as a 0.
void mark_all(tarnix::State& s) { s.drelflg.fill(1); }

// True only when marks 0 to 27990 are 0 and the nine marks from 27991 up still read 1. The second
// loop runs to 28000, the table size this relies on.
bool marks_cleared(const tarnix::State& s) {
  for (int j = 0; j <= kLastCleared; ++j) {
    if (s.drelflg[static_cast<size_t>(j)] != 0) return false;
  }
  for (int j = kLastCleared + 1; j < 28000; ++j) {
    if (s.drelflg[static_cast<size_t>(j)] != 1) return false;  // the last nine stay
  }
  return true;
}

// True when no mark moved from 1, that is, when no clear ran at all.
bool marks_kept(const tarnix::State& s) {
  for (int32_t m : s.drelflg) {
    if (m != 1) return false;
  }
  return true;
}

TEST(Clears, LineMarksAreClearedByTheNodesThatLoadANewSearch) {
  struct Case {
    const char* what;
    int32_t acn, tmpdst, sumatrflg;
    bool cleared;
  };
  const Case cases[] = {
      {"setds", 251, 0, 1, true},
      {"settrel with no temporary destination", 252, 0, 0, false},
      {"settrel with a temporary destination", 252, 5, 0, true},
      {"setdsrc outside summing", 210, 0, 0, true},
      {"setdsrc while summing", 210, 0, 1, false},
      {"setddst", 212, 5, 0, false},
      {"settdst", 254, 5, 0, false},
  };
  // setds always clears the marks, and settrel clears them only when tmpdst is not 0. setdsrc
  // clears them only while sumatrflg is 0, and setddst and settdst never do.
  for (const Case& c : cases) {
    StateFixture f;
    mark_all(f.s());
    f.s().tmpdst = c.tmpdst;
    f.s().sumatrflg = c.sumatrflg;
    f.s().hold = 9;
    f.idea(c.acn);
    EXPECT_EQ(marks_cleared(f.s()), c.cleared) << c.what;
    // Checking both predicates makes a partial clear fail both expectations.
    EXPECT_EQ(marks_kept(f.s()), !c.cleared) << c.what;
  }
}

TEST(Clears, SettrelTestsTheDestinationAsItIsNotTheRelation) {
  // settrel itself loads tmprel, so only tmpdst decides.
  StateFixture f;
  mark_all(f.s());
  f.s().tmprel = 0;
  f.s().tmpdst = 0;
  f.s().hold = 600;
  f.idea(node::kSettrel);
  // settrel writes 600 into tmprel, yet because tmpdst is 0 every mark stays.
  EXPECT_TRUE(marks_kept(f.s()));
}

TEST(Clears, ClrsumInSetModeClearsScoresAndRestartsTheAttributeList) {
  StateFixture f;
  tarnix::State& s = f.s();
  // sumatrdflg 1 selects set mode. sum and sumw are zeroed up to 27990, the same bound as the mark
  // clear, while cursum and the last nine scores keep their fills.
  s.sumatrdflg = 1;
  s.sum.fill(3);
  s.sumw.fill(4);
  s.cursum.fill(5);
  // Every list register starts nonzero, so each reset and each kept value is visible.
  s.atrpntr = 9, s.sumatrcnt = 8, s.lrnnewflg = 0, s.atrpntr_tmp = 7;
  s.atrpntr_cur = 6, s.atrpntr_cur1 = 5;
  mark_all(s);
  f.idea(node::kClrsum);
  for (int j : {0, 1, 500, kLastCleared}) {
    EXPECT_EQ(s.sum[j], 0) << j;
    EXPECT_EQ(s.sumw[j], 0) << j;
  }
  for (int j : {kLastCleared + 1, 27999}) {
    EXPECT_EQ(s.sum[j], 3) << j;
    EXPECT_EQ(s.sumw[j], 4) << j;
  }
  EXPECT_EQ(s.cursum[100], 5);
  EXPECT_EQ(s.atrpntr, 0);
  EXPECT_EQ(s.sumatrcnt, 0);
  // clrsum raises lrnnewflg from 0 to 1.
  EXPECT_EQ(s.lrnnewflg, 1);
  EXPECT_EQ(s.atrpntr_tmp, 1) << "one, not zero";
  EXPECT_EQ(s.atrpntr_cur, 6);
  EXPECT_EQ(s.atrpntr_cur1, 5);
  EXPECT_TRUE(marks_kept(s)) << "clrsum leaves the line marks";
  EXPECT_EQ(f.trace(), " here at clrsum atrpntr\n");
}

TEST(Clears, ClrsumInCurrentModeClearsTheCurrentScoresAndLists) {
  StateFixture f;
  tarnix::State& s = f.s();
  // With sumatrdflg 0, only cursum is zeroed up to 27990 and both current lists are emptied. sum,
  // sumw, atrpntr, sumatrcnt and atrpntr_tmp keep their values, and nothing is traced.
  s.sumatrdflg = 0;
  s.sum.fill(3);
  s.sumw.fill(4);
  s.cursum.fill(5);
  s.atrpntr = 9, s.sumatrcnt = 8, s.atrpntr_tmp = 7;
  s.atrpntr_cur = 6, s.atrpntr_cur1 = 5;
  f.idea(node::kClrsum);
  for (int j : {0, 1, 500, kLastCleared}) EXPECT_EQ(s.cursum[j], 0) << j;
  for (int j : {kLastCleared + 1, 27999}) EXPECT_EQ(s.cursum[j], 5) << j;
  EXPECT_EQ(s.sum[100], 3);
  EXPECT_EQ(s.sumw[100], 4);
  EXPECT_EQ(s.atrpntr_cur, 0);
  EXPECT_EQ(s.atrpntr_cur1, 0);
  EXPECT_EQ(s.atrpntr, 9);
  EXPECT_EQ(s.sumatrcnt, 8);
  EXPECT_EQ(s.atrpntr_tmp, 7);
  EXPECT_EQ(f.trace(), "");
}

}  // namespace
}  // namespace engine_test
