// The data-line searches (209 datfind, 272 tdstnext, 273 entmpo, 274 tdstacc), the level
// update of a found node, and plread/plwrite over learned control lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// Sentinel put in nxthold before a search: a case that expects kNxthold afterwards proves the
// search found nothing and left nxthold alone.
constexpr int32_t kNxthold = 9999;  // nxthold before a search

// ---- one search, a table of cases ----------------------------------------------------------

struct Search {
  const char* name;
  // Idea number to run: 209 datfind, 272 tdstnext, 273 entmpo or 274 tdstacc.
  int32_t acn;
  std::vector<Line> lines;
  int32_t src, rel, dst;  // the searched triple: current for 209/273, temporary for 272/274
  // Expected nxthold: the found line's destination for 209 and 272, its relation for 273 and 274,
  // or kNxthold when no line matched.
  int32_t nxthold;
  // The found destination, only when it is 401 or more, followed by 204 when a line was found, or
  // 205 alone when none was.
  std::vector<int32_t> ideas;  // the ideas the search step appends
  int32_t goodgoal, goodrel, gooddst;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const Search& c, std::ostream* os) { *os << c.name; }

class SearchCase : public ::testing::TestWithParam<Search> {};

TEST_P(SearchCase, TakesTheLowestMatchingDataLine) {
  const Search& c = GetParam();
  StateFixture f;
  f.set_lines(c.lines);
  tarnix::State& s = f.s();
  // The triple that is not searched is filled with 7001 to 7003, which no line holds, so a search
  // that reads the wrong triple finds nothing and the case fails.
  if (c.acn == 272 || c.acn == 274) {
    s.ds = c.src, s.tmprel = c.rel, s.tmpdst = c.dst;
    s.dsrc = 7001, s.curdrel = 7002, s.curddst = 7003;
  } else {
    s.dsrc = c.src, s.curdrel = c.rel, s.curddst = c.dst;
    s.ds = 7001, s.tmprel = 7002, s.tmpdst = 7003;
  }
  s.nxthold = kNxthold;
  // A value that neither 204 nor 205 can be, so the check below sees that the search set statflg.
  s.statflg = 3;
  f.idea(c.acn);
  const std::vector<int32_t> all = f.next_ideas();
  // entmpo goes on stepping its lists after the search; only the search's ideas count here.
  const std::vector<int32_t> got(
      all.begin(), all.begin() + static_cast<long>(std::min(all.size(), c.ideas.size())));
  EXPECT_EQ(got, c.ideas);
  EXPECT_EQ(s.nxthold, c.nxthold);
  // The last idea of the search is always its result: 204 found, 205 not found.
  const int32_t result = c.ideas.back();
  // Entmpo queues more ideas and is not checked for statflg; the other searches must append
  // exactly their own ideas and leave the result in statflg.
  if (c.acn != 273) {
    EXPECT_EQ(all, c.ideas);
    EXPECT_EQ(s.statflg, result);
  }
  EXPECT_EQ(s.goodgoal, c.goodgoal);
  EXPECT_EQ(s.goodrel, c.goodrel);
  EXPECT_EQ(s.gooddst, c.gooddst);
}

const std::vector<Line> kFacts = {
    {2, 401, 410, 402, 0},  // 0: a control line with the same source and relation
    {1, 401, 411, 420, 0},  // 1
    {1, 402, 410, 421, 0},  // 2
    {1, 401, 410, 422, 0},  // 3: the lowest data line (401, 410, ...)
    {3, 401, 410, 423, 0},  // 4: a sound line
    {1, 403, 412, 401, 0},  // 5
    {1, 401, 412, 424, 0},  // 6
    {1, 401, 410, 425, 0},  // 7: a higher data line (401, 410, ...)
    {1, 404, 413, 400, 0},  // 8: destination 400
    {1, 405, 414, 150, 0},  // 9: destination below 401
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SearchCase,
    ::testing::Values(
        Search{"DatfindTakesTheLowerOfTwoMatchingLines", 209, kFacts, 401, 410, 1,
               422, {422, 204}, 401, 410, 1},
        Search{"DatfindIgnoresTheDestination", 209, kFacts, 401, 412, 999,
               424, {424, 204}, 401, 412, 999},
        Search{"DatfindWithZeroSourceAndRelationTakesTheFirstDataLine", 209, kFacts, 0, 0, 5,
               420, {420, 204}, 401, 411, 5},
        Search{"DatfindWithZeroSourceMatchesAnySource", 209, kFacts, 0, 413, 5,
               400, {204}, 404, 413, 5},
        Search{"DatfindFindingNothingKeepsTheSearchValues", 209, kFacts, 401, 499, 0,
               kNxthold, {205}, 401, 499, 0},
        Search{"ADestinationBelow401IsNotQueued", 209, kFacts, 405, 414, 0,
               150, {204}, 405, 414, 0},
        Search{"TdstnextSearchesTheTemporaryTriple", 272, kFacts, 402, 410, 0,
               421, {421, 204}, 402, 410, 0},
        Search{"TdstaccAnswersTheRelation", 274, kFacts, 401, 0, 424,
               412, {424, 204}, 401, 412, 424},
        Search{"TdstaccWithZeroDestinationTakesTheFirstLineFromTheSource", 274, kFacts, 403, 0,
               0, 412, {401, 204}, 403, 412, 0},
        Search{"TdstaccFindingNothing", 274, kFacts, 401, 0, 999, kNxthold, {205}, 401, 0, 999},
        Search{"EntmpoSearchesTheCurrentSourceAndDestination", 273, kFacts, 401, 7, 425,
               410, {425, 204}, 401, 7, 425},
        Search{"EntmpoWithZeroDestinationAnswersTheFirstRelationOfTheSource", 273, kFacts, 401,
               7, 0, 411, {420, 204}, 401, 7, 0}),
    [](const ::testing::TestParamInfo<Search>& i) { return std::string(i.param.name); });
