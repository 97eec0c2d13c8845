// The local pool: every unfinished run of a plan, a few at a time, each its own process
// (`tarnix-sweep PLAN -o OUT --run ID`, as a cluster task runs it).
#pragma once

#include <chrono>
#include <ostream>

#include "tools/sweep/folders.h"

namespace sweep {

struct PoolOptions {
  int jobs = 1;
  bool progress = false;  // a progress bar on standard error (a terminal)
  Rerun rerun;            // runs begun with other inputs than the plan's, or failed, run again
  // Without the bar (standard error is a log), a progress line on `say` when a run ends, at
  // most this often, and this often while none ends; 0: a line at every run's end, none
  // between.
  std::chrono::milliseconds lines_every{10000};
};

struct PoolEnd {
  // 0 when every run finished, 128 + the signal when a stop signal ended the sweep (the runs
  // cut keep their checkpoints), 1 when a run could not be run at all (`say` tells why).
  int status = 0;
  size_t started = 0;  // runs started: 0 when every run had finished already
};

// Compiles the engrams, makes every run folder ready (make_run_folders), then runs what is
// not finished. Throws ChangedRuns, having run nothing, when runs began with other inputs and
// not `options.rerun.changed`.
PoolEnd run_pool(const Plan& plan, const Layout& layout, const PoolOptions& options,
                 std::ostream& say);

// The cycle the run in `dir` has reached, from the end of its record (0 when none yet).
int64_t reached_cycle(const std::filesystem::path& dir);

}  // namespace sweep
