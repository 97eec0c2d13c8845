// The command-line conventions of every program: --help and --version print on standard
// output and exit 0; an unknown option or an argument the program does not take prints one
// line naming it and the usage on standard error and exits 2 (so does a flag given a value,
// "--flag=VALUE"); a mistyped option is named with the one it may have meant ("did you mean
// --checkpoint?"), several in the order typed; `--` ends the options. The help is wrapped to
// 80 columns (help_text.h).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/cli/standard_output.h"

namespace tarnix_cli {

// Parses the command line into `app`, and watches standard output from here on (see
// standard_output.h). Returns -1 when the program is to run; otherwise the exit status to end
// with (0 after --help or --version, 1 when they could not be written, 2 after a usage error).
int parse(CLI::App& app, int argc, char** argv);

// Says a usage error as parse() does (one line, then the usage, on standard error); returns 2,
// the status to end with.
int usage_error(const CLI::App& app, const std::string& message);

// The version flag every program has.
void add_version(CLI::App& app);

}  // namespace tarnix_cli
