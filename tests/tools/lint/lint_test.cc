// The checker on small broken sources: each case holds one mistake and the finding it must
// give, at its line and column. Word lists are made by the word-list builder itself, so a
// case only has a stale list when it says so.
#include "tools/lint/lint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/fixture.h"
#include "tests/tools/compiler/fixtures.h"
#include "tools/wordlist/fennick.h"

namespace {

using tools_test::ScratchDir;
using tools_test::src;

// The fixed names the cases use, spelled as in ARY.TXT.
std::string names() {
  return tools_test::ary({{1, "null"},
                          {204, "yes"},
                          {205, "no"},
                          {209, "datfind"},
                          {210, "setdsrc"},
                          {218, "always"},
                          {241, "print"},
                          {283, "newinput"}});
}

// A sound program: a start state that prints and loops, and one fact.
std::string good() {
  return src('4', "main", "always", "m1", "(rose)") + src('2', "m1", "always", "main", "print") +
         src('1', "(rose)", "color", "(red)", "null");
}

const char kParam[] = "0\n0\n0\n100\n0\n1\n401 start state\n12\n5\n0\n";

struct Folder {
  std::string engram;
  std::string param = kParam;
  const char* words = nullptr;  // WORD.TXT as given; nullptr: as the builder writes it
  bool compiled = true;         // false: no WORD.TXT, as before fennick first ran
};

// The picture and the page the engine reads; the checker only needs them there.
void write_engine_inputs(ScratchDir& dir) {
  dir.write("VIS.TXT", std::string(40, ' ') + "\n");
  dir.write("VIS1.TXT", "the rose is red\n");
}

lint::Sources sources_of(const Folder& folder) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", folder.engram);
  std::ostringstream console;
  if (folder.compiled) fennick::run(dir.path(), console);
  if (folder.words != nullptr) dir.write("WORD.TXT", folder.words);
  dir.write("ARY.TXT", names());
  if (!folder.param.empty()) dir.write("PARAM.TXT", folder.param);
  write_engine_inputs(dir);
  return lint::read_sources(dir.path());
}

