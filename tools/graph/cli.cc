/*
 * Turns each CLI11 parse outcome into an exit status: help or version text on standard output
 * gives 0, a parse error gives 2 after the usage on standard error, and a clean parse gives -1.
 */
#include "tools/graph/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace engram_model {

int parse_command_line(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << app.get_name() << " " << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << app.get_name() << ": " << e.what() << "\n"
              << CLI::Formatter().make_usage(&app, app.get_name())
              << "Run with --help for more information.\n";
    return 2;
  }
  return -1;
}

}  // namespace engram_model
