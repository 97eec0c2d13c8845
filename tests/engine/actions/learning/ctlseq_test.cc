// Control-sequence learning around autoctllrn: crdat, the allocation gate and CRACTL, the
// exec restore, strtctl, ctlstrthld, ctlcnst, data-line learning and the memory check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/actions/learning/helpers.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// ---- crdat (node 213) -----------------------------------------------------------------------

TEST(Crdat, HoldsAFreshNodeAndMarksItInUse) {
  // A fresh fixture hands out node 500 as its first free node, so each value below is the first
  // allocation's.
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 40;
  f.idea(node::kCrdat);
  EXPECT_EQ(s.nxthold, 500);
  EXPECT_EQ(s.newnode, 500);
  EXPECT_EQ(s.inuse.get(500), 1);
  EXPECT_EQ(s.usecnt.get(500), 1);
  EXPECT_EQ(s.lastuse.get(500), 40);
  EXPECT_EQ(s.rcllev.get(500), 5);
  // With tempoflg and both flags at 0, the trace opens with the atrpntr_tmp clear and ends with
  // the savcsentence update. The case table below drops the first line by setting tempoflg.
  EXPECT_EQ(f.trace(),
            " clear of atrpntr_tmp\n getanode\nnewnode crdat 500\nupdate savcsentence at crdat");
  f.idea(node::kCrdat);  // the next one takes the next free node
  EXPECT_EQ(s.nxthold, 501);
}

// The two flags act independently. A nonzero ddstaccflg keeps atrpntr_cur at 3 instead of zeroing
// it. A nonzero dflg keeps savcsentence at 77 and drops its trace line instead of setting it to
// the new node 500.
TEST(Crdat, KeepsTheCurrentListDuringAWalkAndTheSentenceAfterTemporaryData) {
  struct Case {
    int32_t ddstaccflg, dflg;
    int32_t atrpntr_cur_after, savcsentence_after;
    const char* tail;
  };
  // Each row gives ddstaccflg, dflg, the expected atrpntr_cur and savcsentence, and the expected
  // trace after " getanode".
  const Case cases[] = {
      {0, 0, 0, 500, "newnode crdat 500\nupdate savcsentence at crdat"},
      {1, 0, 3, 500, "newnode crdat 500\nupdate savcsentence at crdat"},
      {0, 1, 0, 77, "newnode crdat 500\n"},
      {1, 1, 3, 77, "newnode crdat 500\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ddstaccflg " + std::to_string(c.ddstaccflg) + " dflg " + std::to_string(c.dflg));
    StateFixture f;
    State& s = f.s();
    s.ddstaccflg = c.ddstaccflg;
    s.dflg = c.dflg;
    s.atrpntr_cur = 3;
    s.savcsentence = 77;
    s.tempoflg = 1;  // keeps step 49 quiet
    f.idea(node::kCrdat);
    EXPECT_EQ(s.atrpntr_cur, c.atrpntr_cur_after);
    EXPECT_EQ(s.savcsentence, c.savcsentence_after);
    EXPECT_EQ(f.trace(), std::string(" getanode\n") + c.tail);
  }
}

// ---- the allocation gate (step 105) ---------------------------------------------------------

struct GateCase {
  const char* name;
  // acn is the idea that is run; the other numbers are loaded into State before it runs.
  int32_t acn, sndcnt, cyccnt, lastexec, ctlstp;
  bool hold_is_ctlstrt, hold_is_goal;
  // opens is the expected outcome: node 500 allocated and one line written.
  bool opens;
};

