// tarnix-sweep as built: a 24-run plan over the demo and the remember engram, each run's
// files checked against tarnix-replay of the same inputs, a sweep stopped half-way and
// started again checked against one that ran through, the database gathered twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "host/spawn.h"
#include "tests/support/page_probe.h"
#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"

namespace {

namespace fs = std::filesystem;
using sweep_test::database_text;
using sweep_test::query;
using test_support::read_file;

// The outputs of each run, as tarnix-replay writes them.
const char* const kOutputs[] = {"TRACE.TXT",  "REGRESSION.TXT", "VISOUT.TXT",
                                "ENGOUT.TXT", "ENGOUT1.TXT",    "RECORD.jsonl"};

// Every run of the sweep in `out` run again by tarnix-replay from its inputs alone, in a
// fresh folder: each output and the console text the same, byte for byte.
void expect_runs_match_replay(const fs::path& out, const fs::path& scratch) {
  size_t checked = 0;
  for (const auto& e : fs::directory_iterator(out / "runs")) {
    const fs::path run = e.path(), again = scratch / run.filename();
    fs::create_directories(again);
    for (const char* input :
         {"LRN.TXT", "LOG.TXT", "WORD.TXT", "VIS.TXT", "VIS1.TXT", "PARAM.TXT", "SCRIPT"})
      fs::copy_file(run / input, again / input, fs::copy_options::overwrite_existing);
    ASSERT_EQ(sweep_test::run(REPLAY, {"--record", "RECORD.jsonl", "SCRIPT"}, again, "console"), 0)
        << run;
    for (const char* file : kOutputs) {
      EXPECT_TRUE(read_file(run / file) == read_file(again / file))
          << run.filename() << ": " << file << " differs from tarnix-replay's";
    }
    EXPECT_SAME(read_file(again / "console.out"), read_file(run / "CONSOLE.TXT")) << run.filename();
    ++checked;
  }
  EXPECT_EQ(checked, 24u);
}

class Sweep : public ::testing::Test {
 protected:
  // One uninterrupted sweep, shared by the tests that look at it.
  static void SetUpTestSuite() {
    dir_ = new test_support::TempDir();
    plan_ = sweep_test::write_plan(dir_->path());
    status_ = sweep_test::run(SWEEP, {plan_.string(), "-j", "2"}, dir_->path(), "sweep");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path out() { return dir_->path() / "sweep"; }

  static test_support::TempDir* dir_;
  static fs::path plan_;
  static int status_;
};
test_support::TempDir* Sweep::dir_ = nullptr;
fs::path Sweep::plan_;
int Sweep::status_ = -1;

TEST_F(Sweep, TwentyFourRunsEachAsTarnixReplayRunsIt) {
  ASSERT_EQ(status_, 0) << read_file(dir_->path() / "sweep.err");
  const fs::path db = out() / "results.sqlite";
  EXPECT_EQ(query(db, "SELECT status, count(*) FROM runs GROUP BY status"), "done|24\n");
  // Every combination once, the last list changing fastest, and the script cut at cycles.
  EXPECT_EQ(
      query(db, "SELECT id, script, pntrig, sequence FROM runs WHERE id <= '004'"),
      "001|colours.txt|5|0\n002|colours.txt|5|1\n003|colours.txt|10|0\n004|colours.txt|10|1\n");
  EXPECT_EQ(
      query(db, "SELECT count(DISTINCT engram), max(end_cycle), min(end_cycle > 0) FROM runs"),
      "2|900|1\n");
  EXPECT_EQ(read_file(out() / "runs" / "007" / "SCRIPT"), "0 \n400 rose\n700 snow\n900 $\n");
  // The demo answers each colour word in every run.
  EXPECT_EQ(query(db,
                  "SELECT input, print FROM printed WHERE run = '003' AND input IS NOT NULL ORDER "
                  "BY cycle"),
            "sky|blue\ngrass|green\nsnow|white\n");
  EXPECT_EQ(query(db, "SELECT count(*) > 0 FROM cycles WHERE run = '024'"), "1\n");
  expect_runs_match_replay(out(), dir_->path() / "again");
}

TEST_F(Sweep, GatheringAgainGivesTheSameDatabaseAndRunningAgainRunsNothing) {
  ASSERT_EQ(status_, 0);
  const std::string first = read_file(out() / "results.sqlite");
  ASSERT_EQ(sweep_test::run(SWEEP, {plan_.string(), "--gather"}, dir_->path(), "gather"), 0)
      << read_file(dir_->path() / "gather.err");
  EXPECT_TRUE(first == read_file(out() / "results.sqlite")) << "gathering twice differs";
  const auto before = fs::last_write_time(out() / "runs" / "001" / "STATUS.json");
  ASSERT_EQ(sweep_test::run(SWEEP, {plan_.string()}, dir_->path(), "again"), 0);
  EXPECT_EQ(before, fs::last_write_time(out() / "runs" / "001" / "STATUS.json"));
  EXPECT_TRUE(first == read_file(out() / "results.sqlite"));
}

// Stopped by SIGTERM while runs are going, then started again: the same database as the
// sweep that ran through, and every run still as tarnix-replay gives it.
TEST_F(Sweep, StoppedAndStartedAgainEndsAsOneThatRanThrough) {
  ASSERT_EQ(status_, 0);
  test_support::TempDir dir;
  const fs::path plan = sweep_test::write_plan(dir.path());
  const fs::path out = dir.path() / "sweep";
  std::string error;
  const pid_t pid = tarnix_process::start(
      {.program = SWEEP, .args = {plan.string(), "-j", "2"}, .dir = dir.path(), .keep_input = true},
      error);
  ASSERT_GE(pid, 0) << error;
  // Stop once a few runs are finished and others have begun.
  auto count = [&out](const char* file) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out / "runs", ec))
      n += fs::exists(e.path() / file) ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 30000 && count("STATUS.json") < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(count("STATUS.json"), 5u);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  const size_t finished = count("STATUS.json");
  EXPECT_LT(finished, 24u) << "the sweep ended before it was stopped";
  EXPECT_FALSE(fs::exists(out / "results.sqlite"));

