// The engine as a library: one run on the files of a directory, talking to a console.
#pragma once

#include <string>

#include "engine/cycle/run_options.h"
#include "engine/store/console.h"
#include "engine/store/hooks.h"

namespace tarnix {

// Runs the engine in `dir` (start-up, or the saved state of options.resume; cycles until a
// typed '$'; final dumps; the checkpoints the options ask for). Returns the exit status: 0; 1
// when start-up ended the run (a missing or refused input file), when an output file could
// not be written (the console names it), when the console text could not be written
// (standard error says so) or when a saved state was refused.
// `hooks`, when given, watches the run from the end of start-up on (the debugger).
int run_engine(const std::string& dir, Console& console, const RunOptions& options = {},
               Hooks* hooks = nullptr);

}  // namespace tarnix
