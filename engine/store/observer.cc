/*
 * Keeps the observers as a packed prefix of count_ slots, called in the order added.
 */
#include "engine/store/observer.h"

#include <algorithm>

namespace tarnix {

bool Observers::add(Observer* o) {
  const auto end = list_.begin() + count_;
  if (o == nullptr || count_ == kCapacity || std::find(list_.begin(), end, o) != end) {
    return false;
  }
  list_[static_cast<size_t>(count_++)] = o;
  return true;
}

void Observers::remove(Observer* o) {
  const auto end = list_.begin() + count_;
  const auto at = std::find(list_.begin(), end, o);
  if (at == end) return;
  std::copy(at + 1, end, at);
  // The freed last slot is cleared, so slots past count_ hold nullptr.
  list_[static_cast<size_t>(--count_)] = nullptr;
}

}  // namespace tarnix
