/*
 * Numbers node names: the 400 fixed entries are indexed first, and new names take the next
 * numbers.
 */
#include "tools/compiler/name_table.h"

#include <utility>

#include "formats/limits.h"

namespace lorvex {

NameTable::NameTable(std::vector<std::string> fixed)
    : entries_(std::move(fixed)), highest_(tarnix::kFixedNodes) {
  if (entries_.size() <= static_cast<size_t>(tarnix::kFixedNodes)) {
    entries_.resize(tarnix::kFixedNodes + 1, std::string(tarnix::kNameFieldWidth, ' '));
  }
  // Ascending, so a repeated name keeps its highest number.
  for (int i = 1; i <= highest_; ++i) index_[entries_[i]] = i;
}

int NameTable::find(const std::string& name) const {
  auto found = index_.find(name);
  return found == index_.end() ? 0 : found->second;
}

int NameTable::add(const std::string& name) {
  ++highest_;
  // Within the vector an ARY.TXT entry is overwritten; beyond it the vector grows.
  if (static_cast<size_t>(highest_) < entries_.size()) {
    entries_[highest_] = name;
  } else {
    entries_.push_back(name);
  }
  index_[name] = highest_;
  return highest_;
}

}  // namespace lorvex
