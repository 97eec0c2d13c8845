// The engine as a library: one run on the files of a directory, talking to a console.
#pragma once

#include <string>

#include "engine/store/console.h"
#include "engine/store/hooks.h"
#include "engine/store/state.h"
#include "host/run_options.h"

namespace tarnix {

// Runs the engine in `dir` (start-up, or the saved state of options.resume; cycles until a
// typed '$'; final dumps; the checkpoints the options ask for). Returns the exit status: 0; 1
// when start-up ended the run (a missing or refused input file), when an output file could
// not be written (the console names it), when the console text could not be written
// (standard error says so) or when a saved state was refused.
// `hooks`, when given, watches the run from the end of start-up on (the debugger).
// The run makes its state with new_state() and frees it before returning.
int run_engine(const std::string& dir, Console& console, const RunOptions& options = {},
               Hooks* hooks = nullptr);

// The same run on `state`, a fresh state from new_state() that the caller keeps: a program
// that ends right after the run may leave the state's memory to the process exit (see
// leave_to_exit) instead of freeing it piece by piece.
int run_engine(State& state, const std::string& dir, Console& console,
               const RunOptions& options = {}, Hooks* hooks = nullptr);

// For a program's main that returns right after the run: gives up the state without
// destroying it. Every file of the run is closed by then; what is left is memory (tables,
// buffers, the input files' text), which the process exit hands back to the system at
// once. The state stays reachable from a static pointer, so leak checkers (valgrind,
// LeakSanitizer) see memory in use at exit, not a leak. Once per process, and never for a
// caller that goes on running: it would keep the state to the end.
void leave_to_exit(StatePtr state);

}  // namespace tarnix
