// The program graph of small engrams, compared whole, and the names a person reads.
#include "tools/graph/graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/support.h"

namespace {

using engram_model::GraphOptions;
using engram_model::RunFolder;

// A start state `go` with a constant line, a test with both outcomes (one to a node without
// a name), an interrupt vector from node 1, and one data line between two words.
const char kLrn[] =
    "4 401 218 402 19501\n"
    "2 402 204 401 209\n"
    "2 402 205 405 253\n"
    "2 1 283 402 242\n"
    "1 19501 408 19502 1\n"
    "0 0 0 0 0\n";

// LOG.TXT: an echo line of the engram (skipped) and the name listing.
const char kLog[] =
    " 4 go            401 always        218 wait          402 (cat)         19501\n"
    " 1 null           \n"
    " 204 yes            \n"
    " 205 no             \n"
    " 209 datfind        \n"
    " 218 always         \n"
    " 242 readpl1        \n"
    " 253 n253           \n"
    " 283 newinput       \n"
    " 401 go             \n"
    " 402 wait           \n"
    " 405                \n"
    " 408 is             \n";

const char kParam[] = "0\n0\n0\n0\n0\n1\n401 start state\n12\n5\n0\n";

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("LRN.TXT", kLrn);
    dir_.write("LOG.TXT", kLog);
    dir_.write("WORD.TXT", "cat\nfurry\n");
    dir_.write("PARAM.TXT", kParam);
  }
  std::string dot(const GraphOptions& o) {
    RunFolder f;
    std::string error, text;
    EXPECT_TRUE(engram_model::load_run_folder(dir_.path(), f, error)) << error;
    EXPECT_TRUE(engram_model::program_graph(f, o, text, error)) << error;
    return text;
  }
  test_support::TempDir dir_;
};

const char kHead[] =
    "digraph engram {\n"
    "  graph [rankdir=LR, fontname=\"Helvetica\", fontsize=12, nodesep=0.3];\n"
    "  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11];\n"
    "  edge [fontname=\"Helvetica\", fontsize=10];\n"
    "  start [shape=circle, style=filled, fillcolor=black, fontcolor=white, fontsize=9, "
    "width=0.45, fixedsize=true, label=\"start\"];\n"
    "  s401 [label=\"go\", peripheries=2];\n"
    "  start -> s401;\n";

const char kPrograms[] =
    "  s402 [label=\"wait\"];\n"
    "  s401 -> s402 [label=\"always / = (cat)\", style=dashed];\n"
    "  s402 -> s401 [label=\"yes / datfind\"];\n"
    "  s405 [label=\"405 (blank name)\"];\n"
    "  s402 -> s405 [label=\"no / n253\"];\n"
    "  v283 [shape=cds, style=filled, fillcolor=\"#fdebd0\", label=\"newinput\"];\n"
    "  v283 -> s402 [label=\"readpl1\"];\n";

const char kData[] =
    "  subgraph cluster_data {\n"
    "    label=\"data\"; style=dashed; color=gray50;\n"
    "    d19501 [shape=ellipse, label=\"(cat)\"];\n"
    "    d19502 [shape=ellipse, label=\"(furry)\"];\n"
    "    d19501 -> d19502 [label=\"is\"];\n"
    "  }\n";

TEST_F(GraphTest, ProgramsEntriesStartAndDataCluster) {
  EXPECT_EQ(dot({}), std::string(kHead) + kPrograms + kData + "}\n");
}

TEST_F(GraphTest, ProgramsOnlyLeavesTheDataOut) {
  GraphOptions o;
  o.programs = true;
  EXPECT_EQ(dot(o), std::string(kHead) + kPrograms + "}\n");
}