std::vector<std::string> findings_of(const Folder& folder) {
  std::vector<std::string> lines;
  for (const lint::Finding& f : lint::check(sources_of(folder))) lines.push_back(format(f));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

TEST(Lint, SoundSourceHasNoFinding) { EXPECT_EQ(joined(findings_of({good()})), ""); }

struct Case {
  const char* name;
  Folder folder;
  const char* where;  // "FILE:LINE:COL: severity"
  const char* check;
};

// Column guide: the type digit is column 1, the fields start in columns 3, 17, 31 and 45.
const Case kCases[] = {
    {"ShiftedRight",
     {good() + "1 (sky)          color        (blue)        null\n"},
     "ENGRAM.TXT:4:18: error",
     "shifted-field"},
    {"ShiftedLeftRunsOn",
     {good() + "1 (sky)        color         (blue)        null\n"},
     "ENGRAM.TXT:4:16: error",
     "shifted-field"},
    {"ColumnTwoNotBlank",
     {good() + "1(sky)         color         (blue)        null\n"},
     "ENGRAM.TXT:4:2: error",
     "shifted-field"},
    {"RunsPastTheLastField",
     {good() + src('1', "(sky)", "color", "(blue)", "").substr(0, 44) + "null         ab\n"},
     "ENGRAM.TXT:4:58: error",
     "shifted-field"},
    {"NameLongerThanItsField",
     {good() + "1 (rose)        size          enormouslylarge1 null\n"},
     "ENGRAM.TXT:4:31: error",
     "long-name"},
    {"NameLongerThanTheLastField",
     {good() + "1 (rose)        size          big           nullnullnullnull\n"},
     "ENGRAM.TXT:4:45: error",
     "long-name"},
    {"ParenInsideAField",
     {good() + "1 (rose)        size          big(ish)      null\n"},
     "ENGRAM.TXT:4:34: error",
     "paren-in-field"},
    {"TextPastTheLastField",
     {good() + src('1', "(rose)", "size", "big", "null").substr(0, 58) + "  big\n"},
     "ENGRAM.TXT:4:61: error",
     "past-last-field"},
    // A word field holds its word alone: lorvex would drop the name or word after it.
    {"NameAfterAWordInOneField",
     {good() + "1 (comet) color               (blue)        null\n"},
     "ENGRAM.TXT:4:11: error",
     "after-word"},
    {"WordAfterAWordInOneField",
     {good() + src('1', "(comet)(tail)", "color", "(blue)", "null")},
     "ENGRAM.TXT:4:10: error",
     "after-word"},
    {"NameWithABlankInside",
     {good() + src('1', "(rose)", "red color", "(blue)", "null")},
     "ENGRAM.TXT:4:17: warning",
     "blank-name"},
    {"Tab",
     {good() + "1 (sky)\tcolor         (blue)        null\n"},
     "ENGRAM.TXT:4:8: error",
     "tab"},
    {"UnclosedParen",
     {good() + src('1', "(snow", "color", "(white)", "null")},
     "ENGRAM.TXT:4:3: error",
     "unclosed-paren"},
    {"WordWithBlank",
     {good() + src('1', "(red rose)", "color", "(red)", "null")},
     "ENGRAM.TXT:4:3: error",
     "word-blank"},
    {"EmptyWord",
     {good() + src('1', "()", "color", "(red)", "null")},
     "ENGRAM.TXT:4:3: error",
     "empty-word"},
    {"WordListMissingAWord",
     {good() + src('1', "(moon)", "color", "(silver)", "null"), kParam, "rose\nred\n"},
     "ENGRAM.TXT:4:3: error",
     "word-list"},
    {"WordListInAnotherOrder",
     {good(), kParam, "red\nrose\n"},
     "ENGRAM.TXT:1:45: error",
     "word-list"},
    {"WordListWithAWordNoLongerUsed",
     {good(), kParam, "rose\nred\nsky\n"},
     "WORD.TXT:3:1: error",
     "word-list"},
    {"UnknownTypeDigit",
     {good() + src('5', "(rose)", "size", "(big)", "null")},
     "ENGRAM.TXT:4:1: warning",
     "type-digit"},
    {"MisspelledAction",
     {good() + src('2', "m1", "no", "main", "datfnd")},
     "ENGRAM.TXT:4:45: warning",
     "builtin-name"},
    {"ActionInOtherCase",
     {good() + src('2', "m1", "no", "main", "Print")},
     "ENGRAM.TXT:4:45: warning",
     "builtin-name"},
    {"RelationMisspelledOnce",
     {good() + src('1', "(sky)", "color", "(blue)", "null") +
      src('1', "(snow)", "colour", "(white)", "null")},
     "ENGRAM.TXT:5:17: warning",
     "lone-name"},
    // A misspelled built-in the engram also uses rightly is said once, as a built-in.
    {"MisspelledActionUsedRightlyElsewhere",
     {good() + src('2', "m1", "yes", "main", "print") + src('2', "m1", "no", "main", "prnt")},
     "ENGRAM.TXT:5:45: warning",
     "builtin-name"},
    {"WordTooLong",
     {good() + "1 (rose)        color         (abcdefghijklm)\n"},
     "ENGRAM.TXT:4:31: warning",
     "long-word"},
    {"EmptyField",
     {good() + src('1', "(rose)", "size", "(big)", "")},
     "ENGRAM.TXT:4:45: warning",
     "empty-field"},
    {"RepeatedLine",
     {good() + src('1', "(rose)", "color", "(red)", "null")},
     "ENGRAM.TXT:4:1: warning",
     "duplicate-line"},
    {"StateWithNoWayOn",
     {good() + src('2', "m1", "no", "m9", "print")},
     "ENGRAM.TXT:4:31: warning",
     "dead-end"},
    {"StateNeverReached",
     {good() + src('2', "lost", "always", "main", "print")},
     "ENGRAM.TXT:4:3: warning",
     "unreached-state"},
};

class LintCase : public testing::TestWithParam<Case> {};

TEST_P(LintCase, GivesItsFinding) {
  const Case& c = GetParam();
  const std::vector<std::string> found = findings_of(c.folder);
  const std::string want = std::string(c.where) + ": ";
  const std::string tag = std::string("[") + c.check + "]";
  bool seen = false;
  for (const std::string& line : found) {
    seen = seen || (line.rfind(want, 0) == 0 && line.size() >= tag.size() &&
                    line.compare(line.size() - tag.size(), tag.size(), tag) == 0);
  }
  EXPECT_TRUE(seen) << "want " << want << "... " << tag << "\ngot:\n" << joined(found);
  // One mistake, one finding: the checks must not pile up on it.
  EXPECT_EQ(found.size(), 1u) << joined(found);
}

INSTANTIATE_TEST_SUITE_P(Sources, LintCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The states an interrupt leads into are reached, and so are the sub-programs they call; a
// state only a held constant names may be executed, so it counts as reached too.
TEST(Lint, StatesReachedFromInterruptsCallsAndConstantsAreNotReported) {
  const std::string engram =
      good() + src('2', "null", "newinput", "i1", "sub") +
      src('2', "i1", "always", "main", "print") + src('2', "sub", "always", "s1", "print") +
      src('4', "m1", "no", "main", "held") + src('2', "held", "always", "main", "print");
  EXPECT_EQ(joined(findings_of({engram})), "");
}

// Without PARAM.TXT the engine will not start: an error. The start state is then unknown:
// nothing is called unreached, and a note says that this is not looked for.
TEST(Lint, NoStartStateNoReachabilityCheck) {
  Folder folder{good() + src('2', "lost", "always", "main", "print"), ""};
  EXPECT_EQ(joined(findings_of(folder)),
            "  PARAM.TXT:1:1: error: cannot read PARAM.TXT: tarnix will not start without its "
            "ten numbers [missing-file]\n"
            "  PARAM.TXT:1:1: note: no PARAM.TXT, so program states never reached from the start "
            "state are not looked for [unreached-state]\n");
}

// A folder never compiled has no WORD.TXT yet: a note says to run fennick, and every other
// check runs with the words as fennick will list them, so the mistakes are found all the same.
TEST(Lint, NeverCompiledFolderIsCheckedWithTheWordsFennickWillList) {
  Folder folder{good()};
  folder.compiled = false;
  const std::string note =
      "  WORD.TXT:1:1: note: no WORD.TXT: the folder was never compiled; run fennick (the words "
      "are checked as it will list them) [word-list]\n";
  EXPECT_EQ(joined(findings_of(folder)), note);
  folder.engram += src('2', "m1", "no", "main", "datfnd");
  EXPECT_EQ(joined(findings_of(folder)),
            "  ENGRAM.TXT:4:45: warning: datfnd: did you mean datfind? (as written it is a new "
            "node) [builtin-name]\n" +
                note);
}

// The compiler's refusals, said before it runs: more names than node numbers, and a word
// numbered past the last word node.
TEST(Lint, OverflowsTheCompilerWouldRefuse) {
  std::string many;
  for (int i = 0; i < 4751; ++i) {
    const std::string n = std::to_string(i);
    many += src('1', "a" + n, "b" + n, "c" + n, "d" + n);
  }
  std::vector<std::string> found = findings_of({many});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back(),
            "ENGRAM.TXT:4751:1: error: more than 19400 node numbers in use: lorvex "
            "stops here (node number overflow) [node-overflow]");

  std::string words;
  for (int i = 0; i < 2000; ++i) words += src('1', "(w" + std::to_string(i) + ")", "x", "y", "z");
  words += src('1', "a", "b", "(w1999)", "null");
  found = findings_of({words});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back().substr(0, 32), "ENGRAM.TXT:2001:31: error: word ");
}

