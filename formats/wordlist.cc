/*
 * Reads a word file once into a list, an index of each word's first position counting from 1, and
 * a count of read attempts.
 */
#include "formats/wordlist.h"

namespace tarnix {

void WordList::load(TextIn& in) {
  words_.clear();
  first_.clear();
  attempts_ = 0;
  in.rewind();
  std::string w;
  while (!in.eof()) {
    ++attempts_;
    if (!in.scan_word(w)) break;
    words_.push_back(w);
    // emplace leaves an existing key alone, so a repeated word keeps its earliest position.
    first_.emplace(w, static_cast<int>(words_.size()));
  }
  in.rewind();
}

void WordList::assign(std::vector<std::string> words, int attempts) {
  words_ = std::move(words);
  first_.clear();
  for (size_t i = 0; i < words_.size(); ++i) first_.emplace(words_[i], static_cast<int>(i + 1));
  attempts_ = attempts;
}

int WordList::find(const std::string& w) const {
  auto it = first_.find(w);
  return it == first_.end() ? 0 : it->second;
}

}  // namespace tarnix
