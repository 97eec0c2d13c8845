// Pieces of start-up that tests use on their own.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// The non-zero start values of the registers (memlrn must be set).
void set_start_values(State& s);

}  // namespace tarnix
