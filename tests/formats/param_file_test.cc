// The reading of one PARAM.TXT number: what start-up takes and what it refuses, and the
// text each read covers, which the folder checker turns into a line and column.
#include "formats/param_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/support.h"

namespace {

using IntRead = tarnix::TextIn::IntRead;

struct Case {
  const char* what;
  const char* text;
  IntRead how;
  size_t begin, end;  // the text the read covers
  int32_t value;      // when taken
  const char* next;   // the second number read after it, "" when none
};

const Case kCases[] = {
    {"number then comment", "401 start state\n12\n", IntRead::kValue, 0, 3, 401, "12"},
    {"blank lines and indent before", "\n \t\n  -7 x\n8", IntRead::kValue, 6, 8, -7, "8"},
    {"rest of the line skipped, digits too", "5 6 7\n8\n", IntRead::kValue, 0, 1, 5, "8"},
    {"digits then letters", "12abc\n3\n", IntRead::kValue, 0, 2, 12, "3"},
    {"lowest 32-bit number", "-2147483648\n", IntRead::kValue, 0, 11, INT32_MIN, ""},
    {"highest 32-bit number", "+2147483647", IntRead::kValue, 0, 11, INT32_MAX, ""},
    {"one past the highest", "2147483648\n", IntRead::kOutOfRange, 0, 10, 0, ""},
    {"far too many digits", " 99999999999999999999\n", IntRead::kOutOfRange, 1, 21, 0, ""},
    {"one past the lowest", "-2147483649\n", IntRead::kOutOfRange, 0, 11, 0, ""},
    {"a word", "\nabc 7\n", IntRead::kNotANumber, 1, 1, 0, ""},
    {"a sign alone", "  - 7\n", IntRead::kNotANumber, 2, 3, 0, ""},
    {"nothing but white space", " \n\t\n", IntRead::kEnd, 4, 4, 0, ""},
    {"empty", "", IntRead::kEnd, 0, 0, 0, ""},
};

class ReadParam : public testing::TestWithParam<Case> {};

TEST_P(ReadParam, TakesOrRefusesAndSaysWhere) {
  const Case& c = GetParam();
  tarnix::TextIn in;
  in.open_text(c.text);
  int32_t v = 0;
  const tarnix::ParamRead read = tarnix::read_param(in, v);
  EXPECT_EQ(read.how, c.how);
  EXPECT_EQ(read.begin, c.begin);
  EXPECT_EQ(read.end, c.end);
  if (c.how != IntRead::kValue) return;
  EXPECT_EQ(v, c.value);
  // The next read starts on the next line, whatever followed the number on its own.
  int32_t next = 0;
  const bool more = tarnix::read_param(in, next).how == IntRead::kValue;
  EXPECT_EQ(more ? std::to_string(next) : std::string(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Params, ReadParam, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return test_support::test_name(info.param.what);
                         });

}  // namespace
