#include "tools/run/engine_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string_view>

#include "engine/cycle/run_options.h"

namespace run {
namespace {

// The engine options whose value is a file.
constexpr std::string_view kFileOptions[] = {"--checkpoint", "--resume", "--record"};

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

// The name an option is given by on the command line.
std::string option_name(const CLI::Option& option) {
  if (!option.get_lnames().empty()) return "--" + option.get_lnames().front();
  if (!option.get_snames().empty()) return "-" + option.get_snames().front();
  return option.get_name(true);
}

bool names_a_file(const std::string& option) {
  return std::find(std::begin(kFileOptions), std::end(kFileOptions), option) !=
         std::end(kFileOptions);
}

// An empty name is left empty: to the engine it means no file at all.
std::string from_caller(const std::string& file, const std::filesystem::path& caller) {
  if (file.empty()) return file;
  return (caller / file).string();
}

// Adds the words giving option `name` its `value`. As "--name=value" a value that begins with
// a dash stays a value; an empty one is a word of its own, for CLI11 reads "--name=" as the
// name alone and takes the next word for its value.
void add_option(std::vector<std::string>& arguments, const std::string& name,
                const std::string& value) {
  if (value.empty()) {
    arguments.insert(arguments.end(), {name, value});
  } else {
    arguments.push_back(name + "=" + value);
  }
}

// The parsed options as arguments for the engine, in the engine's own order, each value as
// it was given.
std::vector<std::string> arguments_of(const CLI::App& app, const std::filesystem::path& caller) {
  std::vector<std::string> arguments;
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() == 0) continue;
    const std::string name = option_name(*option);
    const bool flag = option->get_expected_max() == 0;
    const bool file = names_a_file(name);
    for (const std::string& value : option->results()) {
      if (flag && value == "true") {
        arguments.push_back(name);  // given bare
      } else {
        add_option(arguments, name, file ? from_caller(value, caller) : value);
      }
    }
  }
  return arguments;
}

}  // namespace

std::vector<std::string> engine_arguments(const std::vector<std::string>& words,
                                          const std::filesystem::path& caller) {
  EngineCommandLine engine;
  // CLI11 takes a word list last word first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  engine.app.parse(reversed);
  return arguments_of(engine.app, caller);
}

std::string first_engine_option(const std::vector<std::string>& words) {
  const EngineCommandLine engine;
  for (const std::string& word : words) {
    if (word.rfind("-", 0) != 0) continue;
    const std::string name = word.substr(0, word.find('='));
    if (engine.app.get_option_no_throw(name) != nullptr) return name;
  }
  return "";
}

std::string engine_options_help() {
  const EngineCommandLine engine;
  CLI::Formatter formatter;
  formatter.column_width(engine.app.get_formatter()->get_column_width());
  std::string text =
      formatter.make_group("Engine options (after --)", false, engine.app.get_options());
  // The help puts a blank line before its footer already.
  text.erase(0, text.find_first_not_of('\n'));
  return text;
}

}  // namespace run