TEST(AllocationGate, OpensExactlyForItsFourCases) {
  // The same held node serves as ctlstrt or as the goal when those flags are set, so equality with
  // hold is what the rows vary.
  const int32_t hold = 450;
  std::vector<GateCase> cases;
  auto add = [&](GateCase c) { cases.push_back(c); };
  // Node 275 and 276 always; node 237 once eight words are in the sequence.
  add({"sndnew", 275, 10, 1000, 990, 0, false, false, true});
  add({"CRACTL", 276, 10, 1000, 990, 0, false, false, true});
  // exthld opens from sndcnt 8 upward: 7 and 0 stay shut, 8 opens.
  add({"exthld with sndcnt 7", 237, 7, 1000, 990, 0, false, false, false});
  add({"exthld with sndcnt 8", 237, 8, 1000, 990, 0, false, false, true});
  add({"exthld with sndcnt 0", 237, 0, 1000, 990, 0, false, false, false});
  // Node 266: idle for more than 500 cycles, a long sequence, or the start held again.
  add({"exec 500 cycles after the last", 266, 10, 1000, 500, 0, false, false, false});
  add({"exec 501 cycles after the last", 266, 10, 1001, 500, 0, false, false, true});
  // Without long idle or a repeated start, exec opens only at ctlstp 12 or more; 11 stays shut.
  add({"exec with ctlstp 11", 266, 10, 1000, 990, 11, false, false, false});
  add({"exec with ctlstp 12", 266, 10, 1000, 990, 12, false, false, true});
  add({"exec of the sequence start", 266, 10, 1000, 990, 0, true, false, true});
  // Holding the current goal shuts exec in every case: idle 4010, ctlstp 12, or hold also being
  // the start.
  add({"exec of the current goal, long idle", 266, 10, 5000, 990, 0, false, true, false});
  add({"exec of the current goal, ctlstp 12", 266, 10, 1000, 990, 12, false, true, false});
  add({"exec of the goal that is the start", 266, 10, 1000, 990, 0, true, true, false});
  // Other nodes never.
  add({"ctlstrthld", 233, 10, 5000, 990, 30, true, false, false});
  add({"a node without behaviour", 253, 10, 5000, 990, 30, true, false, false});
  add({"an engram node", 450, 10, 5000, 990, 30, true, false, false});

  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    State& s = f.s();
    // A blank field holding the one word "cat" gives exthld something to read when it is the idea
    // run.
    blank_field(s);
    put_row(s.vis, 1, "cat");
    f.set_words({"cat"});
    s.tempoflg = 1;
    s.hold = hold;
    s.sndcnt = c.sndcnt;
    s.cyccnt = c.cyccnt;
    s.lastexec = c.lastexec;
    s.ctlstp = c.ctlstp;
    if (c.hold_is_ctlstrt) s.ctlstrt = hold;
    // 100 keeps the goal apart from hold 450 unless the row asks for them to be equal.
    s.curgoalhld = c.hold_is_goal ? hold : 100;
    f.idea(c.acn);
    // An opened gate allocates node 500 and writes one line (the control start or the
    // sequence start link).
    EXPECT_EQ(s.inuse.get(500), c.opens ? 1 : 0);
    // lineno -1 is an empty line table; 0 is exactly one written line.
    EXPECT_EQ(s.lineno, c.opens ? 0 : -1);
  }
}

TEST(AllocationGate, ClosesAgainForTheNextIdea) {
  StateFixture f;
  State& s = f.s();
  f.idea(node::kCractl);
  EXPECT_EQ(s.inuse.get(500), 1);
  f.idea(253);
  f.idea(node::kCrdat);
  // Only crdat allocated: the gate of the two later ideas stayed shut.
  EXPECT_EQ(s.inuse.get(501), 1);
  EXPECT_EQ(s.inuse.get(502), 0);
  EXPECT_EQ(s.lineno, 0);
}

// The true gap 2147483000 - (-1000) = 2147484000 is above INT32_MAX, and the gate must still stay
// shut.
TEST(AllocationGate, MeasuresIdleCyclesWithoutOverflow) {
  StateFixture f;
  State& s = f.s();
  s.hold = 450;
  s.cyccnt = 2147483000;
  s.lastexec = -1000;  // the difference wraps to a negative number: not more than 500
  f.idea(node::kExec);
  EXPECT_EQ(s.lineno, -1);
}

// ---- CRACTL (step 109) ----------------------------------------------------------------------

TEST(Cractl, StartsANewSequenceWithItsMarkLine) {
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 700;
  s.lastexec = 100;
  s.ctlstp = 9;
  s.hold = 450;
  f.idea(node::kCractl);
  // The trace already shows ctlstp reset to 0, but lastexec still has its old value of 100. The
  // update to cyccnt comes after the trace.
  EXPECT_EQ(f.trace(),
            " getanode\n CRACTL newnode=500\n learn a new control step cyccnt=700 lastexec=100 "
            "ctlstp=0 hold=450 ctlstrt=500\n");
  EXPECT_EQ(s.ctlstrt, 500);
  // pldst and goodgoal both take the new node. goodrel and gooddst equal the relation and
  // destination of the mark line written below.
  EXPECT_EQ(s.pldst, 500);
  EXPECT_EQ(s.ctlstp, 0);
  EXPECT_EQ(s.lastexec, 700);
  EXPECT_EQ(s.goodgoal, 500);
  EXPECT_EQ(s.goodrel, 384);
  EXPECT_EQ(s.gooddst, 385);
  expect_lines(s, {{1, 500, 384, 385, 0}});
  EXPECT_EQ(s.lastuse.get(500), 700);

  // Every run starts another: one node and one line each.
  s.cyccnt = 701;
  // A second CRACTL takes node 501 and appends a second mark line. The trace shows lastexec 700,
  // the value set by the first run.
  f.idea(node::kCractl);
  EXPECT_EQ(s.ctlstrt, 501);
  expect_lines(s, {{1, 500, 384, 385, 0}, {1, 501, 384, 385, 0}});
  EXPECT_EQ(f.trace(),
            " getanode\n CRACTL newnode=501\n learn a new control step cyccnt=701 lastexec=700 "
            "ctlstp=0 hold=450 ctlstrt=501\n");
}