// The run rewrote the test's "no" line and learned a data line about a learned node (508 is
// the first learned node: 408 + 100); ENGOUT.TXT's three node-table columns are ignored.
TEST_F(GraphTest, LearnedMarksWhatTheRunChanged) {
  dir_.write("ENGOUT.TXT",
             " 4 401 218 402 19501 1 -12000 9\n"
             " 2 402 204 401 209 1 -12000 9\n"
             " 2 402 205 401 253 1 -12000 9\n"
             " 2 1 283 402 242 1 -12000 9\n"
             " 1 19501 408 19502 1 1 -12000 9\n"
             " 0 0 0 0 0 1 -12000 9\n"
             " 1 508 408 19501 0 1 -12000 9\n");
  GraphOptions o;
  o.learned = true;
  const char kRed[] = ", color=\"#c0392b\", fontcolor=\"#c0392b\", penwidth=2";
  const std::string expected =
      std::string(kHead) +
      "  s402 [label=\"wait\"];\n"
      "  s401 -> s402 [label=\"always / = (cat)\", style=dashed];\n"
      "  s402 -> s401 [label=\"yes / datfind\"];\n"
      "  s402 -> s401 [label=\"no / n253\"" +
      kRed +
      "];\n"
      "  v283 [shape=cds, style=filled, fillcolor=\"#fdebd0\", label=\"newinput\"];\n"
      "  v283 -> s402 [label=\"readpl1\"];\n"
      "  subgraph cluster_data {\n"
      "    label=\"data\"; style=dashed; color=gray50;\n"
      "    d19501 [shape=ellipse, label=\"(cat)\"];\n"
      "    d19502 [shape=ellipse, label=\"(furry)\"];\n"
      "    d19501 -> d19502 [label=\"is\"];\n"
      "    d508 [shape=ellipse, label=\"l508\"];\n"
      "    d508 -> d19501 [label=\"is\"" +
      kRed +
      "];\n"
      "  }\n"
      "}\n";
  EXPECT_EQ(dot(o), expected);
}

TEST_F(GraphTest, LearnedNeedsTheRunsLineTable) {
  RunFolder f;
  std::string error, text;
  ASSERT_TRUE(engram_model::load_run_folder(dir_.path(), f, error));
  GraphOptions o;
  o.learned = true;
  EXPECT_FALSE(engram_model::program_graph(f, o, text, error));
  EXPECT_NE(error.find("ENGOUT.TXT"), std::string::npos) << error;
}

TEST(GraphLoad, RefusesAMissingOrDamagedEngram) {
  test_support::TempDir dir;
  RunFolder f;
  std::string error;
  EXPECT_FALSE(engram_model::load_run_folder(dir.path(), f, error));
  EXPECT_NE(error.find("LRN.TXT"), std::string::npos) << error;
  for (const char* bad : {"1 2 3 4\n", "1 2 3 4 x\n", "1 2 3 4 5 6\n", "1 2 3 4 99999999999\n"}) {
    dir.write("LRN.TXT", bad);
    EXPECT_FALSE(engram_model::load_run_folder(dir.path(), f, error)) << bad;
  }
}

// The program on a folder it cannot draw: the system's reason, the folder as typed, and for a
// folder not compiled, what is missing and how to compile it (the hint every program reading
// a run folder gives).
TEST(GraphProgram, SaysWhyItCannotReadTheEngramAndHowToCompileIt) {
  struct Refused {
    const char* typed;
    int made;            // 0: no folder; 1: an empty one; 2: one holding ENGRAM.TXT
    bool lrn_is_folder;  // and a folder named LRN.TXT
    std::string err;
  };
  const std::string missing = " is not compiled (WORD.TXT, LRN.TXT and LOG.TXT are missing)";
  const Refused kRefused[] = {
      {"typo2", 0, false, "tarnix-graph: cannot read typo2/LRN.TXT: No such file or directory\n"},
      {"mine", 2, false,
       "tarnix-graph: cannot read mine/LRN.TXT: No such file or directory; mine/" + missing +
           ": tarnix-run mine compiles and runs it, fennick mine && lorvex mine only compile "
           "it\n"},
      {".", 2, false,
       "tarnix-graph: cannot read ./LRN.TXT: No such file or directory; ./" + missing +
           ": tarnix-run . compiles and runs it, fennick && lorvex only compile it\n"},
      {"my runs/", 2, false,
       "tarnix-graph: cannot read my runs/LRN.TXT: No such file or directory; my runs/" + missing +
           ": tarnix-run 'my runs' compiles and runs it, fennick 'my runs' && lorvex 'my runs' "
           "only compile it\n"},
      {"other", 1, false,
       "tarnix-graph: cannot read other/LRN.TXT: No such file or directory; other/" + missing +
           " and has no ENGRAM.TXT to compile: is it an engram folder?\n"},
      // An LRN.TXT that is there but cannot be read: the reason alone.
      {"mine", 2, true, "tarnix-graph: cannot read mine/LRN.TXT: Is a directory\n"},
  };
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.err);
    test_support::TempDir caller, capture;
    const std::filesystem::path folder = caller.path() / r.typed;
    if (r.made > 0) std::filesystem::create_directories(folder);
    if (r.made > 1) test_support::write_file(folder / "ENGRAM.TXT", "");
    if (r.lrn_is_folder) std::filesystem::create_directory(folder / "LRN.TXT");
    EXPECT_EQ(test_support::run_program(GRAPH_EXE, {r.typed}, caller.path(), capture.path() / "out",
                                        "", capture.path() / "err"),
              1);
    EXPECT_EQ(test_support::read_file(capture.path() / "err"), r.err);
    EXPECT_EQ(test_support::read_file(capture.path() / "out"), "");
  }
}

