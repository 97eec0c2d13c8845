// tarnix-replay SCRIPT: a deterministic run of the engine in the current directory, with the
// typed lines of SCRIPT; standard output gets exactly the engine's console text.
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "host/cli/command_line.h"
#include "host/engine.h"
#include "host/run_options.h"
#include "host/script_console.h"
#include "host/signals.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Runs the engine on the engram in the current folder with the typed lines of SCRIPT "
      "instead of the keyboard: one line per text line, a cycle number, one blank and the "
      "typed text, waiting from that cycle on. Once the script is exhausted every read is $. "
      "Standard output gets exactly the engine's console text.",
      "tarnix-replay"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  SCRIPT, LRN.TXT, LOG.TXT, WORD.TXT, VIS.TXT, VIS1.TXT, PARAM.TXT (only SCRIPT\n"
      "        with --resume, which takes a script beginning with the lines the saved run used)\n"
      "Writes: TRACE.TXT, REGRESSION.TXT, VISOUT.TXT, ENGOUT.TXT, ENGOUT1.TXT, and the\n"
      "        --checkpoint and --record files\n"
      "Exit status: 0 after a run that ended normally; 1 when SCRIPT cannot be read or is\n"
      "malformed (nothing is run), start-up failed, an output file could not be written or a\n"
      "saved state was refused; 2 for a usage error (the command line itself is wrong).\n"
      "\n"
      "--checkpoint saves at every end that writes the dumps; resuming that state re-enters\n"
      "the last key test. --resume reads no input file and writes no start page: TRACE.TXT\n"
      "is cut to the length the state records and continued (refused when it is missing or\n"
      "holds another run, unless --new-trace is given); SCRIPT may add lines after those the\n"
      "saved run used.\n"
      "\n"
      "SIGINT, SIGTERM and SIGHUP end the run as a $ line does, however often they come;\n"
      "only a second SIGINT leaves at once, without the dumps. A missing input file is named\n"
      "on standard error with its folder.\n");
  std::string script;
  app.add_option("SCRIPT", script, "The typed lines, each with its cycle")
      ->required()
      ->option_text(" ");
  tarnix::RunOptions options;
  tarnix::add_run_options(app, options);
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  tarnix::take_folder_name(options);

  tarnix::install_signal_handling();
  std::vector<tarnix::ScriptLine> lines;
  std::string error;
  if (!tarnix::load_script(script, lines, error)) {
    std::fprintf(stderr, "tarnix-replay: %s\n", error.c_str());
    return 1;
  }
  tarnix::Writer out;
  out.attach(STDOUT_FILENO, "standard output");
  tarnix::ScriptConsole console(std::move(lines), out);
  tarnix::StatePtr state = tarnix::new_state();
  const int status = tarnix::run_engine(*state, "", console, options);
  out.flush();
  // The program ends here, its files written and closed: the state's memory goes back with
  // the process, not freed piece by piece (a deliberate choice of this program; the
  // library's own run_engine frees it).
  tarnix::leave_to_exit(std::move(state));
  return status;
}
