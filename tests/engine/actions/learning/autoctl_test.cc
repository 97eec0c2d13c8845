// autoctllrn: recording what the engine does as a chain of control lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/actions/learning/helpers.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// A fresh control sequence: CRACTL took node 500 as its start S0.
class Autoctllrn : public ::testing::Test {
 protected:
  StateFixture f;
  State& s = f.s();
  const Line mark{1, 500, 384, 385, 0};
  void SetUp() override {
    s.cyccnt = 50;
    f.idea(node::kCractl);
    f.trace();
  }
  void step(int32_t hold) {
    s.hold = hold;
    f.idea(node::kAutoctllrn);
  }
};

TEST_F(Autoctllrn, ThreeStepsChainS0ToS3WithTheHeldNodesAsOutputs) {
  s.cyccnt = 51;
  step(241);
  EXPECT_EQ(f.trace(),
            " autoctllrn acn 290 0  \n getanode\n autoctllrn plsrc=500 plrel=218 pldst=501 "
            "plout=241 lineno=1 tl=2\n");
  EXPECT_EQ(s.rcllev.get(500), 0);
  EXPECT_EQ(s.usecnt.get(500), 1);
  EXPECT_EQ(s.lastuse.get(500), 51);
  s.cyccnt = 52;
  step(19507);
  s.cyccnt = 53;
  step(612);
  EXPECT_EQ(f.trace(),
            " autoctllrn acn 290 0  \n getanode\n autoctllrn plsrc=501 plrel=218 pldst=502 "
            "plout=19507 lineno=2 tl=2\n autoctllrn acn 290 0  \n getanode\n autoctllrn "
            "plsrc=502 plrel=218 pldst=503 plout=612 lineno=3 tl=2\n");
  expect_lines(s,
               {mark, {2, 500, 218, 501, 241}, {2, 501, 218, 502, 19507}, {2, 502, 218, 503, 612}});
  EXPECT_EQ(s.ctlstp, 3);
  EXPECT_EQ(s.pllineno, 3);
  EXPECT_EQ(s.plline, 3);
  EXPECT_EQ(s.plsrc, 502);
  EXPECT_EQ(s.pldst, 503);
  EXPECT_EQ(s.plout, 612);
  // Each source state was stamped when its line was written; the last state not yet.
  EXPECT_EQ(s.lastuse.get(501), 52);
  EXPECT_EQ(s.lastuse.get(502), 53);
  EXPECT_EQ(s.rcllev.get(503), 5);
}

TEST_F(Autoctllrn, PlkeepRewritesTheLastStepWithTheNewOutput) {
  step(241);
  f.idea(node::kSetplkeep);
  EXPECT_EQ(s.plkeep, 1);
  step(242);
  expect_lines(s, {mark, {2, 500, 218, 501, 242}});
  EXPECT_EQ(s.plkeep, 0);
  EXPECT_EQ(s.ctlstp, 2);  // a rewrite counts as a step
  EXPECT_EQ(s.inuse.get(502), 0);
  EXPECT_EQ(f.trace(),
            " autoctllrn acn 290 0  \n getanode\n autoctllrn plsrc=500 plrel=218 pldst=501 "
            "plout=241 lineno=1 tl=2\n autoctllrn acn 290 0  \n autoctllrn plsrc=500 plrel=218 "
            "pldst=501 plout=242 lineno=1 tl=2\n");
  // plkeep lasts one step: the next one appends again.
  step(243);
  expect_lines(s, {mark, {2, 500, 218, 501, 242}, {2, 501, 218, 502, 243}});
  EXPECT_EQ(s.ctlstp, 3);
}

TEST_F(Autoctllrn, PlkeepWithTheSourceHeldStartsANewStep) {
  step(241);
  f.idea(node::kSetplkeep);
  step(500);  // hold = plsrc
  expect_lines(s, {mark, {2, 500, 218, 501, 241}, {2, 501, 218, 502, 500}});
  EXPECT_EQ(s.plkeep, 0);
}

TEST_F(Autoctllrn, TheRewriteGoesToTheLineLastWrittenEvenAfterOtherLearning) {
  step(241);
  s.dsrc = 600, s.curdrel = 601, s.curddst = 602;
  f.idea(node::kDatlrn);  // a data line appended after the step
  f.idea(node::kSetplkeep);
  step(19501);
  expect_lines(s, {mark, {2, 500, 218, 501, 19501}, {1, 600, 601, 602, 0}});
}

TEST_F(Autoctllrn, AfterCtlcnstOneStepIsAConstant) {
  s.hold = 19507;
  f.idea(node::kCtlcnst);
  step(19507);
  step(241);
  expect_lines(s, {mark, {4, 500, 218, 501, 19507}, {2, 501, 218, 502, 241}});
  EXPECT_EQ(s.tl, 2);
}

