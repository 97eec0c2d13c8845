// The results of a sweep as one SQLite database, built from the run folders alone, so that
// gathering twice gives the same database and a cluster's runs gather like local ones.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/sweep/folders.h"

namespace sweep {

// The numbers of each record line that go into `cycles`, in its column order.
inline constexpr const char* kCycleColumns[] = {
    "lineno", "learned_in_use", "pl", "fatigue", "stkpntr", "psrc", "hold", "x", "y"};

// The columns of the table `runs`, in order: the run's own, then one per parameter the plan
// names, then its results.
std::vector<std::string> runs_columns(const Plan& plan);

// Writes `db` (a scratch file renamed over it) from the run folders: tables runs, cycles,
// learned and printed (docs/sweeps.md). The database's modification time is when the gather
// began reading the folders (reading_begins), so that what changed since is newer than it.
// Returns the runs not finished (cut or pending), by their place in plan.runs. Throws
// std::runtime_error ("cannot write DB: database or disk is full"), or Stopped when a stop
// signal came before the database was in place; the scratch file then goes.
std::vector<size_t> gather(const Plan& plan, const Layout& layout, const std::filesystem::path& db);

}  // namespace sweep
