#include "tools/compiler/word_index.h"

#include "formats/limits.h"
#include "formats/textin.h"

namespace lorvex {

WordIndex::WordIndex(const std::string& text) {
  int count = 0;
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && tarnix::is_space(text[pos])) ++pos;
    if (pos == text.size()) break;
    size_t start = pos;
    while (pos < text.size() && !tarnix::is_space(text[pos])) ++pos;
    ++count;
    first_number_.emplace(text.substr(start, pos - start), tarnix::kWordBase + count);
  }
  bool ends_in_word = !text.empty() && !tarnix::is_space(text.back());
  missing_ = tarnix::kWordBase + count + (ends_in_word ? 0 : 1);
}

int WordIndex::node_of(const std::string& field) const {
  // A word matches where a ")" in the field follows it, so each ")" names one candidate.
  // Words have at least one character, and those longer than the field's room never match.
  int first = 0;
  for (size_t close = 2; close < field.size(); ++close) {
    if (field[close] != ')') continue;
    auto found = first_number_.find(field.substr(1, close - 1));
    if (found == first_number_.end()) continue;
    if (first == 0 || found->second < first) first = found->second;
  }
  return first != 0 ? first : missing_;
}

}  // namespace lorvex