// A node is named as the engram names it, in every tool (formats/node_label): the demo's ARY.TXT
// calls node 248 "stackempty" where the engine's list says "ppopneg". A built-in the engram
// leaves unnamed (294, ppop) gets the list's name rather than "(blank name)".
TEST(GraphLabels, TheEngramsNameFirstTheBuiltInListsOnlyWhereItGivesNone) {
  test_support::TempDir dir;
  dir.write("LRN.TXT",
            "2 1 248 402 242\n"
            "2 402 218 401 294\n"
            "0 0 0 0 0\n");
  dir.write("LOG.TXT",
            " 218 always         \n 242 readpl1        \n 248 stackempty     \n"
            " 294                \n 401 go             \n 402 wait           \n");
  RunFolder f;
  std::string error, dot;
  ASSERT_TRUE(engram_model::load_run_folder(dir.path(), f, error)) << error;
  EXPECT_EQ(f.label(248), "stackempty");
  EXPECT_EQ(f.label(294), "ppop");
  ASSERT_TRUE(engram_model::program_graph(f, {}, dot, error)) << error;
  EXPECT_NE(dot.find("label=\"stackempty\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("[label=\"always / ppop\"]"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("ppopneg"), std::string::npos) << dot;

  // The demo as compiled: its graph says stackempty, as its engram does.
  ASSERT_TRUE(engram_model::load_run_folder(DEMO_COMPILED_DIR, f, error)) << error;
  ASSERT_TRUE(engram_model::program_graph(f, {}, dot, error)) << error;
  EXPECT_NE(dot.find("v248 [shape=cds, style=filled, fillcolor=\"#fdebd0\", label=\"stackempty\"]"),
            std::string::npos)
      << dot;
  EXPECT_EQ(dot.find("ppopneg"), std::string::npos);
}

// Names and labels: words, learned nodes, listing names, and the unnamed kinds, never raw.
TEST(GraphLabels, EveryKindOfNode) {
  RunFolder f;
  f.names = tarnix::parse_log_listing(
      " 2 null          1 always        218 idle          405 n253          253\n"
      " 7                \n"
      " 218 always         \n"
      " 900 " +
      std::string(15, '\0') + "\n" + " 901 caf\xe9          \n");
  f.words = {"cat", "furry"};
  f.memlrn = 1000;
  struct Case {
    int32_t node;
    const char* label;
  } cases[] = {
      {218, "always"},
      {19501, "(cat)"},
      {19502, "(furry)"},
      {19503, "19503 (NUL name)"},
      {1000, "l1000"},
      {19490, "l19490"},
      {19491, "19491 (NUL name)"},
      {7, "7 (blank name)"},
      {999, "999 (blank name)"},
      {900, "900 (NUL name)"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.label(c.node), c.label) << c.node;
  // A byte above 0x7f in a name reaches the graph as text, not as the raw byte.
  f.lrn = {{2, 901, 218, 901, 218}};
  std::string dot, error;
  ASSERT_TRUE(engram_model::program_graph(f, {}, dot, error));
  EXPECT_NE(dot.find("label=\"caf\\\\xe9\""), std::string::npos) << dot;
}

}  // namespace