  ASSERT_EQ(sweep_test::run(SWEEP, {plan.string(), "-j", "2"}, dir.path(), "resumed"), 0)
      << read_file(dir.path() / "resumed.err");
  EXPECT_SAME(database_text(Sweep::out() / "results.sqlite"),
              database_text(out / "results.sqlite"));
  expect_runs_match_replay(out, dir.path() / "again");
}

// A run the engine refuses is recorded as failed, with its exit status and what it said, and
// the runs after it still run.
TEST(SweepFailures, AFailedRunIsRecordedAndTheSweepGoesOn) {
  test_support::TempDir dir;
  fs::create_directories(dir.path() / "broken");
  for (const char* file : {"VIS.TXT", "VIS1.TXT", "PARAM.TXT"})
    fs::copy_file(fs::path(EXAMPLES_DIR) / "demo" / file, dir.path() / "broken" / file);
  dir.write("broken/LRN.TXT", "not link lines\n");
  dir.write("typed.txt", "10 sky\n");
  dir.write("plan.toml",
            "cycles = 60\n[[run]]\nengram = \"broken\"\nscript = \"typed.txt\"\n"
            "[[run]]\nengram = \"" EXAMPLES_DIR "/demo\"\nscript = \"typed.txt\"\n");
  ASSERT_EQ(sweep_test::run(SWEEP, {"plan.toml", "-j", "1"}, dir.path(), "sweep"), 0)
      << read_file(dir.path() / "sweep.err");
  const std::string runs = query(dir.path() / "plan" / "results.sqlite",
                                 "SELECT id, status, exit_status, message <> '' FROM runs");
  EXPECT_EQ(runs, "001|failed|1|1\n002|done|0|NULL\n");
}

