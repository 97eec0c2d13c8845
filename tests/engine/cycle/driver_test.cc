// The cycle loop: typed lines and their commands, the visual change, interrupts and the
// hand-over, the pn interrupt, the idea list carried into the next cycle, the level step,
// the line repair and the console redraw.
#include "engine/cycle/driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

using test_support::first_difference;

// Counts overlapping matches, because each search restarts one character after the last hit:
// count("aaa", "aa") is 2.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The current idea list is entries 1 to idnum of ideas; entry 0 is never part of it, so this needs
// idnum between 0 and the array's last index.
std::vector<int32_t> current_list(const tarnix::State& s) {
  return std::vector<int32_t>(s.ideas.begin() + 1, s.ideas.begin() + 1 + s.idnum);
}

// ---- Typed lines in whole runs ----------------------------------------------------------

// An empty engram started at node 401, traced quietly: cycle 2 queues the exec of the start
// node, cycle 3 runs it (a new control sequence at node 100), cycle 4 fetches no line, cycle 7
// returns from the outermost program and interrupts to node 286; the run reads '$' at 9.
const std::string kCycles2And3 =
    "set execute herecurgoal set 401 getanode\n"
    " CRACTL newnode=100\n"
    " learn a new control step cyccnt=3 lastexec=-1000 ctlstp=0 hold=401 ctlstrt=100\n";
// The trace of the return from the outermost program, followed by the interrupt to node 286.
const std::string kPopInterrupt = " PPOP NEGATIVE/PL\n * interrupt * 286\n";
// The '$' read at cycle 9 ends the run, and the trace ends with ")".
const std::string kDollar = " here at input $ length=1\n)";

// One keyboard case: the line typed at cycle 4 and the trace expected from that cycle to the end
// of the run.
struct Typed {
  const char* what;
  std::string text;      // typed at cycle 4
  std::string expected;  // the trace from cycle 4 on
};

// Gives gtest the case's description for failure messages in place of a byte dump.
void PrintTo(const Typed& c, std::ostream* os) { *os << c.what; }

class TypedLine : public ::testing::TestWithParam<Typed> {};

// Each whole trace is the common head for node 401, then cycles 2 and 3, then the case's own tail,
// so any change before cycle 4 fails every case.
TEST_P(TypedLine, WritesItsTraceAndActsAtTheEndOfTheList) {
  const Typed& c = GetParam();
  EngineDir dir;
  dir.params(quiet());
  EngineRun r = dir.run({{4, c.text}, {9, "$"}});
  EXPECT_SAME(trace_head(401, Stats{}, quiet()) + kCycles2And3 + c.expected, r.trace);
}

// The dollar case ends at cycle 4, so it has no kDollar. The long line is 120 characters, but its
// trace reports length=99 and only its first character.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, TypedLine,
    ::testing::Values(
        Typed{"a word is an input line padded to 40", "hello",
              input_lines("hello") + kPopInterrupt + kDollar},
        Typed{"an empty line", "", input_lines("") + kPopInterrupt + kDollar},
        Typed{"bang interrupts to 264 and adds no idea", "!",
              " here at input ! length=1\n) * interrupt * 264\n" + kDollar},
        Typed{"at sign interrupts to 286 and sets the level to 1", "@",
              input_lines("@") + " * interrupt * 286\n pl set 5 1 8\n" + kDollar},
        Typed{"hash forces a pn interrupt, to 308 while pnlrn is 1", "#",
              input_lines("#") +
                  " pn intr pntrig=13 throb=90 stkpntr=0 pnpllev=0\n * interrupt * 308\n" +
                  kDollar},
        Typed{"caret interrupts to 206", "^", input_lines("^") + " * interrupt * 206\n" + kDollar},
        Typed{"dollar with text ends the run at once", "$ and more",
              " here at input $ length=10\n)"},
        Typed{"a long line keeps its first 99 characters", "a" + std::string(119, 'x'),
              " here at input a length=99\n) new input line\n" + kPopInterrupt + kDollar}),
    [](const ::testing::TestParamInfo<Typed>& i) { return test_name(i.param.what); });

