// A 24-run sweep over the demo and the remember engram, as the sweep tests, the Slurm test and
// the GNU parallel test all run it, and a database read back as text to compare.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sweep_test {

// Writes into `dir` the plan `sweep.toml` (demo and remember x two scripts x pntrig 5, 10, 20
// x sequence 0, 1 = 24 runs) and its two scripts; returns the plan's path.
std::filesystem::path write_plan(const std::filesystem::path& dir);

// Every table of the database, every row in key order, as text; the wall times (the one thing
// two sweeps of the same plan do not share) left out.
std::string database_text(const std::filesystem::path& db);

// One query's answer, a row a line, values separated by '|'.
std::string query(const std::filesystem::path& db, const std::string& sql);

// Runs `program` with `args` in `dir`; its exit status; its output in `dir`/NAME.out/.err.
int run(const std::string& program, const std::vector<std::string>& args,
        const std::filesystem::path& dir, const std::string& name);

}  // namespace sweep_test
