/*
 * Checks what fennick::run writes to WORD.TXT from the ENGRAM.TXT in a scratch folder, and the
 * status and console text it returns. The helpers create the folder, call run with an in-memory
 * console, and read WORD.TXT back, so each test sees exactly what one run left on disk. The
 * expected lists show the rules being pinned down: words are taken from parentheses, listed once
 * in order of first appearance, cut to thirteen characters, skipped on lines whose first character
 * is 0, and ignored when the parenthesis is in column 1 or beyond column 89.
 */
#include "tools/wordlist/fennick.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/engram_text.h"
#include "tests/support/support.h"

namespace tools_test {
namespace {

using ScratchDir = test_support::TempDir;

struct FennickRun {
  int status;
  std::string console;
  std::string words;
};

// WORD.TXT is read back after every run, whatever the status, so a failed run is judged by the
// file it left behind as well as by its console text.
FennickRun run_fennick(const ScratchDir& dir) {
  std::ostringstream console;
  int status = fennick::run(dir.path(), console);
  return {status, console.str(), dir.read("WORD.TXT")};
}

// Each call gets a fresh folder holding only ENGRAM.TXT, so no WORD.TXT from an earlier run can
// leak into the result.
FennickRun run_on(const std::string& engram) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", engram);
  return run_fennick(dir);
}

TEST(Fennick, ListsEachWordOnceInOrderOfFirstAppearance) {
  std::string engram = src('4', "main", "always", "m1", "(hello)") + "0 ---- facts\n" +
                       src('1', "(cat)", "says", "(meow)", "null") +
                       src('1', "(dog)", "says", "(woof)", "(hello)") +
                       src('3', "s1", "(cat)", "s2", "(meow)");
  FennickRun run = run_on(engram);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, " Fennick Revision 0\n");
  EXPECT_EQ(run.words, "hello\ncat\nmeow\ndog\nwoof\n");
}

// The stale list is written first, so the empty result shows that a missing ENGRAM.TXT still
// truncates WORD.TXT rather than leaving it alone.
TEST(Fennick, MissingSourceLeavesAnEmptyWordList) {
  ScratchDir dir;
  dir.write("WORD.TXT", "stale\nwords\n");
  FennickRun run = run_fennick(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, " Fennick Revision 0\n error: cannot find file engram.TXT\n");
  EXPECT_TRUE(dir.exists("WORD.TXT"));
  EXPECT_EQ(run.words, "");
}

// Running twice must give the same list, and the stale "old" entry must not appear, so the
// existing WORD.TXT is never merged into the output.
TEST(Fennick, RebuildsTheListFromScratchOnEveryRun) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", src('1', "a", "b", "(yes)", "(no)"));
  dir.write("WORD.TXT", "old\nyes\n");
  EXPECT_EQ(run_fennick(dir).words, "yes\nno\n");
  EXPECT_EQ(run_fennick(dir).words, "yes\nno\n");
}

// A directory named WORD.TXT makes the write fail, so this reaches the write-error path without
// touching file permissions.
TEST(Fennick, ReportsAWordListItCannotWrite) {
  ScratchDir dir;
  dir.write("ENGRAM.TXT", src('1', "a", "b", "(yes)", "c"));
  std::filesystem::create_directory(dir.path() / "WORD.TXT");
  std::ostringstream console;
  EXPECT_EQ(fennick::run(dir.path(), console), 1);
  EXPECT_EQ(console.str(), " Fennick Revision 0\n error: cannot write file word.TXT\n");
}

struct WordCase {
  const char* name;
  std::string engram;
  std::string words;
};

class FennickWords : public testing::TestWithParam<WordCase> {};

TEST_P(FennickWords, WritesTheExpectedList) {
  FennickRun run = run_on(GetParam().engram);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.words, GetParam().words);
}

const std::string k88 = std::string(87, 'x');  // columns 2 to 88 of a line starting "1"

// A word longer than thirteen characters is cut and appended again each time it appears. A real
// thirteen-character word is still found again afterwards, as the Thirteen and Cut cases show. In
// LongLineStaysOneLine, (a) sits in column 90, so neither it nor the later (b) is taken; only (c)
// on the next line counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, FennickWords,
    testing::Values(
        WordCase{"RepeatedWordOnce", "1 (yes) (no) (yes)\n", "yes\nno\n"},
        WordCase{"EmptySource", "", ""},
        WordCase{"SkippedLineGivesNoWords", "0 (hidden)\n1 (shown)\n", "shown\n"},
        WordCase{"CaseCounts", "1 (Yes) (yes)\n", "Yes\nyes\n"},
        WordCase{"ParenInColumnTwoAndInsideAName", "1(ab)  rose(cd)\n", "ab\ncd\n"},
        WordCase{"ParenInColumnOneIgnored", "(ab) x\n", ""},
        WordCase{"TypeCharacterDoesNotMatter", "x (ab)\n (cd)\n", "ab\ncd\n"},
        WordCase{"ThirteenCharacterWordMatchesAgain", "1 (abcdefghijklm)\n1 (abcdefghijklm)\n",
                 "abcdefghijklm\n"},
        WordCase{"LongWordIsCutAndAppendedEachTime", "1 (abcdefghijklmno)\n1 (abcdefghijklmno)\n",
                 "abcdefghijklm\nabcdefghijklm\n"},
        WordCase{"CutWordMatchesAThirteenCharacterWord", "1 (abcdefghijklmno)\n1 (abcdefghijklm)\n",
                 "abcdefghijklm\n"},
        WordCase{"UnclosedWordStopsAtTheLineEnd", "1 (abc\n1 (abc\n1 (abc)\n", "abc\nabc\n"},
        WordCase{"UnclosedWordStopsAtCarriageReturnLineEnd", "1 (abc\r\n1 (abc)\r\n", "abc\n"},
        WordCase{"CarriageReturnLineEndsAreLineEnds", "1 (yes)\r\n1 (no)\r\n1 (yes)", "yes\nno\n"},
        WordCase{"UnclosedWordTakesThirteenCharacters", "1 (abcdefghijklmnopq rest\n",
                 "abcdefghijklm\n"},
        WordCase{"BlankInsideAWordIsKept", "1 (big dog) (big dog)\n", "big dog\n"},
        WordCase{"EmptyWord", "1 () ()\n", "\n"},
        WordCase{"EveryParenStartsAWord", "1 ((ab)\n", "(ab\nab\n"},
        WordCase{"LastLineWithoutLineEnd", "1 (one)\n1 (two)", "one\ntwo\n"},
        WordCase{"ParenInColumn89Counts", "1" + k88 + "(late)\n", "late\n"},
        WordCase{"ParenInColumn90Ignored", "1" + k88 + "x(late)\n", ""},
        WordCase{"LongLineStaysOneLine",
                 "1" + k88 + "xx(a)" + std::string(100, 'y') + "(b)\n1 (c)\n", "c\n"}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tools_test
