#include "formats/node_label.h"

#include "formats/nodes.h"

namespace labels {

std::string node_name(int32_t n, std::string_view engram_name) {
  const size_t end = engram_name.find_last_not_of(' ');
  if (end != std::string_view::npos) return std::string(engram_name.substr(0, end + 1));
  if (const tarnix::BuiltinNode* b = tarnix::find_builtin(n)) return b->name;
  return "";
}

}  // namespace labels