// Without a typed line, cycle 4 writes no input trace, and the run goes straight to the pop and
// the 286 interrupt.
TEST(Keyboard, WithNothingTypedTheEmptyEngramReturnsAndInterruptsTo286) {
  EngineDir dir;
  dir.params(quiet());
  EngineRun r = dir.run({{9, "$"}});
  EXPECT_SAME(trace_head(401, Stats{}, quiet()) + kCycles2And3 + kPopInterrupt + kDollar, r.trace);
}

// ---- Typed lines on one state ------------------------------------------------------------

TEST(Keyboard, InputLineIsPaddedWithBlanksTo40AndRestartsTheWordScan) {
  // The buffer is prefilled with '#' and wordpos is set to 7, so the padding and the reset of the
  // word scan both show.
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.inp.fill('#');
  s.wordpos = 7;
  run_cycles_on(f, {{1, "hello"}, {2, "$"}});
  // The '$' that ends the run took positions 0 and 1.
  EXPECT_EQ("$ llo" + std::string(36, ' '), std::string(s.inp.data(), 41));
  // Cell 41 lies past the padding (cells 0 to 40 were written), so the '#' from the prefill
  // survives there.
  EXPECT_EQ('#', s.inp[41]);
  EXPECT_EQ(1, s.keyflag);
  EXPECT_EQ(0, s.wordpos);
  // A word line adds idea 283 ahead of the end-of-list idea 228, and statflg records the same
  // node.
  EXPECT_EQ(283, s.statflg);
  EXPECT_EQ((std::vector<int32_t>{283, 228}), current_list(s));
}

// A caret typed in cycle 2 is expected to leave 206 ahead of 228 in the list, with pl at 20, hold
// at 206 and intract set.
TEST(Keyboard, CaretListHoldsTheInputThenTheActionsThen206) {
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  run_cycles_on(f, {{2, "^"}, {3, "$"}});
  // Cycle 2 runs 228, which queues the exec of the start node (266).
  EXPECT_EQ((std::vector<int32_t>{283, 266, 206, 228}), current_list(s));
  EXPECT_EQ(20, s.pl);
  EXPECT_EQ(206, s.hold);
  EXPECT_EQ(1, s.intract);
}

// Each command is typed where the first cycle's list is empty. So pl stays 8, hold stays at the
// start node 401, and no interrupt appears in the trace.
TEST(Keyboard, CommandsTypedInCycleOneAreLostBecauseItsListIsEmpty) {
  for (const char* cmd : {"^", "@", "#"}) {
    SCOPED_TRACE(cmd);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    run_cycles_on(f, {{1, cmd}, {3, "$"}});
    EXPECT_EQ(0, s.intract);
    EXPECT_EQ(8, s.pl);
    EXPECT_EQ(401, s.hold);
    EXPECT_EQ(std::string::npos, f.trace().find("interrupt"));
  }
}

// With wdintren set, both a bang and a word interrupt to 283 rather than 264. Only the word adds
// idea 283 to the list.
TEST(Keyboard, NewWordInterruptReplacesTheBangVectorAndInterruptsEveryLine) {
  struct Case {
    const char* line;
    std::vector<int32_t> list;
  };
  for (const Case& c : {Case{"!", {228}}, Case{"word", {283, 228}}}) {
    SCOPED_TRACE(c.line);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.wdintren = 1;
    run_cycles_on(f, {{1, c.line}, {2, "$"}});
    const std::string trace = f.trace();
    EXPECT_NE(trace.find(" newwdintr\n"), std::string::npos);
    EXPECT_NE(trace.find(" * interrupt * 283\n"), std::string::npos);
    EXPECT_EQ(283, s.hold);
    EXPECT_EQ(c.list, current_list(s));
  }
}

// ---- Visual change -----------------------------------------------------------------------

struct Sight {
  const char* what;
  int32_t x, y;
  // seen is written into vis at the pointer's cell; last is lastvis before the cycle, and lastvis
  // must hold seen afterwards.
  char seen, last;
  // When zero, a change still adds idea 223 but leaves hold unchanged.
  int32_t visintren;
  std::vector<int32_t> list;
  int32_t hold;
};

