// Sound sequences: starting one, learning words into it through exthld, and sndstart,
// sndmatch, sndnext, inphrase, sndseqhld and sndset on learned sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/actions/learning/helpers.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

// set_words numbers the listed words from 19501 in order. The traced extinp=19501 for "a" and the
// links 19508 and 19509 for "h" and "i" show this.
constexpr int32_t kW1 = 19501, kW2 = 19502, kW3 = 19503, kW4 = 19504, kW5 = 19505;

// The search restarts one character past each hit, so overlapping occurrences are counted too.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A sound link from position a to position b carrying word w.
Line link(int32_t a, int32_t b, int32_t w) { return {3, a, 270, b, w}; }

// ---- starting a sequence --------------------------------------------------------------------

TEST(SoundSequenceStart, Node275OpensASequenceWhateverTheSwitchSays) {
  // The sequence switch is 0 on one pass and 1 on the other; node 275 must behave the same either
  // way.
  for (int32_t sequence : {0, 1}) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    StateFixture f;
    State& s = f.s();
    s.sequence = sequence;
    s.sndcnt = 3;
    f.idea(node::kSndnew);
    // Two nodes are taken: 500 is the start position, and 501 is the first word position, joined
    // by a 279 link.
    expect_lines(s, {link(500, 501, 279)});
    EXPECT_EQ(s.sndtail, 501);
    EXPECT_EQ(s.sndseq, 501);
    EXPECT_EQ(s.sndpntr, 501);
    EXPECT_EQ(s.sndcnt, 0);
    EXPECT_EQ(s.goodout, 279);
    EXPECT_EQ(f.trace(), " getanode\n getanode\n");
    // Every run opens another.
    f.idea(node::kSndnew);
    EXPECT_EQ(s.sndseq, 503);
    EXPECT_EQ(s.lineno, 1);
  }
}

// ---- learning words through exthld ----------------------------------------------------------