// clang-format on

TEST(Search, TemporarySearchesClearTheDestinationAccessFlag) {
  // Both temporary-triple searches clear ddstaccflg even when they find nothing, since the table
  // is empty here; datfind below leaves it set.
  for (int32_t acn : {272, 274}) {
    StateFixture f;
    f.s().ddstaccflg = 1;
    f.idea(acn);
    EXPECT_EQ(f.s().ddstaccflg, 0) << acn;
  }
  StateFixture g;
  g.s().ddstaccflg = 1;
  g.idea(node::kDatfind);
  EXPECT_EQ(g.s().ddstaccflg, 1);
}

TEST(Search, ScansNoFurtherThanTheLastLineOfTheTable) {
  StateFixture f;
  // A matching line on the last line, 27999, with lineno far past it: the search still finds it,
  // so it stops at the table's end and not at lineno.
  f.s().set_line(27999, {1, 401, 410, 422, 0});
  f.s().lineno = 40000;
  f.s().dsrc = 401;
  f.s().curdrel = 410;
  f.idea(node::kDatfind);
  EXPECT_EQ(f.s().nxthold, 422);
}

TEST(Search, TracesTheResultInFullOutput) {
  StateFixture f;
  f.set_lines(kFacts);
  f.s().dsrc = 401;
  f.s().curdrel = 410;
  f.s().fullout = 1;
  f.s().idnum1 = 4;  // ideas already queued in this cycle
  f.idea(node::kDatfind);
  const std::string t = f.trace();
  // idnum1 goes from 4 to 6 because datfind queued two ideas, 422 and then 204.
  const std::string tail = " #  locfind  idnum1=6 locfind=1\n";
  // Guards the substr below against a trace shorter than the tail.
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << t;
}

// ---- the marked search of node 272
// ---------------------------------------------------------------

TEST(Tdstnext, EnumeratesTheMatchingLinesInLineOrderThenAnswers205) {
  StateFixture f;
  f.set_lines(kFacts);
  tarnix::State& s = f.s();
  s.intract = 1;  // no level change, so the trace shows the marks alone
  s.ds = 401;
  s.tmprel = 410;
  s.tmpdst = 0;
  f.idea(node::kTdstnext);
  // The first run finds the lowest matching line, 3, and marks it in drelflg.
  EXPECT_EQ(s.nxthold, 422);
  EXPECT_EQ(s.drelflg[3], 1);
  EXPECT_EQ(f.trace(), " tdstacc drel set = 3\n");
  f.idea(node::kTdstnext);
  EXPECT_EQ(s.nxthold, 425);
  EXPECT_EQ(s.drelflg[7], 1);
  EXPECT_EQ(f.trace(), " tdstacc drel set = 7\n");
  s.nxthold = kNxthold;
  f.idea(node::kTdstnext);
  EXPECT_EQ(s.nxthold, kNxthold);
  EXPECT_EQ(f.trace(), "");
  // Ideas of the three runs pile up in call order: each found destination with 204, then 205.
  EXPECT_EQ(f.next_ideas(),
            (std::vector<int32_t>{422, node::kFound, 425, node::kFound, node::kNotFound}));
  EXPECT_EQ(s.statflg, node::kNotFound);

  // A new temporary source restarts the enumeration at the lower line.
  s.hold = 401;
  f.idea(node::kSetds);
  f.idea(node::kTdstnext);
  EXPECT_EQ(s.nxthold, 422);
  EXPECT_EQ(f.trace(), " tdstacc drel set = 3\n");
}

