#pragma once

#include <string>
#include <unordered_map>

namespace lorvex {

// WORD.TXT read as blank-separated words; word k is node 19500 + k.
class WordIndex {
 public:
  explicit WordIndex(const std::string& text);

  // The node of a word field ("(" in its first column): the first word that equals the
  // field's characters after "(" and is followed in the field by ")". A field that no word
  // matches gets the number of a missing word (below).
  int node_of(const std::string& field) const;

 private:
  std::unordered_map<std::string, int> first_number_;
  // The number of a missing word: one more than the last word when the file ends in white
  // space (as fennick writes it) or holds no word; the last word's own number when the file
  // ends right after it. This is what counting words until the end of the file gives, since
  // the end is only seen by the read that runs into it.
  int missing_;
};

}  // namespace lorvex
