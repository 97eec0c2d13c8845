// prelacc (node 291): the fetch of the control lines of the program state psrc.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// Lines whose source is 401 are the steps of this state. The expected psrc and pdst of each case
// are read against it, so a psrc of 401 after the fetch means the state did not move.
constexpr int32_t kState = 401;     // psrc before the fetch
// Cases that take no constant line expect nxthold to still read 9999, so a changed nxthold shows
// that a constant was held.
constexpr int32_t kNxthold = 9999;  // nxthold before the fetch

// Each case gives the lines, plus hold and statflg before the fetch. It then gives the ideas the
// fetch should queue, in order, and the registers it should leave; statflg_after is statflg once
// the fetch has run.
struct Fetch {
  const char* name;
  std::vector<Line> lines;
  int32_t hold;
  int32_t statflg;
  std::vector<int32_t> ideas;
  int32_t psrc, pdst, pout, nxthold, statflg_after, prel;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const Fetch& c, std::ostream* os) { *os << c.name; }

class FetchCase : public ::testing::TestWithParam<Fetch> {};

// Across the cases, type 2 lines are program steps and type 4 lines are constants. A step queues
// 267 and then its output when that output is an action (200, 210), and 267 alone for 400. A call
// output (199, 401, 450, 460) queues 268 and keeps psrc. Finding no line queues 271 and leaves
// prel 218, with pdst and pout 0.
TEST_P(FetchCase, TakesTheLinesOfTheStateAndQueuesTheirResults) {
  const Fetch& c = GetParam();
  StateFixture f;
  f.set_lines(c.lines);
  f.s().psrc = kState;
  f.s().hold = c.hold;
  f.s().statflg = c.statflg;
  f.s().nxthold = kNxthold;
  // hold and statflg select the conditional lines. Relation 218 is always taken. Any other
  // relation is taken only when it equals hold, or equals statflg while statflg is not 0. A
  // conditional line that is taken ends the run, and one that does not match is passed over.
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.next_ideas(), c.ideas);
  EXPECT_EQ(f.s().psrc, c.psrc);
  EXPECT_EQ(f.s().pdst, c.pdst);
  EXPECT_EQ(f.s().pout, c.pout);
  EXPECT_EQ(f.s().nxthold, c.nxthold);
  // A taken action line clears statflg (204 becomes 0), while a call or an empty fetch leaves it
  // as it was.
  EXPECT_EQ(f.s().statflg, c.statflg_after);
  EXPECT_EQ(f.s().prel, c.prel);
  EXPECT_EQ(f.trace(), "") << "no trace outside full output";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, FetchCase,
    ::testing::Values(
        Fetch{"AnActionLineQueuesItsResultAndItsAction",
              {{2, 401, 218, 402, 210}}, 600, 204, {267, 210}, 402, 402, 210, kNxthold, 0, 0},
        Fetch{"Output400QueuesTheResultAlone",
              {{2, 401, 218, 402, 400}}, 600, 0, {267}, 402, 402, 400, kNxthold, 0, 0},
        Fetch{"Output200IsAnAction",
              {{2, 401, 218, 402, 200}}, 600, 0, {267, 200}, 402, 402, 200, kNxthold, 0, 0},
        Fetch{"Output199IsACall",
              {{2, 401, 218, 402, 199}}, 600, 204, {268}, 401, 402, 199, kNxthold, 204, 0},
        Fetch{"Output401IsACall",
              {{2, 401, 218, 402, 401}}, 600, 0, {268}, 401, 402, 401, kNxthold, 0, 0},
        Fetch{"AConstantIsHeldWhateverItsValue",
              {{4, 401, 218, 402, 150}}, 600, 0, {267}, 402, 402, 150, 150, 0, 0},
        Fetch{"AConstantInTheActionRangeIsHeldNotRun",
              {{4, 401, 218, 402, 250}}, 600, 0, {267}, 402, 402, 250, 250, 0, 0},
        Fetch{"AConstantOfFiveHundredIsHeldNotCalled",
              {{4, 401, 218, 402, 500}}, 600, 0, {267}, 402, 402, 500, 500, 0, 0},
        Fetch{"UnconditionalLinesUpToTheFirstConditionalOneAreTaken",
              {{2, 401, 218, 402, 210},
               {2, 401, 218, 403, 211},
               {2, 401, 600, 404, 212},
               {2, 401, 218, 405, 213}},
              600, 0, {267, 210, 267, 211, 267, 212}, 404, 404, 212, kNxthold, 0, 0},
        Fetch{"AConditionalFirstLineClosesTheRun",
              {{2, 401, 600, 402, 210}, {2, 401, 218, 403, 211}},
              600, 0, {267, 210}, 402, 402, 210, kNxthold, 0, 0},
        Fetch{"TheStatusNodeBranches",
              {{2, 401, 204, 402, 210}, {2, 401, 205, 403, 211}},
              600, 205, {267, 211}, 403, 403, 211, kNxthold, 0, 0},
        Fetch{"ALineOfAnotherConditionIsPassedOver",
              {{2, 401, 204, 402, 210}, {2, 401, 205, 403, 211}},
              600, 204, {267, 210}, 402, 402, 210, kNxthold, 0, 0},
        Fetch{"RelationZeroIsNotAcceptedByAZeroStatus",
              {{2, 401, 0, 402, 210}}, 600, 0, {271}, 401, 0, 0, kNxthold, 0, 218},
        Fetch{"RelationZeroIsAcceptedByAZeroHold",
              {{2, 401, 0, 402, 210}, {2, 401, 218, 403, 211}},
              0, 0, {267, 210}, 402, 402, 210, kNxthold, 0, 0},
        Fetch{"DataAndSoundLinesAreNoProgramSteps",
              {{1, 401, 218, 402, 210}, {3, 401, 218, 403, 211}, {0, 401, 218, 404, 212}},
              600, 0, {271}, 401, 0, 0, kNxthold, 0, 218},
        Fetch{"LinesOfOtherStatesAreNotTaken",
              {{2, 402, 218, 403, 210}, {2, 400, 218, 403, 210}},
              600, 7, {271}, 401, 0, 0, kNxthold, 7, 218},
        Fetch{"CallLinesAloneLeaveTheStateWithTheLastReturnAndTarget",
              {{2, 401, 218, 402, 450}, {2, 401, 218, 403, 460}},
              600, 0, {268, 268}, 401, 403, 460, kNxthold, 0, 0},
        Fetch{"ACallThenAnActionMovesToTheLastLinesState",
              {{2, 401, 218, 402, 450}, {2, 401, 218, 403, 210}},
              600, 0, {268, 267, 210}, 403, 403, 210, kNxthold, 0, 0},
        Fetch{"AnActionThenACallMovesToTheCallsReturnState",
              {{2, 401, 218, 402, 210}, {2, 401, 218, 403, 450}},
              600, 0, {267, 210, 268}, 403, 403, 450, kNxthold, 0, 0},
        Fetch{"NoLineQueuesTheReturn",
              {}, 600, 204, {271}, 401, 0, 0, kNxthold, 204, 218}),
    [](const ::testing::TestParamInfo<Fetch>& i) { return std::string(i.param.name); });