TEST(Tdstnext, MarkedLinesAreHiddenFromTheOtherSearches) {
  StateFixture f;
  f.set_lines(kFacts);
  tarnix::State& s = f.s();
  s.ds = 401;
  s.tmprel = 410;
  f.idea(node::kTdstnext);  // marks line 3
  s.dsrc = 401;
  s.curdrel = 410;
  f.idea(node::kDatfind);
  EXPECT_EQ(s.nxthold, 425) << "datfind passes the marked line 3";
  s.tmpdst = 422;
  f.idea(node::kTdstacc);
  EXPECT_EQ(s.statflg, node::kNotFound) << "tdstacc does not see the marked line either";
  s.curddst = 422;
  s.nxthold = kNxthold;
  f.idea(node::kEntmpo);
  EXPECT_EQ(s.nxthold, kNxthold) << "nor does entmpo";
}

TEST(Tdstnext, MarksOnlyForTheMarkedSearch) {
  StateFixture f;
  f.set_lines(kFacts);
  f.s().dsrc = 401;
  f.s().curdrel = 410;
  f.idea(node::kDatfind);
  f.idea(node::kDatfind);
  EXPECT_EQ(f.s().nxthold, 422);
  for (int32_t m : f.s().drelflg) ASSERT_EQ(m, 0);
}

// ---- newpnpl: the level update of a found node -----------------------------------------------

struct Level {
  // Inputs: the found node's last-use cycle, intract, pl and pntrig.
  const char* name;
  int32_t lastuse, intract, pl, pntrig;
  // Expected pl, nxthold and execflg after the search, and whether the drop is traced.
  int32_t pl_after, nxthold_after, execflg_after;
  bool dropped;
};

void PrintTo(const Level& c, std::ostream* os) { *os << c.name; }

class LevelUpdate : public ::testing::TestWithParam<Level> {};

// The cycle count the searches run at; kCycle - 5001 is still positive.
constexpr int32_t kCycle = 20000;
// The destination of the one data line, so the node whose level entry is updated.
constexpr int32_t kFound = 430;

