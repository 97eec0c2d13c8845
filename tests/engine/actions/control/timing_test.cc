// Whole runs: how many cycles each program operation takes, read from the cycle status lines
// of the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

struct Cycle {
  int32_t psrc = 0, hold = 0, sp = 0;
  std::string text;  // what the trace holds from this cycle's status line to the next one
};

// The trace cut into cycles at the status lines " cyccnt=...".
std::map<int, Cycle> cycles_of(const std::string& trace) {
  std::map<int, Cycle> out;
  Cycle* cur = nullptr;
  size_t pos = 0;
  while (pos < trace.size()) {
    size_t end = trace.find('\n', pos);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(pos, end - pos);
    int c, psrc, hold, dsrc, lineno, pl, sp, ds;
    if (std::sscanf(line.c_str(), " cyccnt=%d psrc=%d hold=%d dsrc=%d lineno=%d pl=%d sp=%d %d", &c,
                    &psrc, &hold, &dsrc, &lineno, &pl, &sp, &ds) == 8) {
      cur = &out[c];
      cur->psrc = psrc;
      cur->hold = hold;
      cur->sp = sp;
    } else if (cur != nullptr) {
      cur->text += line + "\n";
    }
    pos = end + 1;
  }
  return out;
}

// A main program of two actions and a call, a sub-program of one action, then the returns.
const std::vector<Line> kProgram = {
    {2, 401, 218, 402, 210},  // setdsrc
    {2, 402, 218, 403, 255},  // getdsrc
    {2, 403, 218, 404, 450},  // call 450, return to 404
    {2, 450, 218, 451, 211},  // setdrel; 451 has no line: return
};

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.lines(kProgram);
    Params p;
    p.start = 401;
    p.frequency = 1000;
    dir.params(p);
    run = dir.run({{31, "$"}});
    ASSERT_EQ(run.status, 0);
    cycles = cycles_of(run.trace);
    ASSERT_EQ(cycles.size(), 31u);
  }
  EngineDir dir;
  EngineRun run;
  std::map<int, Cycle> cycles;
};

TEST_F(ProgramRun, ProgramStateByCycle) {
  // cycle 2 queues exec of the start node, cycle 3 makes it psrc; from then on a fetch in
  // cycle c, its results in c+1, the next fetch queued in c+2.
  const std::map<int, int32_t> want = {
      {1, 0},    {2, 0},    {3, 0},    {4, 401},  {5, 402},  {6, 402},  {7, 402},  {8, 403},
      {9, 403},  {10, 403}, {11, 403}, {12, 403}, {13, 403}, {14, 450}, {15, 451}, {16, 451},
      {17, 451}, {18, 451}, {19, 451}, {20, 451}, {21, 404}, {22, 404}, {23, 404}, {24, 404},
      {25, 1},   {26, 1},   {27, 1},   {28, 1},   {29, 1},   {30, 1},   {31, 1}};
  for (const auto& [c, psrc] : want) EXPECT_EQ(cycles[c].psrc, psrc) << "cycle " << c;
}

TEST_F(ProgramRun, ControlLinesAreTakenEveryThreeCycles) {
  std::vector<int> moves;
  for (const auto& [c, cyc] : cycles) {
    if (cyc.text.find(" PSTATE MOVE ") != std::string::npos) moves.push_back(c);
  }
  EXPECT_EQ(moves, (std::vector<int>{4, 7, 14}));
  EXPECT_NE(cycles[4].text.find(" PSTATE MOVE psrc=401 newpsrc=402\n"), std::string::npos);
  EXPECT_NE(cycles[7].text.find(" PSTATE MOVE psrc=402 newpsrc=403\n"), std::string::npos);
  EXPECT_NE(cycles[14].text.find(" PSTATE MOVE psrc=450 newpsrc=451\n"), std::string::npos);
}

TEST_F(ProgramRun, ACallTakesOneCycleMoreAndPushesItsReturnState) {
  // The call line is fetched in cycle 10; 268 in 11 leaves state 4 for a cycle; 228 queues
  // ppush in 12; ppush and the next fetch request run in 13.
  EXPECT_NE(cycles[12].text.find(" setting act1 293 ppush \n"), std::string::npos);
  for (int c = 13; c <= 20; ++c) EXPECT_EQ(cycles[c].sp, c == 13 ? 0 : 1) << c;
  EXPECT_EQ(cycles[21].sp, 0);
}

TEST_F(ProgramRun, TheOutermostReturnInterruptsToTheRoutineOfNode286) {
  EXPECT_NE(cycles[24].text.find(" PPOP NEGATIVE/PL\n"), std::string::npos);
  EXPECT_NE(cycles[24].text.find(" * interrupt * 286\n"), std::string::npos);
  EXPECT_EQ(cycles[25].hold, node::kAtIntr);
  // No routine from node 1 for it: the fetch finds nothing, and ppop does nothing on node 1.
  for (int c = 25; c <= 31; ++c) EXPECT_EQ(cycles[c].hold, node::kAtIntr) << c;
  EXPECT_EQ(run.trace.find(" PPOP NEGATIVE/PL\n", run.trace.find(" * interrupt * 286\n")),
            std::string::npos);
}

}  // namespace
}  // namespace engine_test
