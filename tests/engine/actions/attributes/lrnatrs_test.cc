// Attribute learning (node 236, lrnatrs): the entered attributes become data lines of one
// node, a fresh one after a clear in temporary mode, else the node the data source register
// holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int32_t kLrnatrs = 236;

// The live lines, each as "type src rel dst out".
std::vector<std::string> lines_of(const State& s) {
  std::vector<std::string> v;
  for (int j = 0; j <= s.lineno; ++j) {
    const Line l = s.line(j);
    v.push_back(std::to_string(l.typea) + " " + std::to_string(l.src) + " " +
                std::to_string(l.rel) + " " + std::to_string(l.dst) + " " + std::to_string(l.out));
  }
  return v;
}

using Lines = std::vector<std::string>;

class Learning : public StateFixture {
 public:
  Learning() { s().cyccnt = 7; }
  void enter(int32_t rel, int32_t dst, int32_t mode = 1) {
    s().tmprel = rel;
    s().tmpdst = dst;
    s().atrdflg = mode;
    idea(216);
  }
};

TEST(AttributeLearning, AfterAClearTheAttributesBecomeLinesOfANewNode) {
  Learning f;
  f.enter(90, 91);
  f.idea(node::kClrsum);  // clrsum in temporary mode: a new node for the next lrnatrs
  EXPECT_EQ(f.s().lrnnewflg, 1);
  f.enter(40, 41);
  f.enter(40, 42);
  f.enter(50, 51);
  f.trace();
  f.idea(kLrnatrs);
  EXPECT_EQ(f.trace(), " getanode\n lrnatrs atrpntr=3\n");
  const int32_t n = 500;  // the first learned node
  EXPECT_EQ(f.s().ds, n);
  EXPECT_EQ(f.s().inuse[n], 1);
  EXPECT_EQ(f.s().usecnt[n], 1);
  EXPECT_EQ(f.s().lastuse[n], 7);
  EXPECT_EQ(f.s().sum[n], 0);
  // In entry order; a second destination of one relation is a further line.
  EXPECT_EQ(lines_of(f.s()), (Lines{"1 500 40 41 0", "1 500 40 42 0", "1 500 50 51 0"}));
  EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kDlmatch});
  EXPECT_EQ(f.s().atrpntr, 0);
  EXPECT_EQ(f.s().lrnnewflg, 0);
  EXPECT_EQ(f.s().atrpntr_tmp, 4);  // the temporary list keeps its entries
  EXPECT_EQ(f.s().sumatrcnt, 3);    // as do the threshold and the scores
  EXPECT_EQ(f.s().sumreqflg, 1);

  // A second lrnatrs right after learns nothing and allocates nothing.
  f.idea(kLrnatrs);
  EXPECT_EQ(f.trace(), " lrnatrs atrpntr=0\n");
  EXPECT_EQ(f.s().lineno, 2);
  EXPECT_EQ(f.s().ds, n);
}

TEST(AttributeLearning, AnEmptyListStillTakesThePendingNewNode) {
  Learning f;
  f.enter(90, 91);
  f.idea(node::kClrsum);
  f.trace();
  f.idea(kLrnatrs);
  EXPECT_EQ(f.trace(), " getanode\n lrnatrs atrpntr=0\n");
  EXPECT_EQ(f.s().ds, 500);
  EXPECT_EQ(f.s().lineno, -1);
}

// Without a clear in between, lrnatrs adds to the node in ds: the one a selection took. The
// selection does not empty the attribute list, so every entry is learned again.
TEST(AttributeLearning, WithoutAClearTheLinesGoToTheNodeTheSelectionTook) {
  Learning f;
  f.set_lines({{1, 30, 40, 41, 0}, {1, 30, 45, 46, 0}, {1, 31, 40, 41, 0}});
  f.s().lastuse[30] = 5;
  f.s().lastuse[31] = 5;
  f.enter(40, 41);
  f.enter(45, 46);
  f.idea(node::kSelmax);
  ASSERT_EQ(f.s().ds, 30);
  f.enter(50, 51);
  f.trace();
  f.s().pl = 8;
  f.idea(kLrnatrs);
  // The two lines that exist are rewritten in place (and raise the level), the third is new.
  EXPECT_EQ(f.trace(), " lrnatrs atrpntr=3\n pnpl+1 9\n pnpl+1 10\n");
  EXPECT_EQ(lines_of(f.s()),
            (Lines{"1 30 40 41 0", "1 30 45 46 0", "1 31 40 41 0", "1 30 50 51 0"}));
  EXPECT_EQ(f.s().inuse[500], 0);  // no node was allocated
}

// In current mode the lines come from dsrc and the atr_cur list; atr_cur1 is never learned.
TEST(AttributeLearning, CurrentModeLearnsTheFirstCurrentListFromTheCurrentSource) {
  Learning f;
  f.s().wdintren = 1;  // node 245 then notes pairs without learning them
  f.s().savcsentence = 600;
  f.s().dsrc = 600;
  for (auto [rel, dst] : std::vector<std::pair<int32_t, int32_t>>{{40, 41}, {50, 51}}) {
    f.s().curdrel = rel;
    f.s().curddst = dst;
    f.idea(node::kDatlrnatr);
  }
  f.idea(node::kSetcur1);
  f.s().curdrel = 60;
  f.s().curddst = 61;
  f.idea(node::kDatlrnatr);
  f.s().sumatrdflg = 0;
  f.s().lrnnewflg = 1;
  f.s().cursum[500] = 9;
  f.trace();
  f.idea(kLrnatrs);
  EXPECT_EQ(f.trace(), " getanode\n lrnatrs atrpntr_cur=2\n");
  EXPECT_EQ(f.s().dsrc, 500);
  EXPECT_EQ(f.s().cursum[500], 0);
  EXPECT_EQ(f.s().ds, 0);
  EXPECT_EQ(lines_of(f.s()), (Lines{"1 500 40 41 0", "1 500 50 51 0"}));
  EXPECT_EQ(f.s().atrpntr_cur, 0);
  EXPECT_EQ(f.s().atrpntr_cur1, 1);
  EXPECT_EQ(f.s().lrnnewflg, 0);

  // Without a pending new node the lines go to dsrc as it stands.
  f.s().atrpntr_cur = 1;
  f.s().atrr_cur[1] = 70;
  f.s().atrd_cur[1] = 71;
  f.s().dsrc = 30;
  f.idea(kLrnatrs);
  EXPECT_EQ(f.trace(), " lrnatrs atrpntr_cur=1\n");
  EXPECT_EQ(lines_of(f.s()).back(), "1 30 70 71 0");
}

TEST(AttributeLearning, TheModeAtTheStartChoosesTheListAndTheSourceRegister) {
  Learning f;
  f.enter(40, 41);  // temporary mode, attribute list of one
  f.s().atrpntr_cur = 1;
  f.s().atrr_cur[1] = 70;
  f.s().atrd_cur[1] = 71;
  f.s().ds = 30;
  f.s().dsrc = 31;
  f.idea(kLrnatrs);
  EXPECT_EQ(lines_of(f.s()), (Lines{"1 30 40 41 0"}));
  EXPECT_EQ(f.s().atrpntr_cur, 1);
}

}  // namespace
}  // namespace engine_test
