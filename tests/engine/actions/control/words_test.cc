// Word input (node 237, exthld): the scan of visual row 1 from wordpos, the look-up in
// WORD.TXT with its two passes and its count of read attempts, the phrase, and the recall of
// the phrase while the visual interrupt switch is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using namespace std::string_literals;

constexpr int32_t kExthld = 237;
constexpr int32_t kLineEnd = 278;

// One engine state whose visual row 1 holds the line to read. The sound sequence that the
// first exthld of a run would open (sndcnt starts above 7) belongs to the sound actions; it
// is kept shut here so that the trace holds the word scan alone.
class WordScan : public StateFixture {
 public:
  WordScan() { s().sndcnt = 0; }

  // Visual row 1 = `text` from column 1, blanks up to column 40. Columns 41 and up, and the
  // work line beyond position 40, hold letters that the scan must never see.
  void row(const std::string& text) {
    auto& r = s().vis[1];
    for (size_t c = 1; c < r.size(); ++c) r[c] = c <= 40 ? ' ' : 'Z';
    for (size_t i = 0; i < text.size() && i < 40; ++i) r[i + 1] = text[i];
    for (size_t p = 41; p < s().line_.size(); ++p) s().line_[p] = 'Z';
  }
  // WORD.TXT with exactly this text.
  void word_file(const std::string& text) {
    tarnix::TextIn in;
    in.open_text(text);
    s().words.load(in);
  }
  // One exthld; returns its trace.
  std::string read() {
    idea(kExthld);
    return trace();
  }
};

TEST(WordInput, WalksAlongTheLineOneWordPerRunThenEndsItWithLevelRises) {
  WordScan f;
  f.set_words({"dog", "cat", "sat"});
  f.row("cat sat");
  f.s().pl = 8;

  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n"
            " word 0 1 c\n word 1 2 a\n word 2 3 t\n space plus1\n"
            " exthld len1=3\n learn exthld new word=19502\n exit1\n");
  EXPECT_EQ(f.s().wordpos, 4);
  EXPECT_EQ(f.s().nxthold, 19502);
  EXPECT_EQ(f.s().extinp, 19502);
  EXPECT_EQ(f.s().word, 19502);
  EXPECT_EQ(f.s().readend, 0);

  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n space1\n"
            " word 0 5 s\n word 1 6 a\n word 2 7 t\n space plus1\n"
            " exthld len1=3\n learn exthld new word=19503\n exit1\n");
  EXPECT_EQ(f.s().wordpos, 8);
  EXPECT_EQ(f.s().nxthold, 19503);

  // The end of the line: the blank after the last word is followed by a blank.
  const std::string end = " exthld visintren=0 \n space1\n space plus1\n READEND\n exit1\n";
  EXPECT_EQ(f.read(), end);
  EXPECT_EQ(f.s().nxthold, kLineEnd);
  EXPECT_EQ(f.s().extinp, kLineEnd);
  EXPECT_EQ(f.s().word, 19503);  // the end of the line is no word
  EXPECT_EQ(f.s().wordpos, 8);
  EXPECT_EQ(f.s().readend, 1);
  EXPECT_EQ(f.s().pl, 8);
  // Every further run finds the end again, and each raises the level.
  EXPECT_EQ(f.read(), end);
  EXPECT_EQ(f.s().pl, 9);
  EXPECT_EQ(f.read(), end);
  EXPECT_EQ(f.s().pl, 10);
  EXPECT_EQ(f.s().wordpos, 8);

  // Only the two words went into the phrase.
  EXPECT_EQ(f.s().phraselen, 2);
  EXPECT_EQ(f.s().phrase[1], 19502);
  EXPECT_EQ(f.s().phrase[2], 19503);
  EXPECT_EQ(f.s().phrase[3], 0);
  EXPECT_TRUE(f.next_ideas().empty());
}

TEST(WordInput, AWordBetweenTwoLineEndsStartsTheLevelCountAgain) {
  WordScan f;
  f.set_words({"cat"});
  f.row("");
  f.s().pl = 8;
  f.read();  // end, the first in a row
  EXPECT_EQ(f.s().pl, 8);
  f.row("cat");
  f.s().wordpos = 0;
  f.read();  // a word clears readend
  EXPECT_EQ(f.s().readend, 0);
  f.row("");
  f.s().wordpos = 0;
  f.read();  // an end again: the first after a word
  EXPECT_EQ(f.s().pl, 8);
  f.read();
  EXPECT_EQ(f.s().pl, 9);
}

