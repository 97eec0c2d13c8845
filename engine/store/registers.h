// The engine's registers: every scalar field of the state (registers, run parameters,
// counters and flags) by name. The saved state, the per-cycle record and the debugger read
// and write the state through this one list, so a scalar missing here is lost by them.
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
};

// Every scalar field of State, in the order State declares them.
const Register* registers(size_t& count);
// The register called exactly `name`; nullptr when none.
const Register* find_register(std::string_view name);

}  // namespace tarnix
