#include "tools/run/engine_options.h"

#include <CLI/CLI.hpp>

#include "host/cli/help_text.h"
#include "host/cli/unknown_options.h"
#include "host/run_options.h"
#include "host/state_files.h"

namespace run {
namespace {

// A command line of the engine's options alone, built by the same function the engine uses,
// so the two never disagree about what is valid. It has no --help: after `--` only the
// engine's options belong, and tarnix-run's own --help lists them.
struct EngineCommandLine {
  CLI::App app{"", "tarnix"};
  tarnix::RunOptions options;

  EngineCommandLine() {
    app.set_help_flag();
    tarnix::add_run_options(app, options);
  }
};

// The options `words` give, read as the engine reads them; throws CLI::ParseError.
tarnix::RunOptions read_options(const std::vector<std::string>& words) {
  EngineCommandLine engine;
  tarnix_cli::refuse_unknown_options(engine.app, words);
  // CLI11 takes a word list last word first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  engine.app.parse(reversed);
  return engine.options;
}

}  // namespace

std::vector<std::string> engine_arguments(const std::vector<std::string>& words,
                                          const std::filesystem::path& caller) {
  tarnix::RunOptions options = read_options(words);
  tarnix::take_files_from(options, caller.string());
  return tarnix::run_arguments(options);
}

bool check_engine_files(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                        std::string& error) {
  const tarnix::RunOptions options = read_options(arguments);
  if (!options.resume.empty() &&
      !tarnix::check_resume(options.resume, dir.string(), options.new_trace, error)) {
    return false;
  }
  return tarnix::check_output_paths(options, error);
}

bool resumes(const std::vector<std::string>& arguments) {
  return !read_options(arguments).resume.empty();
}

EngineOptionWord first_engine_option(const std::vector<std::string>& words, const CLI::App& own) {
  const EngineCommandLine engine;
  for (const std::string& word : words) {
    if (word == "--") break;
    if (word.rfind("-", 0) != 0) continue;
    const std::string name = word.substr(0, word.find('='));
    if (engine.app.get_option_no_throw(name) != nullptr) return {name, name};
    // A slip of one of tarnix-run's own options is said by its own parse.
    if (own.get_option_no_throw(name) != nullptr ||
        !tarnix_cli::closest_option(own, name).empty()) {
      continue;
    }
    const std::string meant = tarnix_cli::closest_option(engine.app, name);
    if (!meant.empty()) return {name, meant};
  }
  return {};
}

std::string engine_options_help() {
  const EngineCommandLine engine;
  tarnix_cli::HelpFormatter formatter;
  formatter.column_width(engine.app.get_formatter()->get_column_width());
  std::string text =
      formatter.make_group("Engine options (after --)", false, engine.app.get_options());
  // The help puts a blank line before its footer already.
  text.erase(0, text.find_first_not_of('\n'));
  return text;
}

}  // namespace run
