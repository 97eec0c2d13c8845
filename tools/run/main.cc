// tarnix-run DIR [SCRIPT] [-- OPTIONS]: prepares an engram folder and runs the engine on it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/process/spawn.h"
#include "tools/cli/command_line.h"
#include "tools/run/engine_options.h"
#include "tools/run/steps.h"

namespace {

// How many of the arguments are this program's: those before the first `--`; the rest
// are the engine's.
int own_argument_count(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") return i;
  }
  return argc;
}

// A file this program can open for reading (the engine reads SCRIPT only once the compile
// steps have run).
CLI::Validator readable_file() {
  return CLI::Validator(
      [](std::string& path) {
        std::ifstream in(path);
        return in ? std::string() : path + ": " + std::strerror(errno);
      },
      "");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs an engram folder in one go, in DIR: fennick, then tarnix-lint (stopping on its\n"
      "errors), then lorvex, then the engine: tarnix on the terminal, or tarnix-replay SCRIPT\n"
      "when a script is given. Without ENGRAM.TXT in DIR the compile steps are skipped.\n"
      "The engine's options go after --; they are checked before any step runs, and so is\n"
      "every file they name: SCRIPT must be readable, the --resume state one the engine\n"
      "takes (with DIR's TRACE.TXT), the --checkpoint and --record files writable. SCRIPT and\n"
      "the files the engine's options name are taken from the folder this program is called\n"
      "in, not from DIR; tarnix-lint runs there too, so its findings name DIR's files as you\n"
      "see them. lorvex's lines of node numbers are shown only with --verbose. A folder\n"
      "with neither ENGRAM.TXT nor LRN.TXT is an error. The engine replaces this program, so\n"
      "Ctrl-C and signals reach it directly; its messages name DIR as given here (in the\n"
      "variable TARNIX_FOLDER).",
      "tarnix-run"};
  tarnix_cli::add_version(app);
  std::string dir, script;
  app.add_option("DIR", dir, "The engram folder")->required()->check(CLI::ExistingDirectory);
  app.add_option("SCRIPT", script, "Typed lines for a scripted run (relative to this folder)")
      ->check(CLI::ExistingFile & readable_file());
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "Show lorvex's console lines in full (the node numbers of every line it "
               "compiles)");
  app.footer(run::engine_options_help() +
             "\n"
             "Reads and writes: what the steps read and write in DIR (see each program's --help)\n"
             "Exit status: the engine's when it runs; otherwise the failing step's (1 when\n"
             "tarnix-lint finds an error; 1 for a folder with nothing to run); 2 for a usage\n"
             "error (a file an engine option names that the engine would refuse is one).\n");

  const int own_argc = own_argument_count(argc, argv);
  const std::vector<std::string> own_words(argv + std::min(1, own_argc), argv + own_argc);
  const std::vector<std::string> engine_words(argv + std::min(own_argc + 1, argc), argv + argc);
  // Given before `--`, an engine option would be taken for an unknown option of this program,
  // or its value for DIR or SCRIPT: it is named before anything else is read.
  const std::string misplaced = run::first_engine_option(own_words);
  if (!misplaced.empty()) {
    return tarnix_cli::usage_error(
        app, misplaced + " is an engine option: give it after -- (DIR [SCRIPT] -- OPTIONS)");
  }
  // The engine's options throw their usage errors inside the parse, so that they are reported
  // as every other usage error is.
  std::vector<std::string> engine_options;
  app.callback([&] {
    engine_options = run::engine_arguments(engine_words, std::filesystem::current_path());
    run::check_engine_files(engine_options, std::filesystem::absolute(dir));
  });
  const int parsed = tarnix_cli::parse(app, own_argc, argv);
  if (parsed >= 0) return parsed;

  run::Plan plan{tarnix_process::own_folder(argv[0]), std::filesystem::absolute(dir),
                 script.empty() ? std::string() : std::filesystem::absolute(script).string(),
                 std::move(engine_options), dir};
  plan.verbose = verbose;
  plan.resumes = run::resumes(plan.engine_options);
  return run::run_plan(plan, std::cout);
}
