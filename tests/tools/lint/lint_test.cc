// The checker on small broken sources: each case holds one mistake and the finding it must
// give, at its line and column. Word lists are made by the word-list builder itself, so a
// case only has a stale list when it says so.
#include "tools/lint/lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fennick.h"
#include "tests/tools/fixtures.h"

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
};

lint::Sources sources_of(const Folder& folder) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", folder.engram);
  std::ostringstream console;
  fennick::run(dir.path(), console);
  if (folder.words != nullptr) dir.write("WORD.TXT", folder.words);
  dir.write("ARY.TXT", names());
  if (!folder.param.empty()) dir.write("PARAM.TXT", folder.param);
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

// Without PARAM.TXT the start state is unknown: nothing is called unreached.
TEST(Lint, NoStartStateNoReachabilityCheck) {
  Folder folder{good() + src('2', "lost", "always", "main", "print"), ""};
  EXPECT_EQ(joined(findings_of(folder)), "");
}

// The compiler's refusals, said before it runs: more names than node numbers, and a word
// numbered past the last word node.
TEST(Lint, OverflowsTheCompilerWouldRefuse) {
  std::string many;
  for (int i = 0; i < 4751; ++i) {
    const std::string n = std::to_string(i);
    many += src('1', "a" + n, "b" + n, "c" + n, "d" + n);
  }
  std::vector<std::string> found = findings_of({many, ""});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back(),
            "ENGRAM.TXT:4751:1: error: more than 19400 node numbers in use: lorvex "
            "stops here (node number overflow) [node-overflow]");

  std::string words;
  for (int i = 0; i < 2000; ++i) words += src('1', "(w" + std::to_string(i) + ")", "x", "y", "z");
  words += src('1', "a", "b", "(w1999)", "null");
  found = findings_of({words, ""});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back().substr(0, 32), "ENGRAM.TXT:2001:31: error: word ");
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

TEST(Lint, MissingFilesAreErrors) {
  lint::Sources none;
  const lint::Findings found = lint::check(none);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(format(found[0]), "ENGRAM.TXT:1:1: error: cannot read ENGRAM.TXT [missing-file]");

  lint::Sources sources = sources_of({good()});
  sources.ary.reset();
  sources.words.reset();
  std::string text;
  for (const lint::Finding& f : lint::check(sources)) text += f.file + " " + f.check + "\n";
  EXPECT_EQ(text, "ARY.TXT missing-file\nWORD.TXT word-list\n");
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
    for (const char* name : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT"}) {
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
