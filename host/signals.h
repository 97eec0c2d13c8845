// How a run ends from outside. SIGINT, SIGTERM and SIGHUP ask the run to end as a typed '$'
// would: the consoles report a '$' line at their next key test (at once when blocked reading
// a line), the cycles end, the final dumps are written and every buffer reaches its file. A
// request during start-up lets start-up finish; the run then ends at cycle 1's key test.
// Repeated SIGTERM and SIGHUP change nothing (a closing terminal sends SIGHUP twice, from the
// shell and from the system, and the end takes milliseconds); only a second SIGINT (Ctrl-C
// pressed again) leaves at once, with status 128 + SIGINT. SIGQUIT keeps its default meaning.
// Before the process leaves from a handler, the leave hook (the terminal's modes) runs.
// SIGPIPE is ignored: a write to a closed pipe fails like any other write and the run reports
// it at its end.
#pragma once

namespace tarnix {

// Installs the handlers for this process. The programs call it once, before the run.
void install_signal_handling();

// True once a stop was asked for by a signal.
bool stop_requested();

// A descriptor that turns readable once a stop was asked for, so that a console blocked in
// poll() wakes up; -1 before install_signal_handling().
int stop_wakeup_fd();

// Called from a signal handler just before the process leaves (or stops, or dumps core):
// must be async-signal-safe. nullptr removes it.
using LeaveHook = void (*)();
void set_leave_hook(LeaveHook hook);
void run_leave_hook();

}  // namespace tarnix
