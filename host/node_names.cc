/*
 * Turns the user's node names into numbers and numbers back into names. find_node tries a number,
 * a bracketed word, a name-table entry, a built-in and then a learned node, in that order, and
 * when none fits it builds a suggestion from node_names. Display names come from
 * labels::node_name, given the run's word base and learned range.
 */
#include "host/node_names.h"

#include <utility>
#include <vector>

#include "engine/store/registers.h"
#include "formats/node_label.h"
#include "formats/nodes.h"
#include "host/cli/near_names.h"

namespace tarnix {

namespace {

// The engram's name of n in the name table (formats/node_label's rule).
std::string log_name(const State& s, int32_t n) {
  // A number outside the table has no table name, and an empty result means no name.
  if (n < 0 || n >= kNameCount) return "";
  const auto& entry = s.names[static_cast<size_t>(n)];
  return labels::entry_name(std::string_view(entry.data(), entry.size()));
}

// A word base of 0 in the state falls back to kWordBase.
int32_t word_base(const State& s) { return s.wordbase != 0 ? s.wordbase : kWordBase; }

labels::RunNodes run_nodes(const State& s) {
  return {&s.words.words(), word_base(s), s.memlrn, s.nodelimit};
}

}  // namespace

std::vector<std::string> node_names(const State& s) {
  std::vector<std::string> names;
  for (int32_t n = 0; n < kNameCount; ++n) {
    std::string name = log_name(s, n);
    if (!name.empty()) names.push_back(std::move(name));
  }
  size_t count = 0;
  const BuiltinNode* builtins = builtin_nodes(count);
  for (size_t i = 0; i < count; ++i) names.push_back(builtins[i].name);
  return names;
}

bool holds_node(const char* name) {
  const Register* r = find_register(name);
  return r != nullptr && r->holds_node;
}

bool parse_int(const std::string& text, int32_t& value) {
  // Each digit is checked as it comes. The running value may reach 2^31, enough for -2147483648,
  // and stops above it, so longer digit strings are refused before they can overflow int64.
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{1} << 31) return false;
  }
  // Negating only after the loop lets 2^31 become INT32_MIN, while +2147483648 is refused by the
  // range test.
  if (text[0] == '-') v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool find_node(const State& s, const std::string& arg, int32_t& node, std::string& error) {
  if (parse_int(arg, node)) return true;
  if (arg.size() > 2 && arg.front() == '(' && arg.back() == ')') {
    const std::string word = arg.substr(1, arg.size() - 2);
    const int k = s.words.find(word);
    // A word's node is the word base plus its index k in WORD.TXT; only a k above 0 counts as
    // found.
    if (k > 0) {
      node = add32(word_base(s), k);
      return true;
    }
    const std::string* near = tarnix_cli::nearest_name(word, s.words.words());
    error = "no word " + arg + " in WORD.TXT" + (near ? ": did you mean (" + *near + ")?" : "");
    return false;
  }
  for (int32_t n = 0; n < kNameCount; ++n) {
    // When two table entries share a name, the first one wins.
    if (log_name(s, n) == arg && !arg.empty()) {
      node = n;
      return true;
    }
  }
  if (const BuiltinNode* b = find_builtin(arg)) {
    node = b->number;
    return true;
  }
  if (const auto n = labels::learned_number(arg)) {
    if (run_nodes(s).learned(*n)) {
      node = *n;
      return true;
    }
    error = "no learned node " + arg + ": the learned nodes are " + std::to_string(s.memlrn) +
            " to " + std::to_string(s.nodelimit);
    return false;
  }
  error = "no node named \"" + arg + "\"" + tarnix_cli::did_you_mean(arg, node_names(s));
  return false;
}

std::string node_name(const State& s, int32_t n) {
  return labels::node_name(n, log_name(s, n), run_nodes(s));
}

std::string node_label(const State& s, int32_t n) {
  const std::string name = node_name(s, n);
  return name.empty() ? std::to_string(n) : std::to_string(n) + " " + name;
}

}  // namespace tarnix
