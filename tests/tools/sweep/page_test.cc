// The sweep's page where runs printed much: each run's answers to a typed word listed apart,
// an answer repeated in a row counted, and the table kept to the window whatever the answers.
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
using test_support::read_file;

TEST(SweepPage, AnswersAreListedApartCountedAndKeptToTheWindow) {
  const std::string browser = test_support::find_browser();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium)";
  test_support::TempDir dir;
  // The demo asked the rose's colour 25 times, 40 cycles apart.
  std::string script;
  for (int i = 0; i < 25; ++i) script += std::to_string(50 + 40 * i) + " rose\n";
  dir.write("roses.txt", script);
  dir.write("roses.toml", "engrams = [\"" EXAMPLES_DIR
                          "/demo\"]\nscripts = [\"roses.txt\"]\n"
                          "cycles = 1100\n");
  ASSERT_EQ(sweep_test::run(SWEEP, {"roses.toml", "-j", "1"}, dir.path(), "sweep"), 0)
      << read_file(dir.path() / "sweep.err");
  const fs::path db = dir.path() / "roses" / "results.sqlite";
  ASSERT_EQ(sweep_test::query(db,
                              "SELECT print, count(*) FROM printed WHERE input = 'rose' "
                              "GROUP BY print"),
            "red|25\n");

  // Answers to the sky as long and as many as a run may print: one of 400 characters with no
  // blank to break it at, then 30 different ones.
  {
    sweep::Database write(db);
    sweep::Statement add(write, "INSERT INTO printed VALUES ('001', ?1, 'sky', ?2)");
    add.bind(1, int64_t{2000}).bind(2, std::string(400, 'b')).run();
    for (int i = 0; i < 30; ++i)
      add.bind(1, int64_t{2001 + i}).bind(2, "blue" + std::to_string(i)).run();
  }
  const fs::path page = dir.path() / "roses" / "SWEEP.html";
  sweep::write_page(db, page);

  test_support::PageMeasures measured;
  std::string error;
  ASSERT_TRUE(test_support::measure_page(browser, page, dir.path(), 1000, measured, error))
      << error;
  const std::string& dom = measured.dom;
  EXPECT_NE(dom.find("data-status=\"ok\""), std::string::npos) << dom.substr(0, 3000);
  // The 25 answers to the rose in one box, counted.
  EXPECT_NE(dom.find("<span class=\"answer\">red<span class=\"count\"> x25</span></span>"),
            std::string::npos);
  // The first twelve answers to the sky in boxes of their own, the rest counted, and every
  // one of them in the cell's tooltip, a line each.
  EXPECT_NE(dom.find("<span class=\"answer\">" + std::string(400, 'b') +
                     "</span><span class=\"answer\">blue0</span>"),
            std::string::npos);
  EXPECT_NE(dom.find("<span class=\"answer\">blue10</span><span class=\"note\">and 19 more</span>"),
            std::string::npos);
  EXPECT_EQ(dom.find("<span class=\"answer\">blue11</span>"), std::string::npos);
  EXPECT_NE(dom.find("title=\"" + std::string(400, 'b') + "\nblue0\nblue1\n"), std::string::npos);
  EXPECT_NE(dom.find("blue28\nblue29\""), std::string::npos);
  ASSERT_EQ(measured.overflow.count("printed"), 1u);
  EXPECT_EQ(measured.overflow["printed"], 0) << "the table of answers is wider than the window";
}

}  // namespace
