/*
 * Names each parameter after the register whose field it sets; the list is built once, on first
 * use, and lookups scan it.
 */
#include "host/param_names.h"

#include "engine/cycle/params.h"
#include "engine/store/registers.h"

namespace tarnix {

const std::vector<std::string>& param_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out(kParamCount);
    size_t count = 0;
    const Register* regs = registers(count);
    for (size_t r = 0; r < count; ++r) {
      for (int i = 0; i < kParamCount; ++i) {
        // When two registers share a field, the later one's name stands.
        if (kParamFields[i] == regs[r].field) out[static_cast<size_t>(i)] = regs[r].name;
      }
    }
    return out;
  }();
  return names;
}

int param_index(std::string_view name) {
  const std::vector<std::string>& names = param_names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Only "start" maps, and the result points into the static name list, so it stays valid for the
// whole process.
const char* param_for_old_name(std::string_view name) {
  // Test cases once named the start node after what it is rather than after its register.
  return name == "start" ? param_names()[kStartStateParam].c_str() : nullptr;
}

}  // namespace tarnix