// What the word-field check says: the field, what lorvex keeps and drops, and where the
// next field starts; after the last field there is none to name.
TEST(Lint, TextAfterAWordSaysWhatIsLostAndWhereItBelongs) {
  const std::pair<std::string, const char*> kLines[] = {
      {"1 (comet) color               (blue)        null\n",
       "ENGRAM.TXT:4:11: error: the source field holds '(comet) color': lorvex reads the word "
       "(comet) and ignores 'color'; a field holds one word or one name, so write 'color' in a "
       "field of its own (the relation field starts in column 17) [after-word]"},
      {src('1', "(rose)", "color", "(red)", "(comet) tail"),
       "ENGRAM.TXT:4:53: error: the output field holds '(comet) tail': lorvex reads the word "
       "(comet) and ignores 'tail'; a field holds one word or one name, so write 'tail' in a "
       "field of its own [after-word]"},
  };
  for (const auto& [line, want] : kLines) {
    EXPECT_EQ(joined(findings_of({good() + line})), "  " + std::string(want) + "\n");
  }
}

// A blank inside a name is allowed, so only a warning, said once per name where it is first
// used; a name ARY.TXT gives (a fixed node's, spelled so on purpose) is not questioned, and a
// line whose layout is wrong has that error alone.
TEST(Lint, ABlankInsideANameIsSaidOnceAndOnlyForNewNames) {
  const std::string twice = src('1', "(rose)", "red color", "(red)", "null") +
                            src('1', "(sky)", "red color", "(blue)", "null");
  EXPECT_EQ(joined(findings_of({good() + twice})),
            "  ENGRAM.TXT:4:17: warning: name 'red color' has a blank inside: lorvex takes it as "
            "one name; if two names are meant, write each in a field of its own [blank-name]\n");

  ScratchDir dir;
  dir.write("ENGRAM.TXT", good() + src('1', "(rose)", "grows in", "(red)", "null"));
  std::ostringstream console;
  fennick::run(dir.path(), console);
  dir.write("ARY.TXT", names() + tools_test::ary({{5, "grows in"}}));
  dir.write("PARAM.TXT", kParam);
  write_engine_inputs(dir);
  std::string found;
  for (const lint::Finding& f : lint::check(lint::read_sources(dir.path()))) {
    found += format(f) + "\n";
  }
  EXPECT_EQ(found, "");

  // "big    enormou" runs on into the destination field: the layout error is the one said.
  const std::vector<std::string> run_on =
      findings_of({good() + "1 (rose)        big    enormous              null\n"});
  ASSERT_FALSE(run_on.empty());
  EXPECT_EQ(run_on[0].substr(0, run_on[0].find(": text")), "ENGRAM.TXT:4:24: error");
  for (const std::string& line : run_on) {
    EXPECT_EQ(line.find("[blank-name]"), std::string::npos) << joined(run_on);
  }
}

