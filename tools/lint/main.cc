// tarnix-lint [DIR]: checks the engram source of a folder before it is compiled.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "tools/cli/command_line.h"
#include "tools/lint/lint.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Checks the engram source of DIR (default: the current folder) before fennick and\n"
      "lorvex compile it. Each problem is one line, FILE:LINE:COL: error|warning: text [check].\n"
      "Errors: WORD.TXT out of date, an unclosed '(', a shifted field, a tab, a word with a\n"
      "blank inside or empty, node or word numbers that lorvex would refuse. Warnings: an\n"
      "unknown type digit, a name close to a built-in action's, a word too long to match, an\n"
      "empty field, a program state with no way on or never reached, a repeated link line.",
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
      "--werror); 2 for a usage error.\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  return lint::run(dir, werror, std::cout);
}
