// lorvex [DIR]: compiles the engram source in DIR (default: the current folder) into the
// engine's numeric engram.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "host/cli/command_line.h"
#include "tools/compiler/compiler.h"

int main(int argc, char** argv) {
  // The first string is the description --help shows; the second names the program in usage errors
  // and in the version line.
  CLI::App app{
      "Compiles the engram source ENGRAM.TXT in DIR (default: the current folder) into the\n"
      "numeric engram LRN.TXT and the listing LOG.TXT. Fixed nodes take their numbers from\n"
      "the name table ARY.TXT, new names are numbered from 401 on, words by their place in\n"
      "WORD.TXT (run fennick first).",
      "lorvex"};
  tarnix_cli::add_version(app);
  // Without DIR the current folder is used.
  std::string dir = ".";
  app.add_option("DIR", dir, "The engram folder");
  app.footer(
      "Reads:  ARY.TXT, ENGRAM.TXT, WORD.TXT in DIR\n"
      "Writes: LRN.TXT, LOG.TXT in DIR\n"
      "Exit status: 0 after a normal run; 1 when DIR is not a folder, an input is missing, an\n"
      "output cannot be written (named on standard error with the folder and the system's\n"
      "reason, as is standard output that cannot be written), or the node or word numbers\n"
      "overflow; 2 for a usage error.\n"
      "LRN.TXT and LOG.TXT are emptied before WORD.TXT is opened, so a missing WORD.TXT\n"
      "leaves them empty, and an overflow leaves them holding the lines compiled so far:\n"
      "run lorvex again once the fault is mended (tarnix-run checks the engram first).\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  // Help, version and usage errors end here, before any folder is looked at.
  if (parsed >= 0) return parsed;
  // The error_code form of is_directory does not throw: when the path cannot be examined, ec holds
  // the reason and its message replaces "is not a folder".
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << "lorvex: " << dir << (ec ? ": " + ec.message() : " is not a folder") << "\n";
    return 1;
  }
  // run writes its console text to standard output and returns 0 or 1; checked_output gets that
  // status only after run has finished writing.
  return tarnix_cli::checked_output(lorvex::run(dir, std::cout));
}