// A stale word list is one error naming every word to mend, all at once, and the command that
// rebuilds the list for the folder as the user named it.
TEST(Lint, StaleWordListNamesEveryWordAndTheCommandForTheFolder) {
  const std::string more = good() + src('1', "(moon)", "color", "(silver)", "null");
  const struct {
    std::string engram;
    const char* words;
    const char* named;
    const char* finding;
  } kCases[] = {
      {more, "rose\nred\n", "mine",
       "ENGRAM.TXT:4:3: error: WORD.TXT is out of date: 2 words missing, 'moon', 'silver': run "
       "fennick mine"},
      {more, "rose\nred\nsky\nsilver\n", "",
       "ENGRAM.TXT:4:3: error: WORD.TXT is out of date: 1 word missing, 'moon'; 1 word no longer "
       "in ENGRAM.TXT, 'sky': run fennick"},
      {good(), "rose\nred\nsky\nsea\n", ".",
       "WORD.TXT:3:1: error: WORD.TXT is out of date: 2 words no longer in ENGRAM.TXT, 'sky', "
       "'sea': run fennick"},
      {good(), "red\nrose\n", "my runs/mine",
       "ENGRAM.TXT:1:45: error: WORD.TXT is out of date: word 'rose' should be word 1, not "
       "'red': run fennick 'my runs/mine'"},
      {good(), "rose\nred\nred\n", "../mine/",
       "WORD.TXT:3:1: error: WORD.TXT is out of date: word 'red' is listed twice: run fennick "
       "../mine"},
  };
  for (const auto& c : kCases) {
    Folder folder{c.engram, kParam, c.words};
    std::string found;
    for (const lint::Finding& f : lint::check(sources_of(folder), c.named)) {
      found += format(f) + "\n";
    }
    EXPECT_EQ(found, std::string(c.finding) + " [word-list]\n");
  }
}

