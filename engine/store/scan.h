// Column-first scans of the line table. A search that needs lines from one source first
// finds them in the source column alone, in blocks compared without a branch per line, then
// tests the rest of each found line; it meets the lines in the same ascending order as a
// line-by-line pass.
#pragma once

#include <cstdint>

#include "engine/store/state.h"

namespace tarnix {

// The first j in [from, last] with col[j] == v, or last + 1 when there is none. `last` is
// at most kLineCount - 1.
int find_in_column(const int32_t* col, int from, int last, int32_t v);

inline int next_line_from(const State& s, int32_t src, int from) {
  return find_in_column(s.src.data(), from, s.last_line(), src);
}

}  // namespace tarnix
