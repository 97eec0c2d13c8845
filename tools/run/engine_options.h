// The engine's options as tarnix-run hands them on. They are read up front with the engine's
// own option set, so that a mistake is found before any step touches the folder, and every
// file they name is taken from the folder tarnix-run was called in, as SCRIPT is: the engine
// itself runs in DIR and would take a relative name from there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace run {

// `words` (what followed `--`) checked as the engine checks its command line. Returns the
// arguments to hand to the engine: the same options, every file named taken from `caller`.
// Throws CLI::ParseError, with a one-line reason, on a usage error.
std::vector<std::string> engine_arguments(const std::vector<std::string>& words,
                                          const std::filesystem::path& caller);

// Throws CLI::ValidationError, with the reason, when the engine could not write the checkpoint
// or the record that `arguments` (engine_arguments' answer) name: a long run must not be lost.
void check_engine_files(const std::vector<std::string>& arguments);

// The first of `words` that is an engine option ("--every" for "--every" or "--every=5"),
// or "" when none is.
std::string first_engine_option(const std::vector<std::string>& words);

// The engine's options as --help lists them, under a heading of their own.
std::string engine_options_help();

}  // namespace run
