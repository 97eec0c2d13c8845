// The plan read alone: every combination in its order, runs listed by hand, the numbers a
// run's PARAM.TXT and SCRIPT get, and each mistake named at its line and column.
#include "tools/sweep/plan.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tools/sweep/folders.h"

namespace {

namespace fs = std::filesystem;
using sweep::PlanError;
using sweep::PlanErrors;
using sweep::read_plan;

// Each test gets its own folder holding two scripts, a.txt with one line and b.txt with two.
// plan() writes the TOML into that same folder, so the plan's relative script names resolve there:
// run 12 below finds its script at dir/a.txt.
class PlanTest : public ::testing::Test {
 protected:
  // The scripts are written before any plan is read, because read_plan checks that every script
  // can be read (see missing_script).
  PlanTest() {
    dir.write("a.txt", "10 sky\n");
    dir.write("b.txt", "20 snow\n40 rose\n");
  }
  // Each call overwrites plan.toml, so a test may read several plans one after another.
  fs::path plan(const std::string& text) {
    dir.write("plan.toml", text);
    return dir.path() / "plan.toml";
  }
  test_support::TempDir dir;
};

// EXAMPLES_DIR is a string-literal macro, pasted between quote characters so the engram folder
// drops straight into a TOML array or value.
const std::string kDemo = "\"" EXAMPLES_DIR "/demo\"";
const std::string kRemember = "\"" EXAMPLES_DIR "/remember\"";

// Engrams vary slowest, then scripts, then the [param] lists in the file's order, with the last
// list fastest. Each engram therefore holds 2 scripts × 6 settings = 12 runs, and each script 6 of
// them.
TEST_F(PlanTest, EveryCombinationOnceTheLastListFastest) {
  const sweep::Plan p = read_plan(plan("engrams = [" + kDemo + ", " + kRemember +
                                       "]\nscripts = [\"a.txt\", \"b.txt\"]\ncycles = 50\n"
                                       "[param]\nsequence = [0, 1]\npntrig = [5, 10, 20]\n"
                                       "fullmax = 0\n"));
  // 2 engrams × 2 scripts × 2 sequence × 3 pntrig × 1 fullmax = 24.
  ASSERT_EQ(p.runs.size(), 24u);
  // The file's order, not the alphabet's: sequence before pntrig.
  EXPECT_EQ(p.param_names, (std::vector<std::string>{"sequence", "pntrig", "fullmax"}));
  // Ids count from one, zero-padded to three digits.
  EXPECT_EQ(p.runs[0].id, "001");
  EXPECT_EQ(p.runs[23].id, "024");
  // The first seven runs show pntrig turning fastest inside sequence, and the seventh starting
  // over with b.txt.
  std::string order;
  for (size_t i = 0; i < 7; ++i)
    order += std::to_string(p.runs[i].params[0].value) + "/" +
             std::to_string(p.runs[i].params[1].value) + " ";
  EXPECT_EQ(order, "0/5 0/10 0/20 1/5 1/10 1/20 0/5 ");
  // Run index 5 is the last of the six settings on a.txt, and index 6 is the first on b.txt.
  EXPECT_EQ(p.runs[5].script, "a.txt");
  EXPECT_EQ(p.runs[6].script, "b.txt");
  // Index 12 = 1 × 12 + 0: the second engram, its first script.
  EXPECT_EQ(p.runs[12].engram_dir.filename(), "remember");
  EXPECT_EQ(p.runs[12].script_path, dir.path() / "a.txt");
  // index counts PARAM.TXT's numbers from zero: vsimpmin 0, simpmin 1, … nxthold 6, pntrig 7.
  EXPECT_EQ(p.runs[0].params[1].index, 7);  // pntrig is PARAM.TXT's eighth number
  EXPECT_EQ(p.runs[0].cycles, 50);
}

// Without sweep lists, param_names holds [param]'s names first, then those the runs add (fullmax,
// then pntrig). A run's own cycles overrides the plan's, and a run without one takes the plan's
// 30.
TEST_F(PlanTest, RunsListedByHandTakeThePlansDefaults) {
  const sweep::Plan p =
      read_plan(plan("cycles = 30\n[param]\nfullmax = 0\n"
                     "[[run]]\nengram = " +
                     kDemo +
                     "\nscript = \"a.txt\"\n"
                     "param = { pntrig = 7 }\n"
                     "[[run]]\nengram = " +
                     kRemember +
                     "\nscript = \"b.txt\"\n"
                     "cycles = 80\n"));
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.param_names, (std::vector<std::string>{"fullmax", "pntrig"}));
  EXPECT_EQ(p.runs[0].cycles, 30);
  EXPECT_EQ(p.runs[1].cycles, 80);
  // Run 0 sets pntrig itself.
  EXPECT_EQ(p.runs[0].params[1].value, 7);
  // A run that leaves a parameter alone has its engram's own value (remember's pntrig: 12).
  EXPECT_EQ(p.runs[1].params[1].value, 12);
  // fullmax comes from [param], so it reaches run 1 though run 1 names no parameter.
  EXPECT_EQ(p.runs[1].params[0].value, 0);
}

