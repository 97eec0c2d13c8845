// The report's parts: thinning a long series, the final field taken whole, reading a record
// back to its bytes, and the page made from a small run folder with and without a record and
// without Graphviz.
#include "tools/report/report.h"

#include <gtest/gtest.h>

#include <regex>
#include <utility>

#include "tests/support/support.h"
#include "tools/report/page.h"
#include "tools/report/run_record.h"
#include "tools/report/series.h"

namespace {

using run_report::thin;

TEST(Thin, ShortSeriesAreKeptWhole) {
  const std::vector<int64_t> x = {1, 2, 3, 4};
  const std::vector<int32_t> y = {5, 1, 7, 2};
  const auto t = thin(x, y, 4);
  EXPECT_EQ(t.x, x);
  EXPECT_EQ(t.y, y);
}

// A million cycles with one spike and one dip: at most the limit of points, in cycle order,
// and both extremes survive.
TEST(Thin, LongSeriesKeepEveryBucketsExtremes) {
  const size_t n = 1000000;
  std::vector<int64_t> x(n);
  std::vector<int32_t> y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = static_cast<int64_t>(i) + 1;
    y[i] = static_cast<int32_t>(i % 50);
  }
  y[123457] = 9999;
  y[876543] = -9999;
  const auto t = thin(x, y, 10000);
  ASSERT_LE(t.x.size(), 10000u);
  EXPECT_GE(t.x.size(), 9000u);
  EXPECT_TRUE(std::is_sorted(t.x.begin(), t.x.end()));
  auto at = [&t](int64_t cycle) {
    const auto it = std::find(t.x.begin(), t.x.end(), cycle);
    return it == t.x.end() ? 0 : t.y[static_cast<size_t>(it - t.x.begin())];
  };
  EXPECT_EQ(at(123458), 9999);
  EXPECT_EQ(at(876544), -9999);
}

// REGRESSION.TXT as the engine writes it: the page echo (20 rows and a 41-byte row of NULs
// without a line end), then the 20 field rows "NN  " + 40 cells + " ".
std::string regression_text(const std::vector<std::string>& field) {
  std::string t;
  for (int r = 0; r < 20; ++r) t += std::string(40, 'p') + "\n";
  t += std::string(41, '\0');
  for (int r = 1; r <= 20; ++r) {
    t += (r < 10 ? " " : "") + std::to_string(r) + "  " + field[static_cast<size_t>(r - 1)] + " \n";
  }
  return t;
}

TEST(FinalField, TakenWholeFromRegressionElseFromVisout) {
  std::vector<std::string> field;
  for (int r = 1; r <= 20; ++r) field.push_back(std::string(39, 'a' + r % 26) + "Z");
  std::string source;
  EXPECT_EQ(run_report::final_field(regression_text(field), "", source), field);
  EXPECT_EQ(source, "REGRESSION.TXT");
  // A REGRESSION.TXT cut short: VISOUT.TXT's 19 rows of 39, padded.
  const std::string cut = regression_text(field).substr(0, 900);
  const auto rows = run_report::final_field(cut, "abc\ndef\n", source);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "abc" + std::string(37, ' '));
  EXPECT_NE(source.find("VISOUT.TXT"), std::string::npos);
}

