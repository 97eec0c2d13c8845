// tarnix-run DIR [SCRIPT] [-- OPTIONS]: prepares an engram folder and runs the engine on it.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/cli/command_line.h"
#include "host/script_console.h"
#include "host/spawn.h"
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

// The files the command line names, checked before any step runs, as the programs that take
// them would read them: DIR a folder, SCRIPT a script tarnix-replay takes, and the files the
// engine's options name. Each is named as typed (it is read from here, where it was typed).
// False with the reason.
bool check_named_files(const std::string& dir, const std::string& script,
                       const std::vector<std::string>& engine_words, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    error = dir + (ec ? ": " + ec.message() : " is not a folder");
    return false;
  }
  std::vector<tarnix::ScriptLine> lines;
  if (!script.empty() && !tarnix::load_script(script, lines, error)) return false;
  return run::check_engine_files(engine_words, std::filesystem::absolute(dir), error);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs an engram folder in one go: fennick DIR, then tarnix-lint DIR (stopping on its\n"
      "errors), then lorvex DIR, then the engine in DIR: tarnix on the terminal, or\n"
      "tarnix-replay SCRIPT when a script is given. Without ENGRAM.TXT in DIR the compile\n"
      "steps are skipped. The engine's options go after --; they are checked before any step\n"
      "runs, and so is every file they name: SCRIPT must be readable, the --resume state one\n"
      "the engine takes (with DIR's TRACE.TXT), the --checkpoint and --record files writable;\n"
      "an engine option before --, or a slip of one, is named. SCRIPT and the files the\n"
      "engine's options name are taken from the folder this program is called in, not from\n"
      "DIR; the compile steps run there too, so their findings and messages name DIR's files\n"
      "as you see them, and each step is shown as typed, a command you could type again.\n"
      "lorvex's lines of node numbers are shown only with --verbose. A folder\n"
      "with neither ENGRAM.TXT nor LRN.TXT is an error. The engine replaces this program, so\n"
      "Ctrl-C and signals reach it directly; its messages name DIR as given here (in the\n"
      "variable TARNIX_FOLDER).",
      "tarnix-run"};
  tarnix_cli::add_version(app);
  std::string dir, script;
  app.add_option("DIR", dir, "The engram folder")->required();
  app.add_option("SCRIPT", script, "Typed lines for a scripted run (relative to this folder)");
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "Show lorvex's console lines in full (the node numbers of every line it "
               "compiles)");
  app.footer(
      run::engine_options_help() +
      "\n"
      "Reads and writes: what the steps read and write in DIR (see each program's --help)\n"
      "Exit status: the engine's when it runs; otherwise the failing step's (1 when\n"
      "tarnix-lint finds an error, or a step cannot write its files: a full disk); 1 when\n"
      "standard output cannot be written, for a folder with nothing to run, and for a DIR,\n"
      "SCRIPT or file an engine option names that would be refused (found before any\n"
      "step runs, DIR untouched); 2 for a usage error (the command line itself is wrong).\n");

  const int own_argc = own_argument_count(argc, argv);
  const std::vector<std::string> own_words(argv + std::min(1, own_argc), argv + own_argc);
  const std::vector<std::string> engine_words(argv + std::min(own_argc + 1, argc), argv + argc);
  // Given before `--`, an engine option would be taken for an unknown option of this program,
  // or its value for DIR or SCRIPT: it is named before anything else is read, and so is a
  // slip of one ("--chekpoint"), with the option it most likely means.
  const run::EngineOptionWord misplaced = run::first_engine_option(own_words, app);
  if (!misplaced.option.empty()) {
    const std::string where = " is an engine option: give it after -- (DIR [SCRIPT] -- OPTIONS)";
    return tarnix_cli::usage_error(app, misplaced.typed == misplaced.option
                                            ? misplaced.option + where
                                            : "unknown option " + misplaced.typed +
                                                  ": did you mean " + misplaced.option + "? It" +
                                                  where);
  }
  // The engine's options throw their usage errors inside the parse, so that they are reported
  // as every other usage error is.
  std::vector<std::string> engine_options;
  app.callback([&] {
    engine_options = run::engine_arguments(engine_words, std::filesystem::current_path());
  });
  const int parsed = tarnix_cli::parse(app, own_argc, argv);
  if (parsed >= 0) return parsed;
  std::string error;
  if (!check_named_files(dir, script, engine_words, error)) {
    std::cerr << "tarnix-run: " << error << "\n";
    return 1;
  }

  run::Plan plan{tarnix_process::own_folder(argv[0]),
                 std::filesystem::absolute(dir),
                 script.empty() ? std::string() : std::filesystem::absolute(script).string(),
                 std::move(engine_options),
                 dir,
                 script,
                 engine_words};
  plan.verbose = verbose;
  plan.resumes = run::resumes(plan.engine_options);
  return tarnix_cli::checked_output(run::run_plan(plan, std::cout));
}