// A misspelling is matched against the built-ins as this folder's ARY.TXT spells them, since
// that is the spelling the compiler turns into the action.
TEST(Lint, SuggestsTheFoldersSpellingOfABuiltIn) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", good() + src('2', "m1", "no", "main", "datfind"));
  std::ostringstream console;
  fennick::run(dir.path(), console);
  dir.write("ARY.TXT",
            tools_test::ary({{1, "null"}, {209, "dfind"}, {218, "always"}, {241, "print"}}));
  std::string found;
  for (const lint::Finding& f : lint::check(lint::read_sources(dir.path()))) {
    if (f.check == "builtin-name") found += f.text + "\n";
  }
  EXPECT_EQ(found,
            "no: a built-in name, but ARY.TXT does not name its node, so it is a new node\n"
            "datfind: did you mean dfind? (as written it is a new node)\n");
}

// A name used only once is taken for a slip of a name used more often: the nearest,
// and of equally near ones the most used. Nothing is said of a lone name near other lone ones
// only: which of them would be the slip?
TEST(Lint, LoneNameSaysTheNameItMayHaveMeant) {
  const std::string engram =
      good() + src('1', "(sky)", "shed", "(blue)", "null") +
      src('1', "(snow)", "shed", "(white)", "null") + src('1', "(sky)", "shade", "(grey)", "null") +
      src('1', "(snow)", "shade", "(grey)", "null") +
      src('1', "(rose)", "shade", "(pink)", "null") + src('1', "(rose)", "shad", "(dark)", "null") +
      src('1', "(rose)", "glow", "(dim)", "null") + src('1', "(sky)", "glows", "(dim)", "null");
  std::string found;
  for (const std::string& line : findings_of({engram})) found += line + "\n";
  EXPECT_EQ(found,
            "ENGRAM.TXT:9:17: warning: shad: used only here; did you mean shade (used 3 times)? "
            "[lone-name]\n");
}

// Every file the tools or the engine cannot do without is an error, each named once: the
// engine will not start without its picture, its page or its numbers.
TEST(Lint, MissingFilesAreErrors) {
  lint::Sources none;
  std::string text;
  for (const lint::Finding& f : lint::check(none)) text += format(f) + "\n";
  EXPECT_EQ(text,
            "ENGRAM.TXT:1:1: error: cannot read ENGRAM.TXT [missing-file]\n"
            "PARAM.TXT:1:1: error: cannot read PARAM.TXT: tarnix will not start without its ten "
            "numbers [missing-file]\n"
            "VIS.TXT:1:1: error: cannot read VIS.TXT: tarnix will not start without the picture "
            "it looks at [missing-file]\n"
            "VIS1.TXT:1:1: error: cannot read VIS1.TXT: tarnix will not start without the page it "
            "reads [missing-file]\n");

  const lint::Sources whole = sources_of({good()});
  const std::pair<const char*, void (*)(lint::Sources&)> kMissing[] = {
      {"ARY.TXT missing-file error", [](lint::Sources& s) { s.ary.reset(); }},
      // There but unreadable: unlike a folder never compiled, an error.
      {"WORD.TXT word-list error", [](lint::Sources& s) { s.words.reset(); }},
      {"VIS.TXT missing-file error", [](lint::Sources& s) { s.vis.reset(); }},
      {"VIS1.TXT missing-file error", [](lint::Sources& s) { s.vis1.reset(); }},
  };
  for (const auto& [want, drop] : kMissing) {
    lint::Sources sources = whole;
    drop(sources);
    text.clear();
    for (const lint::Finding& f : lint::check(sources)) {
      text += f.file + " " + f.check + (f.severity == lint::Severity::kError ? " error" : "");
    }
    EXPECT_EQ(text, want);
  }
}

}  // namespace

namespace {

// Our own engram folders, once the word list is built as tarnix-run builds it, have no error.
TEST(Lint, OwnEngramsHaveNoError) {
  std::vector<std::filesystem::path> folders{EXAMPLES_DIR "/demo"};
  for (const auto& entry : std::filesystem::directory_iterator(CASES_DIR)) {
    if (std::filesystem::exists(entry.path() / "ENGRAM.TXT")) folders.push_back(entry.path());
  }
  for (const std::filesystem::path& folder : folders) {
    ScratchDir dir;
    for (const char* name : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
      dir.write(name, test_support::read_file(folder / name));
    }
    std::ostringstream console;
    ASSERT_EQ(fennick::run(dir.path(), console), 0);
    const auto files = [&dir] {
      std::string names;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names += entry.path().filename().string() + " ";
      }
      return names;
    };
    const std::string before = files();
    std::ostringstream out;
    EXPECT_EQ(lint::run(dir.path(), false, out), 0) << folder << "\n" << out.str();
    EXPECT_EQ(files(), before) << "the checker wrote a file";
    EXPECT_EQ(out.str().find(": error: "), std::string::npos) << folder << "\n" << out.str();
  }
}

}  // namespace

