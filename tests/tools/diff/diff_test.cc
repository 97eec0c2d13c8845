// tarnix-diff on whole runs: the same run twice, the demo against a demo that says green for
// the sky (different word numbers, compared in words), two runs of other inputs summarised and
// cut to a limit, saved states, and what it refuses; then the comparison's parts alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/node_names.h"
#include "tests/support/support.h"
#include "tools/diff/compare.h"
#include "tools/diff/inputs.h"
#include "tools/diff/run_view.h"

namespace run_diff {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

// How a demo run differs from the demo as it is.
struct Demo {
  bool green = false;  // the sky is green
  std::string pntrig;  // PARAM.TXT's pn trigger level, when not the demo's
  std::string script = "0 \n50 sky\n120 $\n";
};

// The demo compiled and run in `into`/NAME with `demo.script` typed, its record, console text
// and saved state kept.
fs::path demo_run(const TempDir& into, const std::string& name, const Demo& demo = {}) {
  const fs::path dir = into.path() / name;
  fs::create_directories(dir);
  for (const char* f : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
    fs::copy_file(fs::path(DEMO_DIR) / f, dir / f);
  }
  if (demo.green) {
    std::string engram = read_file(dir / "ENGRAM.TXT");
    const std::string blue = "(sky)         color         (blue)        null";
    engram.replace(engram.find(blue), blue.size(),
                   "(sky)         color         (green)       null");
    test_support::write_file(dir / "ENGRAM.TXT", engram);
  }
  if (!demo.pntrig.empty()) {
    std::string param = read_file(dir / "PARAM.TXT");
    const std::string line = "12 pn interrupt trigger level";
    param.replace(param.find(line), 2, demo.pntrig);
    test_support::write_file(dir / "PARAM.TXT", param);
  }
  test_support::write_file(dir / "SCRIPT", demo.script);
  EXPECT_EQ(test_support::run_program(FENNICK_EXE, {}, dir, dir / "fennick.out"), 0);
  EXPECT_EQ(test_support::run_program(LORVEX_EXE, {}, dir, dir / "lorvex.out"), 0);
  EXPECT_EQ(test_support::run_program(
                REPLAY_EXE, {"--record", "RECORD.jsonl", "--checkpoint", "run.state", "SCRIPT"},
                dir, dir / "CONSOLE.TXT"),
            0);
  return dir;
}

int diff(const TempDir& where, std::vector<std::string> args, std::string& out) {
  const int status =
      test_support::run_program(DIFF_EXE, std::move(args), where.path(), where.path() / "diff.out",
                                "", where.path() / "diff.err");
  out = where.read("diff.out") + where.read("diff.err");
  return status;
}

TEST(TarnixDiff, TheSameRunTwiceIsTheSame) {
  TempDir scratch;
  demo_run(scratch, "one");
  demo_run(scratch, "two");
  std::string out;
  EXPECT_EQ(diff(scratch, {"one", "two"}, out), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(diff(scratch, {"one/run.state", "two/run.state"}, out), 0) << out;
}

TEST(TarnixDiff, NamesTheCycleWhereTheRunsPartAndTheLineThatDiffers) {
  TempDir scratch;
  demo_run(scratch, "blue");
  Demo green;
  green.green = true;
  demo_run(scratch, "green", green);
  std::string out;
  EXPECT_EQ(diff(scratch, {"blue", "green"}, out), 1) << out;
  // The word numbers differ from the start (blue is gone from the word list), yet the runs
  // agree in words until the sky's colour is found.
  const size_t first = out.find("first difference at cycle ");
  ASSERT_NE(first, std::string::npos) << out;
  const int cycle = std::stoi(out.substr(first + 26));
  EXPECT_GT(cycle, 50) << out;
  EXPECT_NE(out.find("(blue) | B (green)"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  engram files that differ: ENGRAM.TXT, LRN.TXT, LOG.TXT, WORD.TXT\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("lines only A holds at the end:\n  1 (sky) color (blue) null\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("lines only B holds at the end:\n  1 (sky) color (green) null\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("! A cycle 50 \"sky\" -> \"blue"), std::string::npos) << out;
  EXPECT_NE(out.find("final visual field, rows that differ"), std::string::npos) << out;
  // Saved states alone: the tables and fields still differ.
  EXPECT_EQ(diff(scratch, {"blue/run.state", "green/run.state"}, out), 1);
  EXPECT_NE(out.find("1 (sky) color (green) null"), std::string::npos) << out;
}

// Two runs of the demo ended in different program states: the registers that hold a node
// show it by its name, as the rest of the comparison does, the others their number.
TEST(TarnixDiff, RegistersThatHoldANodeAreNamed) {
  TempDir scratch;
  demo_run(scratch, "idle");
  Demo telling;
  telling.script = "0 \n50 sky\n53 $\n";  // ends while the sky's colour is being found
  demo_run(scratch, "telling", telling);
  std::string out;
  EXPECT_EQ(diff(scratch, {"idle", "telling"}, out), 1) << out;
  const std::string heading = "\nregisters at the end that differ:\n";
  const size_t section = out.find(heading);
  ASSERT_NE(section, std::string::npos) << out;
  EXPECT_NE(out.find("\n  psrc: A idle | B i1\n", section), std::string::npos) << out;
  std::istringstream lines(out.substr(section + heading.size()));
  std::string line;
  int named = 0;
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    const std::string name = line.substr(2, line.find(':') - 2);
    const std::regex numbers(".*: A -?[0-9]+ \\| B -?[0-9]+");
    if (tarnix::holds_node(name.c_str())) {
      named += std::regex_match(line, numbers) ? 0 : 1;  // a node without a name stays a number
    } else {
      EXPECT_TRUE(std::regex_match(line, numbers)) << line;
    }
  }
  EXPECT_GT(named, 0) << out;
}

TEST(TarnixDiff, ARunThatCannotBeReadIsTrouble) {
  TempDir scratch;
  demo_run(scratch, "one");
  std::string out;
  EXPECT_EQ(diff(scratch, {"one", "nowhere"}, out), 2);
  EXPECT_NE(out.find("tarnix-diff: no such run folder or saved state: nowhere"), std::string::npos)
      << out;
  scratch.write("junk.state", "not a state");
  EXPECT_EQ(diff(scratch, {"one", "junk.state"}, out), 2) << out;
  EXPECT_EQ(diff(scratch, {"--limit", "-1", "one", "one"}, out), 2) << out;
}

// Two runs of one engram that differ in a PARAM.TXT number and a typed line: the summary
// comes first and names both; with --limit each part of the details keeps N lines and says
// how many it left out, which add up to what the whole comparison holds.
TEST(TarnixDiff, SummarisesFirstAndLimitsEachPartOfTheDetails) {
  TempDir scratch;
  demo_run(scratch, "low");
  Demo high;
  high.pntrig = "5";
  high.script = "0 \n50 sky\n90 grass\n120 $\n";
  demo_run(scratch, "high", high);
  std::string all, cut;
  ASSERT_EQ(diff(scratch, {"low", "high"}, all), 1) << all;
  ASSERT_EQ(diff(scratch, {"--limit", "1", "low", "high"}, cut), 1) << cut;
  const std::string head =
      "A = low\nB = high\nsummary:\n"
      "  PARAM.TXT pntrig: A 12 | B 5\n"
      "  SCRIPT, line 3: A \"120 $\" | B \"90 grass\"\n"
      "  first difference at cycle ";
  EXPECT_EQ(all.substr(0, head.size()), head) << all;
  EXPECT_EQ(cut.substr(0, head.size()), head) << cut;

  // The parts of an output: each heading (a line that does not begin with a blank) with the
  // lines under it; the summary is the first.
  using Parts = std::vector<std::pair<std::string, std::vector<std::string>>>;
  auto parts_of = [](const std::string& text) {
    Parts parts;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("A = ", 0) == 0 || line.rfind("B = ", 0) == 0) continue;
      if (line[0] != ' ') {
        parts.push_back({line, {}});
      } else {
        parts.back().second.push_back(line);
      }
    }
    return parts;
  };
  const Parts whole = parts_of(all), limited = parts_of(cut);
  ASSERT_EQ(whole.size(), limited.size()) << all << cut;
  EXPECT_EQ(limited[0], whole[0]) << "the summary is never cut";
  const std::regex more("  \\.\\.\\. and ([0-9,]+) more lines? \\(--limit 0 shows all\\)");
  for (size_t i = 1; i < whole.size(); ++i) {
    const auto& [heading, lines] = limited[i];
    std::smatch m;
    size_t left_out = 0;
    if (lines.size() == 2) {
      ASSERT_TRUE(std::regex_match(lines[1], m, more)) << lines[1];
      left_out = std::stoul(std::regex_replace(m[1].str(), std::regex(","), ""));
    } else {
      ASSERT_EQ(lines.size(), 1u) << heading;
    }
    if (heading.rfind("printed after each typed line", 0) == 0) {
      // Cut to a limit, only the typed lines that differ, a line each: as many as the
      // summary counts, and the count of those alike.
      std::smatch counts;
      const std::regex said(
          "  printed after each typed line \\(and before the first\\): ([0-9]+) "
          "of ([0-9]+) differ");
      for (const std::string& line : whole[0].second) {
        if (std::regex_match(line, counts, said)) break;
      }
      ASSERT_EQ(counts.size(), 3u) << all;
      const size_t differ = std::stoul(counts[1]), n = std::stoul(counts[2]);
      EXPECT_EQ(1 + left_out, differ);
      EXPECT_EQ(heading, differ == n ? "printed after each typed line, where they differ:"
                                     : "printed after each typed line, where they differ (" +
                                           std::to_string(n - differ) + " alike left out):");
      EXPECT_TRUE(std::regex_match(lines[0], std::regex("  .* -> A \".*\" \\| B \".*\"")))
          << lines[0];
    } else {
      EXPECT_EQ(heading, whole[i].first);
      EXPECT_EQ(lines[0], whole[i].second[0]) << heading;
      EXPECT_EQ(1 + left_out, whole[i].second.size()) << heading;
    }
  }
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

// The lines only one table holds, cut to a limit: the count left out, the singular at one,
// no note when nothing is left out, thousands grouped as in the summary.
TEST(Compare, ALimitKeepsTheFirstLinesOfAPartAndCountsTheRest) {
  struct Case {
    size_t lines, limit;
    std::string tail;  // the part's last line
  };
  const Case cases[] = {
      {5, 0, "  1 null null null null"},  // node 1, the built-in null, sorts last
      {5, 5, "  1 null null null null"},
      {5, 4, "  ... and 1 more line (--limit 0 shows all)"},
      {5, 2, "  ... and 3 more lines (--limit 0 shows all)"},
      {1234, 1, "  ... and 1,233 more lines (--limit 0 shows all)"},
  };
  for (const Case& c : cases) {
    RunView a, b;
    a.folder.engout.emplace();
    b.folder.engout.emplace();
    for (size_t i = 0; i < c.lines; ++i) {
      const auto n = static_cast<int32_t>(i + 1);
      a.folder.engout->push_back({1, n, n, n, n});
    }
    CompareOptions options;
    options.limit = c.limit;
    const Comparison got = compare_runs(a, b, "A", "B", options);
    const std::string count = c.lines == 1234 ? "1,234" : std::to_string(c.lines);
    EXPECT_NE(got.summary.find("\n  lines only A holds at the end: " + count + "\n"),
              std::string::npos)
        << got.summary;
    const std::string& text = got.text;
    EXPECT_EQ(text.substr(0, 32), "lines only A holds at the end:\n ");
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), c.tail + "\n")
        << c.lines << " lines, limit " << c.limit;
    const auto shown = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    EXPECT_EQ(shown, c.limit == 0 || c.limit >= c.lines ? c.lines : c.limit + 1);
  }
}