TEST_F(Autoctllrn, AConditionSetBySetplrelHoldsForOneStep) {
  s.hold = 205;
  f.idea(node::kSetplrel);
  step(241);
  step(242);
  expect_lines(s, {mark, {2, 500, 205, 501, 241}, {2, 501, 218, 502, 242}});
  EXPECT_EQ(s.plrel, 218);
}

TEST_F(Autoctllrn, AReplayFollowsTheRecordedSteps) {
  step(19507);
  s.hold = 19508;
  f.idea(node::kCtlcnst);
  step(19508);
  step(241);
  f.idea(node::kStrtctl);  // strtctl: psrc = the sequence start
  EXPECT_EQ(s.psrc, 500);
  f.idea(node::kPrelacc);  // prelacc takes the first recorded step
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPcall}));  // a word output is a call
  EXPECT_EQ(s.pout, 19507);
  s.idnum1 = 0;
  s.psrc = 501;
  f.idea(node::kPrelacc);  // the constant step puts its word into nxthold
  EXPECT_EQ(s.nxthold, 19508);
  EXPECT_EQ(s.psrc, 502);
  s.idnum1 = 0;
  f.idea(node::kPrelacc);  // the action step runs print
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPnext, node::kPrint}));
  EXPECT_EQ(s.psrc, 503);
}

TEST(AutoctllrnLimits, AStepThatForgetsWritesAfterTheCompactedTable) {
  // Only nodes 19489 and 19490 are learned nodes, and none is old enough to be chosen:
  // the node handed out last is forgotten with its line.
  StateFixture f(19489);
  State& s = f.s();
  s.cyccnt = 5;
  f.idea(node::kCractl);  // S0 = 19489
  s.hold = 241;
  f.idea(node::kAutoctllrn);  // 19489 -> 19490
  EXPECT_EQ(s.lineno, 1);
  f.trace();
  s.hold = 242;
  f.idea(node::kAutoctllrn);
  EXPECT_EQ(f.trace(),
            " autoctllrn acn 290 0  \n getanode\n nodelimit reached\n update last use compress\n"
            " COMPRESS - forget\n nn=19490\n strt compress lineno=1\n new lineno=0\n autoctllrn "
            "plsrc=19490 plrel=218 pldst=19490 plout=242 lineno=1 tl=2\n");
  EXPECT_EQ(s.lineno, 1);
  EXPECT_TRUE(same(s.line(1), {2, 19490, 218, 19490, 242}));
}

TEST(AutoctllrnLimits, ASourceOutsideTheNodeTableIsStampedNowhere) {
  // A character node (negative) made the source by setplsrc, then a kept step from it.
  StateFixture f;
  State& s = f.s();
  s.hold = -23;
  f.idea(node::kSetplsrc);
  f.idea(node::kSetplkeep);
  const State& before = f.s();
  std::vector<int32_t> rcllev, usecnt, lastuse;
  for (int32_t n = 0; n < tarnix::kNodeCount; ++n) {
    rcllev.push_back(before.rcllev.get(n));
    usecnt.push_back(before.usecnt.get(n));
    lastuse.push_back(before.lastuse.get(n));
  }
  s.cyccnt = 70;
  s.hold = 241;
  f.idea(node::kAutoctllrn);
  EXPECT_TRUE(same(s.line(0), {2, -23, 218, 0, 241}));
  for (int32_t n = 0; n < tarnix::kNodeCount; ++n) {
    ASSERT_EQ(s.rcllev.get(n), rcllev[static_cast<size_t>(n)]) << n;
    ASSERT_EQ(s.usecnt.get(n), usecnt[static_cast<size_t>(n)]) << n;
    ASSERT_EQ(s.lastuse.get(n), lastuse[static_cast<size_t>(n)]) << n;
  }
}

TEST(AutoctllrnLimits, AStepPastTheLastLineOfTheTableIsDropped) {
  StateFixture f;
  State& s = f.s();
  std::vector<Line> lines(28000, Line{1, 401, 402, 403, 0});
  f.set_lines(lines);  // lineno 27999
  // The memory check of the same idea forgets node 500, which has no line: the table stays
  // full and the step is written past its end.
  s.inuse.set(500, 1);
  s.cyccnt = 5000;
  s.hold = 241;
  f.idea(node::kAutoctllrn);
  EXPECT_NE(f.trace().find(
                " near memlmt compress lineno=27999 temp1=27985\n COMPRESS - forget\n nn=500\n"),
            std::string::npos);
  EXPECT_EQ(s.pllineno, 28000);
  EXPECT_EQ(s.lineno, 28000);
  EXPECT_TRUE(same(s.line(27999), {1, 401, 402, 403, 0}));
  EXPECT_EQ(s.ctlstp, 1);
}

}  // namespace
}  // namespace engine_test
