// tarnix-lint [DIR] [--werror]: checks the engram source of a folder before it is compiled.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "tools/cli/command_line.h"
#include "tools/lint/lint.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Checks the engram source of DIR (default: the current folder) before fennick and\n"
      "lorvex compile it. Each finding is one line, FILE:LINE:COL: error|warning|note: text\n"
      "[check], where FILE is DIR/NAME as DIR is given (just NAME for the current folder).\n"
      "Errors: WORD.TXT out of date, an unclosed '(', a shifted field, a tab, a word with a\n"
      "blank inside or empty, node or word numbers that lorvex would refuse, a PARAM.TXT that\n"
      "tarnix would refuse (fewer than ten numbers, a line without its number, a number out\n"
      "of range). Warnings: an unknown type digit, a name close to a built-in action's, a word\n"
      "too long to match, an empty field, a program state with no way on or never reached, a\n"
      "repeated link line. A note says what could not be checked: without a start state from\n"
      "PARAM.TXT, no program state is called never reached.",
      "tarnix-lint"};
  tarnix_cli::add_version(app);
  std::string dir = ".";
  bool werror = false;
  app.add_option("DIR", dir, "The engram folder")->check(CLI::ExistingDirectory);
  app.add_flag("--werror", werror, "Count warnings as errors in the exit status");
  app.footer(
      "Reads:  ENGRAM.TXT, ARY.TXT, WORD.TXT and, when present, PARAM.TXT of DIR\n"
      "Writes: no file\n"
      "Exit status: 0 when there is no error; 1 when there is one (or a warning, with\n"
      "--werror; a note never counts); 2 for a usage error.\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  return lint::run(dir, werror, std::cout);
}