// What was printed after each typed line: in full every typed line with its A and B lines
// where they differ; cut to a limit only those that differ, a line each, also where one run
// typed a line the other did not.
TEST(Compare, ALimitListsOnlyThePrintedTextsThatDiffer) {
  RunView a, b;
  a.has_record = b.has_record = true;
  a.record = {
      R"({"cycle":10,"ideas":[],"input":"rose"})", R"({"cycle":11,"ideas":[],"print":"red"})",
      R"({"cycle":20,"ideas":[],"input":"sky"})", R"({"cycle":21,"ideas":[],"print":"blue"})"};
  b.record = a.record;
  b.record[3] = R"({"cycle":21,"ideas":[],"print":"green"})";
  b.record.push_back(R"({"cycle":30,"ideas":[],"input":"snow"})");
  const Comparison all = compare_runs(a, b);
  EXPECT_NE(all.text.find("printed after each typed line (! where they differ):\n"
                          "   A before any typed line -> \"\"\n"
                          "   A cycle 10 \"rose\" -> \"red\"\n"
                          " ! A cycle 20 \"sky\" -> \"blue\"\n"
                          "   B cycle 20 \"sky\" -> \"green\"\n"
                          " ! A (no such line)\n"
                          "   B cycle 30 \"snow\" -> \"\"\n"),
            std::string::npos)
      << all.text;
  CompareOptions options;
  options.limit = 10;
  const Comparison cut = compare_runs(a, b, "A", "B", options);
  EXPECT_NE(cut.text.find("printed after each typed line, where they differ (2 alike left out):\n"
                          "  cycle 20 \"sky\" -> A \"blue\" | B \"green\"\n"
                          "  A (no such line) | B cycle 30 \"snow\" -> \"\"\n"),
            std::string::npos)
      << cut.text;
  EXPECT_NE(cut.summary.find("\n  printed after each typed line (and before the first): 2 of 4 "
                             "differ\n"),
            std::string::npos)
      << cut.summary;
  EXPECT_EQ(all.summary, cut.summary);
}

