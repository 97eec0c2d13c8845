#pragma once

#include <string>
#include <vector>

namespace fennick {

// A word as it stands after one "(" of a source line.
struct ParenWord {
  std::string text;  // the characters after "(" up to the next ")", at most 13, never past
                     // the line end
  bool closed;       // ")" follows the text directly
};

// Longest word text taken after a "(".
constexpr size_t kMaxWordLength = 13;

// The words of one source line, left to right: every "(" in columns 2 to 89 starts one,
// wherever it stands.
std::vector<ParenWord> paren_words(const std::string& line);

}  // namespace fennick
