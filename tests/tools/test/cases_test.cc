// TESTS.toml read into cases, its mistakes named with their line and column; PARAM.TXT
// overrides and the script of a case.
#include "tools/test/cases.h"

#include <gtest/gtest.h>

#include "formats/param_file.h"
#include "tests/support/support.h"
#include "tools/test/case_run.h"
#include "tools/test/expectation_names.h"

namespace engram_test {
namespace {

using test_support::TempDir;

TEST(Cases, ReadsEveryKindOfExpectation) {
  TempDir dir;
  dir.write("TESTS.toml", R"toml([[case]]
name = "sky"
typed = ["50 sky", "60 grass"]
stop = 120
params = { fullmax = 7, run = 1 }
printed = [{ after = "sky", text = "blue" }, { text = "red" }]
learned = ["(sky) owns ?x"]
not_learned = ["?x color (red)"]
holds = ["(sky) color (blue)"]
field = [{ row = 10, text = "blue" }]
registers = { pl = 3, hold = "(blue)" }
end_cycle = 120
exit = 0
snapshot = true

[[case]]
name = "later"
from = "sky"
script = "typed.txt"
)toml");
  Suite suite;
  ASSERT_TRUE(read_suite(dir.path(), suite)) << findings_text(suite);
  EXPECT_EQ(findings_text(suite), "");
  ASSERT_EQ(suite.cases.size(), 2u);
  const Case& c = suite.cases[0];
  EXPECT_EQ(c.line, 1);
  EXPECT_EQ(c.typed, (std::vector<std::string>{"50 sky", "60 grass"}));
  EXPECT_EQ(c.stop, 120);
  // Parameters keep the order they were written in, each turned from its name into an index:
  // fullmax into 3, run into kRunParam.
  ASSERT_EQ(c.params.size(), 2u);
  EXPECT_EQ(c.params[0].index, 3);
  EXPECT_EQ(c.params[1].index, kRunParam);
  ASSERT_EQ(c.printed.size(), 2u);
  EXPECT_EQ(c.printed[0].after, "sky");
  // An entry without after leaves it empty, so a printed text may match after any input.
  EXPECT_FALSE(c.printed[1].after.has_value());
  EXPECT_EQ(c.printed[0].line, 6);
  EXPECT_EQ(c.learned[0].pattern, "(sky) owns ?x");
  EXPECT_EQ(c.not_learned[0].line, 8);
  EXPECT_EQ(c.field[0].row, 10);
  ASSERT_EQ(c.registers.size(), 2u);
  EXPECT_EQ(c.end_cycle, 120);
  EXPECT_EQ(c.exit, 0);
  EXPECT_TRUE(c.snapshot);
  EXPECT_EQ(suite.cases[1].from, "sky");
  EXPECT_EQ(suite.cases[1].script, "typed.txt");
}

// What a file's reading says, as tarnix-test prints it, for TESTS.toml in a scratch folder.
std::string findings_of(const TempDir& dir, const std::string& toml, Suite& suite) {
  dir.write("TESTS.toml", toml);
  // The result is dropped on purpose: broken files are the point, and what went wrong is read from
  // the findings instead.
  read_suite(dir.path(), suite);
  const std::string text = findings_text(suite);
  const std::string shown = (dir.path() / "TESTS.toml").string() + ":";
  // A finding that starts with the file's full path and a colon keeps only "LINE:COL: ..."; any
  // other line is kept whole but marked "(other)", so a finding about some other file cannot pass
  // for one of this file's.
  std::string relative;  // each line without the folder's name
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    relative += (line.rfind(shown, 0) == 0 ? line.substr(shown.size()) : "(other) " + line) + "\n";
    at = end + 1;
  }
  return relative;
}

// The message is matched as a prefix only, so an expectation ending in "," leaves the rest of a
// long list of names unchecked.
struct Broken {
  const char* what;
  const char* toml;
  const char* message;  // the first finding: its place, then what it says
};

// Names the parameter by what in gtest's failure output instead of printing its raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenFile : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenFile, IsAnErrorAtItsLineAndColumn) {
  TempDir dir;
  Suite suite;
  const std::string said = findings_of(dir, GetParam().toml, suite);
  EXPECT_TRUE(has_errors(suite));
  // rfind from position 0 tests only whether said begins with the message.
  EXPECT_EQ(said.rfind(GetParam().message, 0), 0u) << said;
}

