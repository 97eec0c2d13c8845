#pragma once

#include <string>
#include <unordered_set>

#include "tools/wordlist/paren_words.h"

namespace fennick {

// The words written to WORD.TXT so far, kept in memory so that each lookup is one probe
// instead of a pass over the file.
class WrittenWords {
 public:
  // True when no stored word matches `word`, which then has to be appended to the list.
  // A stored word matches when it is exactly the text after "(" and ")" follows it, so a
  // word cut to 13 characters or running into the line end never matches and is appended
  // again each time it occurs.
  bool add(const ParenWord& word);

 private:
  std::unordered_set<std::string> stored_;
};

}  // namespace fennick
