// The control-state sequencer: idea 228 and the three result ideas move the control state
// and queue the next program operation as an idea of the next cycle.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

struct Row {
  int32_t ctlstate;
  int32_t acn;
  int32_t newintr;
  int32_t nxtctlstate;  // expected; kUnchanged when the idea leaves it alone
  std::vector<int32_t> appended;
  const char* trace;
};

constexpr int32_t kUnchanged = -77;

void PrintTo(const Row& r, std::ostream* os) {
  *os << "ctlstate " << r.ctlstate << " acn " << r.acn << " newintr " << r.newintr;
}

class SequencerRow : public ::testing::TestWithParam<Row> {};

TEST_P(SequencerRow, MovesTheControlStateAndQueuesTheOperation) {
  const Row& r = GetParam();
  StateFixture f;
  f.s().ctlstate = r.ctlstate;
  f.s().nxtctlstate = kUnchanged;
  f.s().newintr = r.newintr;
  f.idea(r.acn);
  EXPECT_EQ(f.s().nxtctlstate, r.nxtctlstate);
  EXPECT_EQ(f.next_ideas(), r.appended);
  EXPECT_EQ(f.trace(), r.trace);
  EXPECT_EQ(f.s().ctlstate, r.ctlstate) << "the control state changes only at the end of the list";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryRowAndItsMisses, SequencerRow,
    ::testing::Values(
        // The rows of the table.
        Row{1, 228, 0, 2, {294}, ""},
        Row{2, 228, 0, 3, {291}, ""},
        Row{3, 268, 0, 4, {}, ""},
        Row{3, 267, 0, 2, {}, ""},
        Row{3, 271, 0, 1, {}, ""},
        Row{4, 228, 0, 2, {293}, " setting act1 293 ppush \n"},
        Row{405, 228, 0, 2, {266}, "set execute here"},
        // Right after an interrupt hand-over the call is not entered, but the state moves
        // and the trace is written; the other operations are still queued.
        Row{4, 228, 1, 2, {}, " setting act1 293 ppush \n"},
        Row{1, 228, 1, 2, {294}, ""},
        Row{2, 228, 1, 3, {291}, ""},
        Row{405, 228, 1, 2, {266}, "set execute here"},
        // Combinations that match no row change nothing.
        Row{3, 228, 0, kUnchanged, {}, ""},
        Row{1, 267, 0, kUnchanged, {}, ""},
        Row{1, 271, 0, kUnchanged, {}, ""},
        Row{2, 268, 0, kUnchanged, {}, ""},
        Row{2, 271, 0, kUnchanged, {}, ""},
        Row{4, 267, 0, kUnchanged, {}, ""},
        Row{4, 268, 0, kUnchanged, {}, ""},
        Row{405, 267, 0, kUnchanged, {}, ""},
        Row{405, 271, 0, kUnchanged, {}, ""},
        Row{0, 228, 0, kUnchanged, {}, ""},
        Row{5, 228, 0, kUnchanged, {}, ""}),
    test_support::ParamName());
// clang-format on

TEST(Sequencer, ChoosesNoIdeaForAResultIdeaAndClearsTheLastChoice) {
  StateFixture f;
  f.s().ctlstate = 3;
  f.s().ctlidea = 291;
  f.idea(node::kPnext);
  EXPECT_EQ(f.s().ctlidea, 0);
  f.s().ctlstate = 2;
  f.idea(node::kEndList);
  EXPECT_EQ(f.s().ctlidea, 291);
}

TEST(Sequencer, SeveralEndIdeasInOneListEachFireAgainstTheSameState) {
  StateFixture f;
  f.s().ctlstate = 2;
  for (int i = 0; i < 3; ++i) f.idea(node::kEndList);
  EXPECT_EQ(f.next_ideas(), (std::vector<int32_t>{node::kPrelacc, node::kPrelacc, node::kPrelacc}));
  EXPECT_EQ(f.s().nxtctlstate, 3);

  StateFixture g;
  g.s().ctlstate = 4;
  g.idea(node::kEndList);
  g.idea(node::kEndList);
  EXPECT_EQ(g.next_ideas(), (std::vector<int32_t>{node::kPpush, node::kPpush}));
  EXPECT_EQ(g.trace(), " setting act1 293 ppush \n setting act1 293 ppush \n");
}

TEST(Sequencer, TheLastResultOfTheListDecidesTheNextState) {
  // Two fetches answered in one list: the state follows the last answer.
  StateFixture f;
  f.s().ctlstate = 3;
  f.idea(node::kPret);
  f.idea(node::kPnext);
  EXPECT_EQ(f.s().nxtctlstate, 2);
  f.idea(node::kPcall);
  EXPECT_EQ(f.s().nxtctlstate, 4);
  EXPECT_TRUE(f.next_ideas().empty());
}

TEST(Sequencer, EndIdeaRunsNothingButTheSequencerAndTheTail) {
  // Idea 228 skips every action step: a held action or a pending search does nothing.
  StateFixture f;
  f.s().ctlstate = 3;
  f.s().hold = 777;
  f.s().dsrc = 5;
  f.s().fullout = 1;
  f.set_lines({{1, 0, 0, 999, 0}});
  f.idea(node::kEndList);
  EXPECT_TRUE(f.next_ideas().empty());
  EXPECT_EQ(f.s().nxthold, 0);
  EXPECT_EQ(f.trace(), "") << "no register dump for 228";
}

}  // namespace
}  // namespace engine_test
