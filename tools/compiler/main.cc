// lorvex: compiles the engram source in the current folder into the engine's numeric engram.
#include <iostream>

#include "host/cli/command_line.h"
#include "tools/compiler/compiler.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Compiles the engram source ENGRAM.TXT in the current folder into the numeric engram\n"
      "LRN.TXT and the listing LOG.TXT. Fixed nodes take their numbers from the name table\n"
      "ARY.TXT, new names are numbered from 401 on, words by their place in WORD.TXT (run\n"
      "fennick first).",
      "lorvex"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  ARY.TXT, ENGRAM.TXT, WORD.TXT\n"
      "Writes: LRN.TXT, LOG.TXT\n"
      "Exit status: 0 after a normal run; 1 when an input is missing, an output cannot be\n"
      "written (named on standard error with the system's reason, as is standard output\n"
      "that cannot be written), or the node or word numbers overflow; 2 for a usage error.\n"
      "LRN.TXT and LOG.TXT are emptied before WORD.TXT is opened, so a missing WORD.TXT\n"
      "leaves them empty, and an overflow leaves them holding the lines compiled so far:\n"
      "run lorvex again once the fault is mended (tarnix-run checks the engram first).\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  return tarnix_cli::checked_output(lorvex::run(".", std::cout));
}
