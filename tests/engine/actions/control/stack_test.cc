// The program stack and the jumps: ppush (293), ppop (294), callhld (285), gotohld (284)
// and exec (266).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// A state in which exec opens no new control sequence: the last start was just now.
void quiet_exec(StateFixture& f) {
  // Both fields keep exec from opening a control sequence; without them exec traces CRACTL, as the
  // last test shows, and the traces compared below would differ.
  f.s().lastexec = f.s().cyccnt;
  f.s().ctlstp = 0;
}

// ---- ppush ------------------------------------------------------------------------------

TEST(Ppush, PushesTheReturnStateAndEntersTheSubProgram) {
  // Ppush pushes pdst at stack[stkpntr + 1] and makes pout the new psrc; hold plays no part.
  StateFixture f;
  f.s().psrc = 401;
  f.s().pdst = 402;
  f.s().pout = 450;
  f.s().hold = 777;
  f.idea(node::kPpush);
  EXPECT_EQ(f.s().stkpntr, 1);
  EXPECT_EQ(f.s().stack[1], 402);
  EXPECT_EQ(f.s().psrc, 450);
  EXPECT_EQ(f.trace(), "");
}

// Right after an interrupt the push still happens, but psrc stays on node 1.
TEST(Ppush, AfterAnInterruptPushesButStaysOnNodeOne) {
  StateFixture f;
  f.s().psrc = 1;
  f.s().pdst = 402;
  f.s().pout = 450;
  f.s().newintr = 1;
  f.idea(node::kPpush);
  EXPECT_EQ(f.s().stkpntr, 1);
  EXPECT_EQ(f.s().stack[1], 402);
  EXPECT_EQ(f.s().psrc, 1);
}

// The stack holds 20 entries; a 21st push overwrites stack[20] and warns on the console and in the
// trace.
TEST(Ppush, TheTwentyFirstPushOverwritesTheTopAndSaysSo) {
  StateFixture f;
  for (int32_t i = 1; i <= 20; ++i) {
    f.s().pdst = 1000 + i;
    f.idea(node::kPpush);
  }
  EXPECT_EQ(f.s().stkpntr, 20);
  EXPECT_EQ(f.trace(), "");
  EXPECT_EQ(f.console().text(), "");
  f.s().pdst = 2021;
  f.idea(node::kPpush);
  EXPECT_EQ(f.s().stkpntr, 20);
  EXPECT_EQ(f.s().stack[20], 2021);
  EXPECT_EQ(f.s().stack[19], 1019);
  EXPECT_EQ(f.console().text(), " STACK OVFL\n");
  EXPECT_EQ(f.trace(), " STACK OVFL GT 10\n");
  // Each further overflow overwrites the top again and warns again.
  f.s().pdst = 2022;
  f.idea(node::kPpush);
  EXPECT_EQ(f.s().stkpntr, 20);
  EXPECT_EQ(f.s().stack[20], 2022);
  EXPECT_EQ(f.console().text(), " STACK OVFL\n STACK OVFL\n");
}

TEST(Ppush, ExecFromCycleFivePushesAndJumpsToTheHeldNode) {
  struct Case {
    int32_t cyccnt, hold;
    int32_t stkpntr, psrc;
    std::vector<int32_t> ideas;
  };
  const Case cases[] = {
      // cycles 1 to 4: no push; a program state becomes psrc through exec itself
      {4, 600, 0, 600, {}},
      {4, 210, 0, 401, {210}},
      {4, 150, 0, 401, {}},
      // from cycle 5 on: pdst pushed, psrc = hold whatever it is
      {5, 600, 1, 600, {}},
      {5, 210, 1, 210, {210}},
      {5, 150, 1, 150, {}},
  };
  // Up to cycle 4 exec pushes nothing: hold 600 becomes psrc, action 210 is only queued, and 150
  // does nothing. From cycle 5, pdst is pushed and psrc becomes hold whatever it is, while 210 is
  // still queued.
  for (const Case& c : cases) {
    StateFixture f;
    f.s().cyccnt = c.cyccnt;
    quiet_exec(f);
    f.s().psrc = 401;
    f.s().pdst = 402;
    f.s().pout = 450;
    f.s().hold = c.hold;
    f.idea(node::kExec);
    // Labels each failure with its cycle and hold.
    SCOPED_TRACE("cycle " + std::to_string(c.cyccnt) + " hold " + std::to_string(c.hold));
    EXPECT_EQ(f.s().stkpntr, c.stkpntr);
    if (c.stkpntr == 1) {
      EXPECT_EQ(f.s().stack[1], 402);
    }
    EXPECT_EQ(f.s().psrc, c.psrc);
    EXPECT_EQ(f.next_ideas(), c.ideas);
  }
}