// A drop happens when cyccnt minus last use exceeds 5000 and intract is 0: pl falls by one with no
// floor (0 to -1) and execflg is cleared. Falling from pntrig to one below holds 206 in nxthold;
// falling from 4 to 3 holds 286; when both hold, 206 wins. Otherwise nxthold keeps the found node.
// Last use is set to the current cycle in every case.
TEST_P(LevelUpdate, LowersTheLevelForANodeNotUsedForOver5000Cycles) {
  const Level& c = GetParam();
  StateFixture f;
  f.set_lines({{1, 401, 410, kFound, 0}});
  tarnix::State& s = f.s();
  s.cyccnt = kCycle;
  s.dsrc = 401;
  s.curdrel = 410;
  s.lastuse.set(kFound, c.lastuse);
  s.intract = c.intract;
  s.pl = c.pl;
  s.pntrig = c.pntrig;
  s.execflg = 1;
  f.idea(node::kDatfind);
  EXPECT_EQ(s.pl, c.pl_after);
  EXPECT_EQ(s.nxthold, c.nxthold_after);
  EXPECT_EQ(s.execflg, c.execflg_after);
  EXPECT_EQ(s.lastuse.get(kFound), kCycle);
  EXPECT_EQ(f.trace(), c.dropped ? " pnpllev-1 at not recent find\n" : "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpdate,
    ::testing::Values(
        Level{"UsedJust5000CyclesAgo", kCycle - 5000, 0, 8, 13, 8, kFound, 1, false},
        Level{"Used5001CyclesAgo", kCycle - 5001, 0, 8, 13, 7, kFound, 0, true},
        Level{"NeverUsed", -12000, 0, 8, 13, 7, kFound, 0, true},
        Level{"NotInsideAnInterruptRoutine", -12000, 1, 8, 13, 8, kFound, 1, false},
        Level{"DropToThreeHoldsTheAtNode", -12000, 0, 4, 13, 3, 286, 0, true},
        Level{"DropBelowTheTriggerHoldsThePnNode", -12000, 0, 8, 8, 7, 206, 0, true},
        Level{"TheTriggerWinsOverThree", -12000, 0, 4, 4, 3, 206, 0, true},
        Level{"NoLowerBound", -12000, 0, 0, 13, -1, kFound, 0, true}),
    [](const ::testing::TestParamInfo<Level>& i) { return std::string(i.param.name); });
// clang-format on

TEST(LevelUpdate, TracesTheFoundNodeInVerySimpleOutput) {
  // Node 430, its rcllev 14, its last use before the update (5) and the cycle 9 head the trace
  // line; intract 1 keeps a drop trace out of it.
  StateFixture f;
  f.set_lines({{1, 401, 410, kFound, 0}});
  tarnix::State& s = f.s();
  s.cyccnt = 9;
  s.vsimpout = 1;
  s.dsrc = 401;
  s.curdrel = 410;
  s.lastuse.set(kFound, 5);
  s.rcllev.set(kFound, 14);
  s.intract = 1;
  f.idea(node::kDatfind);
  EXPECT_EQ(f.trace(), " newpnpl 430 14 5 9 1\n");
}

// Relation 1771 still finds and holds the node but leaves its last use at 5.
TEST(LevelUpdate, Relation1771LeavesTheLastUse) {
  StateFixture f;
  f.set_lines({{1, 401, 1771, kFound, 0}});
  f.s().cyccnt = 9;
  f.s().dsrc = 401;
  f.s().curdrel = 1771;
  f.s().lastuse.set(kFound, 5);
  f.idea(node::kDatfind);
  EXPECT_EQ(f.s().nxthold, kFound);
  EXPECT_EQ(f.s().lastuse.get(kFound), 5);
}

TEST(LevelUpdate, IsSkippedForTheStartRelationDuringAWalk) {
  // The test reads tmprel whatever the search: here the current-triple search of 209.
  struct Case {
    int32_t tmprel, tempoflg;
    bool updated;
  };
  // Only tmprel 384 together with tempoflg 1 skips the update; either alone does not.
  for (const Case& c : {Case{384, 1, false}, Case{384, 0, true}, Case{385, 1, true}}) {
    StateFixture f;
    f.set_lines({{1, 401, 410, kFound, 0}});
    f.s().cyccnt = kCycle;
    f.s().dsrc = 401;
    f.s().curdrel = 410;
    f.s().tmprel = c.tmprel;
    f.s().tempoflg = c.tempoflg;
    f.idea(node::kDatfind);
    EXPECT_EQ(f.s().nxthold, kFound);
    // -12000 is the last use a node entry reads when nothing set it, so it shows the update was
    // skipped.
    EXPECT_EQ(f.s().lastuse.get(kFound), c.updated ? kCycle : -12000);
    // Without a skip, 20000 minus -12000 exceeds 5000, so the starting pl of 8 drops to 7.
    EXPECT_EQ(f.s().pl, c.updated ? 7 : 8);
  }
}

TEST(LevelUpdate, AFoundNodeOutsideTheNodeTableChangesNoEntry) {
  StateFixture f;
  // Node numbers 30000 and -4 have no node entry.
  f.set_lines({{1, 401, 410, 30000, 0}, {1, 401, 411, -4, 0}});
  f.s().cyccnt = kCycle;
  f.s().dsrc = 401;
  f.s().curdrel = 410;
  f.idea(node::kDatfind);
  EXPECT_EQ(f.s().nxthold, 30000);
  // 30000 is still queued, since it is 401 or more.
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{30000, node::kFound}));
  EXPECT_EQ(f.s().pl, 7) << "a node without an entry reads last use 0";
  f.s().curdrel = 411;
  f.idea(node::kDatfind);
  // A negative destination is held as it is.
  EXPECT_EQ(f.s().nxthold, -4);
}

// ---- plread and plwrite
// ---------------------------------------------------------------------------

const std::vector<Line> kLearned = {
    {1, 600, 218, 700, 0},    // 0: any type counts
    {2, 601, 218, 602, 250},  // 1
    {2, 602, 218, 603, 260},  // 2
    {2, 602, 218, 604, 270},  // 3: a second line of the same state is never reached
    {4, 603, 218, 605, 888},  // 4
};

// Each plread takes the first line of any type whose source is plsrc and relation plrel; plline
// becomes that line, plsrc its destination, and plout and nxthold its output, so successive runs
// follow destinations down the chain.
TEST(Plread, WalksALearnedControlChainOneLinePerRun) {
  StateFixture f;
  f.set_lines(kLearned);
  tarnix::State& s = f.s();
  s.plsrc = 601;
  s.plrel = 218;
  // Each row: plline, the new plsrc and plout after one run.
  const int32_t want[][3] = {{1, 602, 250}, {2, 603, 260}, {4, 605, 888}};
  for (const auto& w : want) {
    f.idea(node::kPlread);
    EXPECT_EQ(s.plline, w[0]);
    EXPECT_EQ(s.plsrc, w[1]);
    EXPECT_EQ(s.plout, w[2]);
    EXPECT_EQ(s.nxthold, w[2]);
  }
  // Past the end nothing changes.
  s.nxthold = kNxthold;
  // No line has source 605, so plread changes nothing and queues no idea.
  f.idea(node::kPlread);
  EXPECT_EQ(s.plline, 4);
  EXPECT_EQ(s.plsrc, 605);
  EXPECT_EQ(s.plout, 888);
  EXPECT_EQ(s.nxthold, kNxthold);
  EXPECT_TRUE(f.next_ideas().empty());
}

