// Where a sweep keeps everything, under OUT: each engram compiled once in engrams/NAME, and
// each run in runs/ID with its inputs and the record of them (INPUTS.TXT), every output, its
// record, its checkpoint and, once it has ended, STATUS.json. A run is finished exactly when
// STATUS.json is there.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/spawn.h"
#include "tools/sweep/plan.h"

namespace sweep {

struct Layout {
  std::filesystem::path out;  // absolute
  std::filesystem::path bin;  // the folder of the programs
};

// The sweep's results, in OUT.
inline constexpr const char* kDatabaseFile = "results.sqlite";
inline constexpr const char* kPageFile = "SWEEP.html";

// The files of a run folder.
inline constexpr const char* kStatusFile = "STATUS.json";
inline constexpr const char* kStateFile = "run.state";
inline constexpr const char* kRecordFile = "RECORD.jsonl";
inline constexpr const char* kConsoleFile = "CONSOLE.TXT";
inline constexpr const char* kErrorsFile = "ERRORS.TXT";
inline constexpr const char* kScriptFile = "SCRIPT";
// What the run's own `tarnix-sweep --run` process said, appended to by every attempt.
inline constexpr const char* kLogFile = "SWEEP.log";
// A checkpoint this often: a run cut short loses at most this many cycles.
inline constexpr int64_t kCheckpointEvery = 2000;

std::filesystem::path run_dir(const Layout& layout, const Run& run);

// Runs that have begun with other inputs than the plan now asks for: what() lists them, a line
// each beginning "tarnix-sweep: ", and says how to go on.
struct ChangedRuns : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Which runs that have begun run again from the start.
struct Rerun {
  bool changed = false;  // those begun with other inputs than the plan asks for now
  bool failed = false;   // those that failed
};

// Makes the folder of each run ready: the engrams compiled first, each into a folder whose
// name holds a checksum of its files (so an edited engram is compiled anew), then the compiled
// engram's files, PARAM.TXT with the plan's numbers, INPUTS.TXT, and SCRIPT (the plan's script
// up to the last cycle, then `$` at it). A folder made from the same inputs is left alone; one
// made from other inputs is made anew while its run has not begun. When runs have begun with
// other inputs, nothing is written and ChangedRuns is thrown, unless `rerun.changed`: then
// their folders are emptied and made anew (each said on `say`), to run again from the start;
// with `rerun.failed`, so are the folders of the runs that failed.
// Throws std::runtime_error with the failing step's output when an engram cannot be compiled.
void make_run_folders(const std::vector<Run>& runs, const Layout& layout, Rerun rerun,
                      std::ostream& say);
bool finished(const std::filesystem::path& dir);
// Begun and not finished: a stop or a kill cut the run short (its record is there, its
// STATUS.json not); it goes on from its checkpoint.
bool cut_short(const std::filesystem::path& dir);
// Ended with a failure: STATUS.json holds a failing exit status, or its RECORD.jsonl is from
// another run than its dumps.
bool failed(const std::filesystem::path& dir);

// PARAM.TXT with the numbers of `run` put in place of the file's own; the rest of each line
// (its comment) kept.
std::string param_text(const std::string& original, const Run& run);
// The run's SCRIPT: a first line "0 " for start-up's Enter when the run's PARAM.TXT asks for
// it and the script does not begin with a line at cycle 0 (which answers it), the script's
// lines before cycle `run.cycles`, then "CYCLES $".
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