// Columns are those of the offending key or value: in "params = { speed = 2 }" speed starts at
// column 12, and in "params = { nxthold = 2, start = 2 }" start starts at 25, where both the note
// and the error point.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(
        Broken{"not TOML", "[[case]]\nname = \"a\nstop = 1\n", "2:"},
        Broken{"unknown key", "[[case]]\nname = \"a\"\nstop = 1\nzzz = []\n",
               "4:1: error: unknown key zzz (name, typed, script, stop,"},
        Broken{"misspelt key", "[[case]]\nname = \"a\"\nstop = 1\nprinted_ = []\n",
               "4:1: error: unknown key printed_: did you mean printed?\n"},
        Broken{"misspelt key of an entry",
               "[[case]]\nname = \"a\"\nstop = 1\nfield = [{ row = 1, txet = \"x\" }]\n",
               "4:10: error: a field entry needs row = N and text = \"...\"\n4:21: error: unknown "
               "key txet in field: did you mean text?\n"},
        Broken{"no stop", "[[case]]\nname = \"a\"\n", "1:1: error: a case needs stop"},
        Broken{"unknown parameter", "[[case]]\nname = \"a\"\nstop = 1\nparams = { speed = 2 }\n",
               "4:12: error: unknown parameter speed (vsimpmin, simpmin,"},
        Broken{"misspelt parameter", "[[case]]\nname = \"a\"\nstop = 1\nparams = { fulmax = 2 }\n",
               "4:12: error: unknown parameter fulmax: did you mean fullmax?\n"},
        Broken{"the start node twice",
               "[[case]]\nname = \"a\"\nstop = 1\nparams = { nxthold = 2, start = 2 }\n",
               "4:25: note: start is an older name for nxthold, the register it sets: write "
               "nxthold\n4:25: error: nxthold is given twice, as nxthold and as start\n"},
        Broken{"misspelt register",
               "[[case]]\nname = \"a\"\nstop = 1\nregisters = { holdd = \"(blue)\" }\n",
               "4:15: error: no register holdd: did you mean hold?\n"},
        Broken{"register value neither number nor node",
               "[[case]]\nname = \"a\"\nstop = 1\nregisters = { pl = 1.5 }\n",
               "4:20: error: a register's value is a number or a node"},
        Broken{"typed line without a cycle",
               "[[case]]\nname = \"a\"\nstop = 1\ntyped = [\"sky\"]\n",
               "4:10: error: a typed line is"},
        Broken{"text where a number goes", "[[case]]\nname = \"a\"\nstop = \"9\"\n",
               "3:8: error: stop must be a whole number\n"},
        Broken{"field text that every row holds",
               "[[case]]\nname = \"a\"\nstop = 1\nfield = [{ row = 2, text = \"\" }]\n",
               "4:28: error: a field entry's text cannot be \"\"\n"},
        Broken{"field row outside",
               "[[case]]\nname = \"a\"\nstop = 1\nfield = [{ row = 21, text = \"x\" }]\n",
               "4:18: error: row must be 1..20\n"},
        Broken{"from a later case",
               "[[case]]\nname = \"a\"\nstop = 1\nfrom = \"b\"\n[[case]]\nname = \"b\"\nstop = 1\n",
               "1:1: error: from = \"b\" names no case listed before"},
        Broken{"two cases of one name",
               "[[case]]\nname = \"a\"\nstop = 1\n[[case]]\nname = \"a\"\nstop = 2\n",
               "4:1: error: a second case named"},
        Broken{"misspelt case table", "[[cases]]\nname = \"a\"\n",
               "1:1: error: no [[case]] in it\n1:3: error: unknown key cases: did you mean case? "
               "(write [[case]] tables)\n"},
        Broken{"no case", "title = 1\n",
               "1:1: error: unknown key title (write [[case]] tables)\n1:1: error: no [[case]] "
               "in it\n"}),
    test_support::ParamName());

// One reading names every mistake of the file, each case read on past its own, in the order
// of the lines whatever the order of the keys.
TEST(Cases, EveryMistakeIsSaidInLineOrder) {
  // The first case has three kinds of mistake and the second has no name; all are reported in one
  // reading, sorted by line, and start gives a note, not an error.
  TempDir dir;
  Suite suite;
  const std::string said = findings_of(dir,
                                       "[[case]]\n"
                                       "name = \"a\"\n"
                                       "typed = [\"50 sky\", \"sky\"]\n"
                                       "stop = \"120\"\n"
                                       "registers = { holdd = 1, zz = 2 }\n"
                                       "[[case]]\n"
                                       "stop = 1\n"
                                       "params = { run = 1, start = 401 }\n",
                                       suite);
  // 3:20 is the opening quote of "sky", the second element of typed: its first element "50 sky"
  // runs from column 10 to 17, followed by a comma and a blank.
  EXPECT_EQ(
      said,
      "3:20: error: a typed line is \"CYCLE TEXT\": a cycle number, one blank, the text "
      "(\"50 sky\")\n"
      "4:8: error: stop must be a whole number\n"
      "5:15: error: no register holdd: did you mean hold?\n"
      "5:26: error: no register zz\n"
      "6:1: error: a case needs name = \"...\"\n"
      "8:21: note: start is an older name for nxthold, the register it sets: write nxthold\n");
  ASSERT_EQ(suite.cases.size(), 2u);
  // The typed line that was refused is dropped and the valid one is kept, so a case with mistakes
  // still holds what could be read.
  EXPECT_EQ(suite.cases[0].typed, (std::vector<std::string>{"50 sky"}));
}

