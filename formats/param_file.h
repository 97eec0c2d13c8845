// PARAM.TXT as start-up reads it: ten numbers, one at the start of each line; the rest of a
// line is free text. Start-up, the folder checker, the graph and the sweeps all read it here,
// so that they refuse exactly the same files. What each number sets is the engine's
// (engine/cycle/params.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/textin.h"

namespace tarnix {

// How many numbers start-up reads, and which of them is the start state (from 0).
constexpr int kParamCount = 10;
constexpr int kStartStateParam = 6;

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

// The ten numbers of a PARAM.TXT text; none when start-up would refuse it.
std::optional<std::array<int32_t, kParamCount>> param_numbers(const std::string& text);

}  // namespace tarnix
