// The demo as a person sees it: run scripted with a record, made into a report, opened in a
// headless browser. The page marks in its own DOM whether its script ran without error, and
// each plot marks how many points it drew. The page, the record and a screenshot stay in the
// build folder (report-demo/) to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/support/page_probe.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using test_support::browser_args;
using test_support::find_browser;
using test_support::read_file;
using test_support::run_program;
using test_support::write_file;

// The demo with a script: the regression-run flag set (no Enter before the first cycle) and
// no slowdown, then four words typed.
fs::path demo_run(const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  for (const auto& e : fs::directory_iterator(DEMO_DIR))
    fs::copy(e.path(), out / e.path().filename());
  std::string param = read_file(out / "PARAM.TXT");
  std::istringstream in(param);
  std::string text, line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == 5) line = "0" + line.substr(line.find(' '));
    if (i == 6) line = "1" + line.substr(line.find(' '));
    text += line + "\n";
  }
  write_file(out / "PARAM.TXT", text);
  write_file(out / "SCRIPT", "300 sky\n600 grass\n900 snow\n1200 rose\n");
  return out;
}

TEST(ReportInBrowser, DemoPageRendersPlotsAnswersAndGraph) {
  const std::string browser = find_browser();
  if (browser.empty()) {
    GTEST_SKIP() << "chromium is not installed here (Debian: apt-get install chromium); CI "
                    "installs it and runs this test";
  }
  const fs::path out = demo_run(fs::path(BUILD_DIR) / "report-demo");
  ASSERT_EQ(run_program(FENNICK, {}, out, out / "fennick.console"), 0);
  ASSERT_EQ(run_program(LORVEX, {}, out, out / "lorvex.console"), 0);
  ASSERT_EQ(run_program(REPLAY, {"--record", "RECORD.jsonl", "SCRIPT"}, out, out / "console"), 0);
  ASSERT_EQ(run_program(REPORT, {}, out, out / "report.console", "", out / "report.errors"), 0)
      << read_file(out / "report.errors");
  const std::string page = read_file(out / "REPORT.html");
  EXPECT_FALSE(std::regex_search(page, std::regex("(src|href)\\s*=", std::regex::icase)))
      << "the page must not load anything";

  const fs::path url = "file://" + (out / "REPORT.html").string();
  auto args = browser_args(out / "profile");
  args.push_back("--dump-dom");
  args.push_back(url.string());
  ASSERT_EQ(run_program(browser, args, out, out / "dom.html", "", out / "browser.errors"), 0)
      << read_file(out / "browser.errors");
  const std::string dom = read_file(out / "dom.html");

  EXPECT_NE(dom.find("data-status=\"ok\""), std::string::npos)
      << "the page's script did not finish cleanly: " << dom.substr(0, 2000);
  EXPECT_NE(dom.find("<div id=\"errors\"></div>"), std::string::npos);
  for (const char* plot :
       {"plot-lineno", "plot-learned", "plot-pl", "plot-fatigue", "plot-ideas"}) {
    std::smatch m;
    const std::regex drawn("id=\"" + std::string(plot) + "\"[^>]*data-drawn=\"([0-9]+)\"");
    ASSERT_TRUE(std::regex_search(dom, m, drawn)) << plot << " was not drawn";
    EXPECT_GT(std::stoi(m[1]), 1000) << plot;
  }
  // The demo's answers: each typed word and the colour printed for it, in words.
  for (const char* answer : {"<td>sky</td><td>blue</td>", "<td>grass</td><td>green</td>",
                             "<td>snow</td><td>white</td>"}) {
    EXPECT_NE(dom.find(answer), std::string::npos) << answer;
  }
  // The lines the run learned, with learned nodes as l and their number.
  const size_t learned = dom.find("id=\"learned-lines\"");
  ASSERT_NE(learned, std::string::npos);
  EXPECT_NE(dom.find("<td>l513</td><td>ctlstart</td><td>ctlmark</td>", learned), std::string::npos);
  // The graph, with the demo's states in it.
  const size_t graph = dom.find("<div id=\"graph\"><svg");
  ASSERT_NE(graph, std::string::npos) << "no program graph (is Graphviz installed?)";
  EXPECT_NE(dom.find(">main<", graph), std::string::npos);

  auto shot = browser_args(out / "profile");
  shot.push_back("--window-size=1200,4400");
  shot.push_back("--screenshot=" + (out / "report.png").string());
  shot.push_back(url.string());
  EXPECT_EQ(run_program(browser, shot, out, out / "shot.console", "", out / "shot.errors"), 0);
  EXPECT_TRUE(fs::exists(out / "report.png"));
}

// Numbers of every width on the axes: a record whose cycles run to a million and whose
// measures run to five digits and beyond (a long run's line table, a level far below zero).
// Every tick label of every plot lies whole within its plot.
TEST(ReportInBrowser, EveryTickLabelIsWhole) {
  const std::string browser = find_browser();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed here (Debian: apt-get install chromium)";
  test_support::TempDir dir;
  for (const char* f : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"})
    fs::copy_file(fs::path(DEMO_DIR) / f, dir.path() / f);
  ASSERT_EQ(run_program(FENNICK, {}, dir.path(), dir.path() / "fennick.console"), 0);
  ASSERT_EQ(run_program(LORVEX, {}, dir.path(), dir.path() / "lorvex.console"), 0);
  // A record cut short (no totals line), as the engine writes one, with no dumps beside it.
  std::string record;
  for (int64_t i = 1; i <= 400; ++i) {
    record += "{\"cycle\":" + std::to_string(i * 2500) +
              ",\"ideas\":[228],\"lineno\":" + std::to_string(i * 60) +
              ",\"learned_in_use\":" + std::to_string(i * 250) +
              ",\"pl\":" + std::to_string(i * -5000000) +
              ",\"fatigue\":" + std::to_string(i % 1001) + "}\n";
  }
  dir.write("RECORD.jsonl", record);
  ASSERT_EQ(run_program(REPORT, {}, dir.path(), dir.path() / "report.console", "",
                        dir.path() / "report.errors"),
            0)
      << read_file(dir.path() / "report.errors");
  test_support::PageMeasures measured;
  std::string error;
  ASSERT_TRUE(test_support::measure_page(browser, dir.path() / "REPORT.html", dir.path(), 1100,
                                         measured, error))
      << error;
  EXPECT_NE(measured.dom.find("data-status=\"ok\""), std::string::npos);
  EXPECT_EQ(measured.cut_labels.size(), 5u);
  for (const auto& [plot, cut] : measured.cut_labels)
    EXPECT_EQ(cut, "") << plot << ": tick labels cut by the plot's edge";
}

}  // namespace