void PrintTo(const Sight& c, std::ostream* os) { *os << c.what; }

class VisualChange : public ::testing::TestWithParam<Sight> {};

TEST_P(VisualChange, AddsIdea223AndInterruptsTo249WhenEnabled) {
  const Sight& c = GetParam();
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.xpntr = c.x;
  s.ypntr = c.y;
  // vis is indexed row first, so y selects the row and x the column.
  s.vis[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)] = c.seen;
  s.lastvis = c.last;
  s.visintren = c.visintren;
  run_cycles_on(f, {{2, "$"}});
  EXPECT_EQ(c.list, current_list(s));
  EXPECT_EQ(c.hold, s.hold);
  EXPECT_EQ(c.seen, s.lastvis);
  // The vischange trace line is expected exactly once, and only when 223 was added, which the
  // two-entry list marks.
  EXPECT_EQ(c.list.size() == 2 ? 1u : 0u, count(f.trace(), " # vischange idea=223\n"));
}

// Cell (1, 10) is the start position. A NUL there with lastvis NUL is no change even when enabled,
// and a change with visintren 0 adds 223 but keeps hold 401.
INSTANTIATE_TEST_SUITE_P(
    Cycle, VisualChange,
    ::testing::Values(
        Sight{"NUL at the start position is no change", 1, 10, 0, 0, 1, {228}, 401},
        Sight{"a character differs from the NUL seen before", 1, 10, 'x', 0, 0, {223, 228}, 401},
        Sight{"the same character again is no change", 1, 10, 'x', 'x', 1, {228}, 401},
        Sight{"enabled, a change interrupts to 249", 1, 10, 'x', 0, 1, {223, 228}, 249},
        Sight{"the cell under the pointer counts", 7, 3, 'q', 0, 1, {223, 228}, 249}),
    [](const ::testing::TestParamInfo<Sight>& i) { return test_name(i.param.what); });

// Several interrupts are requested in one cycle, and the final hold must be the vector of the last
// request: 249 beats the bang's 264, the pn interrupt at level 16 beats 249, and the at sign's 286
// beats that.
TEST(Interrupt, LastRequestOfTheCycleWins) {
  struct Case {
    const char* what;
    std::string line;
    int32_t visintren;
    int32_t pl;
    int32_t vector;
  };
  for (const Case& c : {Case{"visual change after bang", "!", 1, 8, 249},
                        Case{"pn interrupt after the visual change", "x", 1, 16, 308},
                        Case{"at sign after the pn interrupt", "@", 1, 16, 286}}) {
    SCOPED_TRACE(c.what);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    // A character at the start cell differs from the NUL seen before, so the cycle also requests a
    // visual change.
    s.vis[10][1] = 'v';
    s.visintren = c.visintren;
    // pl and prevpl are set equal to each other, and the level chooses whether the pn interrupt
    // fires.
    s.pl = s.prevpl = c.pl;
    s.idnum = 1;
    s.ideas[1] = 401;  // cycle 1 runs one idea and the end of the list
    run_cycles_on(f, {{1, c.line}, {2, "$"}});
    EXPECT_EQ(c.vector, s.hold);
  }
}

// ---- Interrupt hand-over -------------------------------------------------------------------

TEST(Interrupt, HandOverSavesTheRegistersAndEntersProgramStateOne) {
  // Each register gets a distinct value so that every saved copy can be matched to its source.
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.psrc = 450;
  s.dsrc = 11;
  s.curdrel = 12;
  s.curddst = 13;
  s.ds = 14;
  s.tmprel = 15;
  s.tmpdst = 16;
  s.stkpntr = 3;
  // nxthold differs from the vector 264, which shows hold taking nxthold before the interrupt
  // vector replaces it.
  s.nxthold = 402;
  run_cycles_on(f, {{1, "!"}, {2, "$"}});
  // hold took nxthold first (psrc was not 1), then the vector.
  EXPECT_EQ(402, s.savhold);
  EXPECT_EQ(264, s.hold);
  EXPECT_EQ(1, s.intract);
  EXPECT_EQ(1, s.intrsav);
  EXPECT_EQ(1, s.newintr);
  EXPECT_EQ(0, s.intrflg);
  EXPECT_EQ(0, s.stkpntr);
  EXPECT_EQ(1, s.psrc);
  EXPECT_EQ(450, s.savpsrc);
  EXPECT_EQ(450, s.plsrc);
  EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16}),
            (std::vector<int32_t>{s.savdsrc, s.savdrel, s.savddst, s.savds, s.savtrel, s.savtdst}));
  // The registers themselves are left as they were.
  EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16}),
            (std::vector<int32_t>{s.dsrc, s.curdrel, s.curddst, s.ds, s.tmprel, s.tmpdst}));
  // The end of the cycle's list, with nxthold 402, comes before the interrupt line in the trace.
  EXPECT_NE(f.trace().find(" here at input ! length=1\n) idnum=0\n-------------- end  nxthold=402\n"
                           " * interrupt * 264\n"),
            std::string::npos);
}