TEST(RunRecord, ReadsBackBytesEventsAndACutOffEnd) {
  run_report::RunRecord r;
  run_report::parse_record(
      "{\"cycle\":1,\"ideas\":[228],\"lineno\":3,\"learned_in_use\":0,\"pl\":8,\"fatigue\":1,"
      "\"print\":\"red\"}\n"
      "{\"cycle\":2,\"ideas\":[283,242,228],\"lineno\":4,\"learned_in_use\":1,\"pl\":9,"
      "\"fatigue\":2,\"input\":\"a\\u0000\\u00ff\\\"\",\"learn\":[{\"line\":4,\"type\":1,"
      "\"src\":600,\"rel\":408,\"dst\":19501,\"out\":0}],\"forget\":[601],\"print\":\"x\"}\n"
      "{\"cycle\":3,\"ideas\":[2",
      r);
  ASSERT_EQ(r.cycle.size(), 2u);
  EXPECT_EQ(r.bad_lines, 1u);
  EXPECT_EQ(r.ideas, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(r.idea_runs[228], 2u);
  EXPECT_EQ(r.printed_first, "red");
  ASSERT_EQ(r.typed.size(), 1u);
  EXPECT_EQ(r.typed[0].text, std::string("a\0\xff\"", 4));
  EXPECT_EQ(r.typed[0].printed, "x");
  ASSERT_EQ(r.learned.size(), 1u);
  EXPECT_EQ(r.learned[0].cycle, 2);
  EXPECT_EQ(r.learned[0].l.src, 600);
  ASSERT_EQ(r.forgotten.size(), 1u);
  EXPECT_EQ(r.forgotten[0].node, 601);
  EXPECT_TRUE(r.totals.is_null());
}

TEST(HtmlText, MarkupEscapedAndNoRawBytes) {
  EXPECT_EQ(run_report::html_text(std::string("<a&\"b>\0\x7f\xe9", 9)),
            "&lt;a&amp;&quot;b&gt;\\x00\\x7f\\xe9");
}

// A small run folder: a constant line, a data line, and ENGOUT.TXT with one learned line.
class ReportPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("LRN.TXT", "4 401 218 401 19501\n1 19501 408 19502 1\n0 0 0 0 0\n");
    dir_.write("LOG.TXT", " 218 always         \n 401 go             \n 408 is             \n");
    dir_.write("WORD.TXT", "cat\nfurry\n");
    dir_.write("PARAM.TXT", "0\n0\n0\n0\n0\n1\n401\n12\n5\n0\n");
    dir_.write("ENGOUT.TXT",
               " 4 401 218 401 19501 1 -12000 9\n 1 19501 408 19502 1 1 -12000 9\n"
               " 1 508 408 19502 0 1 -12000 9\n");
  }
  std::string report(const std::string& dot_program, const std::string& record = "") {
    run_report::ReportOptions o;
    o.dir = dir_.str();
    o.record = record;
    o.output = (dir_.path() / "REPORT.html").string();
    o.dot_program = dot_program;
    std::string error;
    EXPECT_TRUE(run_report::make_report(o, error)) << error;
    return dir_.read("REPORT.html");
  }
  test_support::TempDir dir_;
};