TEST(Cractl, TheFirstExecOfARunStartsASequence) {
  // With lastexec at -1000, cyccnt 3 gives an idle gap of 1003, above 500, so the first exec opens
  // the gate.
  StateFixture f;  // lastexec -1000 from start-up
  State& s = f.s();
  s.cyccnt = 3;
  s.hold = 450;
  f.idea(node::kExec);
  EXPECT_EQ(s.ctlstrt, 500);
  EXPECT_EQ(s.lastexec, 3);
  expect_lines(s, {{1, 500, 384, 385, 0}});
}

TEST(Cractl, AnExecThatStartsASequenceTracesTheOlderLastexecThenRestores) {
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 2000;
  s.lastexec = 1000;
  s.hold = 450;
  s.intrsav = 1;
  s.savhold = 333;
  s.savdsrc = 11, s.savdrel = 12, s.savddst = 13;
  s.savds = 14, s.savtrel = 15, s.savtdst = 16;
  s.tl = 4;
  f.idea(node::kExec);
  // Order in the trace: curgoal set, then CRACTL with the old lastexec 1000, then the exec line
  // with lastexec 2000. The exec line's last field is 4 here, following tl, while the next test
  // leaves the fixture's value and shows 2.
  EXPECT_EQ(f.trace(),
            "curgoal set 450 getanode\n CRACTL newnode=500\n learn a new control step "
            "cyccnt=2000 lastexec=1000 ctlstp=0 hold=450 ctlstrt=500\n exec:450 lastexec=2000 "
            "cyccnt=2000 14 15 16 4\n");
}

// ---- exec restore (step 110) ----------------------------------------------------------------

TEST(ExecRestore, PutsBackTheRegistersTheInterruptSaved) {
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 300;
  // An idle gap of 50 keeps the gate shut, so only the restore is under test.
  s.lastexec = 250;  // the gate stays shut
  s.hold = 450;
  s.nxthold = 9;
  s.intrsav = 1;
  s.pnlrn = 1;
  s.savhold = 333;
  s.savdsrc = 11, s.savdrel = 12, s.savddst = 13;
  s.savds = 14, s.savtrel = 15, s.savtdst = 16;
  // Every live register starts at 99, so each restored value is visible.
  s.dsrc = s.curdrel = s.curddst = s.ds = s.tmprel = s.tmpdst = 99;
  f.idea(node::kExec);
  EXPECT_EQ(s.intrsav, 0);
  EXPECT_EQ(s.dsrc, 11);
  EXPECT_EQ(s.curdrel, 12);
  EXPECT_EQ(s.curddst, 13);
  EXPECT_EQ(s.ds, 14);
  EXPECT_EQ(s.tmprel, 15);
  EXPECT_EQ(s.tmpdst, 16);
  // The restore also sets lastexec to cyccnt, clears pnlrn, and loads nxthold from savhold.
  EXPECT_EQ(s.lastexec, 300);
  EXPECT_EQ(s.pnlrn, 0);
  EXPECT_EQ(s.nxthold, 333);
  EXPECT_EQ(s.lineno, -1);
  EXPECT_EQ(f.trace(), "curgoal set 450 exec:450 lastexec=300 cyccnt=300 14 15 16 2\n");

  // Restored once: the next exec finds nothing saved.
  s.nxthold = 9;
  s.pnlrn = 1;
  f.idea(node::kExec);
  EXPECT_EQ(s.nxthold, 9);
  EXPECT_EQ(s.pnlrn, 1);
  EXPECT_EQ(s.dsrc, 11);
}

TEST(ExecRestore, NothingSavedMeansNothingRestored) {
  StateFixture f;
  State& s = f.s();
  s.cyccnt = 300;
  s.lastexec = 250;
  s.hold = 450;
  s.nxthold = 9;
  s.savhold = 333;
  s.savdsrc = 11;
  f.idea(node::kExec);
  EXPECT_EQ(s.nxthold, 9);
  // dsrc keeps the fixture's 1, and lastexec stays 250, because exec updates it only on a restore
  // or an opened gate.
  EXPECT_EQ(s.dsrc, 1);
  EXPECT_EQ(s.lastexec, 250);
  EXPECT_EQ(s.pnlrn, 1);
}

