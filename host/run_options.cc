/*
 * Registers the run's command-line options with CLI11, checks them and turns them back into a
 * command line. add_run_options fills a RunOptions, and run_arguments writes the same options as
 * words that add_run_options reads back. take_folder_name and take_files_from adjust the folder
 * and the file names for a program that runs the engine in another folder. check_output_paths
 * tests the checkpoint and record paths before the run begins.
 */
#include "host/run_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>

#include "formats/folder_hints.h"
#include "host/record.h"
#include "host/state_files.h"

namespace tarnix {

bool check_output_paths(const RunOptions& options, std::string& error) {
  // The checks short-circuit: when the checkpoint path fails, its reason stays in `error` and the
  // record path is not checked.
  return (options.checkpoint.empty() || check_save_path(options.checkpoint, error)) &&
         (options.record.empty() || check_record_path(options.record, error));
}

void take_folder_name(RunOptions& options) {
  const char* named = std::getenv(kFolderVariable);
  if (named != nullptr) options.folder = named;
}

void take_files_from(RunOptions& options, const std::string& folder) {
  for (std::string* file : {&options.checkpoint, &options.resume, &options.record}) {
    // Only relative names are rebased; a name starting with '/' is kept. For example, folder
    // "runs/a" and record "log.jsonl" give "runs/a/log.jsonl".
    if (!file->empty() && (*file)[0] != '/') *file = folder + "/" + *file;
  }
}

// Each value after '=', so that one beginning with a dash stays a value. An empty file name
// means no file, as no option does.
std::vector<std::string> run_arguments(const RunOptions& options) {
  std::vector<std::string> words;
  if (!options.checkpoint.empty()) {
    words.push_back("--checkpoint=" + options.checkpoint);
    // --every is written only beside --checkpoint, and --new-trace only beside --resume, because
    // the parser refuses either without the option it needs.
    if (options.every > 0) words.push_back("--every=" + std::to_string(options.every));
  }
  if (!options.resume.empty()) {
    words.push_back("--resume=" + options.resume);
    if (options.new_trace) words.push_back("--new-trace");
  }
  if (!options.record.empty()) words.push_back("--record=" + options.record);
  return words;
}

void add_run_options(CLI::App& app, RunOptions& options) {
  app.get_formatter()->column_width(34);
  app.add_option("--checkpoint", options.checkpoint,
                 "Save the run's whole state to FILE when the run ends")
      ->option_text("FILE");
  app.add_option("--every", options.every,
                 "Also save after every cycle whose number is a multiple of N")
      ->option_text("N")
      ->check(CLI::Validator(
          [](std::string& text) {
            char* end = nullptr;
            errno = 0;
            // errno is cleared before the call, so only this conversion's range error is seen.
            const long long n = std::strtoll(text.c_str(), &end, 10);
            // The number must use the whole text: "10x" fails because `end` stops at 'x'. An empty
            // text fails too.
            const bool whole = !text.empty() && *end == '\0' && errno == 0;
            // An empty string accepts the value; "0" and "-5" are refused by n >= 1.
            return whole && n >= 1 ? std::string() : "N is a whole number from 1 on, not " + text;
          },
          "N"))
      ->needs("--checkpoint");
  app.add_option("--resume", options.resume,
                 "Continue the run saved in FILE instead of starting up")
      ->option_text("FILE");
  app.add_flag("--new-trace", options.new_trace,
               "Start a new TRACE.TXT instead of continuing the saved run's")
      ->needs("--resume");
  add_record_option(app, options);
}

void add_record_option(CLI::App& app, RunOptions& options) {
  app.add_option("--record", options.record,
                 "Write one JSON line per cycle to FILE (what ran, lineno, learned nodes in use, "
                 "pl, fatigue, typed lines, learning, forgetting, printing), then the run's "
                 "totals")
      ->option_text("FILE");
}

std::string shown_folder(const std::string& dir, const RunOptions& options) {
  // A folder named in the environment wins over `dir` in messages.
  return shown_folder(!options.folder.empty() ? options.folder : dir);
}

}  // namespace tarnix
