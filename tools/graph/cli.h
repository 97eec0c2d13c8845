// Command-line parsing shared by tarnix-graph and tarnix-report.
#pragma once

namespace CLI {
class App;
}

namespace engram_model {

// Parses the command line. Returns -1 when the program is to run; otherwise its exit status:
// 0 after --help or --version (on standard output), 2 after a usage error (one line naming
// it, then the usage, on standard error).
int parse_command_line(CLI::App& app, int argc, char** argv);

}  // namespace engram_model