// ---- strtctl, ctlstrthld, ctlcnst -----------------------------------------------------------

TEST(Strtctl, ReplaysTheCurrentSequenceOnlyOutsideInterruptRoutines) {
  StateFixture f;
  State& s = f.s();
  s.psrc = 450;
  s.ctlstrt = 612;
  // A nonzero intract blocks strtctl completely: psrc and the trace stay untouched.
  s.intract = 1;
  f.idea(node::kStrtctl);
  EXPECT_EQ(s.psrc, 450);
  EXPECT_EQ(f.trace(), "");
  s.intract = 0;
  f.idea(node::kStrtctl);
  EXPECT_EQ(s.psrc, 612);
  EXPECT_EQ(f.trace(), " strtctl ctlstrt=612\n");
}

TEST(Strtctl, StartsFromTheNodeStartUpGives) {
  StateFixture f;  // ctlstrt = memlrn - 1
  f.idea(node::kStrtctl);
  // The start-up ctlstrt is 499, one below node 500, which the fixture hands out first.
  EXPECT_EQ(f.s().psrc, 499);
}

TEST(Ctlstrthld, HoldsTheSequenceStart) {
  StateFixture f;
  State& s = f.s();
  s.ctlstrt = 612;
  s.intract = 1;  // not a condition here
  f.idea(node::kCtlstrthld);
  EXPECT_EQ(s.nxthold, 612);
  EXPECT_EQ(f.trace(), " ctlstrthld ctlstrt=612\n");
}

TEST(Ctlcnst, TakesTheHeldNodeAsOutputAndTheConstantType) {
  StateFixture f;
  State& s = f.s();
  s.hold = 19507;
  // ctlcnst copies hold into plout, sets tl to 4, and writes no trace.
  f.idea(node::kCtlcnst);
  EXPECT_EQ(s.plout, 19507);
  EXPECT_EQ(s.tl, 4);
  EXPECT_EQ(f.trace(), "");
}

// ---- data-line learning (nodes 245 and 310, step 118) ---------------------------------------

