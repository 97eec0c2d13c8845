/*
 * Names a node by trying each step of the rule in order: its word, its engram name, its built-in
 * name, its learned name, and otherwise "". learned_number reads back the form that learned_name
 * writes. entry_name trims a raw name-table entry down to the name that node_name takes.
 */
#include "formats/node_label.h"

#include <algorithm>

#include "formats/nodes.h"

namespace labels {

std::string node_name(int32_t n, std::string_view engram_name, const RunNodes& run) {
  // The difference is taken in 64 bits so that no int32 n overflows it; with wordbase 19500, node
  // 19503 gives k = 3 and words[2].
  const int64_t k = int64_t{n} - run.wordbase;
  if (run.words != nullptr && k >= 1 && k <= static_cast<int64_t>(run.words->size())) {
    return "(" + (*run.words)[static_cast<size_t>(k - 1)] + ")";
  }
  // An empty or all-blank name gives npos and falls through to the built-in list.
  const size_t end = engram_name.find_last_not_of(' ');
  if (end != std::string_view::npos) return std::string(engram_name.substr(0, end + 1));
  if (const tarnix::BuiltinNode* b = tarnix::find_builtin(n)) return b->name;
  if (run.learned(n)) return learned_name(n);
  return "";
}

std::string learned_name(int32_t n) { return "l" + std::to_string(n); }

std::optional<int32_t> learned_number(std::string_view text) {
  // Digits only, as learned_name writes them: "l+5" and "l05" name no node.
  if (text.size() < 2 || text.size() > 11 || text[0] != 'l') return std::nullopt;
  if (text[1] == '0' && text.size() > 2) return std::nullopt;
  int64_t v = 0;
  for (const char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  // "l9999999999" passes the digit checks but is above INT32_MAX, so it names no node.
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string entry_name(std::string_view entry) {
  // At most kNameEntryWidth - 1 characters are looked at; the entry's last character is never part
  // of the name.
  const size_t shown = std::min(entry.size(), static_cast<size_t>(tarnix::kNameEntryWidth - 1));
  size_t len = 0;
  while (len < shown && entry[len] != '\0' && entry[len] != '\n' && entry[len] != '\r') ++len;
  while (len > 0 && entry[len - 1] == ' ') --len;
  return std::string(entry.substr(0, len));
}

}  // namespace labels
