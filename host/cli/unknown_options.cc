#include "host/cli/unknown_options.h"

#include <algorithm>
#include <cctype>

#include "host/cli/near_names.h"

namespace tarnix_cli {
namespace {

// Every name `app` answers to, with its dashes: "--checkpoint", "-o".
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional()) continue;
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::string without_dashes(const std::string& name) {
  return name.substr(std::min(name.find_first_not_of('-'), name.size()));
}

bool looks_like_option(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  // A negative number is a value.
  return !std::isdigit(static_cast<unsigned char>(word[1]));
}

// The option `word` gives, or nullptr: "--every=5" and "-ofile" name theirs too.
const CLI::Option* known_option(const CLI::App& app, const std::string& word) {
  const std::string name = word.substr(0, word.find('='));
  if (const CLI::Option* option = app.get_option_no_throw(name)) return option;
  if (word.size() > 2 && word[1] != '-') return app.get_option_no_throw(word.substr(0, 2));
  return nullptr;
}

}  // namespace

std::string closest_option(const CLI::App& app, const std::string& typed) {
  const std::string name = typed.substr(0, typed.find('='));
  // Names are compared without their dashes: "-werror" is --werror typed with one dash.
  const std::vector<std::string> options = option_names(app);
  std::vector<std::string> bare;
  for (const std::string& option : options) bare.push_back(without_dashes(option));
  if (const std::string* near = nearest_name(without_dashes(name), bare)) {
    return options[static_cast<size_t>(near - bare.data())];
  }
  // Else the only option a long enough beginning starts.
  std::string only_start;
  size_t starts = 0;
  for (const std::string& option : options) {
    if (name.size() >= 4 && option.rfind(name, 0) == 0) {
      only_start = option;
      ++starts;
    }
  }
  return starts == 1 ? only_start : "";
}

void refuse_unknown_options(const CLI::App& app, const std::vector<std::string>& words) {
  struct Unknown {
    std::string typed, meant;
  };
  std::vector<Unknown> unknown;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") break;
    if (!looks_like_option(word)) continue;
    if (const CLI::Option* option = known_option(app, word)) {
      const bool value_inside =
          word.find('=') != std::string::npos || (word[1] != '-' && word.size() > 2);
      if (option->get_expected_max() > 0 && !value_inside) ++i;
      continue;
    }
    unknown.push_back({word, closest_option(app, word)});
  }
  if (unknown.empty()) return;
  // One: "unknown option --chekpoint: did you mean --checkpoint?"; several, in the order typed:
  // "unknown options --chekpoint (did you mean --checkpoint?), --bogus".
  std::string text = unknown.size() == 1 ? "unknown option " : "unknown options ";
  for (size_t i = 0; i < unknown.size(); ++i) {
    const Unknown& u = unknown[i];
    text += (i == 0 ? "" : ", ") + u.typed;
    if (u.meant.empty()) continue;
    text += unknown.size() == 1 ? ": did you mean " + u.meant + "?"
                                : " (did you mean " + u.meant + "?)";
  }
  throw CLI::ExtrasError(text, CLI::ExitCodes::ExtrasError);
}

}  // namespace tarnix_cli
