// tarnix-debug [SCRIPT] [--console FILE] [--record FILE]: the engine on the files of the current
// folder, run under a command prompt that steps it, stops it at breaks and shows its state.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>

#include "host/cli/command_line.h"
#include "host/run_options.h"
#include "tools/debug/debug_console.h"
#include "tools/debug/debugged_run.h"
#include "tools/debug/debugger.h"
#include "tools/debug/prompt.h"

namespace {

// Only passes the request on to Debugger::interrupt; the stop itself happens later, when the run
// next reaches an idea or a cycle end, not inside this handler.
void on_interrupt(int) { tarnix::Debugger::interrupt(); }

}  // namespace

// Everything that can fail before the run is checked first, and each failure returns while nothing
// has run: the command line, then the script, the output paths and the console file. The signal
// handler goes in only after those checks, just before the debugger is built.
int main(int argc, char** argv) {
  CLI::App app{
      "Runs the engine on the engram in the current folder, as tarnix-replay does, under a "
      "command prompt: step it idea by idea or cycle by cycle, forward and back, stop it at "
      "breaks and watches, look at its registers, nodes, lines and lists, type lines for it. It "
      "opens stopped before cycle 1. "
      "The engine's console text goes to a file; standard output holds only the debugger's "
      "lines. Type `help` at the prompt for the commands.",
      "tarnix-debug"};
  app.get_formatter()->column_width(34);
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  SCRIPT, LRN.TXT, LOG.TXT, WORD.TXT, VIS.TXT, VIS1.TXT, PARAM.TXT, and the\n"
      "        commands from standard input (edited, with a history kept in\n"
      "        .tarnix-debug-history, when it is a terminal)\n"
      "Writes: TRACE.TXT, REGRESSION.TXT, VISOUT.TXT, ENGOUT.TXT, ENGOUT1.TXT, the console\n"
      "        text and the --record file, as the same run without the debugger writes\n"
      "        them; going back cuts them back too\n"
      "Exit status: that of the run, or 1 when the console file or standard output could\n"
      "not be written (said with the system's reason); 1 when SCRIPT cannot be read or is\n"
      "malformed, the console file or the --record file cannot be written (nothing is run);\n"
      "2 for a usage error (the command line itself is wrong).\n"
      "\n"
      "Ctrl-C during a run stops it at the next idea; Ctrl-D or `quit` at the prompt ends the\n"
      "run as a typed $ does. A run that reads a $ stops at its end before the dumps are\n"
      "written: back, goto and the looks still work there; quit writes the dumps.\n"
      "\n"
      "Going back: `back`, `reverse-step`, `reverse-next`, `reverse-continue` and `goto` take\n"
      "the run back to exactly the state it had there (TRACE.TXT and the console text cut\n"
      "back too), from states kept every so many cycles within --history MB and the engine\n"
      "run on from the nearest. `watch`, `display`, `finish`, `set` and `info` as in other\n"
      "debuggers; Tab completes commands, registers and node names.\n");
  std::string script_path, console_path = "CONSOLE.TXT";
  app.add_option("SCRIPT", script_path,
                 "Typed lines, each with its cycle, as for tarnix-replay; an exhausted script "
                 "leaves no line waiting")
      ->option_text(" ");
  app.add_option("--console", console_path,
                 "Where the engine's console text goes (default CONSOLE.TXT)")
      ->option_text("FILE");
  // Taken in megabytes and shifted left by 20 further down, so 256 becomes 268435456 bytes; the
  // range caps it at 2^20 MB, which is 2^40 bytes and far inside uint64_t, and 0 gives a History
  // that keeps nothing.
  int64_t history_mb = 256;
  app.add_option("--history", history_mb,
                 "Memory for the states kept to go back in the run (default 256; 0: none, the "
                 "run goes forward only)")
      ->option_text("MB")
      ->check(CLI::Range(int64_t{0}, int64_t{1} << 20));
  tarnix::RunOptions options;
  options.may_save = true;  // save FILE, at any break
  tarnix::add_record_option(app, options);
  // A non-negative result is returned at once as the exit status; only a negative one lets the
  // program go on to the run.
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::vector<tarnix::ScriptLine> lines;
  // Without SCRIPT the console is given no lines at all, so no typed line is ever waiting at any
  // cycle.
  if (!script_path.empty()) {
    std::string error;
    if (!tarnix::load_script(script_path, lines, error)) {
      std::fprintf(stderr, "tarnix-debug: %s\n", error.c_str());
      return 1;
    }
  }
  std::string error;
  // Checked before the console file is created, so a bad --record path ends with 1 before any file
  // of the run is opened.
  if (!tarnix::check_output_paths(options, error)) {
    std::fprintf(stderr, "tarnix-debug: %s\n", error.c_str());
    return 1;
  }
  tarnix::Writer console_text;
  if (!console_text.open(console_path, console_path)) {
    std::fprintf(stderr, "tarnix-debug: cannot write the console text to %s: %s\n",
                 console_path.c_str(), std::strerror(console_text.error()));
    return 1;
  }

  // The struct is zeroed first, so sa_flags carries no flag at all, SA_RESTART included, and the
  // emptied mask blocks no other signal while the handler runs.
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);  // no SA_RESTART: a read at the prompt returns at Ctrl-C

  tarnix::DebugConsole console(std::move(lines), console_text);
  auto prompt = tarnix::make_prompt(stdout, ".tarnix-debug-history");
  // The megabytes become bytes here; 0 stays 0 and the run can then only go forward.
  tarnix::Debugger debugger(console, *prompt, stdout, static_cast<uint64_t>(history_mb) << 20);
  // Tab asks the debugger, which knows the commands, registers and node names; the plain stream
  // prompt stores this completer too but its read never calls it.
  prompt->set_completer([&debugger](const std::string& before, const std::string& word) {
    return debugger.complete(before, word);
  });
  // The record, when asked for, watches the run first: at each cycle's end it has written
  // the cycle's line before the debugger stops there or keeps the state.
  int status = tarnix::run_debugged(debugger, console, options);
  // Closed before the check, so a failure that only shows when the last buffered text is flushed
  // still turns the status into 1.
  console_text.close();
  if (console_text.failed()) {
    std::fprintf(stderr, "tarnix-debug: cannot write the console text to %s: %s\n",
                 console_path.c_str(), std::strerror(console_text.error()));
    status = 1;
  }
  // Called only once the status is final, with the console file's own failure already folded into
  // it.
  debugger.finish(status);
  return tarnix_cli::checked_output(status);
}