// The inputs two folders keep: PARAM.TXT by its numbers (not its comments), SCRIPT by its
// first line that differs (down to a missing line end), the engram's files by name.
TEST(Compare, TheSummaryNamesTheInputsThatDiffer) {
  const std::string param = "0 a\n0 b\n0 c\n300 d\n0 e\n1 f\n401 g\n12 pn trigger\n5 h\n0 i\n";
  auto with = [&param](std::string from, const std::string& to) {
    std::string text = param;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::map<std::string, std::string> a, b;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{{"PARAM.TXT", param}},
       {{"PARAM.TXT", with("12 pn", "7 pn")}},
       {"PARAM.TXT pntrig: A 12 | B 7"}},
      {{{"PARAM.TXT", param}},
       {{"PARAM.TXT", with("12 pn trigger", "12 the pn level")}},
       {"inputs: the same (PARAM.TXT)"}},
      {{{"PARAM.TXT", param}},
       {{"PARAM.TXT", with("0 i\n", "")}},
       {"PARAM.TXT: B's is not one the engine starts with"}},
      {{{"SCRIPT", "10 sky\n20 $\n"}},
       {{"SCRIPT", "10 sky\n15 rose\n20 $\n"}},
       {"SCRIPT, line 2: A \"20 $\" | B \"15 rose\""}},
      {{{"SCRIPT", "10 sky\n"}},
       {{"SCRIPT", "10 sky\n20 $\n"}},
       {"SCRIPT, line 2: A (ends) | B \"20 $\""}},
      {{{"SCRIPT", "10 sky\n20 $\n"}},
       {{"SCRIPT", "10 sky\n20 $"}},
       {"SCRIPT, line 2: A \"20 $\\n\" | B \"20 $\""}},
      {{{"LRN.TXT", "1"}, {"WORD.TXT", "sky"}, {"VIS.TXT", "x"}, {"SCRIPT", "1 a\n"}},
       {{"LRN.TXT", "2"}, {"WORD.TXT", "sea"}, {"VIS.TXT", "x"}},
       {"engram files that differ: LRN.TXT, WORD.TXT", "only A keeps SCRIPT"}},
      {{{"VIS.TXT", "x"}}, {}, {"inputs: not compared (B keeps no input file)"}},
      {{{"VIS.TXT", "x"}}, {{"LRN.TXT", "1"}}, {"only A keeps VIS.TXT", "only B keeps LRN.TXT"}},
  };
  for (const Case& c : cases) {
    RunView a, b;
    a.inputs = c.a;
    b.inputs = c.b;
    EXPECT_EQ(input_differences(a, b, "A", "B"), c.said);
  }
}

}  // namespace
}  // namespace run_diff
