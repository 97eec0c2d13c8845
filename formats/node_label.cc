#include "formats/node_label.h"

#include <algorithm>

#include "formats/limits.h"
#include "formats/nodes.h"

namespace labels {

std::string node_name(int32_t n, std::string_view engram_name) {
  const size_t end = engram_name.find_last_not_of(' ');
  if (end != std::string_view::npos) return std::string(engram_name.substr(0, end + 1));
  if (const tarnix::BuiltinNode* b = tarnix::find_builtin(n)) return b->name;
  return "";
}

std::string entry_name(std::string_view entry) {
  const size_t shown = std::min(entry.size(), static_cast<size_t>(tarnix::kNameEntryWidth - 1));
  size_t len = 0;
  while (len < shown && entry[len] != '\0' && entry[len] != '\n' && entry[len] != '\r') ++len;
  while (len > 0 && entry[len - 1] == ' ') --len;
  return std::string(entry.substr(0, len));
}

}  // namespace labels
