#include "host/cli/unknown_options.h"

#include <algorithm>
#include <cctype>

namespace tarnix_cli {
namespace {

// The edit distance with two neighbouring letters swapped counting as one edit, the commonest
// slip of the fingers.
size_t distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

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
  std::string best, only_start;
  size_t best_distance = 3, starts = 0;
  for (const std::string& candidate : option_names(app)) {
    // One slip in a short name, two in a long one: "-x" must not become "-o".
    const size_t allowed = candidate.size() >= 8 ? 2 : candidate.size() >= 4 ? 1 : 0;
    const size_t d = distance(name, candidate);
    if (d <= allowed && d < best_distance) {
      best = candidate;
      best_distance = d;
    }
    if (name.size() >= 4 && candidate.rfind(name, 0) == 0) {
      only_start = candidate;
      ++starts;
    }
  }
  if (!best.empty()) return best;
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