TEST_F(ReportPage, WithoutARecordOrGraphvizItStillHoldsTheRest) {
  const std::string page = report("tarnix-no-such-dot");
  EXPECT_NE(page.find("--record RECORD.jsonl"), std::string::npos);
  EXPECT_NE(page.find("install Graphviz"), std::string::npos);
  EXPECT_NE(page.find("tarnix-graph DIR | dot -Tsvg"), std::string::npos);
  // The learned line, from the run's line table, in words.
  EXPECT_NE(page.find("<td>l508</td><td>is</td><td>(furry)</td>"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

TEST_F(ReportPage, WithARecordAndTheGraphInline) {
  dir_.write("RECORD.jsonl",
             "{\"cycle\":1,\"ideas\":[209],\"lineno\":2,\"learned_in_use\":1,\"pl\":8,"
             "\"fatigue\":1,\"input\":\"cat\",\"learn\":[{\"line\":2,\"type\":1,\"src\":508,"
             "\"rel\":408,\"dst\":19502,\"out\":0}],\"print\":\"furry\"}\n"
             "{\"totals\":{\"cycles\":1,\"learned\":1,\"forgotten\":0,\"lineno\":2,"
             "\"memlrn\":508,\"nodelimit\":19490,\"actions\":[{\"node\":209,\"name\":"
             "\"datfind\",\"runs\":1}]}}\n");
  const std::string page = report("dot");
  EXPECT_NE(page.find("<tr><td class=\"n\">1</td><td class=\"n\">2</td><td>data</td><td>l508"
                      "</td><td>is</td><td>(furry)</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>cat</td><td>furry</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>datfind</td>"), std::string::npos);
  EXPECT_NE(page.find("id=\"plot-fatigue\""), std::string::npos);
  if (page.find("install Graphviz") == std::string::npos) {
    EXPECT_NE(page.find("<div id=\"graph\"><svg"), std::string::npos);
  }
  // Nothing is fetched: no element points anywhere, and the data cannot close its script.
  EXPECT_FALSE(std::regex_search(page, std::regex("(src|href)\\s*=", std::regex::icase)));
  EXPECT_EQ(page.find("<!DOCTYPE svg"), std::string::npos);
  EXPECT_EQ(page.find("xmlns="), std::string::npos);
}

// The action counts name each node as the engram does, like the graph and the debugger, not
// by the record's built-in names; a built-in the engram leaves unnamed keeps the list's name.
TEST_F(ReportPage, ActionsNamedAsTheEngramNamesThem) {
  dir_.write("LOG.TXT",
             " 218 always         \n 248 stackempty     \n 401 go             \n"
             " 408 is             \n");
  dir_.write("RECORD.jsonl",
             "{\"cycle\":1,\"ideas\":[248,294],\"lineno\":2,\"learned_in_use\":0,\"pl\":8,"
             "\"fatigue\":1}\n"
             "{\"totals\":{\"cycles\":1,\"learned\":0,\"forgotten\":0,\"lineno\":2,"
             "\"actions\":[{\"node\":248,\"name\":\"ppopneg\",\"runs\":3},{\"node\":294,"
             "\"name\":\"ppop\",\"runs\":2}]}}\n");
  const std::string page = report("tarnix-no-such-dot");
  EXPECT_NE(page.find("<td>stackempty</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>ppop</td>"), std::string::npos);
  EXPECT_EQ(page.find("ppopneg"), std::string::npos);
}

// Without -o the page goes into the run folder, and the program says where.
TEST(ReportOutput, IntoTheRunFolderByDefault) {
  const std::pair<run_report::ReportOptions, const char*> kCases[] = {
      {{"mine", "", ""}, "mine/REPORT.html"},   {{"mine/", "", ""}, "mine/REPORT.html"},
      {{".", "", ""}, "REPORT.html"},           {{"", "", ""}, "REPORT.html"},
      {{"mine", "", "page.html"}, "page.html"},
  };
  for (const auto& [options, path] : kCases) {
    EXPECT_EQ(run_report::output_path(options), path) << options.dir << " " << options.output;
  }
}

// The program, as a user runs it on a folder of their own.
TEST(ReportOutput, ProgramSaysWhereItWroteThePage) {
  test_support::TempDir caller;
  std::filesystem::create_directory(caller.path() / "mine");
  test_support::write_file(caller.path() / "mine" / "LRN.TXT", "4 401 218 401 19501\n0 0 0 0 0\n");
  const std::filesystem::path out = caller.path() / "out";
  EXPECT_EQ(test_support::run_program(REPORT_EXE, {"mine"}, caller.path(), out), 0);
  EXPECT_EQ(test_support::read_file(out), "tarnix-report: wrote mine/REPORT.html\n");
  EXPECT_NE(test_support::read_file(caller.path() / "mine" / "REPORT.html").find("<html"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(caller.path() / "REPORT.html"));
}

// An old page is replaced whole, not written over in place: a second name of the old file (a
// hard link) keeps the old page, and a page being written is never half there.
TEST(ReportOutput, ReplacesAnOldPageWhole) {
  test_support::TempDir caller;
  const std::filesystem::path mine = caller.path() / "mine";
  std::filesystem::create_directory(mine);
  test_support::write_file(mine / "LRN.TXT", "4 401 218 401 19501\n0 0 0 0 0\n");
  test_support::write_file(mine / "REPORT.html", "the old page");
  std::filesystem::create_hard_link(mine / "REPORT.html", caller.path() / "kept.html");
  EXPECT_EQ(test_support::run_program(REPORT_EXE, {"mine"}, caller.path(), caller.path() / "out"),
            0);
  EXPECT_NE(test_support::read_file(mine / "REPORT.html").find("<html"), std::string::npos);
  EXPECT_EQ(test_support::read_file(caller.path() / "kept.html"), "the old page");
}

TEST(ReportErrors, MissingFolderOrRecord) {
  test_support::TempDir dir;
  run_report::ReportOptions o;
  o.dir = dir.str();
  o.output = (dir.path() / "REPORT.html").string();
  std::string error;
  EXPECT_FALSE(run_report::make_report(o, error));
  EXPECT_NE(error.find("LRN.TXT"), std::string::npos) << error;
  dir.write("LRN.TXT", "0 0 0 0 0\n");
  o.record = (dir.path() / "none.jsonl").string();
  EXPECT_FALSE(run_report::make_report(o, error));
  EXPECT_NE(error.find("none.jsonl"), std::string::npos) << error;
  EXPECT_FALSE(dir.exists("REPORT.html"));
}

}  // namespace
