/*
 * Declares the engine's command-line options on a CLI11 app and parses the arguments.
 * add_run_options binds each option to a RunOptions field and must run before parse_command_line,
 * which turns help, version and parse errors into printed text and an exit status.
 */
#include "engine/cycle/run_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace tarnix {

void add_run_options(CLI::App& app, RunOptions& options) {
  app.get_formatter()->column_width(34);
  app.add_option("--checkpoint", options.checkpoint,
                 "Save the run's whole state to FILE when the run ends")
      ->option_text("FILE");
  // CLI11 rejects N below 1, or --every without --checkpoint, as a ParseError.
  app.add_option("--every", options.every,
                 "Also save after every cycle whose number is a multiple of N")
      ->option_text("N")
      ->check(CLI::PositiveNumber)
      ->needs("--checkpoint");
  app.add_option("--resume", options.resume,
                 "Continue the run saved in FILE instead of starting up")
      ->option_text("FILE");
  app.add_flag("--new-trace", options.new_trace,
               "Start a new TRACE.TXT instead of continuing the saved run's")
      ->needs("--resume");
}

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
    // A usage error prints the message and the usage line, then exits with 2.
    return 2;
  }
  // -1 is not an exit status: the caller goes on to run the engine.
  return -1;
}

}  // namespace tarnix
