// tarnix-replay SCRIPT: a deterministic run of the engine in the current directory, with the
// typed lines of SCRIPT; standard output gets exactly the engine's console text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/cli/command_line.h"
#include "host/engine.h"
#include "host/run_options.h"
#include "host/script_console.h"
#include "host/signals.h"

namespace {

// The script's console, which says once on standard error when the script's first line
// answers the start prompt: that line is taken at once, not at its cycle, which a script
// written for an engram that does not ask would not expect.
class ReplayConsole : public tarnix::ScriptConsole {
 public:
  ReplayConsole(std::vector<tarnix::ScriptLine> lines, tarnix::Writer& out, std::string note)
      : ScriptConsole(std::move(lines), out), note_(std::move(note)) {}

  bool key_waiting(int32_t cyccnt) override {
    in_cycles_ = true;
    return ScriptConsole::key_waiting(cyccnt);
  }
  int read_line(char* buf) override {
    const bool first = !in_cycles_ && lines_given() == 0;
    const int n = ScriptConsole::read_line(buf);
    if (first && lines_given() == 1 && !note_.empty()) {
      std::fprintf(stderr, "tarnix-replay: %s\n", note_.c_str());
    }
    return n;
  }

 private:
  std::string note_;  // empty: nothing is said
  bool in_cycles_ = false;
};

}  // namespace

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
      "saved state was refused; 2 for a usage error (the command line itself is wrong); 130\n"
      "when a second SIGINT left at once.\n"
      "\n"
      "--checkpoint saves at every end that writes the dumps; resuming that state re-enters\n"
      "the last key test. --resume reads no input file and writes no start page: TRACE.TXT\n"
      "is cut to the length the state records and continued (refused when it is missing or\n"
      "holds another run, unless --new-trace is given); SCRIPT may add lines after those the\n"
      "saved run used.\n"
      "\n"
      "When PARAM.TXT's regression-run number is 0 the engine asks for Enter before the first\n"
      "cycle: the script's first line answers it at once, whatever its cycle, and a note on\n"
      "standard error says so (not with --quiet).\n"
      "\n"
      "SIGINT (Ctrl-C), SIGTERM and SIGHUP end the run as a $ line does: the dumps and the\n"
      "--checkpoint state are written and the exit status is 0. More SIGTERM and SIGHUP while\n"
      "it ends change nothing; a second SIGINT leaves at once, without the dumps or the\n"
      "checkpoint, with status 130. A missing input file is named on standard error with its\n"
      "folder.\n");
  std::string script;
  app.add_option("SCRIPT", script, "The typed lines, each with its cycle")
      ->required()
      ->option_text(" ");
  bool quiet = false;
  app.add_flag("--quiet", quiet,
               "Say nothing when the script's first line answers the start prompt");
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
  std::string note;
  if (!quiet && !lines.empty()) {
    note = "the first line of " + script + " (cycle " + std::to_string(lines[0].cycle) +
           ") answers the start prompt";
  }
  ReplayConsole console(std::move(lines), out, std::move(note));
  tarnix::StatePtr state = tarnix::new_state();
  const int status = tarnix::run_engine(*state, "", console, options);
  out.flush();
  // The program ends here, its files written and closed: the state's memory goes back with
  // the process, not freed piece by piece (a deliberate choice of this program; the
  // library's own run_engine frees it).
  tarnix::leave_to_exit(std::move(state));
  return status;
}