namespace {

// ---- PARAM.TXT --------------------------------------------------------------------------

struct ParamCase {
  const char* name;
  std::string text;
  const char* finding;  // the [param] finding; "" when start-up takes the file
};

void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

const char kNeeds[] = "PARAM.TXT needs ten numbers, one at the start of each line: ";

// kParam's first `count` lines.
std::string param_lines(int count) {
  std::string text;
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const size_t end = std::string(kParam).find('\n', at) + 1;
    text += std::string(kParam).substr(at, end - at);
    at = end;
  }
  return text;
}

const ParamCase kParamCases[] = {
    {"CutShort", param_lines(4),
     "PARAM.TXT:4:4: error: {}the file ends after 4, so number 5 (the slowdown factor) and "
     "those after it are missing"},
    {"NineNumbersNoLastLineEnd", param_lines(9) + "  ",
     "PARAM.TXT:10:3: error: {}the file ends after 9, so number 10 (the sound learning switch) "
     "is missing"},
    {"Empty", "\n\n", "PARAM.TXT:2:1: error: {}the file has none"},
    {"WordForTheStartState", param_lines(6) + "\t start 401\n12\n5\n0\n",
     "PARAM.TXT:7:3: error: {}line 7 starts with 'start', not with number 7 (the start state)"},
    {"SignAlone", param_lines(9) + "+ 1\n",
     "PARAM.TXT:10:1: error: {}line 10 starts with '+', not with number 10 (the sound learning "
     "switch)"},
    {"TooLarge", param_lines(7) + "99999999999999999999999999 trigger\n5\n0\n",
     "PARAM.TXT:8:1: error: {}line 8 starts with '999999999999999999999999...', too large for "
     "number 8 (the pn interrupt trigger level), which is at most 2147483647"},
    {"TooSmall", param_lines(2) + "-2147483649\n100\n0\n1\n401\n12\n5\n0\n",
     "PARAM.TXT:3:1: error: {}line 3 starts with '-2147483649', too small for number 3 (the "
     "first cycle of full tracing), which is at least -2147483648"},
    // Blank lines, indents, CR LF line ends, comments glued to the number and the widest
    // numbers are all taken.
    {"TakenAsTheEngineReadsIt", "0\r\n\r\n  -2147483648\r\n\t0x\n2147483647\n0\n1\n401\n12\n5\n0",
     ""},
};

std::string param_finding(const ParamCase& c) {
  std::string want = c.finding;
  const size_t slot = want.find("{}");
  if (slot != std::string::npos) want.replace(slot, 2, kNeeds);
  return want.empty() ? want : want + " [param]";
}

class LintParams : public testing::TestWithParam<ParamCase> {};

TEST_P(LintParams, RefusesWhatStartUpRefusesAndSaysWhy) {
  const ParamCase& c = GetParam();
  std::string found;
  for (const std::string& line : findings_of({good(), c.text})) {
    if (line.find("[param]") != std::string::npos) found += line;
  }
  EXPECT_EQ(found, param_finding(c));
}