// The end test at position 0 does not look at the character there (it is the first
// character of the last line read into the work line), but the trace of a blank there does.
TEST(WordInput, PositionZeroEndsALineThatStartsWithABlankWhateverItHolds) {
  struct Case {
    char at0;
    std::string row;
    std::string trace;
    int32_t nxthold;
  };
  const std::vector<Case> cases = {
      {'Q', " cat", " exthld visintren=0 \n space plus1\n READEND\n exit1\n", kLineEnd},
      {' ', " cat", " exthld visintren=0 \n space1\n space plus1\n READEND\n exit1\n", kLineEnd},
      {'\0', "", " exthld visintren=0 \n space plus1\n READEND\n exit1\n", kLineEnd},
      // A blank at position 0 before a word is traced and read past.
      {' ', "cat",
       " exthld visintren=0 \n space1\n word 0 1 c\n word 1 2 a\n word 2 3 t\n space plus1\n"
       " exthld len1=3\n learn exthld new word=19501\n exit1\n",
       19501},
  };
  for (const Case& c : cases) {
    WordScan f;
    f.set_words({"cat"});
    f.row(c.row);
    f.s().line_[0] = c.at0;
    EXPECT_EQ(f.read(), c.trace) << "row \"" << c.row << "\", position 0 = " << int(c.at0);
    EXPECT_EQ(f.s().nxthold, c.nxthold);
  }
}

TEST(WordInput, TwoBlanksInsideALineEndItThere) {
  WordScan f;
  f.set_words({"cat", "sat"});
  f.row("cat  sat");
  f.read();
  EXPECT_EQ(f.read(), " exthld visintren=0 \n space1\n space plus1\n READEND\n exit1\n");
  EXPECT_EQ(f.s().wordpos, 4);
}

TEST(WordInput, EachRunReadsVisualRowOneAfresh) {
  WordScan f;
  f.set_words({"cat", "sat", "dog"});
  f.row("cat sat");
  f.read();
  f.row("cat dog");  // print or readpl1 may change the row between two runs
  f.read();
  EXPECT_EQ(f.s().nxthold, 19503);
}

// Pass 1 looks the word up as it stands; pass 2 lowers a capital first letter A to Z and
// looks again. A word found in neither pass is unknown and takes the number after the last
// read attempt of pass 2.
TEST(WordInput, OnlyACapitalFirstLetterIsLoweredForTheSecondPass) {
  struct Case {
    std::string typed;
    std::vector<std::string> list;
    std::string pass2;  // the two pass-2 trace lines, "" when pass 1 finds the word
    bool found;
    int32_t node;
  };
  const std::vector<Case> cases = {
      {"cat", {"cat"}, "", true, 19501},
      {"Cat", {"cat"}, " word pass2 0 4 C\n word pass2a 3 4 c\n", true, 19501},
      {"Cat", {"Cat", "cat"}, "", true, 19501},  // as typed comes first
      {"Zoo", {"dog", "zoo"}, " word pass2 0 4 Z\n word pass2a 3 4 z\n", true, 19502},
      {"Avo", {"avo"}, " word pass2 0 4 A\n word pass2a 3 4 a\n", true, 19501},
      {"CAT", {"cat"}, " word pass2 0 4 C\n word pass2a 3 4 c\n", false, 19502},
      {"cAt", {"cat"}, " word pass2 0 4 c\n word pass2a 3 4 c\n", false, 19502},
      {"@at", {"`at"}, " word pass2 0 4 @\n word pass2a 3 4 @\n", false, 19502},
      {"[at", {"{at"}, " word pass2 0 4 [\n word pass2a 3 4 [\n", false, 19502},
      {"1at", {"cat"}, " word pass2 0 4 1\n word pass2a 3 4 1\n", false, 19502},
      {"\xC3"
       "at",
       {"\xE3"
        "at"},
       " word pass2 0 4 \xC3\n word pass2a 3 4 \xC3\n",
       false,
       19502},
  };
  for (const Case& c : cases) {
    WordScan f;
    f.set_words(c.list);
    f.row(c.typed);
    const std::string expected = " exthld visintren=0 \n word 0 1 " + c.typed.substr(0, 1) +
                                 "\n word 1 2 " + c.typed.substr(1, 1) + "\n word 2 3 " +
                                 c.typed.substr(2, 1) + "\n space plus1\n" + c.pass2 +
                                 (c.found ? " exthld len1=3\n" : "") +
                                 " learn exthld new word=" + std::to_string(c.node) + "\n exit1\n";
    EXPECT_EQ(f.read(), expected) << c.typed;
    EXPECT_EQ(f.s().nxthold, c.node) << c.typed;
    EXPECT_EQ(f.s().phrase[1], c.node) << c.typed;
  }
}

