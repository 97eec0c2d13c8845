// tarnix-run DIR [SCRIPT] [-- OPTIONS]: prepares an engram folder and runs the engine on it.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/run/engine_options.h"
#include "tools/run/steps.h"

namespace {

// The folder of this program, where the others stand beside it.
std::filesystem::path own_folder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

// How many of the arguments are this program's: those before the first `--`; the rest
// are the engine's.
int own_argument_count(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") return i;
  }
  return argc;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs an engram folder in one go, in DIR: fennick, then tarnix-lint (stopping on its\n"
      "errors), then lorvex, then the engine: tarnix on the terminal, or tarnix-replay SCRIPT\n"
      "when a script is given. Without ENGRAM.TXT in DIR the compile steps are skipped.\n"
      "The engine's options go after --; they are checked before any step runs. SCRIPT and\n"
      "the files the engine's options name are taken from the folder this program is called\n"
      "in, not from DIR; tarnix-lint runs there too, so its findings name DIR's files as you\n"
      "see them. The engine replaces this program, so Ctrl-C and signals reach it\n"
      "directly; its messages name DIR as given here (in the variable TARNIX_FOLDER).",
      "tarnix-run"};
  tarnix_cli::add_version(app);
  std::string dir, script;
  app.add_option("DIR", dir, "The engram folder")->required()->check(CLI::ExistingDirectory);
  app.add_option("SCRIPT", script, "Typed lines for a scripted run (relative to this folder)")
      ->check(CLI::ExistingFile);
  app.footer(run::engine_options_help() +
             "\n"
             "Reads and writes: what the steps read and write in DIR (see each program's --help)\n"
             "Exit status: the engine's when it runs; otherwise the failing step's (1 when\n"
             "tarnix-lint finds an error); 2 for a usage error.\n");

  const int own_argc = own_argument_count(argc, argv);
  const std::vector<std::string> own_words(argv + std::min(1, own_argc), argv + own_argc);
  const std::vector<std::string> engine_words(argv + std::min(own_argc + 1, argc), argv + argc);
  // Both checks throw their usage errors inside the parse, so that they are reported as every
  // other usage error is. Given before `--`, an engine option would be taken for DIR or
  // SCRIPT, or its value would: it is named before anything else is read.
  app.preparse_callback([&own_words](std::size_t) {
    const std::string misplaced = run::first_engine_option(own_words);
    if (!misplaced.empty()) {
      throw CLI::ValidationError(
          misplaced + " is an engine option: give it after -- (DIR [SCRIPT] -- OPTIONS)");
    }
  });
  std::vector<std::string> engine_options;
  app.callback([&] {
    engine_options = run::engine_arguments(engine_words, std::filesystem::current_path());
    run::check_engine_files(engine_options);
  });
  const int parsed = tarnix_cli::parse(app, own_argc, argv);
  if (parsed >= 0) return parsed;

  run::Plan plan{own_folder(argv[0]), std::filesystem::absolute(dir),
                 script.empty() ? std::string() : std::filesystem::absolute(script).string(),
                 std::move(engine_options), dir};
  return run::run_plan(plan, std::cout);
}
