// The engine's registers: every scalar field of the state (registers, run parameters,
// counters and flags) by name. The saved state, the per-cycle record and the debugger read
// and write the state through this one table, generated with the state's fields from the
// register list (formats/state_fields.h), so none can be missing from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/store/state.h"

namespace tarnix {

struct Register {
  const char* name;  // the field's name in State
  int32_t State::*field;
  const char* meaning;
  // The range a saved state's value must lie in (see formats/state_fields.h).
  int32_t lo, hi;
  bool holds_node;  // its value is a node, shown with its name
};

// Every scalar field of State, in the order of the register list.
const Register* registers(size_t& count);
// The register called exactly `name`; nullptr when none.
const Register* find_register(std::string_view name);

}  // namespace tarnix
