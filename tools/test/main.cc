// tarnix-test [DIR...]: runs the cases of engram folders, kept in DIR/TESTS.toml.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

#include "host/cli/command_line.h"
#include "host/spawn.h"
#include "tools/test/runner.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Runs the cases of each engram folder DIR (default .), kept in DIR/TESTS.toml: each "
      "case a scripted run of the engram in a scratch copy (the folder itself is never "
      "written), compiled once per folder with fennick, tarnix-lint and lorvex, then held "
      "against what it expects: what is printed after a typed line, lines learned or not, the "
      "visual field, registers at the end, the end cycle, the exit status, approved snapshots "
      "of the console text and the final table. docs/writing-engrams.md describes the file.",
      "tarnix-test"};
  tarnix_cli::add_version(app);
  engram_test::Options o;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency gives 0 when the count is unknown; then cases run one at a time.
  o.jobs = cores == 0 ? 1 : static_cast<int>(cores);
  app.add_option("DIR", o.dirs, "Engram folders with a TESTS.toml (default .)")
      ->check(CLI::ExistingDirectory)
      ->option_text("...");
  app.add_option("-j,--jobs", o.jobs, "Cases run side by side (default: the number of cores)")
      ->check(CLI::Range(1, 256))
      ->option_text("N");
  app.add_option("--filter", o.filter,
                 "Only the cases whose name holds TEXT (and the cases "
                 "they start from)")
      ->option_text("TEXT");
  app.add_option("--junit", o.junit, "Also write the results as JUnit XML to FILE")
      ->option_text("FILE");
  app.add_flag("--update", o.update,
               "Write the approved copies of the snapshot cases (DIR/approved/NAME/) from this "
               "run instead of comparing with them");
  app.footer(
      "Reads:  DIR/TESTS.toml, the engram files of DIR, DIR/approved/\n"
      "Writes: scratch folders under $TMPDIR (or /tmp), removed unless a case failed; with\n"
      "        --update DIR/approved/; with --junit FILE\n"
      "Output: a line per case (ok or FAIL, its name, its time); for a failure the\n"
      "        TESTS.toml line, what was expected and what happened, and a tarnix-debug\n"
      "        command whose goto N stops at the end of the cycle where the case went\n"
      "        wrong (goto end: the run's end, for what the run ended with); the lines in\n"
      "        the order of the cases in the files; last \"N passed, M failed\". Before any\n"
      "        case runs, the mistakes of a\n"
      "        TESTS.toml, all of them in line order on standard error, as\n"
      "        \"DIR/TESTS.toml:LINE:COL: error: text\" (note: for a note), a misspelt\n"
      "        key, parameter, register or node named with the one it may have meant.\n"
      "Exit status: 0 when every case passed, 1 when one failed, 2 for a usage error, a\n"
      "mistake in a TESTS.toml (no case runs), or a file that cannot be written: a\n"
      "scratch folder (a full disk; the cases stop, none counts as failed, the scratch\n"
      "folders go), an approved copy, the JUnit file, standard output.\n");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  // A non-negative result is the exit status to end with, such as after help or a usage error;
  // otherwise the run goes on.
  if (parsed >= 0) return parsed;
  if (o.dirs.empty()) o.dirs.push_back(".");
  for (std::string& d : o.dirs) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
  }
  // The folder holding this program, where the runner looks for tarnix-debug and the other tools
  // it calls.
  o.bin = tarnix_process::own_folder(argv[0]);
  // Progress lines rewrite one terminal line with \r and an erase code, so they are shown only
  // when standard output is a terminal and stay out of a file or pipe.
  o.progress = ::isatty(STDOUT_FILENO) != 0;
  return tarnix_cli::checked_output(engram_test::run_tests(o, std::cout, std::cerr), 2);
}
