// Whether a sweep's database and page still describe its run folders, so that a finished sweep
// run again has nothing to do. A gather gives the database the time it began reading the
// folders, on the file system's own clock: a run that ended since, a file written, added or
// removed since, is newer than the database.
#pragma once

#include <filesystem>
#include <system_error>

#include "tools/sweep/folders.h"

namespace sweep {

// The time from which on a gather that has just made the file `scratch` reads the run folders:
// every file written before it is no newer, every file written after it newer. The file
// system's clock ticks every few milliseconds, so a file written in the tick the scratch file
// was made in could be either: this waits (a tick, at most a few seconds) until the clock
// has moved on, or else takes the time just before that tick.
std::filesystem::file_time_type reading_begins(const std::filesystem::path& scratch,
                                               std::error_code& ec);

// True when OUT/results.sqlite and OUT/SWEEP.html describe the run folders of `plan` as they
// stand: every run has finished; the database holds the plan's runs, with a column for each
// parameter the plan names, and the printed table as this gather writes it; runs/, each run's
// folder and every file in it (but the log SWEEP.log and the lock SWEEP.lock, which a task run
// again writes) are no newer than the database; and the page is newer than it. The caller has
// made the run folders (make_run_folders), so each one's INPUTS.TXT is what the plan asks for
// now.
bool gathered_already(const Plan& plan, const Layout& layout);

}  // namespace sweep
