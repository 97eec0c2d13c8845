#include "tools/wordlist/written_words.h"

namespace fennick {

bool WrittenWords::add(const ParenWord& word) {
  // Stored words never hold ")" or a line end, so only a closed word can equal one.
  if (word.closed && stored_.count(word.text) != 0) return false;
  stored_.insert(word.text);
  return true;
}

}  // namespace fennick