// Every read attempt counts, the one that meets the end of the file included: an unknown
// word's number depends on how WORD.TXT ends.
TEST(WordInput, AnUnknownWordIsNumberedByTheReadAttemptsOfTheSecondPass) {
  struct Case {
    const char* name;
    std::string file;
    int32_t unknown;
    int32_t known;  // the node of "b", 0 when the list lacks it
  };
  const std::vector<Case> cases = {
      {"three lines, each ended", "a\nb\nc\n", 19504, 19502},
      {"no line end after the last word", "a\nb\nc", 19503, 19502},
      {"blank lines at the end", "a\nb\nc\n\n\n", 19504, 19502},
      {"blanks after the last word", "a\nb\nc   ", 19504, 19502},
      {"several words on one line", "a b c\n", 19504, 19502},
      {"CR LF line ends", "a\r\nb\r\nc\r\n", 19504, 19502},
      // The unknown word then shares the last word's node.
      {"one word without a line end", "b", 19501, 19501},
      {"empty", "", 19501, 0},
      {"only a line end", "\n", 19501, 0},
  };
  for (const Case& c : cases) {
    WordScan f;
    f.word_file(c.file);
    f.row("xyz b");
    f.read();
    EXPECT_EQ(f.s().nxthold, c.unknown) << c.name;
    if (c.known != 0) {
      f.read();
      EXPECT_EQ(f.s().nxthold, c.known) << c.name;
    }
  }
}

TEST(WordInput, AWordListedTwiceIsTheFirstOfThem) {
  WordScan f;
  f.set_words({"a", "cat", "cat"});
  f.row("cat");
  f.read();
  EXPECT_EQ(f.s().nxthold, 19502);
}

TEST(WordInput, AllUnknownWordsShareOneNode) {
  WordScan f;
  f.set_words({"a", "b"});
  f.row("xyz Qrs b");
  f.read();
  EXPECT_EQ(f.s().nxthold, 19503);
  f.read();
  EXPECT_EQ(f.s().nxthold, 19503);
  f.read();
  EXPECT_EQ(f.s().nxthold, 19502);
}

TEST(WordInput, AnyByteButABlankIsALetterAZeroByteToo) {
  WordScan f;
  f.set_words({"ab"});
  f.row(std::string("a\0b ab", 6));
  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n word 0 1 a\n word 1 2 \0\n word 2 3 b\n"
            " space plus1\n word pass2 0 4 a\n word pass2a 3 4 a\n"
            " learn exthld new word=19502\n exit1\n"s);
  EXPECT_EQ(f.s().wordpos, 4);
  f.read();
  EXPECT_EQ(f.s().nxthold, 19501);
}

// Settled: the scan reads at most the 40 columns of the row; positions 41 and beyond read as
// blanks, whatever the work line holds there.
TEST(WordInput, AWordRunningToColumnFortyEndsThereAndTheLineEndsAfterIt) {
  WordScan f;
  const std::string forty(40, 'q');
  f.set_words({forty});
  f.row(forty);
  const std::string t = f.read();
  EXPECT_NE(t.find(" word 39 40 q\n space plus1\n exthld len1=40\n"), std::string::npos) << t;
  EXPECT_EQ(f.s().nxthold, 19501);
  EXPECT_EQ(f.s().wordpos, 41);
  EXPECT_EQ(f.read(), " exthld visintren=0 \n space1\n space plus1\n READEND\n exit1\n");
  EXPECT_EQ(f.s().wordpos, 41);
}

