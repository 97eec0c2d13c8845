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

// The first node n in [from, last] (inside the node table) that compress may forget against
// the bests so far: in use, used at most `bestcnt` times and last used before `bestuse`;
// last + 1 when there is none.
int next_forget_candidate(const State& s, int from, int last, int32_t bestcnt, int32_t bestuse);

inline int next_line_from(const State& s, int32_t src, int from) {
  return find_in_column(s.src.data(), from, s.last_line(), src);
}

}  // namespace tarnix
