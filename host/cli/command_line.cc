#include "host/cli/command_line.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "host/cli/help_text.h"
#include "host/cli/standard_output.h"
#include "host/cli/unknown_options.h"
#include "tarnix/version.h"

namespace tarnix_cli {
namespace {

// CLI11 takes "--flag=VALUE" as the flag set to VALUE, so "--werror=1" would pass unnoticed
// (and "--werror=0" would turn the flag off); a flag here takes no value.
void refuse_flag_values(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") return;
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
    const std::string name = arg.substr(2, equals - 2);
    for (const CLI::Option* option : app.get_options()) {
      if (option->get_expected_max() == 0 && option->check_lname(name)) {
        throw CLI::ArgumentMismatch("--" + name + " takes no value: " + arg);
      }
    }
  }
}

}  // namespace

void add_version(CLI::App& app) {
  app.set_version_flag("--version", TARNIX_VERSION, "Print the version and exit");
}

int usage_error(const CLI::App& app, const std::string& message) {
  // One line saying what is wrong, then the usage: the whole help would bury the error.
  std::cerr << app.get_name() << ": " << message << "\n"
            << CLI::Formatter().make_usage(&app, app.get_name())
            << "Run with --help for more information.\n";
  return 2;
}

int parse(CLI::App& app, int argc, char** argv) {
  watch_standard_output();
  wrap_help(app);
  try {
    refuse_flag_values(app, argc, argv);
    // Before CLI11 reads them: it would name unknown options last first, and after the faults
    // of the arguments that follow them.
    refuse_unknown_options(app, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return checked_output(0);
  } catch (const CLI::CallForVersion& e) {
    std::cout << app.get_name() << " " << e.what() << "\n";
    return checked_output(0);
  } catch (const CLI::ParseError& e) {
    return usage_error(app, e.what());
  }
  return -1;
}

}  // namespace tarnix_cli
