// The pieces of what a sweep says and of telling whether its database is up to date: the runs
// pending as ranges of ids, and the time a gather begins reading from.
#include "tools/sweep/summary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/support.h"
#include "tools/sweep/up_to_date.h"

namespace {

namespace fs = std::filesystem;

sweep::Plan plan_of(size_t runs) {
  sweep::Plan plan;
  for (size_t i = 1; i <= runs; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "%03zu", i);
    sweep::Run run;
    run.id = id;
    plan.runs.push_back(run);
  }
  return plan;
}

struct Pending {
  std::vector<size_t> cut, pending;
  std::string said;
};

TEST(PendingLine, RunsNextToEachOtherAsRangesAndALongListCut) {
  const sweep::Plan plan = plan_of(40);
  std::vector<size_t> every_other;
  for (size_t i = 0; i < 40; i += 2) every_other.push_back(i);
  const Pending cases[] = {
      {{}, {}, ""},
      {{}, {3}, "tarnix-sweep: 1 run not finished: 004 pending; run CMD to run it\n"},
      {{},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "tarnix-sweep: 12 runs not finished: 001-012 pending; run CMD to run them\n"},
      {{},
       {0, 2, 3, 5, 37, 38, 39},
       "tarnix-sweep: 7 runs not finished: 001, 003-004, 006, 038-040 pending; run CMD to run "
       "them\n"},
      // In the database's words: cut short (begun), then pending (not begun).
      {{0, 1}, {}, "tarnix-sweep: 2 runs not finished: 001-002 cut; run CMD to run them\n"},
      {{1, 2},
       {0, 3},
       "tarnix-sweep: 4 runs not finished: 002-003 cut; 001, 004 pending; run CMD to run "
       "them\n"},
      // Ten ranges, then how many runs the rest hold.
      {{},
       every_other,
       "tarnix-sweep: 20 runs not finished: 001, 003, 005, 007, 009, 011, 013, 015, 017, 019 and "
       "10 runs more pending; run CMD to run them\n"},
      {{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
       {39},
       "tarnix-sweep: 12 runs not finished: 001, 003, 005, 007, 009, 011, 013, 015, 017, 019 and "
       "1 run more cut; 040 pending; run CMD to run them\n"},
  };
  for (const Pending& c : cases)
    EXPECT_EQ(sweep::pending_line(plan, c.cut, c.pending, "CMD"), c.said) << c.said;
}

// What the sweep's last lines say of what it did: the runs it ran beside those it kept, and a
// stop that came with every run finished or not.
TEST(SummaryLines, SayWhatWasRunAndKeptAndWhatAStopLeft) {
  const sweep::Plan plan = plan_of(18);
  const sweep::Layout layout{"/o", "/bin"};
  const std::string files = " in /o/results.sqlite and /o/SWEEP.html\n";
  const std::pair<std::string, std::string> cases[] = {
      {sweep::gathered_line(plan, layout, sweep::Gathered::now, 6, 12),
       "tarnix-sweep: 6 runs run, 12 kept; 18 runs" + files},
      {sweep::gathered_line(plan, layout, sweep::Gathered::now, 1, 17),
       "tarnix-sweep: 1 run run, 17 kept; 18 runs" + files},
      // Nothing kept: every run ran now.
      {sweep::gathered_line(plan, layout, sweep::Gathered::now, 18, 0),
       "tarnix-sweep: 18 runs" + files},
      {sweep::stopped_line(5, 18),
       "tarnix-sweep: stopped with 5 of 18 runs finished; run it again to go on\n"},
      {sweep::stopped_line(2, 2),
       "tarnix-sweep: stopped: all 2 runs finished; run it again (or --gather) to gather them\n"},
      {sweep::stopped_line(1, 1),
       "tarnix-sweep: stopped: the run finished; run it again (or --gather) to gather it\n"},
  };
  for (const auto& [said, expected] : cases) EXPECT_EQ(said, expected);
}

// A file written before the gather began is no newer than the time it reads from, one written
// after it is newer, though the file system's clock ticks coarsely.
TEST(ReadingBegins, FilesWrittenJustBeforeAreNotNewerAndJustAfterAre) {
  test_support::TempDir dir;
  for (int round = 0; round < 20; ++round) {
    dir.write("before", "x");
    dir.write("scratch", "x");
    std::error_code ec;
    const fs::file_time_type begins = sweep::reading_begins(dir.path() / "scratch", ec);
    ASSERT_FALSE(ec) << ec.message();
    dir.write("after", "x");
    EXPECT_LE(fs::last_write_time(dir.path() / "before"), begins) << round;
    EXPECT_GT(fs::last_write_time(dir.path() / "after"), begins) << round;
  }
}

}  // namespace