TEST(WordInput, ALetterInColumnFortyIsAWordOfItsOwn) {
  WordScan f;
  f.set_words({"k"});
  std::string r(39, ' ');
  f.row(r + "k");
  f.s().wordpos = 39;
  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n space1\n word 0 40 k\n space plus1\n exthld len1=1\n"
            " learn exthld new word=19501\n exit1\n");
  EXPECT_EQ(f.s().wordpos, 41);
}

// Settled: the letter buffer keeps its contents between runs. When the scan starts on the
// last letter of a word, it completes a word of no letters; pass 2 then shows (and may
// lower) the first letter that an earlier word left.
TEST(WordInput, AWordOfNoLettersShowsTheFirstLetterAnEarlierWordLeft) {
  WordScan f;
  f.set_words({"Cab", "x"});
  f.row("Cab");
  f.read();  // pass 1 finds Cab: the buffer keeps its capital C
  EXPECT_EQ(f.s().nxthold, 19501);
  f.s().wordpos = 3;  // on the b
  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n space plus1\n word pass2 0 4 C\n word pass2a 0 4 c\n"
            " learn exthld new word=19503\n exit1\n");
  EXPECT_EQ(f.s().nxthold, 19503);  // no word has no letters
  EXPECT_EQ(f.s().wordpos, 4);
  f.s().wordpos = 3;
  EXPECT_EQ(f.read(),
            " exthld visintren=0 \n space plus1\n word pass2 0 4 c\n word pass2a 0 4 c\n"
            " learn exthld new word=19503\n exit1\n");
}

TEST(WordInput, ThePhraseKeepsTwentyFiveWordsAndTheLatestOverwritesTheLast) {
  WordScan f;
  f.set_words({"a", "b", "c"});
  f.row("a b c");
  f.s().phraselen = 23;
  f.read();
  EXPECT_EQ(f.s().phraselen, 24);
  EXPECT_EQ(f.s().phrase[24], 19501);
  f.read();
  EXPECT_EQ(f.s().phraselen, 25);
  EXPECT_EQ(f.s().phrase[25], 19502);
  f.read();  // the 26th word of the phrase
  EXPECT_EQ(f.s().phraselen, 25);
  EXPECT_EQ(f.s().phrase[25], 19503);
  EXPECT_EQ(f.s().phrase[24], 19501);
}

// With visintren = 1 the node recalls the phrase word after phraselen and reads nothing.
TEST(WordInput, RecallReplaysThePhraseAndRepeatsItsLastPosition) {
  WordScan f;
  f.set_words({"a"});
  f.row("a");
  for (int i = 1; i <= 25; ++i) f.s().phrase[i] = 19600 + i;
  f.s().visintren = 1;
  f.s().phraselen = 0;
  EXPECT_EQ(f.read(), " exthld visintren=1 \n recall exthld phraselen 1 phrase[phraselen] 19601\n");
  EXPECT_EQ(f.s().nxthold, 19601);
  EXPECT_EQ(f.s().extinp, 19601);
  EXPECT_EQ(f.s().word, 19601);
  EXPECT_EQ(f.s().wordpos, 0);  // nothing was read
  f.read();
  EXPECT_EQ(f.s().nxthold, 19602);
  f.s().phraselen = 24;
  EXPECT_EQ(f.read(),
            " exthld visintren=1 \n recall exthld phraselen 25 phrase[phraselen] 19625\n");
  // Settled: beyond the phrase the recall stays on position 25.
  EXPECT_EQ(f.read(),
            " exthld visintren=1 \n recall exthld phraselen 25 phrase[phraselen] 19625\n");
  EXPECT_EQ(f.s().phraselen, 25);
  EXPECT_EQ(f.s().nxthold, 19625);
  EXPECT_EQ(f.s().readend, 0);
}

TEST(WordInput, RecallAfterReadingContinuesAfterTheLastWordRead) {
  WordScan f;
  f.set_words({"a", "b"});
  f.row("a b");
  f.read();
  f.read();
  f.idea(node::kVisintron);
  f.s().phrase[3] = 19777;
  f.trace();
  EXPECT_EQ(f.read(), " exthld visintren=1 \n recall exthld phraselen 3 phrase[phraselen] 19777\n");
  f.idea(node::kVisintroff);  // visintroff: reading goes on where it stopped
  f.read();
  EXPECT_EQ(f.s().nxthold, kLineEnd);
}

}  // namespace
}  // namespace engine_test