// With psrc 1 and a plain line, hold stays 401 and 401 is counted in both cycles. With psrc 450,
// hold moves to nxthold 402, so one count fewer. A bang overrides psrc 1 and moves hold to 264.
TEST(Interrupt, HoldStaysWhilePsrcIsOneExceptForAHandOver) {
  struct Case {
    int32_t psrc;
    std::string line;
    int32_t hold;
    int32_t usecnt;  // of node 401
  };
  for (const Case& c : {Case{1, "x", 401, 3}, Case{450, "x", 402, 2}, Case{1, "!", 264, 3}}) {
    SCOPED_TRACE(c.psrc);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.psrc = c.psrc;
    s.nxthold = 402;
    run_cycles_on(f, {{2, c.line}, {3, "$"}});
    EXPECT_EQ(c.hold, s.hold);
    // The held node is counted in every cycle that ends with hold different from nxthold.
    EXPECT_EQ(c.usecnt, s.usecnt[401]);
  }
}

// The count rises by one up to 1001, and any larger value comes back to 1001 (5000 becomes 1001).
// When nxthold equals the held node 401, nothing is counted.
TEST(Interrupt, HeldNodeUseCountStopsAt1001) {
  struct Case {
    int32_t before, nxthold, after;
  };
  for (const Case& c : {Case{5, 402, 6}, Case{1000, 402, 1001}, Case{1001, 402, 1001},
                        Case{5000, 402, 1001}, Case{5, 401, 5}}) {
    SCOPED_TRACE(c.before);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.usecnt[401] = c.before;
    s.nxthold = c.nxthold;
    run_cycles_on(f, {{2, "$"}});
    EXPECT_EQ(c.after, s.usecnt[401]);
  }
}

// Expected recall levels of node 401: a caret gives 14 when no interrupt routine is active and
// leaves 9 when one is, an at sign gives 5 either way, and a bang leaves 9. Node 402 stays at 9 in
// every case.
TEST(Interrupt, RecallLevelOfTheHeldNodeMarksCaretAndAtSignInterrupts) {
  struct Case {
    const char* line;
    int32_t intract;
    int32_t rcllev;
  };
  for (const Case& c :
       {Case{"^", 0, 14}, Case{"^", 1, 9}, Case{"@", 0, 5}, Case{"@", 1, 5}, Case{"!", 0, 9}}) {
    SCOPED_TRACE(std::string(c.line) + " intract " + std::to_string(c.intract));
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.psrc = 1;  // hold stays 401 while nxthold is 402
    s.nxthold = 402;
    s.intract = c.intract;
    run_cycles_on(f, {{2, c.line}, {3, "$"}});
    EXPECT_EQ(c.rcllev, s.rcllev[401]);
    EXPECT_EQ(9, s.rcllev[402]);
  }
}

// ---- pn interrupt ------------------------------------------------------------------------

struct Pn {
  const char* what;
  // Inputs of one case: the level, pnlrn, stack depth, active interrupt flag and enable flag.
  int32_t pl, pnlrn, stkpntr, intract, pnintren;
  int32_t vector;  // 0: no interrupt
};

void PrintTo(const Pn& c, std::ostream* os) { *os << c.what; }

class PnInterrupt : public ::testing::TestWithParam<Pn> {};

