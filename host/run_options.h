// The options a run of the engine takes on the command line, shared by `tarnix` and
// `tarnix-replay`: saving the run's state, resuming from it, and recording the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarnix {

struct RunOptions {
  std::string checkpoint;  // save the state here when the run ends (and every `every` cycles)
  int64_t every = 0;       // also save after each cycle whose number is a multiple of this
  std::string resume;      // start from this saved state instead of start-up
  bool new_trace = false;  // on resume, start a new TRACE.TXT instead of continuing the old
  std::string record;      // the per-cycle record of the run
  bool may_save = false;   // the state may be saved at any moment (the debugger's save)
  bool trace = true;       // false: TRACE.TXT is not written (the Python module's choice)
  std::string folder;      // the run's folder as its user named it, for messages; "" is ./
  // true: what the run tells its user beside the console (a file it could not open or write)
  // is kept in Session::messages() instead of printed on standard error (a library prints
  // nothing: the Python module)
  bool quiet = false;
};

// The variable through which a program that runs the engine in another folder (tarnix-run)
// hands on that folder's name as its user typed it.
constexpr char kFolderVariable[] = "TARNIX_FOLDER";

// The run's folder as named in the environment (kFolderVariable), when it is.
void take_folder_name(RunOptions& options);

// The run's folder in `dir` as its user named it, ending in '/': the one the options name,
// else `dir`, else the current one ("./").
std::string shown_folder(const std::string& dir, const RunOptions& options);

// Adds --checkpoint, --every, --resume, --new-trace and --record to `app`, filling `options`.
void add_run_options(CLI::App& app, RunOptions& options);
// Adds --record alone (a program whose runs are not saved and resumed: the debugger).
void add_record_option(CLI::App& app, RunOptions& options);

// Every file the options name, a relative one taken from `folder` (a program that runs the
// engine in another folder hands on the files its user named).
void take_files_from(RunOptions& options, const std::string& folder);

// What a long run writes at its end is checked before it starts, so that a mistyped path does
// not cost the run: false, with the reason, when the checkpoint or the record could not be
// written. Both are checked as the write goes, through symbolic links.
bool check_output_paths(const RunOptions& options, std::string& error);

// The options as the command line that add_run_options reads back into the same options.
std::vector<std::string> run_arguments(const RunOptions& options);

}  // namespace tarnix
