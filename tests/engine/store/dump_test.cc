// The final dumps: the picture twice, the line table bare and with names, the node counters
// of node j beside line j.
#include "engine/store/dump.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

using test_support::first_difference;
using test_support::TempDir;

struct Dumped {
  std::string regression, visout, engout, engout1;
};

Dumped dump(StateFixture& f) {
  TempDir dir;
  tarnix::State& s = f.s();
  s.regression.open((dir.path() / "R").string(), "R");
  s.visout.open((dir.path() / "V").string(), "V");
  s.engout.open((dir.path() / "E").string(), "E");
  s.engout1.open((dir.path() / "E1").string(), "E1");
  tarnix::write_dumps(s);
  for (tarnix::Writer* w : {&s.regression, &s.visout, &s.engout, &s.engout1}) w->close();
  return {dir.read("R"), dir.read("V"), dir.read("E"), dir.read("E1")};
}

std::string named(int32_t n, const std::string& name) {
  std::string t = name;
  t.resize(14, ' ');
  return " " + std::to_string(n) + " " + t + " ";
}

TEST(Dump, LineTableBesideTheNodeCountersOfTheSameNumber) {
  StateFixture f;
  tarnix::State& s = f.s();
  for (int n = 0; n <= 16500; ++n) s.names[static_cast<size_t>(n)].fill(' ');
  const std::string start = "start          ";
  std::copy(start.begin(), start.end(), s.names[401].begin());
  f.set_lines({{1, 401, 218, 402, 0}, {2, 18155, 218, 403, 291}, {1, -7, 20000, 16501, 0}});
  s.usecnt[0] = 5;
  s.lastuse[1] = -3;
  s.rcllev[2] = 14;
  s.usecnt[401] = 99;  // the counters of the nodes in a line are not shown
  const Dumped d = dump(f);
  EXPECT_SAME(
      " 1 401 218 402 0 5 -12000 9\n"
      " 2 18155 218 403 291 1 -3 9\n"
      " 1 -7 20000 16501 0 1 -12000 14\n",
      d.engout);
  const std::string nul(14, '\0');
  // Names above 16500 not given are NUL characters; nodes outside 0..19999 have no entry and
  // show blanks; a line from node 18155 is announced by an extra line.
  EXPECT_SAME("1 " + named(401, "start") + named(218, "") + named(402, "") + named(0, "") +
                  " 5 -12000 9\n" + " links 18155 1 18155 218 403\n" + "2 " + named(18155, nul) +
                  named(218, "") + named(403, "") + named(291, "") + " 1 -3 9\n" + "1 " +
                  named(-7, "") + named(20000, "") + named(16501, nul) + named(0, "") +
                  " 1 -12000 14\n",
              d.engout1);
}

TEST(Dump, PictureRowsOneTo20InRegressionAndOneTo19Columns1To39InVisout) {
  StateFixture f;
  tarnix::State& s = f.s();
  for (int r = 0; r < tarnix::kVisRows; ++r) {
    for (int c = 0; c < tarnix::kVisCols; ++c) {
      s.vis[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>('A' + (r + c) % 26);
    }
  }
  const Dumped d = dump(f);
  std::string regression, visout;
  for (int r = 1; r <= 20; ++r) {
    std::string row;
    for (int c = 1; c <= 40; ++c) row += static_cast<char>('A' + (r + c) % 26);
    regression += (r < 10 ? " " : "") + std::to_string(r) + "  " + row + " \n";
    if (r <= 19) visout += row.substr(0, 39) + "\n";
  }
  EXPECT_SAME(regression, d.regression);
  EXPECT_SAME(visout, d.visout);
  EXPECT_EQ("", d.engout);  // lineno -1: no line
  EXPECT_EQ("", d.engout1);
}

}  // namespace
}  // namespace engine_test
