// Rules of the action chain as a whole: which steps serve node 228, which serve a number
// without behaviour, and the order in which one node's steps take effect.
#include "engine/cycle/chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "formats/nodes.h"
#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

using test_support::first_difference;

// Registers that the steps serving every idea reset or count, set to values they cannot
// leave behind; and a table just over the memory limit with one learned node to forget.
void dirty(StateFixture& f) {
  tarnix::State& s = f.s();
  s.fullout = 1;
  s.locfind = 1;
  s.pmove = 1;
  s.max1 = 77;
  s.max2 = 5;
  s.count = 3;
  s.fitflg = 1;
  s.sndfound = 1;
  s.tempocnt = 5;
  s.goalhit = 1;
  s.pnintren = 0;
  s.pnreen = 0;
  s.rndcnt = 10;
  s.ctlstate = 2;
  std::vector<tarnix::Line> lines(27987, tarnix::Line{0, 0, 0, 0, 0});
  lines.back() = {1, 600, 601, 602, 0};
  f.set_lines(lines);
  s.inuse[600] = 1;
}

const char kForget[] =
    " near memlmt compress lineno=27986 temp1=27985\n"
    " COMPRESS - forget\n"
    " nn=600\n"
    " strt compress lineno=27986\n"
    " new lineno=27985\n";

TEST(Chain, Node228RunsOnlyTheSequencerAndTheTail) {
  StateFixture f;
  dirty(f);
  tarnix::State& s = f.s();
  s.rndcnt = 599;
  f.idea(node::kEndList);
  // Step 6 and the tail (142-148) ran ...
  EXPECT_EQ(0, s.locfind);
  EXPECT_EQ(0, s.goalhit);
  EXPECT_EQ(1, s.pnintren);
  EXPECT_EQ(1, s.rndcnt);
  EXPECT_EQ(9, s.pl);
  // ... and the sequencer queued the fetch ...
  EXPECT_EQ(3, s.nxtctlstate);
  EXPECT_EQ(std::vector<int32_t>{291}, f.next_ideas());
  // ... but nothing of steps 12-140: no reset, no count, no register dump, no forgetting.
  EXPECT_EQ(1, s.pmove);
  EXPECT_EQ(77, s.max1);
  EXPECT_EQ(5, s.max2);
  EXPECT_EQ(3, s.count);
  EXPECT_EQ(1, s.fitflg);
  EXPECT_EQ(1, s.sndfound);
  EXPECT_EQ(5, s.tempocnt);
  EXPECT_EQ(27986, s.lineno);
  EXPECT_SAME(" rndcnt pn incr\n", f.trace());
}

class WithoutBehaviour : public ::testing::TestWithParam<int32_t> {};

TEST_P(WithoutBehaviour, StillRunsEveryStepThatServesEveryIdea) {
  const int32_t acn = GetParam();
  StateFixture f;
  dirty(f);
  tarnix::State& s = f.s();
  f.idea(acn);
  EXPECT_EQ(0, s.locfind);
  EXPECT_EQ(0, s.pmove);
  EXPECT_EQ(tarnix::kNeverUsed, s.max1);  // 0 at step 82, then -12000 at step 91
  EXPECT_EQ(0, s.max2);
  EXPECT_EQ(0, s.count);
  EXPECT_EQ(0, s.fitflg);
  EXPECT_EQ(0, s.sndfound);
  EXPECT_EQ(6, s.tempocnt);
  EXPECT_EQ(0, s.goalhit);
  EXPECT_EQ(1, s.pnintren);
  EXPECT_EQ(11, s.rndcnt);
  EXPECT_EQ(27985, s.lineno);
  EXPECT_TRUE(f.next_ideas().empty());
  // The register dump (for 200 to 299) comes before the memory check.
  const std::string dump =
      " ds,r,d=1 1 1 nxthold=0\n"
      " tds,r,d=0 0 0\n"
      " psrc=0 prel=0  pdst=0 stkpntr=0 stacks=0 pout=0\n"
      " plsrc=499 plrel=218 pldst=0 hold=0 nxthold=0 plout=0\n";
  EXPECT_SAME((acn >= 200 && acn <= 299 ? dump : "") + kForget, f.trace());
}

INSTANTIATE_TEST_SUITE_P(Chain, WithoutBehaviour,
                         ::testing::Values(203, 253, 282, 312, 401, 19501, 30000, -5),
                         [](const ::testing::TestParamInfo<int32_t>& i) {
                           return i.param < 0 ? "minus" + std::to_string(-i.param)
                                              : std::to_string(i.param);
                         });

