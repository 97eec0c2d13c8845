// The final dumps: the picture (REGRESSION.TXT, VISOUT.TXT) and the line table, bare
// (ENGOUT.TXT) and with node names (ENGOUT1.TXT).
#pragma once

#include "engine/store/state.h"

namespace tarnix {

void write_dumps(State& s);

// The 20 numbered rows of the visual field, as the console redraw and REGRESSION.TXT show
// them.
template <typename Out>
void write_field_rows(const State& s, Out& out) {
  for (int r = 1; r <= kShownRows; ++r) {
    if (r < 10) {
      out.f(" %d  ", r);
    } else {
      out.f("%d  ", r);
    }
    out.write(s.vis[static_cast<size_t>(r)].data() + 1, kShownCols);
    out.write(" \n", 2);
  }
}

}  // namespace tarnix
