// How the compiler numbers word fields by WORD.TXT, and its word-number limit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/compiler/fixtures.h"

namespace tools_test {
namespace {

// One case for the word-field test: WORD.TXT's text, the third field of a source line, and the
// node number LRN.TXT should give that field. In these cases the first counted word gets 19501 and
// each later word one more; blank lines add none, and an unmatched word takes the next number
// after the counted words.
struct WordCase {
  const char* name;
  std::string words;
  std::string field;
  int node;
};

class LorvexWords : public testing::TestWithParam<WordCase> {};

// The console shows a word field before its lookup: 0, as no name equals it.
TEST_P(LorvexWords, CompileToTheExpectedWordNode) {
  // The line creates "ball" and "color" as names 401 and 402; only the third field depends on
  // WORD.TXT.
  LorvexRun run = compile(ary(fixed_names()), src('1', "ball", "color", GetParam().field, "null"),
                          GetParam().words);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, " Lorvex Revision 0\n 401 402 0 1\n");
  // Only LRN.TXT shows the word's number; the console keeps 0 for it.
  EXPECT_EQ(run.lrn, "1 401 402 " + std::to_string(GetParam().node) + " 1\n");
}

// Traced example: "blue red\nred\n" numbers blue 19501, red 19502 and red 19503, so (red) takes
// 19502. With "red\nblue\ngreen", where the final line has no line end, a missing word expects
// 19503, not 19504. In "(a)b)", the word "a)b" at 19501 wins over "a" at 19502.
INSTANTIATE_TEST_SUITE_P(
    Cases, LorvexWords,
    testing::Values(
        WordCase{"ThirdWord", "red\nblue\ngreen\n", "(green)", 19503},
        WordCase{"MissingWordAfterAFinalLineEnd", "red\nblue\ngreen\n", "(pink)", 19504},
        WordCase{"MissingWordWithoutAFinalLineEnd", "red\nblue\ngreen", "(pink)", 19503},
        WordCase{"MissingWordAfterBlankLines", "red\n\n\n", "(pink)", 19502},
        WordCase{"MissingWordInAnEmptyList", "", "(pink)", 19501},
        WordCase{"MissingWordInAListOfBlankLines", "\n\n", "(pink)", 19501},
        WordCase{"FirstOfRepeatedWordsWins", "blue red\nred\n", "(red)", 19502},
        WordCase{"BlankSeparatedWordsCountSeparately", "big dog\nred\n", "(red)", 19503},
        WordCase{"TabsAndCarriageReturnsSeparateWords", "a\tb\r\nred\r\n", "(red)", 19503},
        WordCase{"TwelveCharacterWord", "abcdefghijkl\n", "(abcdefghijkl)", 19501},
        WordCase{"WordWithoutItsCloseInTheField", "abcdefghijklm\n", "(abcdefghijklm", 19502},
        WordCase{"TextAfterTheCloseIsIgnored", "red\n", "(red) x", 19501},
        WordCase{"EarliestMatchingWordWinsOverEarliestClose", "a)b\na\n", "(a)b)", 19501},
        WordCase{"OverlongWordsAreCountedAndMatchNothing", "abcdefghijklmnopqrstuvwxyz\nred\n",
                 "(red)", 19502},
        WordCase{"OverlongWordDoesNotMatchItsStart", "abcdefghijklmnopqrstuvwxyz\n",
                 "(abcdefghijkl)", 19502},
        WordCase{"EmptyWordMatchesNothing", "red\n", "()", 19502}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

// A name equal to the word field's text replaces the 0 on the console, for both the source and
// destination fields. LRN.TXT still holds the word numbers.
TEST(LorvexWords, ConsoleShowsTheNameOfAWordFieldThatEqualsOne) {
  std::map<int, std::string> names = fixed_names();
  // Node 7 is given a name that equals the field text, so the console can show 7 in its place.
  names[7] = "(red)";
  LorvexRun run = compile(ary(names), src('1', "(red)", "color", "(red)", "null"), "blue\nred\n");
  EXPECT_EQ(run.console, " Lorvex Revision 0\n 7 401 7 1\n");
  EXPECT_EQ(run.lrn, "1 19502 401 19502 1\n");
}

// Writes count lines "w1" to "wcount". With 19501 as the first word, w1999 comes to 21499 and
// w2000 to 21500.
std::string numbered_words(int count) {
  std::string words;
  for (int i = 1; i <= count; ++i) words += "w" + std::to_string(i) + "\n";
  return words;
}

struct LimitCase {
  const char* name;
  std::string words;
  std::string line;                  // the first source line; a line of fixed names follows it
  std::string console;               // the first line's console line
  std::string lrn;                   // the first line's LRN.TXT line
  std::string log;                   // the first line's LOG.TXT line
  std::map<int, std::string> added;  // the new names of the first line
  // When true, the run should stop with status 1 after the first line. The console and LOG.TXT
  // should then end with the error text and no line end, and LRN.TXT should keep only the first
  // line.
  bool overflow;
};

class LorvexWordLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(LorvexWordLimit, EndsTheRunOnlyForDestinationsAndOutputsAbove21499) {
  const LimitCase& c = GetParam();
  // The second line has fixed names only, so its output is the same in every case that does not
  // overflow.
  LorvexRun run =
      compile(ary(fixed_names()), c.line + src('1', "null", "always", "null", ""), c.words);
  if (c.overflow) {
    const std::string error = " error word number overflow";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, " Lorvex Revision 0\n" + c.console + error);
    EXPECT_EQ(run.lrn, c.lrn);
    EXPECT_EQ(run.log, c.log + error);
    return;
  }
  // The map's insert keeps existing keys, so these added names only fill new node numbers. The
  // listing then runs up to the highest key, found by rbegin.
  std::map<int, std::string> names = fixed_names();
  names.insert(c.added.begin(), c.added.end());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, " Lorvex Revision 0\n" + c.console + " 1 218 1 400\n");
  EXPECT_EQ(run.lrn, c.lrn + "1 1 218 1 400\n");
  EXPECT_EQ(run.log,
            c.log + " 1 null          1 always        218 null          1               400\n" +
                listing(names, names.rbegin()->first));
}

// With 2000 words, (w2000) comes to 21500. With 1999 words, the missing word (pink) also comes to
// 21500, one above the 21499 that is allowed. The fourth case puts 21500 in the first two fields
// and still expects the run to end normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, LorvexWordLimit,
    testing::Values(
        LimitCase{"DestinationAtTheLimit",
                  numbered_words(2000),
                  src('1', "a", "b", "(w1999)", "null"),
                  " 401 402 0 1\n",
                  "1 401 402 21499 1\n",
                  " 1 a             401 b             402 (w1999)       21499 null          1\n",
                  {{401, "a"}, {402, "b"}},
                  false},
        LimitCase{"DestinationAboveTheLimit",
                  numbered_words(2000),
                  src('1', "a", "b", "(w2000)", "null"),
                  " 401 402 0 1\n",
                  "1 401 402 21500 1\n",
                  " 1 a             401 b             402 (w2000)       21500 null          1\n",
                  {},
                  true},
        LimitCase{"OutputAboveTheLimit",
                  numbered_words(2000),
                  src('1', "a", "b", "c", "(w2000)"),
                  " 401 402 403 0\n",
                  "1 401 402 403 21500\n",
                  " 1 a             401 b             402 c             403 (w2000)       21500\n",
                  {},
                  true},
        LimitCase{"SourceAndRelationAreNotTested",
                  numbered_words(2000),
                  src('1', "(w2000)", "(w2000)", "c", "null"),
                  " 0 0 401 1\n",
                  "1 21500 21500 401 1\n",
                  " 1 (w2000)       21500 (w2000)       21500 c             401 null          1\n",
                  {{401, "c"}},
                  false},
        LimitCase{"MissingWordAboveTheLimit",
                  numbered_words(1999),
                  src('1', "a", "b", "(pink)", "null"),
                  " 401 402 0 1\n",
                  "1 401 402 21500 1\n",
                  " 1 a             401 b             402 (pink)        21500 null          1\n",
                  {},
                  true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tools_test
