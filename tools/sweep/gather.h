// The results of a sweep as one SQLite database, built from the run folders alone, so that
// gathering twice gives the same database and a cluster's runs gather like local ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/sweep/folders.h"

namespace sweep {

// The numbers of each record line that go into `cycles`, in its column order.
inline constexpr const char* kCycleColumns[] = {
    "lineno", "learned_in_use", "pl", "fatigue", "stkpntr", "psrc", "hold", "x", "y"};

// The table of what each cycle printed, with the line typed before it and the cycle that line
// was typed at (so that one typing's answers tell apart from the next's).
inline constexpr char kPrintedTable[] =
    "CREATE TABLE printed (run TEXT NOT NULL, cycle INTEGER NOT NULL, input TEXT, "
    "input_cycle INTEGER, print TEXT)";

// The columns of the table `runs`, in order: the run's own, then one per parameter the plan
// names, then its results.
std::vector<std::string> runs_columns(const Plan& plan);

// Writes `db` (a scratch file renamed over it) from the run folders: tables runs, cycles,
// learned and printed (docs/sweeps.md). The database's modification time is when the gather
// began reading the folders (reading_begins), so that what changed since is newer than it.
// Returns the runs not finished (cut or pending), by their place in plan.runs. Throws
// std::runtime_error ("cannot write DB: database or disk is full"), or Stopped when a stop
// signal came before the database was in place; the scratch file then goes. `progress`, when
// given, hears how far it has come: `runs` gathered whole, and the one after them read up to
// `cycle` (0 as each is gathered whole).
using GatherProgress = std::function<void(size_t runs, int64_t cycle)>;
std::vector<size_t> gather(const Plan& plan, const Layout& layout, const std::filesystem::path& db,
                           const GatherProgress& progress = {});

}  // namespace sweep