TEST(Ppush, ExecJumpsToTheHeldNodeEvenRightAfterAnInterrupt) {
  StateFixture f;
  f.s().cyccnt = 10;
  quiet_exec(f);
  f.s().newintr = 1;
  f.s().psrc = 1;
  f.s().pdst = 402;
  f.s().pout = 450;
  f.s().hold = 210;
  // Unlike ppush, exec leaves node 1 after an interrupt: psrc becomes 210 and pdst is pushed.
  f.idea(node::kExec);
  EXPECT_EQ(f.s().psrc, 210);
  EXPECT_EQ(f.s().stack[1], 402);
}

// ---- ppop -------------------------------------------------------------------------------

TEST(Ppop, ReturnsToTheTopOfTheStack) {
  StateFixture f;
  f.s().psrc = 450;
  f.s().stack[1] = 401;
  f.s().stack[2] = 402;
  f.s().stack[3] = 403;
  f.s().stkpntr = 3;
  // Ppop moves psrc to the top entry, lowers stkpntr by one and hands the state it left to plsrc,
  // without requesting an interrupt.
  f.idea(node::kPpop);
  EXPECT_EQ(f.s().psrc, 403);
  EXPECT_EQ(f.s().stkpntr, 2);
  EXPECT_EQ(f.s().plsrc, 450) << "the state left becomes the learning source";
  EXPECT_EQ(f.s().intrflg, 0);
  EXPECT_EQ(f.trace(), "");
  // Two more pops reach stack[1] and leave the stack empty.
  f.idea(node::kPpop);
  f.idea(node::kPpop);
  EXPECT_EQ(f.s().psrc, 401);
  EXPECT_EQ(f.s().stkpntr, 0);
}

struct EmptyPop {
  // Inputs pnlrn and fatigue; expected intrvec, fatigue, ppopcyc and pnlrn after a pop on an empty
  // stack.
  int32_t pnlrn, fatigue;
  int32_t intrvec, fatigue_after, ppopcyc, pnlrn_after;
};

void PrintTo(const EmptyPop& c, std::ostream* os) {
  *os << "pnlrn " << c.pnlrn << " fatigue " << c.fatigue;
}

class PpopOnEmptyStack : public ::testing::TestWithParam<EmptyPop> {};

