// A 24-run sweep over the demo and the remember engram, as the sweep tests, the Slurm test and
// the GNU parallel test all run it, a database read back as text to compare, and a sweep run
// with what it said.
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

// What a sweep said: its exit status, standard output and standard error.
struct Said {
  int status;
  std::string out, err;
};

// tarnix-sweep (`program`) on `dir`/plan.toml with `args`, into `dir`/plan/ unless the args
// say otherwise; `environment` adds NAME=VALUE settings. Its output kept in `dir`/said.out/.err.
Said sweep_plan(const std::string& program, const std::filesystem::path& dir,
                std::vector<std::string> args, const std::vector<std::string>& environment = {});

// The plan's output folder, `dir`/plan/, and a run's folder in it, as the sweep names them.
std::filesystem::path plan_out(const std::filesystem::path& dir);
std::filesystem::path run_folder(const std::filesystem::path& dir, const std::string& id);

}  // namespace sweep_test