// Both read PARAM.TXT with start-up's reader; this keeps them from parting ways. Each reads
// the same file on disk.
TEST_P(LintParams, AgreesWithTheEngine) {
  engine_test::EngineDir dir;
  dir.write("PARAM.TXT", GetParam().text);
  const lint::Findings found = lint::check(lint::read_sources(dir.path()));
  const bool lint_refuses = std::any_of(found.begin(), found.end(),
                                        [](const lint::Finding& f) { return f.check == "param"; });
  const engine_test::EngineRun run = dir.run();
  const std::string refusal = " error: param.TXT needs ten numbers\n";
  const bool engine_refuses =
      run.console.size() >= refusal.size() &&
      run.console.compare(run.console.size() - refusal.size(), refusal.size(), refusal) == 0;
  EXPECT_EQ(lint_refuses, engine_refuses) << run.console;
  EXPECT_EQ(run.status, engine_refuses ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Params, LintParams, testing::ValuesIn(kParamCases),
                         [](const testing::TestParamInfo<ParamCase>& info) {
                           return info.param.name;
                         });

// The start state is used whenever PARAM.TXT gives it, even when a later number is refused;
// without it a note says that unreached states are not looked for.
TEST(Lint, StartStateOfARefusedParamFile) {
  const std::string engram = good() + src('2', "lost", "always", "main", "print");
  const auto checks = [&engram](const std::string& param) {
    std::string text;
    for (const lint::Finding& f : lint::check(sources_of({engram, param}))) {
      text += f.file + ":" + std::to_string(f.line) + " " + f.check + "\n";
    }
    return text;
  };
  EXPECT_EQ(checks(param_lines(7) + "x\n5\n0\n"),
            "ENGRAM.TXT:4 unreached-state\nPARAM.TXT:8 param\n");
  EXPECT_EQ(checks(param_lines(6) + "main\n12\n5\n0\n"),
            "PARAM.TXT:7 param\nPARAM.TXT:7 unreached-state\n");
  const lint::Findings found = lint::check(sources_of({engram, param_lines(3)}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].severity, lint::Severity::kNote);
  EXPECT_EQ(found[1].text,
            "PARAM.TXT gives no start state (number 7), so program states never reached from the "
            "start state are not looked for");
  // A note is no failure, even with --werror: a folder never compiled passes.
  ScratchDir dir;
  dir.write("ENGRAM.TXT", good());
  dir.write("ARY.TXT", names());
  dir.write("PARAM.TXT", kParam);
  write_engine_inputs(dir);
  std::ostringstream out;
  EXPECT_EQ(lint::run(dir.path(), true, out), 0);
  EXPECT_NE(out.str().find(": note: no WORD.TXT"), std::string::npos) << out.str();
}

// ---- Paths ------------------------------------------------------------------------------

// The folder as the user named it, joined with the file's name: an editor in the folder the
// checker ran in finds the place. No "./" for the current folder.
TEST(Lint, PathsAreTheFolderAsGivenWithTheFileName) {
  const lint::Finding f{"ENGRAM.TXT", 4, 3, lint::Severity::kError, "a tab", "tab"};
  const std::pair<const char*, const char*> kDirs[] = {
      {"", "ENGRAM.TXT"},
      {".", "ENGRAM.TXT"},
      {"./", "ENGRAM.TXT"},
      {"mine", "mine/ENGRAM.TXT"},
      {"mine/", "mine/ENGRAM.TXT"},
      {"./mine", "./mine/ENGRAM.TXT"},
      {"../up/mine", "../up/mine/ENGRAM.TXT"},
      {"/abs/mine", "/abs/mine/ENGRAM.TXT"},
  };
  for (const auto& [dir, path] : kDirs) {
    EXPECT_EQ(format(f, dir), std::string(path) + ":4:3: error: a tab [tab]") << dir;
  }
}

// The program run from the parent folder, as a user runs it on a folder of their own.
TEST(Lint, ProgramSaysPathsFromTheFolderItRunsIn) {
  ScratchDir parent, capture;
  std::filesystem::create_directory(parent.path() / "mine");
  const std::filesystem::path mine = parent.path() / "mine";
  test_support::write_file(mine / "ENGRAM.TXT", good() + "1 (sky)\tcolor\n");
  test_support::write_file(mine / "ARY.TXT", names());
  test_support::write_file(mine / "PARAM.TXT", kParam);
  std::ostringstream console;
  fennick::run(mine, console);
  const auto lint_in = [&capture](const std::filesystem::path& where,
                                  const std::vector<std::string>& args) {
    EXPECT_EQ(test_support::run_program(LINT_EXE, args, where, capture.path() / "out"), 1);
    return test_support::read_file(capture.path() / "out");
  };
  EXPECT_EQ(lint_in(parent.path(), {"mine"}).rfind("mine/ENGRAM.TXT:4:8: error: ", 0), 0u);
  EXPECT_EQ(lint_in(mine, {}).rfind("ENGRAM.TXT:4:8: error: ", 0), 0u);
}

}  // namespace
