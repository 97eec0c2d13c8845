#include "tools/compiler/name_records.h"

#include <algorithm>

#include "formats/limits.h"
#include "formats/textin.h"

namespace lorvex {
namespace {

// A cursor over the text with the conversions of a formatted read.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  void skip_white() {
    while (pos_ < text_.size() && tarnix::is_space(text_[pos_])) ++pos_;
  }

  // An optional sign and decimal digits; false when no digit follows. Values too large for
  // a record number are held at a cap, which is out of range anyway.
  bool read_number(long long& value) {
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return false;
    value = 0;
    for (; pos_ < text_.size() && is_digit(text_[pos_]); ++pos_) {
      if (value < kCap) value = value * 10 + (text_[pos_] - '0');
    }
    if (negative) value = -value;
    return true;
  }

  // Appends up to `count` characters, white space included; returns how many there were.
  size_t take(size_t count, std::string& out) {
    size_t got = std::min(count, text_.size() - pos_);
    out.append(text_, pos_, got);
    pos_ += got;
    return got;
  }

 private:
  static constexpr long long kCap = 1000000000;
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  const std::string& text_;
  size_t pos_ = 0;
};

// The name of a record cut short by the end of the file.
std::string cut_short(const std::string& name) {
  std::string kept = name.substr(0, name.find('\n'));
  kept.resize(tarnix::kNameFieldWidth, ' ');
  return kept;
}

void store(std::vector<std::string>& entries, long long number, const std::string& name) {
  if (number >= 1 && number <= tarnix::kNameRecordLimit) entries[number] = name;
}

// Reads one record; false when reading ends with it.
bool read_record(Scanner& in, std::vector<std::string>& entries) {
  in.skip_white();
  long long number = 0;
  if (!in.read_number(number)) return false;
  std::string separators, name;
  bool whole = in.take(2, separators) == 2 &&
               in.take(tarnix::kNameFieldWidth, name) == tarnix::kNameFieldWidth;
  if (!whole) {
    store(entries, number, cut_short(name));
    return false;
  }
  store(entries, number, name);
  std::string rest;
  if (in.take(1, rest) == 0) return false;
  in.skip_white();
  if (in.take(1, rest) == 0) return false;
  in.skip_white();
  return true;
}

}  // namespace

std::vector<std::string> read_name_records(const std::string& text) {
  std::vector<std::string> entries(tarnix::kNameRecordLimit + 1,
                                   std::string(tarnix::kNameFieldWidth, ' '));
  Scanner in(text);
  while (read_record(in, entries)) {
  }
  return entries;
}

}  // namespace lorvex
