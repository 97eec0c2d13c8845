// tarnix-lint [DIR] [--werror]: checks the engram source of a folder before it is compiled.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "host/cli/command_line.h"
#include "tools/lint/lint.h"

// Parses the options, refuses a DIR that is not a folder, then runs the checks and returns their
// exit status.
int main(int argc, char** argv) {
  CLI::App app{
      "Checks the engram source of DIR (default: the current folder) before fennick and\n"
      "lorvex compile it. Each finding is one line, FILE:LINE:COL: error|warning|note: text\n"
      "[check], where FILE is DIR/NAME as DIR is given (just NAME for the current folder).\n"
      "Errors: a missing VIS.TXT, VIS1.TXT or PARAM.TXT (tarnix will not start), WORD.TXT\n"
      "out of date (every word to mend, and the command that rebuilds it: fennick DIR), an\n"
      "unclosed '(', a '(' inside a field, a word field holding more than its word, a\n"
      "shifted field, a name longer than its 14 columns, text past the last field, a tab, a\n"
      "word with a blank inside or empty, node or word numbers that lorvex would refuse, a\n"
      "PARAM.TXT that tarnix would refuse (fewer than ten numbers, a line without its\n"
      "number, a number out of range).\n"
      "Warnings: an unknown type digit, a new name with a blank inside, a name close to a\n"
      "built-in action's, a word too long to match, an empty field, a program state with no\n"
      "way on or never reached, a repeated link line. A note says what could not be checked:\n"
      "in a folder never compiled (no WORD.TXT) it says to run fennick DIR and checks the\n"
      "words as fennick will list them; without a start state from PARAM.TXT, no program\n"
      "state is called never reached.",
      "tarnix-lint"};
  tarnix_cli::add_version(app);
  std::string dir = ".";
  bool werror = false;
  app.add_option("DIR", dir, "The engram folder");
  // Only warnings are raised to errors by this flag; notes never affect the exit status.
  app.add_flag("--werror", werror, "Count warnings as errors in the exit status");
  app.footer(
      "Reads:  ENGRAM.TXT, ARY.TXT, PARAM.TXT, VIS.TXT, VIS1.TXT and, once fennick has\n"
      "        made it, WORD.TXT of DIR\n"
      "Writes: no file\n"
      "Exit status: 0 when there is no error; 1 when there is one (or a warning, with\n"
      "--werror; a note never counts), DIR is not a folder or standard output cannot be\n"
      "written; 2 for a usage error.\n");
  // A result of zero or more is an exit status that main returns at once; only a negative one lets
  // the check go on.
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  std::error_code ec;
  // The error_code form keeps a failing status query from throwing; when it is set, its message
  // replaces "is not a folder".
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << "tarnix-lint: " << dir << (ec ? ": " + ec.message() : " is not a folder") << "\n";
    return 1;
  }
  // run writes one finding per line to standard output and returns 1 or 0; checked_output receives
  // that status and its result is what main returns.
  return tarnix_cli::checked_output(lint::run(dir, werror, std::cout));
}
