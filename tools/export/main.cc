// tarnix-export STATE DIR: the engram files of a fresh run holding everything a saved run
// learned.
#include <cstdio>
#include <memory>

#include "host/cli/command_line.h"
#include "host/state_files.h"
#include "tools/export/export.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Writes, from a state saved with --checkpoint, the engram files of a fresh run that "
      "starts (at cycle 0, with start-up as usual) knowing everything the saved run learned. "
      "Learned nodes are renumbered densely from the old run's first learned node and named "
      "l<number>; the new run learns above them. Usage counts and ages are not carried.",
      "tarnix-export"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  STATE\n"
      "Writes: DIR/LOG.TXT, DIR/WORD.TXT and last DIR/LRN.TXT, each whole (refused when DIR\n"
      "        holds an LRN.TXT, which an export cut short does not leave; copy VIS.TXT,\n"
      "        VIS1.TXT and PARAM.TXT there yourself)\n"
      "Exit status: 0 after the export; 1 when the state is refused, a file (or standard\n"
      "output) cannot be written, or DIR already holds an LRN.TXT; 2 for a usage error.\n");
  std::string state_path, dir;
  app.add_option("STATE", state_path, "A state saved by tarnix --checkpoint")
      ->required()
      ->option_text(" ");
  app.add_option("DIR", dir, "The folder of the new run")->required()->option_text(" ");
  // A non-negative result ends the program with that status before any file is read; only a
  // negative one goes on to the export.
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;

  // The state starts empty and load_state fills it together with run, which holds the saved run's
  // own fields.
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun run;
  std::string error;
  // A state that load_state refuses stops the tool with status 1 and its reason; nothing in DIR is
  // touched then.
  if (!tarnix::load_state(state_path, *s, run, error)) {
    std::fprintf(stderr, "tarnix-export: %s\n", error.c_str());
    return 1;
  }
  tarnix_export::Exported done;
  // On refusal, such as an LRN.TXT already in DIR, the reason goes to standard error and the
  // status is 1.
  if (!tarnix_export::export_run(*s, dir, done, error)) {
    std::fprintf(stderr, "tarnix-export: %s\n", error.c_str());
    return 1;
  }
  // run.cyccnt is the cycle count the saved run carried; the new run itself starts at cycle 0.
  std::printf("tarnix-export: %d lines, %d learned nodes, from cycle %d\n", done.lines,
              done.learned, run.cyccnt);
  // Left-out lines are only reported on standard error; they do not change the status passed to
  // checked_output.
  if (done.skipped > 0) {
    std::fprintf(stderr, "tarnix-export: %d lines left out: their node numbers cannot be loaded\n",
                 done.skipped);
  }
  return tarnix_cli::checked_output(0);
}
