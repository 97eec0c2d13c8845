// What the ten numbers of PARAM.TXT set. The file itself is read in formats/param_file.h.
#pragma once

#include <cstdint>

#include "engine/store/state.h"
#include "formats/param_file.h"

namespace tarnix {

// The registers the ten numbers set, in the file's order; a tool names a number by its
// register's name (find_register), so "pntrig" is the eighth.
inline constexpr int32_t State::*kParamFields[kParamCount] = {
    &State::vsimpmin, &State::simpmin, &State::fullmin, &State::fullmax,   &State::factor,
    &State::run,      &State::nxthold, &State::pntrig,  &State::frequency, &State::sequence,
};

}  // namespace tarnix
