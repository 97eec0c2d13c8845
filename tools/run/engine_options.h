// The engine's options as tarnix-run hands them on. They are read up front with the engine's
// own option set, so that a mistake is found before any step touches the folder, and every
// file they name is taken from the folder tarnix-run was called in, as SCRIPT is: the engine
// itself runs in DIR and would take a relative name from there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace run {

// `words` (what followed `--`) checked as the engine checks its command line. Returns the
// arguments to hand to the engine: the same options, every file named taken from `caller`.
// Throws CLI::ParseError, with a one-line reason, on a usage error.
std::vector<std::string> engine_arguments(const std::vector<std::string>& words,
                                          const std::filesystem::path& caller);

// False, with the reason, when a file that `arguments` (engine_arguments' answer) name would
// stop the engine in `dir`: a checkpoint or record it could not write (a long run must not be
// lost), or a saved state it would refuse to resume (read with the engine's own reader, with
// the trace in `dir` it continues). Found before the compile steps.
bool check_engine_files(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                        std::string& error);

// True when `arguments` (engine_arguments' answer) continue a saved run, which needs no
// compiled engram.
bool resumes(const std::vector<std::string>& arguments);

// An engine option given among tarnix-run's own words: the name typed and the engine option
// it is, or most likely means ("--every" for "--every=5"; "--checkpoint" for "--chekpoint").
struct EngineOptionWord {
  std::string typed;
  std::string option;  // empty: none was found
};

// The first of `words` (up to a `--`) that is an engine option, or that is none of `own`'s
// options, nor near one, but near an engine option by the near-name rule.
EngineOptionWord first_engine_option(const std::vector<std::string>& words, const CLI::App& own);

// The engine's options as --help lists them, under a heading of their own.
std::string engine_options_help();

}  // namespace run