TEST(Chain, StepsOfExecRunInChainOrder) {
  StateFixture f;
  tarnix::State& s = f.s();
  s.fullout = 1;
  s.vsimpout = 1;
  s.cyccnt = 10;
  s.hold = 450;
  s.pdst = 77;
  s.intrsav = 1;
  s.savhold = 460;
  s.savdsrc = 21;
  s.savdrel = 22;
  s.savddst = 23;
  s.savds = 24;
  s.savtrel = 25;
  s.savtdst = 26;
  f.idea(node::kExec);
  // 34 makes 450 the program state; the dump (51) sees it but not yet the push (61); the
  // gate (105) opens a control sequence (106, 109) that traces the old lastexec; the restore
  // (110) comes last.
  EXPECT_SAME(
      "curgoal set 450"
      " ds,r,d=1 1 1 nxthold=0\n"
      " tds,r,d=0 0 0\n"
      " psrc=450 prel=0  pdst=77 stkpntr=0 stacks=0 pout=0\n"
      " plsrc=499 plrel=218 pldst=0 hold=450 nxthold=0 plout=0\n"
      " getanode\n"
      " getanode=500\n"
      " CRACTL newnode=500\n"
      " learn a new control step cyccnt=10 lastexec=-1000 ctlstp=0 hold=450 ctlstrt=500\n"
      " # learn 0 500 384 385 0 10\n"
      " exec:450 lastexec=10 cyccnt=10 24 25 26 2\n",
      f.trace());
  EXPECT_EQ(1, s.stkpntr);
  EXPECT_EQ(77, s.stack[1]);
  EXPECT_EQ(450, s.psrc);
  EXPECT_EQ(500, s.ctlstrt);
  EXPECT_EQ(500, s.pldst);
  EXPECT_EQ(0, s.lineno);
  EXPECT_EQ(460, s.nxthold);
  EXPECT_EQ(0, s.intrsav);
  EXPECT_EQ((std::vector<int32_t>{21, 22, 23, 24, 25, 26}),
            (std::vector<int32_t>{s.dsrc, s.curdrel, s.curddst, s.ds, s.tmprel, s.tmpdst}));
}

// ---- the table itself -------------------------------------------------------------------

// The steps whose guard serves idea n (the steps serving every idea included).
std::vector<int> steps_serving(int32_t n, bool named_only) {
  size_t count = 0;
  const tarnix::ChainStep* steps = tarnix::chain_steps(count);
  std::vector<int> out;
  for (size_t i = 0; i < count; ++i) {
    const tarnix::Guard& g = steps[i].guard;
    if (named_only ? g.names(n) : g.serves(n)) out.push_back(steps[i].num);
  }
  return out;
}

TEST(ChainTable, Node228IsServedBySteps1To11AndTheTailOnly) {
  EXPECT_EQ((std::vector<int>{3, 6, 11, 142, 143, 147, 148}),
            steps_serving(tarnix::node::kEndList, false));
  // Any other idea reaches the steps in between that serve every idea.
  const std::vector<int> other = steps_serving(253, false);
  for (int step : {51, 55, 82, 86, 90, 105, 106, 119, 125, 129}) {
    EXPECT_NE(std::find(other.begin(), other.end(), step), other.end()) << step;
  }
}

// The nodes served by several steps, in the order their steps run.
TEST(ChainTable, NodesServedBySeveralStepsRunThemInOrder) {
  struct Case {
    int32_t node;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {tarnix::node::kExec, {34, 61, 105, 109, 110}},
      {tarnix::node::kEntmpo, {54, 103, 123, 124, 128}},
      {tarnix::node::kSelmax, {73, 81, 82, 83}},
      {tarnix::node::kExthld, {12, 105, 108, 115}},
      {tarnix::node::kSetds, {19, 21, 25, 59}},
      {tarnix::node::kDatlrnatr, {75, 76, 118}},
      {tarnix::node::kPrelacc, {56, 146}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.steps, steps_serving(c.node, true)) << c.node;
  }
}

// The condition the reference and the debugger show is the one the step tests, in the
// registers' own names: every step with a test has its text, and no name of the code (a
// state access, a constant, a C++ operator) is left in it.
TEST(ChainTable, EveryConditionReadsInRegisterNames) {
  size_t count = 0;
  const tarnix::ChainStep* steps = tarnix::chain_steps(count);
  int with_condition = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string text = tarnix::condition_text(steps[i].guard);
    SCOPED_TRACE("step " + std::to_string(steps[i].num) + ": " + text);
    EXPECT_EQ(steps[i].guard.when != nullptr, !text.empty());
    if (text.empty()) continue;
    ++with_condition;
    for (const char* code : {"s.", "&&", "==", "||", "node::"}) {
      EXPECT_EQ(std::string::npos, text.find(code)) << code;
    }
    for (size_t at = text.find('k'); at != std::string::npos; at = text.find('k', at + 1)) {
      const bool starts_word = at == 0 || text[at - 1] == ' ';
      EXPECT_FALSE(starts_word && at + 1 < text.size() && std::isupper(text[at + 1]))
          << "a constant's name";
    }
  }
  EXPECT_GT(with_condition, 10);
  // One in full, with the numbers of its constants: the register dump of step 51.
  std::string dump;
  for (size_t i = 0; i < count; ++i) {
    if (steps[i].num == 51) dump = tarnix::condition_text(steps[i].guard);
  }
  EXPECT_EQ("acn >= 200 and acn <= 299 and fullout = 1", dump);
}

}  // namespace
}  // namespace engine_test
