// PARAM.TXT as start-up reads it: ten numbers, one at the start of each line; the rest of a
// line is free text. Start-up and the folder checker both read it here, so that they refuse
// exactly the same files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/store/state.h"
#include "formats/textin.h"

namespace tarnix {

// How many numbers start-up reads, and which of them is the start state (from 0).
constexpr int kParamCount = 10;
constexpr int kStartStateParam = 6;

// The registers the ten numbers set, in the file's order; a tool names a number by its
// register's name (find_register), so "pntrig" is the eighth.
inline constexpr int32_t State::*kParamFields[kParamCount] = {
    &State::vsimpmin, &State::simpmin, &State::fullmin, &State::fullmax,   &State::factor,
    &State::run,      &State::nxthold, &State::pntrig,  &State::frequency, &State::sequence,
};

// One number read: how the read ended, and the text it read, from its first character after
// the white space to the character after it (the end of the file for kEnd).
struct ParamRead {
  TextIn::IntRead how;
  size_t begin;
  size_t end;
};

// Reads the next number (blank lines before it are skipped) into `v`; after a number the
// rest of its line is skipped. Start-up refuses the file at the first read that is not
// kValue.
ParamRead read_param(TextIn& in, int32_t& v);

}  // namespace tarnix