class SoundLearning : public ::testing::Test {
 protected:
  StateFixture f;
  State& s = f.s();
  void SetUp() override {
    blank_field(s);
    // Nine one-letter words, so successive exthld ideas read a through i.
    put_row(s.vis, 1, "a b c d e f g h i");
    f.set_words({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
  }
};

TEST_F(SoundLearning, EachWordAppendsALinkCarryingIt) {
  s.sequence = 1;
  f.idea(node::kExthld);
  // The start value 10 of sndcnt makes the first word open a sequence, in the same idea.
  EXPECT_EQ(count_of(f.trace(), " getanode\n"), 3u);
  expect_lines(s, {link(500, 501, 279), link(501, 502, kW1)});
  EXPECT_EQ(s.sndcnt, 1);
  EXPECT_EQ(s.sndtail, 502);
  EXPECT_EQ(s.sndseq, 501);
  // Each further word appends one link from the tail to a new node. sndseq stays on 501.
  f.idea(node::kExthld);
  f.idea(node::kExthld);
  expect_lines(
      s, {link(500, 501, 279), link(501, 502, kW1), link(502, 503, kW2), link(503, 504, kW3)});
  EXPECT_EQ(s.sndcnt, 3);
  EXPECT_EQ(s.sndtail, 504);
  EXPECT_EQ(s.sndseq, 501);
}

TEST_F(SoundLearning, TheNinthWordOpensTheNextSequence) {
  s.sequence = 1;
  for (int i = 0; i < 8; ++i) f.idea(node::kExthld);
  EXPECT_EQ(s.sndcnt, 8);
  EXPECT_EQ(s.lineno, 8);
  // trace() hands back and empties the buffer, as the CRACTL test shows, so only the ninth idea's
  // trace is counted next.
  f.trace();
  f.idea(node::kExthld);  // word i: a new start link, then the word as its first link
  EXPECT_EQ(count_of(f.trace(), " getanode\n"), 3u);
  EXPECT_EQ(s.sndcnt, 1);
  // The new start link is 510 to 511, and word i (19509) goes on 511 to 512. sndcnt restarts at 1.
  EXPECT_EQ(s.sndseq, 511);
  EXPECT_EQ(s.sndtail, 512);
  EXPECT_TRUE(same(s.line(8), link(508, 509, 19508)));
  EXPECT_TRUE(same(s.line(9), link(510, 511, 279)));
  EXPECT_TRUE(same(s.line(10), link(511, 512, 19509)));
  EXPECT_EQ(s.lineno, 10);
}

TEST_F(SoundLearning, TheEndOfTheLineIsLearnedAsAWordToo) {
  s.sequence = 1;
  put_row(s.vis, 1, "a");
  f.idea(node::kExthld);
  // With only "a" on the row, the second read hits the end of the line.
  f.idea(node::kExthld);  // READEND: extinp 278
  EXPECT_EQ(s.extinp, 278);
  expect_lines(s, {link(500, 501, 279), link(501, 502, kW1), link(502, 503, 278)});
}

TEST_F(SoundLearning, WithTheSwitchOffOnlyTheFirstStartLinkIsWritten) {
  s.sequence = 0;
  // Only the opening forced by the start value of sndcnt writes a line; no word link follows, and
  // sndcnt is reset to 0.
  for (int i = 0; i < 12; ++i) f.idea(node::kExthld);
  expect_lines(s, {link(500, 501, 279)});
  EXPECT_EQ(s.sndcnt, 0);
  EXPECT_EQ(s.sndtail, 501);
}

TEST(SoundLearningTrace, FullOutputTracesTheWordLearnedWhateverTheSwitchSays) {
  for (int32_t sequence : {0, 1}) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    StateFixture g;
    State& t = g.s();
    blank_field(t);
    put_row(t.vis, 1, "a b");
    g.set_words({"a", "b"});
    t.sequence = sequence;
    t.fullout = 1;
    g.idea(node::kExthld);
    // The sndlearn trace depends on fullout alone, not on whether the word is stored.
    EXPECT_EQ(count_of(g.trace(), " # sndlearn extinp=19501\n"), 1u);
    t.fullout = 0;
    g.idea(node::kExthld);
    EXPECT_EQ(count_of(g.trace(), "sndlearn"), 0u);
  }
}

// ---- sndstart, sndmatch ---------------------------------------------------------------------

// Three learned sequences: the cat sat / the dog / a.
const std::vector<Line> kThree = {
    link(500, 501, 279), link(501, 502, kW1),   link(502, 503, kW2), link(503, 504, kW3),
    link(510, 511, 279), link(511, 512, kW1),   link(512, 513, kW4), link(520, 521, 279),
    link(521, 522, kW5), {1, 530, 531, 532, 0},
};

TEST(SndStart, MarksEveryFirstPositionAndStartsANewPhrase) {
  StateFixture f;
  State& s = f.s();
  std::vector<Line> lines = kThree;
  // These carry rel 270 but are type 1 and type 2, so sndstart must ignore them.
  lines.push_back({1, 540, 270, 541, 279});  // only sound lines count
  lines.push_back({2, 540, 218, 542, 279});
  f.set_lines(lines);
  s.max = 20000;
  s.sndmark.set(503, 1);
  s.sndmark.set(20000, 2);
  s.sndmark.set(20001, 1);  // above max: left alone
  s.pdst = 777;
  s.phraselen = 4;
  f.idea(node::kSndstart);
  // sndstart marks the destination of each start link: 501, 511 and 521. It clears the other marks
  // up to max, moves pdst into sndpntr, and zeroes phraselen.
  EXPECT_EQ(f.trace(), "sndstart max 20000\nsndstart pdst 777\n sndstart phraselen=0\n");
  for (int32_t n = 0; n <= 20001; ++n) {
    const int32_t want = (n == 501 || n == 511 || n == 521 || n == 20001) ? 1 : 0;
    ASSERT_EQ(s.sndmark.get(n), want) << "node " << n;
  }
  EXPECT_EQ(s.sndpntr, 777);
  EXPECT_EQ(s.phraselen, 0);
}

TEST(SndMatch, KeepsAndAdvancesTheCandidatesThatCarryTheHeardWord) {
  StateFixture f;
  State& s = f.s();
  f.set_lines(kThree);
  f.idea(node::kSndstart);
  s.statflg = 42;

  // 501 and 511 carry kW1 and move on to 502 and 512. 521 carries kW5 and loses its mark.
  s.hold = kW1;  // the: the first two sequences go on, the third drops out
  f.idea(node::kSndmatch);
  EXPECT_EQ(s.statflg, node::kMatched);
  EXPECT_EQ(s.sndpntr, 512);  // the successor on the highest line
  for (int32_t n : {502, 512}) EXPECT_EQ(s.sndmark.get(n), 1) << n;
  for (int32_t n : {501, 511, 521, 503, 513, 522}) EXPECT_EQ(s.sndmark.get(n), 0) << n;

  s.statflg = 42;
  // Only 512 carries kW4. 502 carries kW2 and is dropped.
  s.hold = kW4;  // dog
  f.idea(node::kSndmatch);
  EXPECT_EQ(s.statflg, node::kMatched);
  EXPECT_EQ(s.sndpntr, 513);
  EXPECT_EQ(s.sndmark.get(513), 1);
  EXPECT_EQ(s.sndmark.get(502), 0);
  EXPECT_EQ(s.sndmark.get(503), 0);

  // No candidate carries the word: status and pointer stay; a candidate at the end of its
  // sequence keeps its mark.
  s.statflg = 42;
  s.hold = kW3;
  f.idea(node::kSndmatch);
  EXPECT_EQ(s.statflg, 42);
  EXPECT_EQ(s.sndpntr, 513);
  EXPECT_EQ(s.sndmark.get(513), 1);
  EXPECT_TRUE(f.next_ideas().empty());
}

TEST(SndMatch, DropsEveryVisitedCandidateWhenNothingMatches) {
  StateFixture f;
  State& s = f.s();
  f.set_lines(kThree);
  f.idea(node::kSndstart);
  s.statflg = 42;
  s.sndpntr = 600;
  // The candidates 501, 511 and 521 carry kW1, kW1 and kW5, so none matches kW2.
  s.hold = kW2;
  f.idea(node::kSndmatch);
  EXPECT_EQ(s.statflg, 42);
  EXPECT_EQ(s.sndpntr, 600);
  for (int32_t n = 0; n <= s.max; ++n) ASSERT_EQ(s.sndmark.get(n), 0) << n;
}

TEST(SndMatch, AnAdvancedPositionIsNotACandidateAgainInTheSamePass) {
  StateFixture f;
  State& s = f.s();
  // Both links carry kW1. Advancing 501 to 502 must not advance 502 again to 503 in the same pass.
  f.set_lines({link(501, 502, kW1), link(502, 503, kW1)});
  s.hold = 501;
  f.idea(node::kSndset);  // sndset: the pointer on 501, marked
  s.hold = kW1;
  f.idea(node::kSndmatch);
  EXPECT_EQ(s.sndpntr, 502);
  EXPECT_EQ(s.sndmark.get(502), 1);
  EXPECT_EQ(s.sndmark.get(503), 0);
}

TEST(SndMatch, NodesAboveMaxKeepTheirMarks) {
  StateFixture f;
  State& s = f.s();
  f.set_lines({link(501, 502, kW1)});
  s.max = 501;  // 502 lies above it
  s.sndmark.set(501, 1);
  s.hold = kW1;
  f.idea(node::kSndmatch);
  // An advance to a node above max marks it 2 instead of 1.
  EXPECT_EQ(s.sndmark.get(502), 2);
  EXPECT_EQ(s.sndpntr, 502);
  f.idea(node::kSndstart);  // sndstart does not clear it either
  EXPECT_EQ(s.sndmark.get(502), 2);
}

// ---- sndnext --------------------------------------------------------------------------------

class SndNext : public ::testing::Test {
 protected:
  StateFixture f;
  State& s = f.s();
  void SetUp() override {
    f.set_lines({link(500, 501, 279), link(501, 502, kW1), link(502, 503, kW2)});
    // 501 is the most recently used position; 502 and 503 are older.
    s.lastuse.set(501, 40);
    s.lastuse.set(502, 30);
    s.lastuse.set(503, 20);
    s.cyccnt = 90;
    s.hold = 501;
    f.idea(node::kSndset);
  }
};

TEST_F(SndNext, WalksTheSequenceAWordAtATimeAndReportsItsEnd) {
  f.idea(node::kSndnext);
  // "j 1" names the line of the link followed. 501's lastuse of 40 beats the starting max1 of
  // -12000.
  EXPECT_EQ(f.trace(), " j 1 if n5 501 lastuse[n5] 40 max1 -12000\n sndnext statflg 204\n");
  EXPECT_EQ(s.sndpntr, 502);
  EXPECT_EQ(s.nxthold, kW1);
  EXPECT_EQ(s.extinp, kW1);
  EXPECT_EQ(s.statflg, node::kFound);
  EXPECT_EQ(s.sndmark.get(501), 0);
  EXPECT_EQ(s.sndmark.get(502), 1);
  // The new position's use count rises to 2, and its lastuse takes cyccnt 90.
  EXPECT_EQ(s.usecnt.get(502), 2);
  EXPECT_EQ(s.lastuse.get(502), 90);
  EXPECT_TRUE(f.next_ideas().empty());

  s.cyccnt = 91;
  f.idea(node::kSndnext);
  EXPECT_EQ(f.trace(), " j 2 if n5 502 lastuse[n5] 90 max1 -12000\n sndnext statflg 204\n");
  EXPECT_EQ(s.sndpntr, 503);
  EXPECT_EQ(s.nxthold, kW2);
  EXPECT_EQ(s.lastuse.get(503), 91);

  // The last position has no link: 205 held and left in statflg, the pointer stays.
  f.idea(node::kSndnext);
  EXPECT_EQ(f.trace(), " sndnext statflg 205\n");
  EXPECT_EQ(s.nxthold, node::kNotFound);
  EXPECT_EQ(s.statflg, node::kNotFound);
  EXPECT_EQ(s.sndpntr, 503);
  EXPECT_EQ(s.usecnt.get(503), 2);
}

TEST_F(SndNext, AWordEqualToTheLastInputAddsIdea269ButReportsAdvanced) {
  s.extinp = kW1;
  f.idea(node::kSndnext);
  // The word equals the previous extinp, so idea 269 (kMatched) is queued, while statflg still
  // reports kFound.
  EXPECT_EQ(f.next_ideas(), std::vector<int32_t>{node::kMatched});
  EXPECT_EQ(s.statflg, node::kFound);
  EXPECT_EQ(s.extinp, kW1);
}

TEST_F(SndNext, AnUnmarkedPointerDoesNotAdvance) {
  s.sndmark.set(501, 0);
  s.nxthold = 7;
  f.idea(node::kSndnext);
  EXPECT_EQ(s.sndpntr, 501);
  EXPECT_EQ(s.nxthold, node::kNotFound);
  EXPECT_EQ(s.statflg, node::kNotFound);
  EXPECT_EQ(f.trace(), " sndnext statflg 205\n");
}

TEST_F(SndNext, APositionNeverUsedSinceStartUpDoesNotAdvance) {
  // Only a lastuse strictly above max1 qualifies a position.
  s.lastuse.set(501, -12000);  // not above the starting max1 of -12000
  f.idea(node::kSndnext);
  EXPECT_EQ(s.sndpntr, 501);
  EXPECT_EQ(s.statflg, node::kNotFound);
}

TEST_F(SndNext, MovesOnWithinOnePassOnlyToAMarkedPositionUsedMoreRecently) {
  struct Case {
    int32_t lastuse_502;
    int32_t sndpntr, nxthold;
    const char* trace;
  };
  // With 502 at 50, above 40, the walk moves on from 502 to 503 in the same pass. With 502 at 40,
  // the tie stops it at 502.
  const Case cases[] = {
      {50, 503, kW2,
       " j 1 if n5 501 lastuse[n5] 40 max1 -12000\n j 2 if n5 502 lastuse[n5] 50 max1 40\n"
       " sndnext statflg 204\n"},
      {40, 502, kW1, " j 1 if n5 501 lastuse[n5] 40 max1 -12000\n sndnext statflg 204\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lastuse of 502: " + std::to_string(c.lastuse_502));
    StateFixture g;
    State& t = g.s();
    g.set_lines({link(500, 501, 279), link(501, 502, kW1), link(502, 503, kW2)});
    t.lastuse.set(501, 40);
    t.lastuse.set(502, c.lastuse_502);
    t.sndmark.set(502, 1);
    t.hold = 501;
    g.idea(node::kSndset);
    g.idea(node::kSndnext);
    EXPECT_EQ(g.trace(), c.trace);
    EXPECT_EQ(t.sndpntr, c.sndpntr);
    EXPECT_EQ(t.nxthold, c.nxthold);
    EXPECT_EQ(t.sndmark.get(c.sndpntr), 1);
    EXPECT_EQ(t.sndmark.get(501), 0);
  }
}

TEST(SndNextEmpty, WithoutLinesNothingIsHeld) {
  StateFixture f;
  State& s = f.s();
  s.nxthold = 7;
  f.idea(node::kSndnext);
  // With no lines at all, nxthold keeps 7. With lines but no move, it becomes kNotFound, as the
  // unmarked-pointer test shows.
  EXPECT_EQ(s.nxthold, 7);
  EXPECT_EQ(s.statflg, node::kNotFound);
  EXPECT_EQ(f.trace(), " sndnext statflg 205\n");
}

// ---- inphrase, sndseqhld, sndset ------------------------------------------------------------

TEST(Inphrase, ComparesTheHeldNodeWithTheEarlierWordsOfThePhrase) {
  struct Case {
    int32_t phraselen, hold;
    bool found;
  };
  // Words 1 through phraselen-1 are compared, and word 1 is always compared. So phraselen 25
  // reaches word 24 but not word 25.
  const Case cases[] = {
      {0, kW1, true},  {0, kW2, false},  // with 0 or 1 word 1 only
      {1, kW1, true},  {1, kW2, false},
      {3, kW2, true},  {3, kW3, false},  // the latest word is not compared
      {25, kW4, true}, {25, kW5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("phraselen " + std::to_string(c.phraselen) + " hold " + std::to_string(c.hold));
    StateFixture f;
    State& s = f.s();
    s.phrase[1] = kW1, s.phrase[2] = kW2, s.phrase[3] = kW3;
    s.phrase[24] = kW4, s.phrase[25] = kW5;
    s.phraselen = c.phraselen;
    s.hold = c.hold;
    s.statflg = 42;
    f.idea(node::kInphrase);
    // A hit sets statflg to 269 and queues idea 269; a miss sets 205 and queues nothing.
    EXPECT_EQ(s.statflg, c.found ? 269 : 205);
    EXPECT_EQ(f.next_ideas(), c.found ? std::vector<int32_t>{269} : std::vector<int32_t>{});
  }
}

TEST(SndSeqHld, HoldsTheFirstPositionOfTheNewestSequence) {
  StateFixture f;
  State& s = f.s();
  f.idea(node::kSndnew);
  f.idea(node::kSndnew);
  // After two openings sndseq is 503, the first position of the second sequence, and sndseqhld
  // copies it into nxthold.
  f.idea(node::kSndseqhld);
  EXPECT_EQ(s.nxthold, 503);
}

TEST(SndSet, PutsThePointerOnTheHeldNodeAndMarksIt) {
  StateFixture f;
  State& s = f.s();
  s.hold = 777;
  f.idea(node::kSndset);
  EXPECT_EQ(s.sndpntr, 777);
  EXPECT_EQ(s.sndmark.get(777), 1);
  EXPECT_EQ(f.trace(), "");
}

TEST(SndSet, ACharacterNodeOutsideTheTableMarksNothing) {
  StateFixture f;
  State& s = f.s();
  f.set_lines({link(500, 501, 279)});
  // These holds lie below 0 or at and above kNodeCount. sndpntr still takes each value, but no
  // node in the table gets a mark.
  for (int32_t hold : {-23, -128, 28000, 2147483647}) {
    SCOPED_TRACE(hold);
    s.hold = hold;
    f.idea(node::kSndset);
    EXPECT_EQ(s.sndpntr, hold);
    for (int32_t n = 0; n < tarnix::kNodeCount; ++n) ASSERT_EQ(s.sndmark.get(n), 0) << n;
    f.idea(node::kSndnext);  // nothing to follow from there
    EXPECT_EQ(s.statflg, node::kNotFound);
    EXPECT_EQ(s.sndpntr, hold);
  }
}

}  // namespace
}  // namespace engine_test
