// The local pool: every unfinished run of a plan, a few at a time, each its own process
// (`tarnix-sweep PLAN -o OUT --run ID`, as a cluster task runs it).
#pragma once

#include <ostream>

#include "tools/sweep/folders.h"
#include "tools/sweep/progress.h"

namespace sweep {

struct PoolOptions {
  int jobs = 1;
  Rerun rerun;  // runs begun with other inputs than the plan's, or failed, run again
};

struct PoolEnd {
  // 0 when every run finished, 128 + the signal when a stop signal ended the sweep (the runs
  // cut keep their checkpoints), 1 when a run could not be run at all (`say` tells why).
  int status = 0;
  size_t started = 0;   // runs started: 0 when every run had finished already
  size_t kept = 0;      // runs that had finished before the pool began
  size_t finished = 0;  // runs finished when it ended, those kept among them
};

// Compiles the engrams, makes every run folder ready (make_run_folders), then runs what is
// not finished, showing how far it has come on `progress`. Throws ChangedRuns, having run
// nothing, when runs began with other inputs and not `options.rerun.changed`.
PoolEnd run_pool(const Plan& plan, const Layout& layout, const PoolOptions& options,
                 Progress& progress, std::ostream& say);

}  // namespace sweep