// One expected mistake: its 1-based line and column, and a piece of text that its what() must
// contain. In every case the column marks the first character of the offending value or list
// entry, not the key. For example, in "nxthold = [27999, 30000]" it is 19, where 30000 begins. A
// missing key is placed at 1:1.
struct Mistake {
  const char* name;
  std::string text;
  int line, column;
  const char* says;
};

// gtest finds this PrintTo by argument-dependent lookup, so failure messages and parameter
// listings show the case's name instead of the struct's raw bytes.
void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

// The mistakes reuse PlanTest's folder, so a.txt exists and only the intended mistake is found.
class PlanMistakes : public PlanTest, public ::testing::WithParamInterface<Mistake> {};

// read_plan must throw PlanErrors. Returning counts as a failure, and any other exception escapes
// and fails the test too.
TEST_P(PlanMistakes, AreNamedAtTheirLineAndColumn) {
  const Mistake& m = GetParam();
  try {
    read_plan(plan(m.text));
    FAIL() << "accepted";
  } catch (const PlanErrors& errors) {
    // Exactly one: a single mistake must not bring follow-on errors with it.
    ASSERT_EQ(errors.mistakes.size(), 1u) << errors.what();
    const PlanError& e = errors.mistakes[0];
    EXPECT_EQ(e.line, m.line) << e.what();
    EXPECT_EQ(e.column, m.column) << e.what();
    EXPECT_NE(std::string(e.what()).find(m.says), std::string::npos) << e.what();
  }
}

const std::string kHead = "engrams = [" + kDemo + "]\nscripts = [\"a.txt\"]\ncycles = 50\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMistakes,
    ::testing::Values(
        Mistake{"toml_syntax", kHead + "[param]\npntrig = [5, 10\n", 5, 17, "parsing array"},
        Mistake{"unknown_parameter", kHead + "[param]\npntrigger = [5]\n", 5, 13,
                "no PARAM.TXT number is called pntrigger (they are vsimpmin, simpmin, fullmin, "
                "fullmax, factor, run, nxthold, pntrig, frequency, sequence)"},
        Mistake{"not_a_whole_number", kHead + "[param]\npntrig = [5, 1.5]\n", 5, 14,
                "pntrig must be a whole number"},
        Mistake{"beyond_32_bits", kHead + "[param]\npntrig = 4294967296\n", 5, 10,
                "does not fit 32 bits"},
        Mistake{"empty_list", kHead + "[param]\npntrig = []\n", 5, 10, "pntrig lists no value"},
        Mistake{"missing_engram", "engrams = [\"nowhere\"]\nscripts = [\"a.txt\"]\ncycles = 5\n", 1,
                12, "no engram folder"},
        Mistake{"missing_script",
                "engrams = [" + kDemo + "]\nscripts = [\"a.txt\", \"gone.txt\"]\ncycles = 5\n", 2,
                21, "cannot read script"},
        Mistake{"zero_cycles", "engrams = [" + kDemo + "]\nscripts = [\"a.txt\"]\ncycles = 0\n", 3,
                10, "cycles must be a whole number from 1 on"},
        Mistake{"unknown_key", kHead + "cylces = 5\n", 4, 10, "not cylces: did you mean cycles?"},
        Mistake{"misspelt_list", "engrams = [" + kDemo + "]\nscirpts = [\"a.txt\"]\ncycles = 5\n",
                2, 11, "not scirpts: did you mean scripts?"},
        Mistake{"misspelt_run_key",
                "cycles = 5\n[[run]]\nengram = " + kDemo + "\nscirpt = \"a.txt\"\n", 4, 10,
                "not scirpt: did you mean script?"},
        Mistake{"misspelt_parameter", kHead + "[param]\nfulmax = 0\n", 5, 10,
                "no PARAM.TXT number is called fulmax: did you mean fullmax?"},
        Mistake{"start_node_beyond_the_node_table", kHead + "[param]\nnxthold = [27999, 30000]\n",
                5, 19, "nxthold 30000 is no node: the start node is one of 0 to 27999"},
        Mistake{"start_node_below_0", kHead + "[param]\nnxthold = -1\n", 5, 11,
                "nxthold -1 is no node"},
        Mistake{"start_node_of_a_listed_run",
                "cycles = 5\n[[run]]\nengram = " + kDemo +
                    "\nscript = \"a.txt\"\nparam = { nxthold = 28000 }\n",
                5, 21, "nxthold 28000 is no node"},
        Mistake{"start_node_by_a_test_cases_name", kHead + "[param]\nstart = [401]\n", 5, 9,
                "no PARAM.TXT number is called start: did you mean nxthold?"},
        Mistake{"no_cycles", "engrams = [" + kDemo + "]\nscripts = [\"a.txt\"]\n", 1, 1,
                "no cycles"},
        Mistake{"list_in_a_listed_run",
                "cycles = 5\n[[run]]\nengram = " + kDemo +
                    "\nscript = \"a.txt\"\nparam = { pntrig = [1, 2] }\n",
                5, 20, "a list of values sweeps only without [[run]]"},
        Mistake{"sweep_lists_beside_runs",
                "scripts = [\"a.txt\"]\ncycles = 5\n[[run]]\nengram = " + kDemo +
                    "\nscript = \"a.txt\"\n",
                1, 11, "with [[run]] tables each run names its own"}),
    test_support::ParamName());

