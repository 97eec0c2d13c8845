// WORD.TXT as the word actions read it: a sequence of blank-separated words, read from the
// start each time. The file is read once; what the reads would give is kept here.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/textin.h"

namespace tarnix {

class WordList {
 public:
  // Takes the words of `in` (from its start).
  void load(TextIn& in);
  // Takes `words` and the count of read attempts a pass over their file made (a saved run).
  void assign(std::vector<std::string> words, int attempts);

  // Words in file order; word k (from 1) is node wordbase + k.
  const std::vector<std::string>& words() const { return words_; }
  int size() const { return static_cast<int>(words_.size()); }
  // Read attempts of a pass through the file until it reports its end: one more than the
  // number of words when the file ends with white space (the last read fails), else equal.
  int attempts() const { return attempts_; }
  // Position (from 1) of the first word equal to `w`, or 0.
  int find(const std::string& w) const;

 private:
  std::vector<std::string> words_;
  std::unordered_map<std::string, int> first_;
  int attempts_ = 0;
};

}  // namespace tarnix
