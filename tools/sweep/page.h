// SWEEP.html: the runs of a sweep side by side, from its database, in one page that holds
// everything it shows (the report's chart library included) and opens offline.
#pragma once

#include <filesystem>

namespace sweep {

// Plots hold at most this many points each (all runs together).
inline constexpr size_t kMaxSweepPlotPoints = 4000;

// Writes `page` from the database at `db`. Throws std::runtime_error.
void write_page(const std::filesystem::path& db, const std::filesystem::path& page);

}  // namespace sweep
