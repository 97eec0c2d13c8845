// Lines in words with placeholders: names resolved with the run's engram, and one node bound
// to a placeholder across every line of a case.
#include <gtest/gtest.h>

#include "tools/test/line_patterns.h"

namespace engram_test {
namespace {

using engram_model::LinkLine;
using engram_model::RunFolder;

// sky = word 1, blue = word 2, red = word 3; color and owns named nodes; 600.. learned.
RunFolder folder() {
  RunFolder f;
  f.words = {"sky", "blue", "red"};
  f.names = {{408, "color          "}, {409, "owns           "}, {1, "null           "}};
  f.memlrn = 600;
  return f;
}

constexpr int32_t kSky = tarnix::kWordBase + 1, kBlue = kSky + 1, kRed = kSky + 2;

std::vector<LinePattern> parsed(const std::vector<std::string>& texts) {
  std::vector<LinePattern> out;
  for (const std::string& t : texts) {
    LinePattern p;
    std::string error;
    EXPECT_TRUE(parse_pattern(folder(), t, p, error)) << t << ": " << error;
    out.push_back(p);
  }
  return out;
}

MatchResult match(const std::vector<std::string>& present, const std::vector<std::string>& absent,
                  const std::vector<LinkLine>& lines) {
  static std::vector<LinePattern> keep_p, keep_a;
  keep_p = parsed(present);
  keep_a = parsed(absent);
  std::vector<PatternSet> p, a;
  for (const auto& x : keep_p) p.push_back({&x, &lines});
  for (const auto& x : keep_a) a.push_back({&x, &lines});
  return match_all(p, a);
}

// The sky owns two things: 601 is red, 602 is blue. The first line found for (sky) owns ?x
// binds 601, which is not blue: the search must try 602.
const std::vector<LinkLine> kLines = {{1, kSky, 409, 601, 1},
                                      {1, kSky, 409, 602, 1},
                                      {1, 601, 408, kRed, 1},
                                      {1, 602, 408, kBlue, 1}};

TEST(Patterns, APlaceholderIsTheSameNodeInEveryLine) {
  EXPECT_TRUE(match({"(sky) owns ?x", "?x color (blue)"}, {}, kLines).ok);
  EXPECT_TRUE(match({"(sky) owns ?x", "?x color (red)"}, {}, kLines).ok);
  const MatchResult r = match({"(sky) owns ?x", "?x color (blue)", "?x color (red)"}, {}, kLines);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failed_present, 2u);
  EXPECT_EQ(r.absent_hit, -1);
}

TEST(Patterns, AnAbsentLineKeepsTheBoundNode) {
  // ?x is 602 (blue); 602 is not red, so "?x color (red)" is absent for that binding.
  EXPECT_TRUE(match({"?x color (blue)"}, {"?x color (red)"}, kLines).ok);
  const MatchResult r = match({"?x color (blue)"}, {"?x color ?c", "(sky) owns 602"}, kLines);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.absent_hit, 0);
  EXPECT_EQ(r.absent_line, 3u);
}

TEST(Patterns, TypeDigitOutputAndLearnedNames) {
  EXPECT_TRUE(match({"1 (sky) owns l601 null"}, {}, kLines).ok);
  EXPECT_FALSE(match({"3 (sky) owns ?x"}, {}, kLines).ok);
  EXPECT_FALSE(match({"(sky) owns ?x (blue)"}, {}, kLines).ok);
}

TEST(Patterns, NamesTheEngramLacksAreRefused) {
  LinePattern p;
  std::string error;
  EXPECT_FALSE(parse_pattern(folder(), "(moon) color (blue)", p, error));
  EXPECT_NE(error.find("no word (moon)"), std::string::npos) << error;
  EXPECT_FALSE(parse_pattern(folder(), "sky colour blue", p, error));
  EXPECT_NE(error.find("no node named sky"), std::string::npos) << error;
  EXPECT_FALSE(parse_pattern(folder(), "(sky) color", p, error));
  EXPECT_NE(error.find("is not a line"), std::string::npos) << error;
  // A built-in action by its engine name, without LOG.TXT's listing.
  EXPECT_TRUE(parse_pattern(folder(), "?s always ?n datfind", p, error)) << error;
}

// A name the engram lacks is said with the one it may have meant, and with where it stands
// in the pattern, for the place in TESTS.toml.
struct Misspelt {
  const char* pattern;
  const char* error;
  size_t at;
};

void PrintTo(const Misspelt& m, std::ostream* os) { *os << m.pattern; }

class MisspeltNames : public ::testing::TestWithParam<Misspelt> {};

TEST_P(MisspeltNames, AreSaidWithTheNameMeantAndTheirPlace) {
  LinePattern p;
  std::string error;
  size_t at = 99;
  EXPECT_FALSE(parse_pattern(folder(), GetParam().pattern, p, error, &at));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(at, GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MisspeltNames,
    ::testing::Values(
        Misspelt{"(sky)  colr ?x", "no node named colr in the engram: did you mean color?", 7},
        Misspelt{"?x color (bleu)", "no word (bleu) in WORD.TXT: did you mean (blue)?", 9},
        Misspelt{"1 sky owns ?x", "no node named sky in the engram: did you mean (sky)?", 2},
        Misspelt{"?x datfnd ?y", "no node named datfnd in the engram: did you mean datfind?", 3},
        Misspelt{"?x color (moon)", "no word (moon) in WORD.TXT", 9},
        Misspelt{"?x ?y",
                 "\"?x ?y\" is not a line: write SRC REL DST [OUT], perhaps after a type digit",
                 0}));

}  // namespace
}  // namespace engram_test
