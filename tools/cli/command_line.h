// The command-line conventions of every program: --help and --version print on standard
// output and exit 0; an unknown option or an argument the program does not take prints one
// line naming it and the usage on standard error and exits 2 (so does a flag given a value,
// "--flag=VALUE"); `--` ends the options.
#pragma once

#include <CLI/CLI.hpp>

namespace tarnix_cli {

// Parses the command line into `app`. Returns -1 when the program is to run; otherwise the
// exit status to end with (0 after --help or --version, 2 after a usage error).
int parse(CLI::App& app, int argc, char** argv);

// The version flag every program has.
void add_version(CLI::App& app);

}  // namespace tarnix_cli