// clang-format on

struct UseCount {
  // before is usecnt of state 401 before the fetch; after is what it should read once one line is
  // taken.
  int32_t before, after;
};

// Names each case by its starting count in gtest's failure output.
void PrintTo(const UseCount& c, std::ostream* os) { *os << c.before << " uses before"; }

class FetchUseCount : public ::testing::TestWithParam<UseCount> {};

// One taken line adds one to usecnt, capped at 1001. So 999 becomes 1000, 1000 becomes 1001, and a
// count already at 1001 or 5000 reads 1001 afterwards. lastuse takes cyccnt.
TEST_P(FetchUseCount, EachTakenLineCountsAUseOfTheStateCappedAt1001) {
  StateFixture f;
  f.set_lines({{2, 401, 218, 402, 210}});
  f.s().psrc = kState;
  f.s().cyccnt = 77;
  f.s().usecnt.set(kState, GetParam().before);
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.s().usecnt.get(kState), GetParam().after);
  EXPECT_EQ(f.s().lastuse.get(kState), 77);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, FetchUseCount,
                         ::testing::Values(UseCount{1, 2}, UseCount{999, 1000},
                                           UseCount{1000, 1001}, UseCount{1001, 1001},
                                           UseCount{5000, 1001}),
                         test_support::ParamName());
// clang-format on

TEST(Prelacc, CountsOneUsePerTakenLine) {
  StateFixture f;
  f.set_lines({{2, 401, 218, 402, 210}, {2, 401, 218, 403, 450}, {2, 401, 218, 404, 400}});
  f.s().psrc = kState;
  f.s().usecnt.set(kState, 999);
  f.idea(node::kPrelacc);
  // Three taken lines starting from 999 would reach 1002; the cap holds the count at 1001.
  EXPECT_EQ(f.s().usecnt.get(kState), 1001);
}

