/*
 * Finds the words after each "(" of a source line.
 */
#include "tools/wordlist/paren_words.h"

#include <algorithm>

namespace fennick {
namespace {

// Columns 2 to 89, counted from 0.
constexpr size_t kFirstParenIndex = 1;
constexpr size_t kLastParenIndex = 88;

ParenWord word_after(const std::string& line, size_t paren) {
  size_t start = paren + 1;
  size_t limit = std::min(line.size(), start + kMaxWordLength);
  size_t end = start;
  while (end < limit && line[end] != ')') ++end;
  // Closed is tested at `end` against the line, not `limit`: a 13-character word leaves `end` on
  // its ")" and counts as closed; a 14-character one leaves it on the 14th letter and does not.
  bool closed = end < line.size() && line[end] == ')';
  return ParenWord{line.substr(start, end - start), closed};
}

}  // namespace

std::vector<ParenWord> paren_words(const std::string& line) {
  std::vector<ParenWord> words;
  size_t last = std::min(line.size(), kLastParenIndex + 1);
  for (size_t i = kFirstParenIndex; i < last; ++i) {
    if (line[i] == '(') words.push_back(word_after(line, i));
  }
  return words;
}

}  // namespace fennick