TEST(Plread, ReadsDataLinesToo) {
  StateFixture f;
  f.set_lines(kLearned);
  f.s().plsrc = 600;
  f.s().plrel = 218;
  f.idea(node::kPlread);
  EXPECT_EQ(f.s().plline, 0);
  EXPECT_EQ(f.s().plsrc, 700);
  EXPECT_EQ(f.s().nxthold, 0);
}

TEST(Plread, AfterSetplsrcReadsTheFirstLineAgainThenAdvances) {
  StateFixture f;
  f.set_lines(kLearned);
  tarnix::State& s = f.s();
  s.hold = 602;
  f.idea(node::kSetplsrc);  // setplsrc: plsrc = 602, keep it once
  f.idea(node::kPlread);
  EXPECT_EQ(s.plline, 2);
  EXPECT_EQ(s.plsrc, 602);
  EXPECT_EQ(s.nxthold, node::kSndset);
  EXPECT_EQ(s.plsrcset, 0);
  f.idea(node::kPlread);
  EXPECT_EQ(s.plline, 2);
  EXPECT_EQ(s.plsrc, 603);
}

TEST(Plread, FindingNothingStillUsesUpTheKeepFlag) {
  StateFixture f;
  f.set_lines(kLearned);
  tarnix::State& s = f.s();
  s.plsrc = 601;
  s.plrel = 211;  // no line has this relation
  s.plsrcset = 1;
  s.plline = 3;
  // Even with no match plsrcset is cleared, while plline and plsrc keep their old values.
  f.idea(node::kPlread);
  EXPECT_EQ(s.plsrcset, 0);
  EXPECT_EQ(s.plline, 3);
  EXPECT_EQ(s.plsrc, 601);
}

TEST(Plwrite, RewritesTypeAndOutputOfTheLineReadLast) {
  StateFixture f;
  f.set_lines(kLearned);
  tarnix::State& s = f.s();
  s.plsrc = 601;
  s.plrel = 218;
  f.idea(node::kPlread);  // line 1
  s.hold = 777;
  f.idea(node::kCtlcnst);  // ctlcnst: plout = 777, tl = 4
  // Plwrite stores tl as the type and plout as the output of line plline, keeps source, relation
  // and destination, then sets tl back to 2.
  f.idea(node::kPlwrite);
  EXPECT_EQ(s.line(1).typea, 4);
  EXPECT_EQ(s.line(1).src, 601);
  EXPECT_EQ(s.line(1).rel, 218);
  EXPECT_EQ(s.line(1).dst, 602);
  EXPECT_EQ(s.line(1).out, 777);
  EXPECT_EQ(s.tl, 2);
  s.hold = 240;
  f.idea(node::kSetplout);
  // With tl reset to 2 by the first write, the second writes type 2.
  f.idea(node::kPlwrite);
  EXPECT_EQ(s.line(1).typea, 2);
  EXPECT_EQ(s.line(1).out, 240);
}

TEST(Plwrite, BeforeAnyReadRewritesLineZero) {
  StateFixture f;
  f.set_lines(kLearned);
  f.s().plout = 255;
  f.idea(node::kPlwrite);
  EXPECT_EQ(f.s().line(0).typea, 2);
  EXPECT_EQ(f.s().line(0).out, 255);
  EXPECT_EQ(f.s().line(0).dst, 700);
}

TEST(Plwrite, ALineNumberOutsideTheTableWritesNothing) {
  // Line numbers past 27999 or below 0 write no line, yet tl is still reset to 2.
  for (int32_t plline : {28000, 100000, -1}) {
    StateFixture f;
    f.set_lines(kLearned);
    f.s().plline = plline;
    f.s().plout = 255;
    f.s().tl = 4;
    f.idea(node::kPlwrite);
    EXPECT_EQ(f.s().tl, 2) << plline;
    EXPECT_EQ(f.s().line(0).typea, 1) << plline;
  }
}

}  // namespace
}  // namespace engine_test