// With pnlrn 0 the vector is 248 and nothing else changes; with pnlrn 1 it is 286, fatigue falls
// by 100 but not below 0 (60 gives 0), ppopcyc takes the cycle 321 and pnlrn is cleared.
TEST_P(PpopOnEmptyStack, RequestsTheInterruptThatDecidesWhatComesNext) {
  const EmptyPop& c = GetParam();
  StateFixture f;
  f.s().cyccnt = 321;
  f.s().psrc = 450;
  f.s().pnlrn = c.pnlrn;
  f.s().fatigue = c.fatigue;
  f.s().ppopcyc = 5;
  f.idea(node::kPpop);
  EXPECT_EQ(f.s().intrflg, 1);
  EXPECT_EQ(f.s().intrvec, c.intrvec);
  EXPECT_EQ(f.s().fatigue, c.fatigue_after);
  EXPECT_EQ(f.s().ppopcyc, c.ppopcyc);
  EXPECT_EQ(f.s().pnlrn, c.pnlrn_after);
  // psrc stays where it was, though plsrc still takes it.
  EXPECT_EQ(f.s().psrc, 450);
  EXPECT_EQ(f.s().stkpntr, 0);
  EXPECT_EQ(f.s().plsrc, 450);
  EXPECT_EQ(f.trace(), " PPOP NEGATIVE/PL\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Vectors, PpopOnEmptyStack,
                         ::testing::Values(EmptyPop{0, 300, 248, 300, 5, 0},
                                           EmptyPop{1, 300, 286, 200, 321, 0},
                                           EmptyPop{1, 100, 286, 0, 321, 0},
                                           EmptyPop{1, 60, 286, 0, 321, 0}),
                         test_support::ParamName());
// clang-format on

TEST(Ppop, DoesNothingOnNodeOne) {
  StateFixture f;
  f.s().psrc = 1;
  f.s().plsrc = 499;
  f.s().stack[2] = 402;
  f.s().stkpntr = 2;
  // On node 1 ppop changes nothing, with entries on the stack or, below, with none: no interrupt
  // and no trace.
  f.idea(node::kPpop);
  EXPECT_EQ(f.s().psrc, 1);
  EXPECT_EQ(f.s().stkpntr, 2);
  EXPECT_EQ(f.s().plsrc, 499);
  f.s().stkpntr = 0;
  f.idea(node::kPpop);
  EXPECT_EQ(f.s().intrflg, 0);
  EXPECT_EQ(f.trace(), "");
}

// ---- callhld and gotohld ------------------------------------------------------------------

TEST(Callhld, CallsTheHeldNodeAndPushesTheReturnState) {
  StateFixture f;
  f.s().psrc = 401;
  f.s().pdst = 402;
  f.s().hold = 600;
  // Callhld pushes pdst like ppush but takes the new psrc from hold.
  f.idea(node::kCallhld);
  EXPECT_EQ(f.s().psrc, 600);
  EXPECT_EQ(f.s().stkpntr, 1);
  EXPECT_EQ(f.s().stack[1], 402);
}

TEST(Callhld, TheTwentyFirstCallOverwritesTheTopAndSaysSoInTheTraceToo) {
  StateFixture f;
  for (int32_t i = 1; i <= 20; ++i) {
    f.s().pdst = 1000 + i;
    f.idea(node::kCallhld);
  }
  EXPECT_EQ(f.console().text(), "");
  f.s().pdst = 2021;
  f.s().hold = 600;
  f.idea(node::kCallhld);
  EXPECT_EQ(f.s().stkpntr, 20);
  EXPECT_EQ(f.s().stack[20], 2021);
  EXPECT_EQ(f.s().psrc, 600);
  EXPECT_EQ(f.console().text(), " STACK OVFL\n");
  // The overflow writes the same " STACK OVFL" text to the trace as to the console, and psrc is
  // still set.
  EXPECT_EQ(f.trace(), " STACK OVFL\n");
}

TEST(Gotohld, JumpsWithoutTouchingTheStack) {
  StateFixture f;
  f.s().psrc = 401;
  f.s().pdst = 402;
  f.s().hold = 600;
  f.s().stack[1] = 403;
  f.s().stkpntr = 1;
  // Gotohld changes only psrc.
  f.idea(node::kGotohld);
  EXPECT_EQ(f.s().psrc, 600);
  EXPECT_EQ(f.s().stkpntr, 1);
  EXPECT_EQ(f.s().stack[1], 403);
}

// ---- exec -----------------------------------------------------------------------------------

TEST(Exec, QueuesAHeldActionAndMakesItTheGoal) {
  StateFixture f;
  f.s().cyccnt = 3;
  quiet_exec(f);
  f.s().intract = 1;
  f.s().hold = 210;
  // A held action is queued and becomes the goal; intract is cleared.
  f.idea(node::kExec);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kSetdsrc}));
  EXPECT_EQ(f.s().curgoalhld, 210);
  EXPECT_EQ(f.s().intract, 0) << "exec ends an interrupt routine";
  EXPECT_EQ(f.trace(), "");
}

