// The results of a sweep as one SQLite database, built from the run folders alone, so that
// gathering twice gives the same database and a cluster's runs gather like local ones.
#pragma once

#include <filesystem>

#include "tools/sweep/folders.h"

namespace sweep {

// The numbers of each record line that go into `cycles`, in its column order.
inline constexpr const char* kCycleColumns[] = {
    "lineno", "learned_in_use", "pl", "fatigue", "stkpntr", "psrc", "hold", "x", "y"};

// Writes `db` (a scratch file renamed over it) from the run folders: tables runs, cycles,
// learned and printed (docs/sweeps.md). Throws std::runtime_error ("cannot write DB: database
// or disk is full"); the scratch file then goes.
void gather(const Plan& plan, const Layout& layout, const std::filesystem::path& db);

}  // namespace sweep
