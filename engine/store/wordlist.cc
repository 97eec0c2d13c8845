/*
 * Loads words split by whitespace, in order, and maps each to the 1-based position of its first
 * occurrence; find gives 0 for an unknown word.
 */
#include "engine/store/wordlist.h"

namespace tarnix {

void WordList::load(TextIn& in) {
  words_.clear();
  first_.clear();
  attempts_ = 0;
  in.rewind();
  std::string w;
  while (!in.eof()) {
    // The failing last scan is counted too: "a b" gives 2 attempts, "a b\n" gives 3.
    ++attempts_;
    if (!in.scan_word(w)) break;
    words_.push_back(w);
    first_.emplace(w, static_cast<int>(words_.size()));
  }
  in.rewind();
}

int WordList::find(const std::string& w) const {
  auto it = first_.find(w);
  return it == first_.end() ? 0 : it->second;
}

}  // namespace tarnix
