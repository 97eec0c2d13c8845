#include "engine/store/state.h"

#include <cstdlib>
#include <new>

namespace tarnix {

StatePtr new_state() {
  static_assert(alignof(State) <= alignof(std::max_align_t), "calloc aligns the state");
  void* p = std::calloc(1, sizeof(State));
  if (p == nullptr) throw std::bad_alloc();
  // Default-initialisation: the members with initialisers are set, the large tables keep
  // calloc's zeros, which are what a value-initialised State holds.
  return StatePtr(new (p) State);
}

void StateDeleter::operator()(State* s) const {
  s->~State();
  std::free(s);
}

const char* State::name_of(int32_t n) const {
  static const char kBlank[kNameEntryWidth + 1] = "               ";
  if (n < 0 || n >= kNameCount) return kBlank;
  return names[static_cast<size_t>(n)].data();
}

}  // namespace tarnix