// After an interrupt, pl is 7, the stack is emptied, the interrupt is disabled, and pnreen is 21,
// which is 20 cycles after cycle 1.
TEST_P(PnInterrupt, ChoosesItsVectorAndBlocksItselfFor20Cycles) {
  const Pn& c = GetParam();
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.pl = s.prevpl = c.pl;
  s.pnlrn = c.pnlrn;
  s.stkpntr = c.stkpntr;
  s.intract = c.intract;
  s.pnintren = c.pnintren;
  // sumatrcnt is the value expected as pnpllev=4 in the trace.
  s.sumatrcnt = 4;
  // One idea makes cycle 1 run a non-empty list and reach its end, where the pn check is made.
  s.idnum = 1;
  s.ideas[1] = 401;
  run_cycles_on(f, {{2, "$"}});
  const std::string trace = f.trace();
  if (c.vector == 0) {
    EXPECT_EQ(std::string::npos, trace.find(" pn intr"));
    EXPECT_EQ(c.pl, s.pl);
    EXPECT_EQ(401, s.hold);
    return;
  }
  EXPECT_NE(trace.find(" pn intr pntrig=13 throb=0 stkpntr=" + std::to_string(c.stkpntr) +
                       " pnpllev=4\n"),
            std::string::npos);
  EXPECT_EQ(c.vector, s.hold);
  EXPECT_EQ(7, s.pl);
  EXPECT_EQ(0, s.stkpntr);
  EXPECT_EQ(0, s.pnintren);
  EXPECT_EQ(21, s.pnreen);
}

// The trigger is 13, and only levels above it fire. Level 15 goes to 309 unless pnlrn is set, and
// a stack of 20 fires at level 8 even with intract set and the interrupt disabled, while 19 does
// not.
INSTANTIATE_TEST_SUITE_P(
    Cycle, PnInterrupt,
    ::testing::Values(Pn{"level above the trigger", 16, 0, 0, 0, 1, 206},
                      Pn{"level 15 goes to 309", 15, 0, 0, 0, 1, 309},
                      Pn{"pnlrn goes to 308 even at level 15", 15, 1, 0, 0, 1, 308},
                      Pn{"pnlrn goes to 308", 16, 1, 0, 0, 1, 308},
                      Pn{"level at the trigger", 13, 0, 0, 0, 1, 0},
                      Pn{"not while an interrupt routine runs", 16, 0, 0, 1, 1, 0},
                      Pn{"not while disabled", 16, 0, 0, 0, 0, 0},
                      Pn{"a full stack interrupts at any level", 8, 0, 20, 1, 0, 206},
                      Pn{"a stack of 19 does not", 8, 0, 19, 0, 1, 0}),
    [](const ::testing::TestParamInfo<Pn>& i) { return test_name(i.param.what); });

// With pnreen 3, a run ended at cycle 3 has run only cycles 1 and 2 and leaves the interrupt off.
// Ending at 4 lets cycle 3 run and enable it.
TEST(PnInterrupt, IsEnabledAgainInTheIdeaOfCyclePnreen) {
  for (int end : {3, 4}) {
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.pnintren = 0;
    s.pnreen = 3;
    run_cycles_on(f, {{end, "$"}});
    EXPECT_EQ(end == 4 ? 1 : 0, s.pnintren) << "after cycle " << end - 1;
  }
}

// pntrig is raised to 20 so the pn interrupt stays out of these cases.
TEST(Level, SetTo5WhenItFellBelowTheLastListsLevel) {
  struct Case {
    int32_t pl, prevpl, ppopcyc;
    bool set;
  };
  // cyccnt is 1 at the end of the list.
  for (const Case& c : {Case{1, 1, 0, true}, Case{2, 2, 0, false}, Case{6, 7, -10, true},
                        Case{6, 7, -9, false}, Case{15, 16, -20, false}}) {
    // Level 1 is reset to 5 while level 2 is not. A fall from 7 to 6 resets it when ppopcyc is 11
    // cycles back (1 minus -10) but not at 10, and a fall from 16 to 15 does not even 21 back. A
    // reset also sets pnlrn, and prevpl always takes the final pl.
    SCOPED_TRACE(std::to_string(c.pl) + " " + std::to_string(c.prevpl));
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    s.pntrig = 20;
    s.pl = c.pl;
    s.prevpl = c.prevpl;
    s.ppopcyc = c.ppopcyc;
    s.pnlrn = 0;
    s.idnum = 1;
    s.ideas[1] = 401;
    run_cycles_on(f, {{2, "$"}});
    const std::string line =
        " pl set 5 " + std::to_string(c.pl) + " " + std::to_string(c.prevpl) + "\n";
    EXPECT_EQ(c.set ? 1u : 0u, count(f.trace(), line));
    EXPECT_EQ(c.set ? 5 : c.pl, s.pl);
    EXPECT_EQ(s.pl, s.prevpl);
    EXPECT_EQ(c.set ? 1 : 0, s.pnlrn);
  }
}

