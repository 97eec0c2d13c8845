// tarnix-run DIR [SCRIPT] [-- OPTIONS]: prepares an engram folder and runs the engine on it.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/run/steps.h"

namespace {

// The folder of this program, where the others stand beside it.
std::filesystem::path own_folder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs an engram folder in one go, in DIR: fennick, then tarnix-lint (stopping on its\n"
      "errors), then lorvex, then the engine: tarnix on the terminal, or tarnix-replay SCRIPT\n"
      "when a script is given. Without ENGRAM.TXT in DIR the compile steps are skipped.\n"
      "Everything after -- goes to the engine. The engine replaces this program, so Ctrl-C\n"
      "and signals reach it directly.",
      "tarnix-run"};
  tarnix_cli::add_version(app);
  std::string dir, script;
  app.add_option("DIR", dir, "The engram folder")->required()->check(CLI::ExistingDirectory);
  app.add_option("SCRIPT", script, "Typed lines for a scripted run (relative to this folder)")
      ->check(CLI::ExistingFile);
  app.footer(
      "Reads and writes: what the steps read and write in DIR (see each program's --help)\n"
      "Exit status: the engine's when it runs; otherwise the failing step's (1 when\n"
      "tarnix-lint finds an error); 2 for a usage error.\n");
  // The first `--` separates the engine's options, which this program does not read.
  std::vector<std::string> engine_options;
  int own_argc = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      engine_options.assign(argv + i + 1, argv + argc);
      own_argc = i;
      break;
    }
  }
  const int parsed = tarnix_cli::parse(app, own_argc, argv);
  if (parsed >= 0) return parsed;
  run::Plan plan{own_folder(argv[0]), std::filesystem::absolute(dir),
                 script.empty() ? std::string() : std::filesystem::absolute(script).string(),
                 engine_options};
  return run::run_plan(plan, std::cout);
}
