// A long run whose learning fills the line table: the memory check forgets a node whenever
// lineno passes 27985, and the run goes on with lineno held there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

constexpr int kLoaded = 27975;  // lines of the engram: the program line and filler facts
constexpr int kCycles = 1100;

std::vector<Line> engram() {
  std::vector<Line> lines;
  // Program state 401 records a control step and loops on itself: one step every three
  // cycles.
  lines.push_back({2, 401, 218, 401, 290});
  for (int j = static_cast<int>(lines.size()); j < kLoaded; ++j) {
    lines.push_back({1, 10 + j % 150, 160 + j % 7, 170 + j % 23, 0});
  }
  return lines;
}

// lineno from every cycle status line " cyccnt=%d psrc=%d hold=%d dsrc=%d lineno=%d ...".
std::vector<int> status_linenos(const std::string& trace) {
  std::vector<int> v;
  const std::string key = " lineno=";
  for (size_t p = trace.find(" cyccnt="); p != std::string::npos;
       p = trace.find(" cyccnt=", p + 1)) {
    const size_t q = trace.find(key, p);
    const size_t eol = trace.find('\n', p);
    if (q == std::string::npos || q > eol) continue;
    v.push_back(std::stoi(trace.substr(q + key.size())));
  }
  return v;
}

// The cycle whose status line is the last one before position `pos` of the trace.
int cycle_at(const std::string& trace, size_t pos) {
  const size_t p = trace.rfind(" cyccnt=", pos);
  return p == std::string::npos ? 0 : std::stoi(trace.substr(p + 8));
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(LongRun, FillsTheLineTableForgetsNodesAndKeepsRunning) {
  EngineDir dir;
  const std::vector<Line> lines = engram();
  dir.lines(lines);
  Params p;
  p.fullmax = 0;  // no very simple or full output: compress would list every learned node
  p.start = 401;
  p.pntrig = 100;
  p.frequency = 1000;
  dir.params(p);
  EngineRun r = dir.run({{kCycles, "$"}});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.trace.find(" here at input $ length=1\n)"), std::string::npos);

  // One status line per cycle; lineno climbs from the load to the threshold and stays there.
  const std::vector<int> linenos = status_linenos(r.trace);
  ASSERT_EQ(linenos.size(), static_cast<size_t>(kCycles));
  EXPECT_EQ(linenos.front(), kLoaded - 1);
  size_t first_full = 0;
  while (first_full < linenos.size() && linenos[first_full] <= 27985) ++first_full;
  ASSERT_LT(first_full, static_cast<size_t>(100)) << "the table never filled";
  // A forgotten node whose lines went with an earlier one removes nothing, so the appends of
  // a cycle may pass the threshold by a line or two before the next forgets catch up.
  for (size_t c = 0; c < linenos.size(); ++c) {
    ASSERT_LE(linenos[c], 27988) << "cycle " << c + 1;
    if (c >= first_full) {
      ASSERT_GE(linenos[c], 27980) << "cycle " << c + 1;
    }
  }

  // While every learned node is younger than 1000 cycles the node handed out last is the
  // one forgotten; later the oldest, the start of the control sequence (501) first.
  EXPECT_NE(r.trace.find(" near memlmt compress lineno=27986 temp1=27985\n COMPRESS - forget\n"),
            std::string::npos);
  // 501 was last used in cycle 5, when the first step was written from it: it is chosen by
  // the first forget after cycle 1005, and not before.
  const size_t old_forget = r.trace.find(" nn=501\n");
  ASSERT_NE(old_forget, std::string::npos);
  EXPECT_GE(cycle_at(r.trace, old_forget), 1006);
  EXPECT_EQ(r.trace.find(" nn=", r.trace.find(" cyccnt=1006 ")), old_forget);

  // The engram's own lines are all still there, in their order; only learned lines went.
  const std::vector<std::string> engout = text_lines(dir.read("ENGOUT.TXT"));
  ASSERT_EQ(static_cast<int>(engout.size()), linenos.back() + 1);
  for (int j = 0; j < kLoaded; ++j) {
    const Line& l = lines[static_cast<size_t>(j)];
    const std::string want = " " + std::to_string(l.typea) + " " + std::to_string(l.src) + " " +
                             std::to_string(l.rel) + " " + std::to_string(l.dst) + " " +
                             std::to_string(l.out) + " ";
    ASSERT_EQ(engout[static_cast<size_t>(j)].substr(0, want.size()), want) << "line " << j;
  }
  // What follows are control steps of learned states.
  for (size_t j = kLoaded; j < engout.size(); ++j) {
    std::istringstream in(engout[j]);
    int typea = 0, src = 0, rel = 0, dst = 0, out = 0;
    in >> typea >> src >> rel >> dst >> out;
    EXPECT_EQ(typea, 2) << engout[j];
    EXPECT_GE(src, 501) << engout[j];
    EXPECT_EQ(rel, 218) << engout[j];
    EXPECT_GE(dst, 501) << engout[j];
    EXPECT_EQ(out, 401) << engout[j];
  }
}

}  // namespace
}  // namespace engine_test
