#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace lorvex {

// The node names: entries 1 to 9000 as ARY.TXT gives them, then the new names of the
// engram, numbered on from 401. Only entries 1 to highest() are searched.
class NameTable {
 public:
  // `fixed` holds entries 0 to 9000 (entry 0 is unused).
  explicit NameTable(std::vector<std::string> fixed);

  // The highest-numbered entry equal to `name`, or 0 when there is none.
  int find(const std::string& name) const;
  // Gives `name`, which find() does not know, the next number, and returns it. An ARY.TXT
  // name that stood at that number is replaced.
  int add(const std::string& name);

  int highest() const { return highest_; }
  const std::string& name(int number) const { return entries_.at(number); }

 private:
  std::vector<std::string> entries_;
  int highest_;
  // Each name in use, with its highest number: new names never equal an older entry, so
  // this stays exact as the table grows.
  std::unordered_map<std::string, int> index_;
};

}  // namespace lorvex