TEST(Exec, EntersAHeldProgramStateAndTracesTheGoalWithoutLineEnd) {
  StateFixture f;
  f.s().cyccnt = 3;
  quiet_exec(f);
  f.s().hold = 600;
  // A held program state becomes psrc and the goal; its trace line has no newline.
  f.idea(node::kExec);
  EXPECT_EQ(f.s().psrc, 600);
  EXPECT_EQ(f.s().curgoalhld, 600);
  EXPECT_TRUE(f.next_ideas().empty());
  EXPECT_EQ(f.trace(), "curgoal set 600");
}

TEST(Exec, AnOrdinaryNodeIsNeitherQueuedNorTheGoal) {
  StateFixture f;
  f.s().cyccnt = 3;
  quiet_exec(f);
  f.s().hold = 150;
  f.s().curgoalhld = 100;
  // psrc stays 0, since before cycle 5 nothing is pushed and 150 is no program state.
  f.idea(node::kExec);
  EXPECT_TRUE(f.next_ideas().empty());
  EXPECT_EQ(f.s().curgoalhld, 100);
  EXPECT_EQ(f.s().psrc, 0);
  EXPECT_EQ(f.trace(), "");
}

struct Limits {
  // Inputs execflg, pl, prevpl and fatigue, then their expected values after exec.
  int32_t execflg, pl, prevpl, fatigue;
  int32_t pl_after, prevpl_after, fatigue_after;
};

void PrintTo(const Limits& c, std::ostream* os) {
  *os << "execflg " << c.execflg << " pl " << c.pl << " prevpl " << c.prevpl << " fatigue "
      << c.fatigue;
}

class ExecLimits : public ::testing::TestWithParam<Limits> {};

// Each exec adds 100 to fatigue, capped at 1000, and raises pl by one only when execflg was
// already 1; pl and prevpl are capped at 15 even without a raise, and execflg always ends at 1.
TEST_P(ExecLimits, RaisesFatigueAndTheLevelWithinTheirLimits) {
  const Limits& c = GetParam();
  StateFixture f;
  f.s().cyccnt = 3;
  quiet_exec(f);
  f.s().hold = 150;
  f.s().execflg = c.execflg;
  f.s().pl = c.pl;
  f.s().prevpl = c.prevpl;
  f.s().fatigue = c.fatigue;
  f.idea(node::kExec);
  EXPECT_EQ(f.s().pl, c.pl_after);
  EXPECT_EQ(f.s().prevpl, c.prevpl_after);
  EXPECT_EQ(f.s().fatigue, c.fatigue_after);
  EXPECT_EQ(f.s().execflg, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecLimits,
    ::testing::Values(Limits{0, 8, 3, 0, 8, 3, 100},        // first exec: no raise
                      Limits{1, 8, 3, 850, 9, 3, 950},      // a further exec raises pl
                      Limits{1, 14, 20, 950, 15, 15, 1000}, // both capped at 15, fatigue at 1000
                      Limits{1, 15, 15, 1000, 15, 15, 1000},
                      Limits{0, 30, 40, 901, 15, 15, 1000}),  // the caps hold without a raise
    test_support::ParamName());

TEST(Exec, TheCurrentGoalKeepsTheGateShut) {
  // Executing the goal itself sets goalhit, so no new control sequence starts however long
  // ago the last one did; another node opens one.
  StateFixture f;
  f.s().cyccnt = 3;
  f.s().hold = 600;
  // hold equals the goal, so this exec sets goalhit; no quiet_exec is called here.
  f.s().curgoalhld = 600;
  f.idea(node::kExec);
  // clang-format on
  EXPECT_EQ(f.trace(), "curgoal set 600");
  EXPECT_EQ(f.s().goalhit, 0) << "cleared again at the end of the idea";

  StateFixture g;
  g.s().cyccnt = 3;
  g.s().hold = 600;
  // Without a matching goal, and with lastexec not set to the current cycle, exec opens a control
  // sequence and traces CRACTL.
  g.idea(node::kExec);
  EXPECT_NE(g.trace().find(" CRACTL newnode=500\n"), std::string::npos);
}

}  // namespace
}  // namespace engine_test