TEST(Prelacc, AFetchThatFindsNothingLeavesTheStatesCounters) {
  StateFixture f;
  f.s().psrc = kState;
  f.s().cyccnt = 50;
  f.idea(node::kPrelacc);
  // No line of state 401 exists, so neither counter is written: lastuse keeps -12000 instead of
  // taking cyccnt 50.
  EXPECT_EQ(f.s().usecnt.get(kState), 1);
  EXPECT_EQ(f.s().lastuse.get(kState), -12000);
}

TEST(Prelacc, TracesTheMoveAfterTheRegisterDumpInFullOutput) {
  StateFixture f;
  f.set_lines({{2, 401, 218, 402, 210}});
  f.s().psrc = kState;
  f.s().hold = 600;
  f.s().fullout = 1;
  f.idea(node::kPrelacc);
  // The dump is written before the fetch changes any register, so it still shows psrc 401, pout 0
  // and nxthold 0. The move line that follows gives the old and new psrc.
  EXPECT_EQ(f.trace(),
            " ds,r,d=1 1 1 nxthold=0\n"
            " tds,r,d=0 0 0\n"
            " psrc=401 prel=0  pdst=0 stkpntr=0 stacks=0 pout=0\n"
            " plsrc=499 plrel=218 pldst=0 hold=600 nxthold=0 plout=0\n"
            " PSTATE MOVE psrc=401 newpsrc=402\n");
}

TEST(Prelacc, ACallAloneIsNoMoveAndTracesNothing) {
  StateFixture f;
  f.set_lines({{2, 401, 218, 402, 450}});
  f.s().psrc = kState;
  f.s().fullout = 1;
  f.idea(node::kPrelacc);
  const std::string t = f.trace();
  // A call keeps psrc at 401, so there is no change of state to report, even in full output.
  EXPECT_EQ(t.find("PSTATE MOVE"), std::string::npos) << t;
}

TEST(Prelacc, ClearsTheInterruptMarkThatHoldsBackCalls) {
  StateFixture f;
  f.s().newintr = 1;
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.s().newintr, 0);
  // Setting the mark again checks a second action, ppush, against the same flag.
  f.s().newintr = 1;
  f.idea(node::kPpush);
  EXPECT_EQ(f.s().newintr, 1) << "only the fetch clears it";
}

TEST(Prelacc, FollowsTheFirstLinesFromNodeOneAfterAnInterrupt) {
  // The hand-over leaves psrc 1 and the interrupt's node held: the routine of that node
  // is entered, the routines of other interrupts are not.
  StateFixture f;
  // Three lines from node 1, one per relation. hold 264 matches only the second line, whose output
  // 256 queues getdrel and whose destination 420 becomes psrc.
  f.set_lines({{2, 1, 248, 410, 255}, {2, 1, 264, 420, 256}, {2, 1, 286, 430, 257}});
  f.s().psrc = 1;
  f.s().hold = 264;
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPnext, node::kGetdrel}));
  EXPECT_EQ(f.s().psrc, 420);
}

TEST(Prelacc, AStateOutsideTheNodeTableIsFetchedWithoutCountingAUse) {
  StateFixture f;
  // One state lies past the table's end and one is negative. Each is still fetched, queueing pnext
  // and then setdsrc for output 210 or setdrel for output 211.
  f.set_lines({{2, 28000, 218, 402, 210}, {2, -3, 218, 402, 211}});
  f.s().psrc = 28000;
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPnext, node::kSetdsrc}));
  f.s().psrc = -3;
  f.idea(node::kPrelacc);
  // The expected queue holds both fetches' ideas, the first fetch's ahead of the second's.
  EXPECT_EQ(f.next_ideas(),
            (std::vector<int32_t>{node::kPnext, node::kSetdsrc, node::kPnext, node::kSetdrel}));
  // usecnt reads 0 for state 28000, so the fetch stored no use there.
  EXPECT_EQ(f.s().usecnt.get(28000), 0);
}

TEST(Prelacc, ScansNoFurtherThanTheLastLineOfTheTable) {
  StateFixture f;
  // 27999 is the last line the table holds. The fetch must still find it when lineno is set far
  // past the end.
  f.s().set_line(27999, {2, 401, 218, 402, 210});
  f.s().lineno = 40000;  // lineno itself may run past the table
  f.s().psrc = kState;
  f.idea(node::kPrelacc);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPnext, node::kSetdsrc}));
}

}  // namespace
}  // namespace engine_test
