// PARAM.TXT read with the engine's own start-up reader: a file start-up would refuse is an
// error here, at the line and column where the reading stopped, saying which number is
// missing or wrong.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/cycle/params.h"
#include "tools/lint/findings.h"

namespace lint {

// The numbers start-up reads before it takes the file or refuses it.
struct ParamValues {
  std::array<int32_t, tarnix::kParamCount> values{};
  int read = 0;  // how many were read: kParamCount when start-up takes the file

  // The start state, when the file gives one, even if a later number is refused: the
  // checks of the programs can still use it.
  std::optional<int> start_state() const {
    if (read <= tarnix::kStartStateParam) return std::nullopt;
    return values[tarnix::kStartStateParam];
  }
};

// Reads `param` (PARAM.TXT as text, each CR LF one line end) as start-up does; when start-up
// would refuse it, the error is in `out`.
ParamValues check_params(const std::string& param, Findings& out);

}  // namespace lint
