// One run of the plan, to its end, in its folder: what a cluster task does for `--run ID`,
// and what each process of the local pool does.
#pragma once

#include <ostream>

#include "tools/sweep/folders.h"

namespace sweep {

// Makes the run's folder ready (make_run_folders), then, unless the run has finished, runs
// tarnix-replay there (resumed from the run's checkpoint when an earlier attempt was cut),
// then writes STATUS.json with its exit status, wall time and, for a failed run, the engine's
// message. The run's report is made when asked (tarnix-report on its folder), not here: it
// takes longer than many runs. Returns 0 when the run is finished (done or failed),
// 128 + the signal when a stop signal cut it, 1 when the sweep could not run it (`say` tells
// why), as when the run could not write its files. Throws ChangedRuns when the run began with
// other inputs and not `rerun.changed`.
int run_one(const Run& run, const Layout& layout, Rerun rerun, std::ostream& say);

// What a failed run said: the first line of its standard error, else its console's error
// line, else "".
std::string failure_message(const std::filesystem::path& dir);

}  // namespace sweep
