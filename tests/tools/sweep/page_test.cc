// The sweep's page where runs printed much, or nothing: each run's answers to a typed word
// listed per typing, an answer repeated in a row after one typing counted, a run that printed
// nothing saying so, and both tables kept to the window whatever their text.
#include "tools/sweep/page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/page_probe.h"
#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"
#include "tools/sweep/database.h"

namespace {

namespace fs = std::filesystem;
using sweep_test::query;
using test_support::read_file;

// Sweeps `plan` (with `script` as s.txt) in `dir`, into `dir`/plan/; the database's path.
fs::path sweep(const test_support::TempDir& dir, const std::string& plan,
               const std::string& script) {
  dir.write("s.txt", script);
  dir.write("plan.toml", "engrams = [\"" EXAMPLES_DIR "/demo\"]\nscripts = [\"s.txt\"]\n" + plan);
  EXPECT_EQ(sweep_test::run(SWEEP, {"plan.toml", "-j", "1"}, dir.path(), "sweep"), 0)
      << read_file(dir.path() / "sweep.err");
  return dir.path() / "plan" / "results.sqlite";
}

bool has(const std::string& dom, const std::string& part) {
  return dom.find(part) != std::string::npos;
}

TEST(SweepPage, AnswersAreListedPerTypingCountedWithinOneAndKeptToTheWindow) {
  const std::string browser = test_support::find_browser();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium)";
  test_support::TempDir dir;
  // The demo asked the sky's colour twice, far apart, then the rose's 25 times, 40 cycles
  // apart. At pn trigger level 5 it answers nothing at all.
  std::string script = "50 sky\n1500 sky\n";
  for (int i = 0; i < 25; ++i) script += std::to_string(1600 + 40 * i) + " rose\n";
  const fs::path db = sweep(dir, "cycles = 2700\n[param]\npntrig = [5, 12]\n", script);
  ASSERT_EQ(query(db, "SELECT count(*) FROM printed WHERE run = '001'"), "0\n");
  EXPECT_EQ(query(db,
                  "SELECT input_cycle, cycle, print FROM printed WHERE run = '002' AND input "
                  "= 'sky'"),
            "50|74|blue\n1500|1525|blue\n");
  ASSERT_EQ(query(db,
                  "SELECT print, count(DISTINCT input_cycle), count(*) FROM printed WHERE input "
                  "= 'rose' GROUP BY print"),
            "red|25|25\n");

  // Answers to the grass as long and as many as a run may print after one typing: one of 400
  // characters with no blank to break it at, then 30 different ones; and after a second
  // typing one answer printed three cycles in a row.
  {
    sweep::Database write(db);
    sweep::Statement add(write, "INSERT INTO printed VALUES ('002', ?1, 'grass', ?2, ?3)");
    add.bind(1, int64_t{2600}).bind(2, int64_t{2599}).bind(3, std::string(400, 'b')).run();
    for (int i = 0; i < 30; ++i)
      add.bind(1, int64_t{2601 + i})
          .bind(2, int64_t{2599})
          .bind(3, "green" + std::to_string(i))
          .run();
    for (int i = 0; i < 3; ++i)
      add.bind(1, int64_t{2651 + i}).bind(2, int64_t{2650}).bind(3, std::string("green")).run();
  }
  const fs::path page = dir.path() / "plan" / "SWEEP.html";
  sweep::write_page(db, page);

  test_support::PageMeasures measured;
  std::string error;
  ASSERT_TRUE(test_support::measure_page(browser, page, dir.path(), 1000, measured, error))
      << error;
  const std::string& dom = measured.dom;
  EXPECT_TRUE(has(dom, "data-status=\"ok\"")) << dom.substr(0, 3000);
  // The run that printed nothing says so across the row.
  EXPECT_TRUE(
      has(dom, "<tr><td>001</td><td class=\"note\" colspan=\"4\">nothing printed</td></tr>"));
  // Two typings of the sky, each answered once, stay two.
  EXPECT_TRUE(has(dom,
                  "<span class=\"at\">@50</span><span class=\"answer\">blue</span>"
                  "<span class=\"at\">@1500</span><span class=\"answer\">blue</span></td>"));
  // 25 typings of the rose in a row, each answered red once, are one entry.
  EXPECT_TRUE(has(dom,
                  "<td title=\"@1600 \u2026 @2560 (25 typings)\nred\"><span class=\"at\">@1600 "
                  "\u2026 @2560 (25 typings)</span><span class=\"answer\">red</span></td>"));
  // The first twelve answers to the grass in boxes of their own, the rest counted (after its
  // second typing too), and every one of them in the cell's tooltip, a line each.
  EXPECT_TRUE(has(dom, "<span class=\"at\">@2599</span><span class=\"answer\">" +
                           std::string(400, 'b') + "</span><span class=\"answer\">green0</span>"));
  EXPECT_TRUE(
      has(dom, "<span class=\"answer\">green10</span><span class=\"note\">and 20 more</span>"));
  EXPECT_FALSE(has(dom, "<span class=\"answer\">green11</span>"));
  EXPECT_TRUE(has(dom, "title=\"@2599\n" + std::string(400, 'b') + "\ngreen0\ngreen1\n"));
  EXPECT_TRUE(has(dom, "green28\ngreen29\n@2650\ngreen x3\""));
  ASSERT_EQ(measured.overflow.count("printed"), 1u);
  EXPECT_EQ(measured.overflow["printed"], 0) << "the table of answers is wider than the window";
}

// Long paths and messages, and many columns: the runs table still fits a window 1300 pixels
// wide, its paths and titles wrapped rather than the table cut.
TEST(SweepPage, RunsTableFitsTheWindowWhateverItsText) {
  const std::string browser = test_support::find_browser();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium)";
  test_support::TempDir dir;
  const fs::path db =
      sweep(dir, "cycles = 200\n[param]\npntrig = [5, 12]\nsequence = [0, 1]\nfullmax = [0, 1]\n",
            "50 sky\n");
  {
    sweep::Database write(db);
    write.exec(
        "UPDATE runs SET engram = "
        "'/home/researcher/projects/engrams/colours_taught_in_another_order/demo', script = "
        "'curricula/colours_first_then_the_sky_and_the_grass_twice.txt', message = "
        "'runs/001/RECORD.jsonl is from another run than runs/001/ENGOUT.TXT: record the run "
        "again with --record'");
  }
  const fs::path page = dir.path() / "plan" / "SWEEP.html";
  sweep::write_page(db, page);

  test_support::PageMeasures measured;
  std::string error;
  ASSERT_TRUE(test_support::measure_page(browser, page, dir.path(), 1300, measured, error))
      << error;
  EXPECT_TRUE(has(measured.dom, "data-status=\"ok\"")) << measured.dom.substr(0, 3000);
  ASSERT_EQ(measured.overflow.count("runs"), 1u);
  EXPECT_EQ(measured.overflow["runs"], 0) << "the runs table is wider than the window";
}

}  // namespace