// ---- The idea list carried into the next cycle ----------------------------------------------

struct Carry {
  int appended;   // ideas of node 401 appended during cycle 1
  bool ends_228;  // and then 228
  // The expected idnum of the list carried into cycle 2.
  int idnum;
  // The expected entry at ideas[idnum], the last of the carried list.
  int32_t last;
  // Whether the overflow warning line is expected once.
  bool warning;
};

void PrintTo(const Carry& c, std::ostream* os) {
  *os << c.appended << (c.ends_228 ? " ideas and 228" : " ideas") << " appended";
}

class IdeaCarry : public ::testing::TestWithParam<Carry> {};

// Ideas appended during cycle 1 form the next list, with 228 added at its end unless it is already
// there. The list keeps at most 100 entries, idnum1 returns to 0, and a length above 90 writes the
// warning.
TEST_P(IdeaCarry, Appends228KeepsAtMost100AndWarnsAbove90) {
  const Carry& c = GetParam();
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  for (int i = 0; i < c.appended; ++i) tarnix::append_idea(s, 401);
  if (c.ends_228) tarnix::append_idea(s, node::kEndList);
  // Appending stops at entry 109, so even 120 appends leave idnum1 at or below it.
  EXPECT_LE(s.idnum1, 109);
  run_cycles_on(f, {{2, "$"}});
  EXPECT_EQ(c.idnum, s.idnum);
  EXPECT_EQ(c.last, s.ideas[static_cast<size_t>(s.idnum)]);
  EXPECT_EQ(0, s.idnum1);
  EXPECT_EQ(c.warning ? 1u : 0u, count(f.trace(), " error: idea array overflow\n"));
}

// 89 ideas carry to 90 entries with no warning, whether the 228 was appended or added. 90 ideas
// give 91 entries and the first warning.
INSTANTIATE_TEST_SUITE_P(Cycle, IdeaCarry,
                         ::testing::Values(Carry{0, false, 1, 228, false},
                                           Carry{89, false, 90, 228, false},
                                           Carry{89, true, 90, 228, false},
                                           Carry{90, false, 91, 228, true},
                                           Carry{99, false, 100, 228, true},
                                           // the 228 appended as entry 101 is cut off
                                           Carry{100, false, 100, 401, true},
                                           // appends beyond entry 109 are dropped
                                           Carry{120, false, 100, 401, true}),
                         test_support::ParamName());

// Entry 0 holds 266, which queues the exec of the start node, but it lies outside the list. No
// curgoal is traced and psrc stays 0.
TEST(IdeaCarry, OnlyEntriesFromOneAreExecuted) {
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.ideas[0] = 266;
  s.ideas[1] = 401;
  s.idnum = 1;
  run_cycles_on(f, {{2, "$"}});
  EXPECT_EQ(std::string::npos, f.trace().find("curgoal"));
  EXPECT_EQ(0, s.psrc);
}

// ---- Level step --------------------------------------------------------------------------