// The page as a person opens it: its script runs without error, every plot draws every
// run, the table lists every run with a link to its report where one was made (the sweep
// makes none) and the command that makes it elsewhere, and the demo's answers show.
TEST_F(Sweep, PageRendersEveryPlotInABrowser) {
  const std::string browser = test_support::find_browser();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium)";
  ASSERT_EQ(status_, 0);
  for (const auto& e : fs::directory_iterator(out() / "runs"))
    EXPECT_FALSE(fs::exists(e.path() / "REPORT.html")) << e.path();
  const fs::path run = out() / "runs" / "024";
  ASSERT_EQ(sweep_test::run(REPORT, {run.string()}, dir_->path(), "report"), 0)
      << read_file(dir_->path() / "report.err");
  ASSERT_EQ(sweep_test::run(SWEEP, {plan_.string()}, dir_->path(), "again"), 0)
      << read_file(dir_->path() / "again.err");
  EXPECT_NE(read_file(dir_->path() / "again.out").find("gathered into"), std::string::npos)
      << "a report made counts as a change";
  const fs::path page = out() / "SWEEP.html";
  const std::string html = read_file(page);
  // Links to the runs' reports are followed only when clicked; nothing is loaded.
  EXPECT_FALSE(std::regex_search(html, std::regex("src\\s*=|<link", std::regex::icase)))
      << "the page must not load anything";
  std::vector<std::string> args = test_support::browser_args(dir_->path() / "profile");
  args.push_back("--dump-dom");
  args.push_back("file://" + page.string());
  ASSERT_EQ(test_support::run_program(browser, args, dir_->path(), dir_->path() / "dom.html", "",
                                      dir_->path() / "browser.err"),
            0)
      << read_file(dir_->path() / "browser.err");
  const std::string dom = read_file(dir_->path() / "dom.html");
  EXPECT_NE(dom.find("data-status=\"ok\""), std::string::npos) << dom.substr(0, 3000);
  EXPECT_NE(dom.find("<div id=\"errors\"></div>"), std::string::npos);
  size_t plots = 0;
  const std::regex drawn("class=\"plot\" id=\"(plot-[a-z_]+)\"[^>]*data-drawn=\"([0-9]+)\"");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), drawn); it != std::sregex_iterator();
       ++it) {
    ++plots;
    EXPECT_GE(std::stoi((*it)[2]), 24 * 50) << (*it)[1];
    EXPECT_LE(std::stoi((*it)[2]), 4000) << (*it)[1] << ": thinned to a few thousand points";
  }
  EXPECT_EQ(plots, 13u) << "every measure is plotted";
  size_t rows = 0;
  for (size_t at = dom.find("data-run="); at != std::string::npos;
       at = dom.find("data-run=", at + 1))
    ++rows;
  EXPECT_EQ(rows, 24u);
  EXPECT_NE(dom.find("href=\"runs/024/REPORT.html\""), std::string::npos);
  EXPECT_EQ(dom.find("href=\"runs/023/REPORT.html\""), std::string::npos);
  EXPECT_NE(dom.find("<code>tarnix-report " + (out() / "runs" / "023").string() + "</code>"),
            std::string::npos);
  EXPECT_NE(dom.find("<th>sky</th>"), std::string::npos);
  EXPECT_NE(dom.find("<span class=\"answer\">blue</span>"), std::string::npos);

  // Every tick label whole: hold's node numbers run to five digits (a word is 19,500 and
  // more), which an axis of a fixed width cut to "9,500". And the 24 runs' table within a
  // window 1300 pixels wide.
  test_support::PageMeasures measured;
  std::string error;
  ASSERT_TRUE(test_support::measure_page(browser, page, dir_->path(), 1300, measured, error))
      << error;
  EXPECT_EQ(measured.cut_labels.size(), 13u);
  for (const auto& [plot, cut] : measured.cut_labels)
    EXPECT_EQ(cut, "") << plot << ": tick labels cut by the plot's edge";
  EXPECT_EQ(measured.overflow["runs"], 0) << "the runs table is wider than the window";
}

}  // namespace
