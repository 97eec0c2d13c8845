// fennick [DIR]: the word list WORD.TXT from the engram source ENGRAM.TXT, in DIR (default:
// the current folder).
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "host/cli/command_line.h"
#include "tools/wordlist/fennick.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Builds the word list WORD.TXT of the engram source in DIR (default: the current\n"
      "folder): every distinct word written (like this) in ENGRAM.TXT, once, in the order of\n"
      "first appearance. Run it again whenever the words of ENGRAM.TXT change, before lorvex.",
      "fennick"};
  tarnix_cli::add_version(app);
  std::string dir = ".";
  app.add_option("DIR", dir, "The engram folder");
  app.footer(
      "Reads:  ENGRAM.TXT in DIR\n"
      "Writes: WORD.TXT in DIR (rebuilt from scratch; left empty when ENGRAM.TXT is missing)\n"
      "Exit status: 0 after a normal run; 1 when DIR is not a folder, ENGRAM.TXT cannot be\n"
      "read or WORD.TXT cannot be written (named on standard error with the folder and the\n"
      "system's reason, as is standard output that cannot be written); 2 for a usage error.\n");
  // A status of zero or more means parsing has already settled the run (the footer names 2 for a
  // usage error); only a negative one goes on.
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;
  std::error_code ec;
  // With ec the check does not throw; a missing path gives false with ec clear and is reported as
  // not a folder.
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << "fennick: " << dir << (ec ? ": " + ec.message() : " is not a folder") << "\n";
    return 1;
  }
  // Console text goes to std::cout; the footer says exit 1, named on standard error, when that
  // output cannot be written.
  return tarnix_cli::checked_output(fennick::run(dir, std::cout));
}
