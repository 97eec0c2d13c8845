// tarnix: the engine, on the files of the current directory and the terminal.

#include <string>
#include <utility>

#include "host/cli/command_line.h"
#include "host/engine.h"
#include "host/run_options.h"
#include "host/signals.h"
#include "host/terminal.h"

// Parses the command line, sets up signal handling, a terminal console and a fresh engine state,
// runs the engine, and on success prints the cycle it ended at and where the dumps are. The exit
// status is run_engine's, or the parser's when parsing ends the program.
int main(int argc, char** argv) {
  CLI::App app{
      "Runs the engine on the engram in the current folder, talking to the terminal. Press a "
      "key to pause the cycles and type a line; Enter sends it. A line beginning with $ ends "
      "the run (so do Ctrl-C and the end of standard input), which then writes its dumps.",
      "tarnix"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  LRN.TXT, LOG.TXT, WORD.TXT, VIS.TXT, VIS1.TXT, PARAM.TXT (none with --resume)\n"
      "Writes: TRACE.TXT, REGRESSION.TXT, VISOUT.TXT, ENGOUT.TXT, ENGOUT1.TXT, and the\n"
      "        --checkpoint and --record files\n"
      "Exit status: 0 after a run that ended normally; 1 when start-up failed, an output file\n"
      "could not be written or a saved state was refused; 2 for a usage error; 130 when a\n"
      "second Ctrl-C left at once.\n"
      "\n"
      "--checkpoint saves at every end that writes the dumps; resuming that state re-enters\n"
      "the last key test. --resume reads no input file and writes no start page: TRACE.TXT\n"
      "is cut to the length the state records and continued (refused when it is missing or\n"
      "holds another run, unless --new-trace is given).\n"
      "\n"
      "Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) end the run as a $ line\n"
      "does: the dumps and the --checkpoint state are written and the exit status is 0. More\n"
      "SIGTERM and SIGHUP while it ends change nothing; a second Ctrl-C leaves at once,\n"
      "without the dumps or the checkpoint, with status 130. Ctrl-Z stops the run and fg\n"
      "continues it, the screen drawn again. On a terminal a last line says the cycle the run\n"
      "ended at and where the dumps are. A missing input file is named on standard error with\n"
      "its folder.\n");
  tarnix::RunOptions options;
  tarnix::add_run_options(app, options);
  const int parsed = tarnix_cli::parse(app, argc, argv);
  // A non-negative result ends main with that status before any signal handling, console or state
  // is set up.
  if (parsed >= 0) return parsed;
  tarnix::take_folder_name(options);
  // The handlers go in after parsing and before the run, so they are in place for the whole run.
  tarnix::install_signal_handling();
  tarnix::TerminalConsole console;
  tarnix::StatePtr state = tarnix::new_state();
  // The state is passed by reference, so the cyccnt read after the run is the cycle the run
  // reached.
  const int status = tarnix::run_engine(*state, "", console, options);
  // A run that failed has said why already.
  if (status == 0) {
    // This line is printed only when the run ended with status 0.
    console.finish("tarnix: run ended at cycle " + std::to_string(state->cyccnt) +
                   "; dumps written in " + tarnix::shown_folder("", options));
  }
  // The program ends here, its files written and closed: the state's memory goes back with
  // the process, not freed piece by piece.
  tarnix::leave_to_exit(std::move(state));
  // leave_to_exit takes ownership of the state, and the status returned is run_engine's,
  // unchanged.
  return status;
}