// The start node goes by its register's name, nxthold, as everywhere else; start, which
// cases were written with, still sets it, with a note.
TEST(Cases, TheStartNodeIsNxtholdAndStartStillSetsIt) {
  // One folder serves both names because findings_of rewrites TESTS.toml, but each pass gets a
  // fresh Suite so no findings carry over.
  TempDir dir;
  for (const char* name : {"nxthold", "start"}) {
    Suite suite;
    const std::string said = findings_of(
        dir, std::string("[[case]]\nname = \"a\"\nstop = 1\nparams = { ") + name + " = 401 }\n",
        suite);
    EXPECT_FALSE(has_errors(suite)) << said;
    // nxthold produces no findings at all; start produces exactly the note, and neither produces
    // an error.
    EXPECT_EQ(said.empty(), std::string(name) == "nxthold") << said;
    ASSERT_EQ(suite.cases.size(), 1u);
    ASSERT_EQ(suite.cases[0].params.size(), 1u);
    EXPECT_EQ(suite.cases[0].params[0].index, tarnix::kStartStateParam);
  }
}

// The nodes of the expectations are looked up in the compiled engram: a misspelt one is an
// error at the word itself, or at the text's quote when the file escapes a character in it.
TEST(Cases, MisspeltNodesAreErrorsAtTheirWord) {
  TempDir dir;
  Suite suite;
  findings_of(dir,
              "[[case]]\n"
              "name = \"a\"\n"
              "stop = 1\n"
              "learned = [\"(sky) colr ?x\", \"?x color (blue)\"]\n"
              "not_learned = [\"?x owns \\u0028bleu)\"]\n"
              "registers = { hold = \"(skyy)\", psrc = \"owns\", pl = 3 }\n",
              suite);
  // Reading the file alone raises nothing, since node names are only checked against an engram by
  // check_node_names.
  ASSERT_FALSE(has_errors(suite)) << findings_text(suite);
  engram_model::RunFolder names;
  names.words = {"sky", "blue"};
  // Names are padded with blanks as in the engram's name table; the lookup must still find color
  // and owns through the padding.
  names.names = {{408, "color          "}, {409, "owns           "}};
  check_node_names(names, suite);
  const std::string shown = (dir.path() / "TESTS.toml").string();
  EXPECT_EQ(findings_text(suite),
            shown + ":4:19: error: no node named colr in the engram: did you mean color?\n" +
                shown + ":5:16: error: no word (bleu) in WORD.TXT: did you mean (blue)?\n" + shown +
                ":6:23: error: no word (skyy) in WORD.TXT: did you mean (sky)?\n");
}

TEST(Cases, AMissingFileSaysWhereTheCasesBelong) {
  TempDir dir;
  Suite suite;
  // With no TESTS.toml in the folder, read_suite returns false and its one finding points at 1:1
  // of the file it looked for.
  EXPECT_FALSE(read_suite(dir.path(), suite));
  const std::string said = findings_text(suite);
  EXPECT_EQ(said.rfind((dir.path() / "TESTS.toml").string() + ":1:1: error: no such file", 0), 0u)
      << said;
}

TEST(Cases, TheFileIsNamedAsTheFolderWasTyped) {
  // The folder is joined as typed: "." gives the bare name, and a leading "./" is kept rather than
  // folded away.
  EXPECT_EQ(shown_file("."), "TESTS.toml");
  EXPECT_EQ(shown_file("demo"), "demo/TESTS.toml");
  EXPECT_EQ(shown_file("./demo"), "./demo/TESTS.toml");
}

TEST(Params, OverridesReplaceTheNumberAndKeepTheComment) {
  std::string text = "0 lowest\n\n5 simple\n7 x\n300 highest\n9 slow\n0 regression run\n";
  std::string error;
  // Blank lines are not counted: index 3 lands on the fourth numbered line, "300 highest", which
  // becomes 42 with its words kept; the run flag line becomes 1.
  ASSERT_TRUE(override_params(text, {{1, 3, 42}, {2, kRunParam, 1}}, error)) << error;
  EXPECT_EQ(text, "0 lowest\n\n5 simple\n7 x\n42 highest\n9 slow\n1 regression run\n");
  EXPECT_EQ(run_flag(text), 1);
  std::string short_file = "1 a\n";
  // A one-line file has no index 9, so the override fails and the error text mentions "sequence".
  EXPECT_FALSE(override_params(short_file, {{1, 9, 1}}, error));
  EXPECT_NE(error.find("sequence"), std::string::npos) << error;
}

TEST(Script, AnswersStartUpsEnterOnlyWhenAsked) {
  Case c;
  c.typed = {"50 sky"};
  c.stop = 120;
  // With true a blank line is typed at cycle 0 before the case's own lines; either way the stop
  // cycle, 120, ends the script with "$".
  EXPECT_EQ(script_of(c, true), "0 \n50 sky\n120 $\n");
  EXPECT_EQ(script_of(c, false), "50 sky\n120 $\n");
}

TEST(Cases, ApprovedFileNamesAreSafe) {
  // Each comma, blank, dot and slash becomes one underscore, so "../x" keeps its length and
  // becomes "___x".
  EXPECT_EQ(file_name_of("sky, snapshot"), "sky__snapshot");
  EXPECT_EQ(file_name_of("../x"), "___x");
}

}  // namespace
}  // namespace engram_test
