// Where a sweep keeps everything, under OUT: each engram compiled once in engrams/NAME, and
// each run in runs/ID with its inputs, every output, its record, its checkpoint and, once it
// has ended, STATUS.json. A run is finished exactly when STATUS.json is there.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/spawn.h"
#include "tools/sweep/plan.h"

namespace sweep {

struct Layout {
  std::filesystem::path out;  // absolute
  std::filesystem::path bin;  // the folder of the programs
};

// The files of a run folder.
inline constexpr const char* kStatusFile = "STATUS.json";
inline constexpr const char* kStateFile = "run.state";
inline constexpr const char* kRecordFile = "RECORD.jsonl";
inline constexpr const char* kConsoleFile = "CONSOLE.TXT";
inline constexpr const char* kErrorsFile = "ERRORS.TXT";
inline constexpr const char* kScriptFile = "SCRIPT";
// A checkpoint this often: a run cut short loses at most this many cycles.
inline constexpr int64_t kCheckpointEvery = 2000;

std::filesystem::path run_dir(const Layout& layout, const Run& run);
// Compiles every engram of the plan that is not compiled yet (fennick, tarnix-lint, lorvex in
// a scratch folder renamed into place, so two processes may race). Throws std::runtime_error
// with the failing step's output.
void compile_engrams(const Plan& plan, const Layout& layout);
// Writes the run's inputs into its folder unless they are there: the compiled engram, its
// PARAM.TXT with the plan's numbers, and SCRIPT (the plan's script up to the last cycle, then
// `$` at it). Needs the engram compiled.
void prepare_run(const Plan& plan, const Run& run, const Layout& layout);
bool finished(const std::filesystem::path& dir);

// PARAM.TXT with the numbers of `run` put in place of the file's own; the rest of each line
// (its comment) kept.
std::string param_text(const std::string& original, const Run& run);
// The run's SCRIPT: a first line "0 " for start-up's Enter when the run's PARAM.TXT asks for
// it, the script's lines before cycle `run.cycles`, then "CYCLES $".
std::string script_text(const std::string& script, const std::string& param, const Run& run);

// A program the sweep starts: in `dir`, its output appended to `out` (standard error to
// `errors`, or `out` too), in a process group of its own so that a Ctrl-C at the terminal
// reaches the sweep alone and the sweep decides what each run gets.
tarnix_process::Command child(const std::filesystem::path& program, std::vector<std::string> args,
                              const std::filesystem::path& dir, const std::filesystem::path& out,
                              const std::filesystem::path& errors = {});
std::string read_text(const std::filesystem::path& p);
// Written to a scratch file beside `p` and renamed over it.
void write_text(const std::filesystem::path& p, const std::string& text);

// A scratch file or folder, removed on every way out of the scope that holds it (after a
// rename that keeps it, there is nothing left to remove).
struct RemovedAtEnd {
  std::filesystem::path path;
  ~RemovedAtEnd() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace sweep