// Several mistakes: every one named, in the file's order, whichever check finds it first.
struct Several {
  const char* name;
  std::string text;
  // The temporary folder's path in each message is replaced by DIR, so the expected strings do not
  // depend on where the test runs.
  std::vector<std::string> said;  // "LINE:COLUMN: what", in order; the plan's folder as DIR
};

void PrintTo(const Several& s, std::ostream* os) { *os << s.name; }

class PlanWithSeveralMistakes : public PlanTest, public ::testing::WithParamInterface<Several> {};

// Unlike PlanMistakes, this test compares the whole list. A missing, extra or reordered mistake
// fails it.
TEST_P(PlanWithSeveralMistakes, NamesThemAllInLineOrder) {
  const Several& c = GetParam();
  try {
    read_plan(plan(c.text));
    FAIL() << "accepted";
  } catch (const PlanErrors& errors) {
    std::vector<std::string> said;
    const std::string folder = dir.path().string();
    for (const PlanError& e : errors.mistakes) {
      std::string what = e.what();
      // The search starts again from the beginning after each replacement. It ends because "DIR"
      // cannot contain the folder's path.
      for (size_t at; (at = what.find(folder)) != std::string::npos;)
        what.replace(at, folder.size(), "DIR");
      said.push_back(std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + what);
    }
    EXPECT_EQ(said, c.said);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanWithSeveralMistakes,
    ::testing::Values(
        // A parameter's mistake is checked before the engrams are, and still comes after them.
        Several{"swept",
                "engrams = [7, \"nowhere\", " + kDemo +
                    "]\nscripts = [\"gone.txt\", \"a.txt\"]\ncycles = 0\n[param]\n"
                    "pntrigger = [5]\nsequence = [0, 1.5, 2.5]\nfullmax = []\n",
                {"1:12: engrams's entries must be a string", "1:15: no engram folder DIR/nowhere",
                 "2:12: cannot read script DIR/gone.txt: No such file or directory",
                 "3:10: cycles must be a whole number from 1 on",
                 "5:13: no PARAM.TXT number is called pntrigger (they are vsimpmin, simpmin, "
                 "fullmin, fullmax, factor, run, nxthold, pntrig, frequency, sequence)",
                 "6:16: sequence must be a whole number", "6:21: sequence must be a whole number",
                 "7:11: fullmax lists no value"}},
        // A misspelt key is not said missing as well.
        Several{"listed",
                "cylces = 5\n[[run]]\nengram = \"nowhere\"\n[[run]]\nengram = " + kDemo +
                    "\nscirpt = \"a.txt\"\nparam = { pntrig = [1, 2] }\n",
                {"1:10: a plan takes engrams, scripts, cycles, [param] and [[run]], not cylces: "
                 "did you mean cycles?",
                 "2:1: this run names no script", "3:10: no engram folder DIR/nowhere",
                 "6:10: a run takes engram, script, cycles and param, not scirpt: did you mean "
                 "script?",
                 "7:20: a list of values sweeps only without [[run]] tables: give pntrig one "
                 "value here"}}),
    test_support::ParamName());

// --run takes a run by its folder's name or by its number.
TEST_F(PlanTest, ARunIsFoundByItsNameOrItsNumber) {
  // One engram × one script × 12 pntrig values: ids 001 to 012.
  const sweep::Plan p =
      read_plan(plan("engrams = [" + kDemo +
                     "]\nscripts = [\"a.txt\"]\ncycles = 50\n"
                     "[param]\npntrig = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]\n"));
  // A number is matched by its value, so leading zeros do not matter.
  for (const char* id : {"012", "12", "0012"}) {
    const sweep::Run* run = sweep::find_run(p, id);
    ASSERT_NE(run, nullptr) << id;
    EXPECT_EQ(run->id, "012") << id;
  }
  EXPECT_EQ(sweep::find_run(p, "1")->id, "001");
  // No match gives nullptr, not an exception. The numbers 0 and 13 lie outside 1 to 12, and an
  // empty id, trailing letters, a sign or a number too long for any integer are all refused.
  for (const char* id : {"0", "13", "", "1a", "-1", "+1", "99999999999999999999"})
    EXPECT_EQ(sweep::find_run(p, id), nullptr) << id;
}

TEST(RunInputs, ParamTextChangesTheNumbersAndKeepsTheComments) {
  sweep::Run run;
  run.params = {{"pntrig", 7, 33}, {"vsimpmin", 0, -4}};
  EXPECT_EQ(sweep::param_text("0 first\n1\n2\n3\n4\n5\n6\n12 pn level\n8\n9 last\n", run),
            "-4 first\n1\n2\n3\n4\n5\n6\n33 pn level\n8\n9 last\n");
}

TEST(RunInputs, ScriptEndsAtTheCyclesAndAnswersStartUpsEnter) {
  sweep::Run run;
  run.cycles = 50;
  // The two PARAM.TXTs differ only in the sixth number, run's. With 0, the script gets an empty
  // Enter line at cycle 0, and with 1 it does not.
  const std::string asks = "0\n0\n0\n0\n0\n0 regression run\n401\n12\n5\n0\n";
  const std::string runs = "0\n0\n0\n0\n0\n1 regression run\n401\n12\n5\n0\n";
  // Lines at cycle 50 or later are dropped, and "50 $" ends every script at the run's cycles.
  EXPECT_EQ(sweep::script_text("10 sky\n50 late\n60 later\n", asks, run), "0 \n10 sky\n50 $\n");
  EXPECT_EQ(sweep::script_text("10 sky blue\n", runs, run), "10 sky blue\n50 $\n");
}

// A script written for tarnix-replay begins with its Enter line, at cycle 0: the sweep adds
// none, so the run types nothing twice and the same file serves both.
TEST(RunInputs, AScriptWithItsOwnEnterLineGetsNoSecond) {
  sweep::Run run;
  run.cycles = 50;
  const std::string asks = "0\n0\n0\n0\n0\n0 regression run\n401\n12\n5\n0\n";
  const std::string runs = "0\n0\n0\n0\n0\n1 regression run\n401\n12\n5\n0\n";
  EXPECT_EQ(sweep::script_text("0 \n10 sky\n", asks, run), "0 \n10 sky\n50 $\n");
  // Any line at cycle 0 counts as the script's own Enter line, not only an empty one. Every
  // cycle-0 line is kept.
  EXPECT_EQ(sweep::script_text("0 go\n0 sky\n", asks, run), "0 go\n0 sky\n50 $\n");
  // An empty script still gets the Enter line and the end.
  EXPECT_EQ(sweep::script_text("", asks, run), "0 \n50 $\n");
  // Without the prompt, a line at cycle 0 is typed as any other.
  EXPECT_EQ(sweep::script_text("0 sky\n", runs, run), "0 sky\n50 $\n");
}

}  // namespace
