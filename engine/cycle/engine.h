// The engine as a library: one run on the files of a directory, talking to a console.
#pragma once

#include <string>

#include "engine/store/console.h"
#include "engine/store/hooks.h"

namespace tarnix {

// Runs the engine in `dir` (start-up, cycles until a typed '$', final dumps). Returns the
// exit status: 0, or 1 when an output file could not be written. `hooks`, when given,
// watches the run from the end of start-up on.
int run_engine(const std::string& dir, Console& console, Hooks* hooks = nullptr);

}  // namespace tarnix