TEST(DataLineLearning, FollowsTheGuardNodeAndTheLoadedTriple) {
  struct Case {
    const char* name;
    int32_t acn, wdintren, dflg;
    std::vector<Line> before, after;
    std::vector<int32_t> ideas;
  };
  // old shares src 600 and rel 601 with the loaded triple but has a different dst. other shares
  // src and dst 603 but has a different rel.
  const Line old{1, 600, 601, 602, 0};
  const Line other{1, 600, 650, 603, 0};
  const std::vector<Case> cases = {
      {"245 replaces the value of the pair", 245, 0, 0, {old}, {{1, 600, 601, 603, 0}}, {207}},
      {"310 adds a further value", 310, 0, 0, {old}, {old, {1, 600, 601, 603, 0}}, {207}},
      {"245 learns nothing while word interrupts are on", 245, 1, 0, {old}, {old}, {}},
      {"310 learns whatever wdintren says", 310, 1, 0, {old}, {old, {1, 600, 601, 603, 0}}, {207}},
      {"a new pair is appended", 245, 0, 0, {}, {{1, 600, 601, 603, 0}}, {}},
      {"the temporary triple after setds", 245, 0, 1, {}, {{1, 700, 701, 702, 0}}, {}},
      {"a line with the same destination adds idea 311",
       310,
       0,
       0,
       {other},
       {other, {1, 600, 601, 603, 0}},
       {311}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    State& s = f.s();
    f.set_lines(c.before);
    s.wdintren = c.wdintren;
    s.dflg = c.dflg;
    // dflg 0 learns the triple dsrc/curdrel/curddst; dflg 1 learns ds/tmprel/tmpdst.
    s.dsrc = 600, s.curdrel = 601, s.curddst = 603;
    s.ds = 700, s.tmprel = 701, s.tmpdst = 702;
    s.cyccnt = 55;
    f.idea(c.acn);
    expect_lines(s, c.after);
    EXPECT_EQ(f.next_ideas(), c.ideas);
    // pl starts at 8 in the fixture.
    EXPECT_EQ(s.pl, 8);  // only relearning the very same line raises the level
  }
}

TEST(DataLineLearning, RelearningAnExistingLineRaisesTheLevelAndRewritesIt) {
  StateFixture f;
  State& s = f.s();
  // The type 2 line carries the same triple but is never matched; only type 1 lines count.
  f.set_lines({{1, 600, 601, 602, 0}, {1, 600, 601, 602, 0}, {2, 600, 601, 602, 9}});
  s.dsrc = 600, s.curdrel = 601, s.curddst = 602;
  s.cyccnt = 77;
  f.idea(node::kDatlrn);
  // Both type 1 copies match: idea 311 and 207 for each, pl + 1 for each, the last rewritten.
  EXPECT_EQ(s.pl, 10);
  EXPECT_EQ(f.next_ideas(),
            (std::vector<int32_t>{node::kDdmatch, node::kDlmatch, node::kDdmatch, node::kDlmatch}));
  // lineno stays 2, so nothing was appended.
  EXPECT_EQ(s.lineno, 2);
  EXPECT_EQ(f.trace(), " pnpl+1 9\n pnpl+1 10\n");
  EXPECT_EQ(s.lastuse.get(600), 77);
  EXPECT_TRUE(same(s.line(1), {1, 600, 601, 602, 0}));
  EXPECT_TRUE(same(s.line(2), {2, 600, 601, 602, 9}));
}

// ---- the memory check (steps 119-121) -------------------------------------------------------

// A line table of `count` lines (lineno = count - 1) of engram nodes, with learned nodes 500
// and 501 each mentioned by exactly one line near the end.
void fill_table(StateFixture& f, int count) {
  std::vector<Line> lines(static_cast<size_t>(count), Line{1, 401, 402, 403, 0});
  // 500 appears only as the src of line count-3, and 501 only as the out of line count-2. Each is
  // forgotten by removing one line.
  lines[static_cast<size_t>(count - 3)] = {1, 500, 402, 403, 0};
  lines[static_cast<size_t>(count - 2)] = {2, 404, 218, 405, 501};
  f.set_lines(lines);
  State& s = f.s();
  s.cyccnt = 5000;
  for (int32_t n : {500, 501}) s.inuse.set(n, 1);
  // Both nodes are far older than cyccnt 5000, and 500 is the older of the two.
  s.lastuse.set(500, 10);
  s.lastuse.set(501, 20);
}

TEST(MemoryCheck, ForgetsOnlyAboveLine27985AndOnceAnIdea) {
  StateFixture f;
  State& s = f.s();
  // lineno 27987 is above 27985, so one idea forgets 500 and drops to 27986. 501 is left for the
  // next idea.
  fill_table(f, 27988);  // lineno 27987
  f.idea(253);
  EXPECT_EQ(f.trace(),
            " near memlmt compress lineno=27987 temp1=27985\n COMPRESS - forget\n nn=500\n strt "
            "compress lineno=27987\n new lineno=27986\n");
  EXPECT_EQ(s.inuse.get(500), 0);
  EXPECT_EQ(s.inuse.get(501), 1);
  f.idea(253);
  // The second idea forgets 501 and reaches 27985, where checking stops.
  EXPECT_EQ(s.lineno, 27985);
  EXPECT_EQ(s.inuse.get(501), 0);
  EXPECT_EQ(f.trace(),
            " near memlmt compress lineno=27986 temp1=27985\n COMPRESS - forget\n nn=501\n strt "
            "compress lineno=27986\n new lineno=27985\n");
  // At 27985 nothing more is forgotten.
  f.idea(253);
  EXPECT_EQ(s.lineno, 27985);
  EXPECT_EQ(f.trace(), "");
  // The lines after the forgotten ones moved up, in order.
  EXPECT_TRUE(same(s.line(27985), {1, 401, 402, 403, 0}));
}

TEST(MemoryCheck, Line27985IsNotForgottenAndNode228NeverChecks) {
  StateFixture f;
  State& s = f.s();
  // At lineno exactly 27985 nothing is forgotten.
  fill_table(f, 27986);  // lineno 27985
  f.idea(253);
  EXPECT_EQ(s.lineno, 27985);
  // fill_table reloads the table, so lineno starts at 27986 again.
  fill_table(f, 27987);  // lineno 27986
  f.idea(node::kEndList);
  EXPECT_EQ(s.lineno, 27986);
  EXPECT_EQ(f.trace().find("near memlmt"), std::string::npos);
  // Any other idea checks, a register move as much as an action with no behaviour.
  f.idea(node::kGetdsrc);
  // getdsrc runs the check and forgets one node, taking lineno from 27986 to 27985.
  EXPECT_EQ(s.lineno, 27985);
}

}  // namespace
}  // namespace engine_test
