// tarnix-diff on whole runs: the same run twice, the demo against a demo that says green for
// the sky (different word numbers, compared in words), saved states, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"
#include "tools/diff/compare.h"
#include "tools/diff/run_view.h"

namespace run_diff {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

// The demo compiled and run in `into`/NAME with the sky typed at cycle 50, its record, console
// text and saved state kept; `green` makes the sky green.
fs::path demo_run(const TempDir& into, const std::string& name, bool green) {
  const fs::path dir = into.path() / name;
  fs::create_directories(dir);
  for (const char* f : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
    fs::copy_file(fs::path(DEMO_DIR) / f, dir / f);
  }
  if (green) {
    std::string engram = read_file(dir / "ENGRAM.TXT");
    const std::string blue = "(sky)         color         (blue)        null";
    engram.replace(engram.find(blue), blue.size(),
                   "(sky)         color         (green)       null");
    test_support::write_file(dir / "ENGRAM.TXT", engram);
  }
  test_support::write_file(dir / "SCRIPT", "0 \n50 sky\n120 $\n");
  EXPECT_EQ(test_support::run_program(FENNICK_EXE, {}, dir, dir / "fennick.out"), 0);
  EXPECT_EQ(test_support::run_program(LORVEX_EXE, {}, dir, dir / "lorvex.out"), 0);
  EXPECT_EQ(test_support::run_program(
                REPLAY_EXE, {"--record", "RECORD.jsonl", "--checkpoint", "run.state", "SCRIPT"},
                dir, dir / "CONSOLE.TXT"),
            0);
  return dir;
}

int diff(const TempDir& where, const std::string& a, const std::string& b, std::string& out) {
  const int status = test_support::run_program(
      DIFF_EXE, {a, b}, where.path(), where.path() / "diff.out", "", where.path() / "diff.err");
  out = where.read("diff.out") + where.read("diff.err");
  return status;
}

TEST(TarnixDiff, TheSameRunTwiceIsTheSame) {
  TempDir scratch;
  demo_run(scratch, "one", false);
  demo_run(scratch, "two", false);
  std::string out;
  EXPECT_EQ(diff(scratch, "one", "two", out), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(diff(scratch, "one/run.state", "two/run.state", out), 0) << out;
}

TEST(TarnixDiff, NamesTheCycleWhereTheRunsPartAndTheLineThatDiffers) {
  TempDir scratch;
  demo_run(scratch, "blue", false);
  demo_run(scratch, "green", true);
  std::string out;
  EXPECT_EQ(diff(scratch, "blue", "green", out), 1) << out;
  // The word numbers differ from the start (blue is gone from the word list), yet the runs
  // agree in words until the sky's colour is found.
  const size_t first = out.find("first difference at cycle ");
  ASSERT_NE(first, std::string::npos) << out;
  const int cycle = std::stoi(out.substr(first + 26));
  EXPECT_GT(cycle, 50) << out;
  EXPECT_NE(out.find("(blue) | B (green)"), std::string::npos) << out;
  EXPECT_NE(out.find("lines only A holds at the end:\n  1 (sky) color (blue) null\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("lines only B holds at the end:\n  1 (sky) color (green) null\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("! A cycle 50 \"sky\" -> \"blue"), std::string::npos) << out;
  EXPECT_NE(out.find("final visual field, rows that differ"), std::string::npos) << out;
  // Saved states alone: the tables and fields still differ.
  EXPECT_EQ(diff(scratch, "blue/run.state", "green/run.state", out), 1);
  EXPECT_NE(out.find("1 (sky) color (green) null"), std::string::npos) << out;
}

TEST(TarnixDiff, ARunThatCannotBeReadIsTrouble) {
  TempDir scratch;
  demo_run(scratch, "one", false);
  std::string out;
  EXPECT_EQ(diff(scratch, "one", "nowhere", out), 2);
  EXPECT_NE(out.find("tarnix-diff: no such run folder or saved state: nowhere"), std::string::npos)
      << out;
  scratch.write("junk.state", "not a state");
  EXPECT_EQ(diff(scratch, "one", "junk.state", out), 2) << out;
}

// The library alone: a record that ends earlier than the other parts where it ends.
TEST(Compare, AShorterRecordPartsWhereItEnds) {
  RunView a, b;
  a.has_record = b.has_record = true;
  a.record = {R"({"cycle":1,"ideas":[],"pl":0})", R"({"cycle":2,"ideas":[],"pl":0})"};
  b.record = {R"({"cycle":1,"ideas":[],"pl":0})"};
  const Comparison c = compare_runs(a, b);
  EXPECT_FALSE(c.same);
  EXPECT_EQ(c.text, "first difference after cycle 1: B ends there, A runs on to cycle 2\n");
}

}  // namespace
}  // namespace run_diff
