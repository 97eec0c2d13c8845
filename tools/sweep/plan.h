// A sweep's plan: the runs a TOML file asks for, every one with its engram, its script, the
// cycle it ends at and the PARAM.TXT numbers it changes. Read and checked whole before
// anything runs, so a mistake costs nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sweep {

// A mistake in the plan, at its line and column (1-based; 0 when the file could not be read).
struct PlanError : std::runtime_error {
  PlanError(const std::string& what, int line, int column)
      : std::runtime_error(what), line(line), column(column) {}
  int line, column;
};

// Every mistake found in a plan, in the file's order (by line, then column); what() is the
// first one's text.
struct PlanErrors : std::runtime_error {
  explicit PlanErrors(std::vector<PlanError> found);
  std::vector<PlanError> mistakes;
};

// One PARAM.TXT number set by the plan: its register name and its place in the file (0..9).
struct ParamValue {
  std::string name;
  int index;
  int32_t value;
};

struct Run {
  std::string id;                    // "001", ... in plan order; the run's folder name
  std::string engram;                // as the plan writes it
  std::filesystem::path engram_dir;  // absolute
  std::string script;                // as the plan writes it
  std::filesystem::path script_path;
  int64_t cycles = 0;              // the run types `$` at this cycle at the latest
  std::vector<ParamValue> params;  // in the order of Plan::param_names
};

struct Plan {
  std::filesystem::path file;            // the plan, absolute
  std::vector<std::string> param_names;  // every parameter the plan names, in its order
  std::vector<Run> runs;
};

// Reads and checks the plan at `file`; throws PlanErrors naming every mistake it holds (after
// a TOML syntax error, that one alone).
Plan read_plan(const std::filesystem::path& file);

// The run called `id`: its folder's name ("007") or its number ("7"); nullptr when none is.
const Run* find_run(const Plan& plan, const std::string& id);

// The register name of each PARAM.TXT number, in the file's order.
std::vector<std::string> param_names();

}  // namespace sweep
