#include "host/node_names.h"

#include "engine/store/registers.h"
#include "formats/node_label.h"
#include "formats/nodes.h"

namespace tarnix {

namespace {

// The engram's name of n in the name table (formats/node_label's rule).
std::string log_name(const State& s, int32_t n) {
  if (n < 0 || n >= kNameCount) return "";
  const auto& entry = s.names[static_cast<size_t>(n)];
  return labels::entry_name(std::string_view(entry.data(), entry.size()));
}

int32_t word_base(const State& s) { return s.wordbase != 0 ? s.wordbase : kWordBase; }

}  // namespace

bool holds_node(const char* name) {
  const Register* r = find_register(name);
  return r != nullptr && r->holds_node;
}

bool parse_int(const std::string& text, int32_t& value) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{1} << 31) return false;
  }
  if (text[0] == '-') v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool find_node(const State& s, const std::string& arg, int32_t& node, std::string& error) {
  if (parse_int(arg, node)) return true;
  if (arg.size() > 2 && arg.front() == '(' && arg.back() == ')') {
    const int k = s.words.find(arg.substr(1, arg.size() - 2));
    if (k > 0) {
      node = add32(word_base(s), k);
      return true;
    }
    error = "no word " + arg + " in WORD.TXT";
    return false;
  }
  for (int32_t n = 0; n < kNameCount; ++n) {
    if (log_name(s, n) == arg && !arg.empty()) {
      node = n;
      return true;
    }
  }
  if (const BuiltinNode* b = find_builtin(arg)) {
    node = b->number;
    return true;
  }
  error = "no node named \"" + arg + "\"";
  return false;
}

std::string node_name(const State& s, int32_t n) {
  std::string name = labels::node_name(n, log_name(s, n));
  if (!name.empty()) return name;
  const int64_t k = int64_t{n} - word_base(s);
  if (k >= 1 && k <= s.words.size()) return "(" + s.words.words()[static_cast<size_t>(k - 1)] + ")";
  return "";
}

std::string node_label(const State& s, int32_t n) {
  const std::string name = node_name(s, n);
  return name.empty() ? std::to_string(n) : std::to_string(n) + " " + name;
}

}  // namespace tarnix
