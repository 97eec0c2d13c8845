#include "tools/lint/param_check.h"

#include <limits>

namespace lint {
namespace {

using IntRead = tarnix::TextIn::IntRead;

constexpr char kFile[] = "PARAM.TXT";
constexpr char kNeeds[] = "PARAM.TXT needs ten numbers, one at the start of each line: ";
// Text quoted from the file is cut here: a line of digits may be very long.
constexpr size_t kLongestQuote = 24;

// What each number sets.
const char* const kMeanings[tarnix::kParamCount] = {
    "the first cycle of very simple tracing",
    "the first cycle of simple tracing",
    "the first cycle of full tracing",
    "the last cycle of full tracing",
    "the slowdown factor",
    "the regression-run flag",
    "the start state",
    "the pn interrupt trigger level",
    "the console redraw period",
    "the sound learning switch",
};

struct Place {
  int line = 1;
  int column = 1;
};

// The line and column of the character at `offset` (at most the text's size).
Place place_at(const std::string& text, size_t offset) {
  Place place;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

// The end of the file, shown at the end of its last line rather than on a line past it.
Place end_of(const std::string& text) {
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  return place_at(text, end);
}

// The text from `begin` to the next white space, cut short, anything unprintable as '?'.
std::string quoted(const std::string& text, size_t begin) {
  std::string shown;
  for (size_t i = begin; i < text.size() && !tarnix::is_space(text[i]); ++i) {
    if (shown.size() == kLongestQuote) return "'" + shown + "...'";
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  return "'" + shown + "'";
}

std::string number(int index) {
  return "number " + std::to_string(index + 1) + " (" + kMeanings[index] + ")";
}

std::string refusal(const std::string& text, int index, const tarnix::ParamRead& read,
                    const Place& place) {
  const std::string line = "line " + std::to_string(place.line);
  switch (read.how) {
    case IntRead::kEnd:
      if (index == 0) return kNeeds + std::string("the file has none");
      return kNeeds + std::string("the file ends after ") + std::to_string(index) + ", so " +
             number(index) + (index + 1 < tarnix::kParamCount ? " and those after it are" : " is") +
             " missing";
    case IntRead::kNotANumber:
      return kNeeds + line + " starts with " + quoted(text, read.begin) + ", not with " +
             number(index);
    default: {
      using Limits = std::numeric_limits<int32_t>;
      const bool negative = text[read.begin] == '-';
      return kNeeds + line + " starts with " + quoted(text, read.begin) + ", too " +
             (negative ? "small" : "large") + " for " + number(index) + ", which is at " +
             (negative ? "least " + std::to_string(Limits::min())
                       : "most " + std::to_string(Limits::max()));
    }
  }
}

}  // namespace

ParamValues check_params(const std::string& param, Findings& out) {
  tarnix::TextIn in;
  in.open_text(param);
  ParamValues got;
  for (; got.read < tarnix::kParamCount; ++got.read) {
    const tarnix::ParamRead read =
        tarnix::read_param(in, got.values[static_cast<size_t>(got.read)]);
    if (read.how == IntRead::kValue) continue;
    const Place place = read.how == IntRead::kEnd ? end_of(param) : place_at(param, read.begin);
    error(out, kFile, place.line, place.column, refusal(param, got.read, read, place), "param");
    break;
  }
  return got;
}

}  // namespace lint
