// A sweep handed to an existing scheduler: a Slurm job array or a job list for GNU parallel,
// each task running `tarnix-sweep PLAN -o OUT --run ID` for its runs. The caller makes the run
// folders first (make_run_folders), so that tasks only run.
#pragma once

#include <filesystem>
#include <string>

#include "formats/folder_hints.h"
#include "tools/sweep/folders.h"

namespace sweep {

struct EmitOptions {
  int chunk = 1;  // runs per Slurm task
  int limit = 0;  // at most this many tasks at once (Slurm's `%`); 0: no limit
};

// OUT/sweep.sbatch; returns its path.
std::filesystem::path emit_slurm(const Plan& plan, const Layout& layout,
                                 const EmitOptions& options);
// OUT/jobs.txt, one command a line; returns its path.
std::filesystem::path emit_parallel(const Plan& plan, const Layout& layout);

// A word for a POSIX shell, quoted when it needs to be.
using tarnix::shell_word;

}  // namespace sweep
