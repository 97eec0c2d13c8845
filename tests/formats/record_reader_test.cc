/*
 * Tests the record reader: parse_cycle turns one JSON cycle line into fields, lines_of splits a
 * record's text into nonblank lines, and is_totals tells a totals line. Text that is not a cycle
 * object comes back with valid false.
 */
#include "formats/record_reader.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using tarnix_record::parse_cycle;

// A cycle line as the record writes it: every field read back, a typed line's bytes outside
// printable ASCII restored from their \u00XX form, numbers beyond 32 bits held to them.
TEST(RecordReader, ACycleLineReadsBackWhole) {
  // The string "x" among the ideas, the bare 5 among the learned and "y" among the forgotten are
  // dropped, while ideas_listed still counts all three ideas.
  const auto c = parse_cycle(
      R"({"cycle":12,"lineno":3000000000,"pl":-5,"ideas":[401,"x",402],"input":"sn\u00e9w\u0001",)"
      R"("print":"blue\n","learn":[{"line":7,"type":2,"src":401,"rel":218,"dst":402,"out":19},5],)"
      R"("forget":[513,"y",514]})");
  ASSERT_TRUE(c.valid);
  EXPECT_EQ(c.cycle, 12);
  // value holds 3000000000 to INT32_MAX while values keeps it whole; an absent key such as
  // "fatigue" reads 0.
  EXPECT_EQ(c.value("lineno"), INT32_MAX);
  EXPECT_EQ(c.values.at("lineno"), 3000000000);
  EXPECT_EQ(c.value("pl"), -5);
  EXPECT_EQ(c.value("fatigue"), 0);
  EXPECT_EQ(c.ideas, (std::vector<int32_t>{401, 402}));
  EXPECT_EQ(c.ideas_listed, 3u);
  EXPECT_TRUE(c.typed);
  EXPECT_EQ(c.input, "sn\xe9w\x01");
  EXPECT_EQ(c.print, "blue\n");
  ASSERT_EQ(c.learned.size(), 1u);
  EXPECT_EQ(c.learned[0].line, 7);
  EXPECT_EQ(c.learned[0].out, 19);
  EXPECT_EQ(c.forgotten, (std::vector<int32_t>{513, 514}));
}

TEST(RecordReader, WhatIsNotACycleLine) {
  for (const char* line : {"", "{\"cycle\":", "[1,2]", "{\"totals\":{\"learned\":1}}", "7"})
    EXPECT_FALSE(parse_cycle(line).valid) << line;
  // A line with no input is not typed.
  EXPECT_FALSE(parse_cycle("{\"cycle\":1}").typed);
}

TEST(RecordReader, LinesLeaveOutBlankOnesAndKnowTheTotals) {
  const std::string text = "{\"cycle\":1}\n\n{\"cycle\":2}\n{\"totals\":{}}\n{\"cycle\":3";
  const auto lines = tarnix_record::lines_of(text);
  // Five pieces give four lines: the blank one is dropped and the unterminated last one kept.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "{\"cycle\":2}");
  EXPECT_TRUE(tarnix_record::is_totals(lines[2]));
  EXPECT_FALSE(tarnix_record::is_totals(lines[3]));
  EXPECT_EQ(lines[3], "{\"cycle\":3") << "a cut-off last line is still a line";
}

}  // namespace