TEST(Level, RisesAfter600IdeasOutsideInterruptRoutinesThenEvery599) {
  // Each idea outside an interrupt routine counts: the 600th raises pl from 8 to 9 and sets
  // rndcnt. Ideas taken while intract is set don't count, and then 599 more raise pl to 10,
  // whether they are 401 or the end of the list.
  StateFixture f;
  tarnix::State& s = f.s();
  for (int i = 0; i < 599; ++i) f.idea(401);
  EXPECT_EQ(8, s.pl);
  EXPECT_EQ("", f.trace());
  f.idea(401);
  EXPECT_EQ(9, s.pl);
  EXPECT_EQ(1, s.rndcnt);
  EXPECT_EQ(" rndcnt pn incr\n", f.trace());
  s.intract = 1;
  for (int i = 0; i < 1000; ++i) f.idea(401);
  EXPECT_EQ(1, s.rndcnt);
  s.intract = 0;
  for (int i = 0; i < 598; ++i) f.idea(node::kEndList);
  EXPECT_EQ(9, s.pl);
  f.idea(node::kEndList);
  EXPECT_EQ(10, s.pl);
}

// ---- Line repair -------------------------------------------------------------------------

TEST(LineRepair, Every100001CyclesLinesFrom1Of221And2764Get222) {
  for (int32_t hkcnt : {99999, 100000}) {
    SCOPED_TRACE(hkcnt);
    StateFixture f;
    ready_for_cycles(f);
    tarnix::State& s = f.s();
    f.set_lines({{1, 5, 221, 2764, 0},
                 {1, 6, 221, 2764, 0},
                 {2, 7, 221, 2765, 0},
                 {1, 8, 220, 2764, 0},
                 {4, 9, 221, 2764, 77}});
    s.hkcnt = hkcnt;
    run_cycles_on(f, {{2, "$"}});
    const bool repaired = hkcnt == 100000;
    EXPECT_EQ(repaired ? 0 : 100000, s.hkcnt);
    EXPECT_EQ(2764, s.dst[0]);  // line 0 is never examined
    EXPECT_EQ(repaired ? 222 : 2764, s.dst[1]);
    EXPECT_EQ(2765, s.dst[2]);
    EXPECT_EQ(2764, s.dst[3]);
    EXPECT_EQ(repaired ? 222 : 2764, s.dst[4]);
    EXPECT_EQ(77, s.out[4]);
  }
}

// ---- Console redraw ----------------------------------------------------------------------

TEST(Redraw, EveryFrequencyCyclesShowsTheFieldAndTheStatusLines) {
  // With frequency 3 and the run ending at cycle 7, a redraw is expected after cycles 3 and 6
  // only.
  EngineDir dir;
  Params p = quiet();
  p.frequency = 3;
  dir.params(p);
  const std::vector<std::string> picture = {
      "top row", "", "", "", "", "", "", "", "", "pointer row",
      "",        "", "", "", "", "", "", "", "", std::string(40, '=')};
  dir.picture(picture);
  EngineRun r = dir.run({{7, "$"}});
  // The start node became the program state in cycle 3.
  EXPECT_SAME(startup_console(picture, {}) + redraw(picture, 3, 401) + redraw(picture, 6, 401),
              r.console);
}

// A scripted console whose cursor move always fails.
class NoCursorConsole : public tarnix::ScriptConsole {
 public:
  using ScriptConsole::ScriptConsole;
  // Reports that the cursor could not be moved home, for every call.
  bool cursor_home() override { return false; }
};

// Every field row is filled with dots so that the redraw has visible content after the error.
TEST(Redraw, FailedCursorMoveWritesErrorAndGoesOn) {
  StateFixture f;
  ready_for_cycles(f);
  tarnix::State& s = f.s();
  s.frequency = 1;
  for (int r = 1; r <= 20; ++r) s.vis[static_cast<size_t>(r)].fill('.');
  // The script ends the run at cycle 2, so exactly one redraw happens, after cycle 1.
  NoCursorConsole con({{2, "$"}});
  s.console = &con;
  tarnix::run_cycles(s);
  // The fixture's own console is put back before con goes out of scope.
  s.console = &f.console();
  const std::vector<std::string> dots(20, std::string(40, '.'));
  // The failed cursor move is expected to write " error" after two newlines, then the redraw of
  // cycle 1 with psrc 0, less its first two characters.
  EXPECT_SAME("\n\n error\n" + redraw(dots, 1, 0).substr(2), con.text());
}

}  // namespace
}  // namespace engine_test
