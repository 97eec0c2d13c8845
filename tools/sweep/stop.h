// Ctrl-C, SIGTERM and SIGHUP stop a sweep: no new run starts, and every running run is asked
// once to end as a typed `$` would, keeping a checkpoint to go on from.
#pragma once

#include <sys/types.h>

#include <stdexcept>

namespace sweep {

// Catches the stop signals from here on (without restarting interrupted waits).
void catch_stop_signals();
// The stop signal that came, or 0.
int stop_signal();
// A stop signal that comes from now on is passed on to `pid` at once (0: to none).
void pass_stop_to(pid_t pid);

// A step that writes a file whole (the gather) gives up for a stop signal, leaving the file
// as it was.
struct Stopped : std::runtime_error {
  Stopped() : std::runtime_error("stopped") {}
};
// Throws Stopped when a stop signal has come.
void stop_here();

}  // namespace sweep
