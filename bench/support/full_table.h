// The full line table of the engine benchmarks: 27985 data lines from 9000 concepts, each
// with three attributes out of a small set, as a large hand-written engram would have.
#pragma once

#include <memory>

#include "engine/store/console.h"
#include "engine/store/load.h"
#include "engine/store/state.h"
#include "host/startup.h"

namespace bench_support {

inline tarnix::Line full_line(int j) {
  return {1, 401 + j / 3, 500 + j % 3, 600 + (j * 7) % 50, 0};
}

// A started state holding the full table; the learned range begins at 9500.
inline std::unique_ptr<tarnix::State> full_state(tarnix::Console& con) {
  auto s = std::make_unique<tarnix::State>();
  s->console = &con;
  s->wordbase = tarnix::kWordBase;
  s->nodelimit = tarnix::kNodeLimit;
  s->memlrn = 9500;
  tarnix::set_start_values(*s);
  tarnix::set_node_start_values(*s);
  s->lineno = tarnix::kForgetAboveLine - 1;
  for (int j = 0; j <= s->lineno; ++j) s->set_line(j, full_line(j));
  s->max = 9400;
  return s;
}

}  // namespace bench_support
