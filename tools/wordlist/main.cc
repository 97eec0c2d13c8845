// fennick: the word list WORD.TXT from the engram source ENGRAM.TXT, in the current folder.
#include <iostream>

#include "host/cli/command_line.h"
#include "tools/wordlist/fennick.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Builds the word list WORD.TXT of the engram source in the current folder: every\n"
      "distinct word written (like this) in ENGRAM.TXT, once, in the order of first\n"
      "appearance. Run it again whenever the words of ENGRAM.TXT change, before lorvex.",
      "fennick"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  ENGRAM.TXT\n"
      "Writes: WORD.TXT (rebuilt from scratch; left empty when ENGRAM.TXT is missing)\n"
      "Exit status: 0 after a normal run; 1 when ENGRAM.TXT cannot be read or WORD.TXT\n"
      "cannot be written (named on standard error with the system's reason, as is standard\n"
      "output that cannot be written); 2 for a usage error.\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  return tarnix_cli::checked_output(fennick::run(".", std::cout));
}
