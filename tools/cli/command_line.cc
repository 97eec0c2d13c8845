#include "tools/cli/command_line.h"

#include <iostream>

#include "tarnix/version.h"

namespace tarnix_cli {

void add_version(CLI::App& app) {
  app.set_version_flag("--version", TARNIX_VERSION, "Print the version and exit");
}

int parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << app.get_name() << " " << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // One line saying what is wrong, then the usage: the whole help would bury the error.
    std::cerr << app.get_name() << ": " << e.what() << "\n"
              << CLI::Formatter().make_usage(&app, app.get_name())
              << "Run with --help for more information.\n";
    return 2;
  }
  return -1;
}

}  // namespace tarnix_cli
