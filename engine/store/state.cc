#include "engine/store/state.h"

namespace tarnix {

const char* State::name_of(int32_t n) const {
  static const char kBlank[kNameEntryWidth + 1] = "               ";
  if (n < 0 || n >= kNameCount) return kBlank;
  return names[static_cast<size_t>(n)].data();
}

}  // namespace tarnix
