// A run under the debugger: run_engine's run, except at its end. When a typed '$' ends the
// cycles, the debugger stops there before the dumps are written; a command that takes the
// run back puts a kept state in place, and the cycles run on from it.
#pragma once

#include <string>

#include "engine/store/console.h"
#include "host/run_options.h"
#include "tools/debug/debugger.h"

namespace tarnix {

// Runs the engine in `dir` ("" for the current folder) with `debugger` watching (after the
// options' record). Returns the exit status as run_engine does.
int run_debugged(Debugger& debugger, Console& console, const RunOptions& options,
                 const std::string& dir = "");

}  // namespace tarnix
