// The built-in-name check: a new name one or two typing slips away from a built-in action.
#include <vector>

#include "formats/nodes.h"
#include "host/cli/near_names.h"
#include "tools/lint/numbering.h"

namespace lint {
namespace {

// The built-in nodes the engine acts on, each spelled as this folder's ARY.TXT spells its
// number: that spelling is the one the compiler turns into the action. A number ARY.TXT
// leaves blank keeps the engine's own spelling.
std::vector<std::string> builtin_spellings(const std::vector<std::string>& fixed) {
  size_t count = 0;
  const tarnix::BuiltinNode* nodes = tarnix::builtin_nodes(count);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const int number = nodes[i].number;
    if (number < tarnix::node::kBuiltinFirst) continue;  // null and below: no action
    const bool named = number < static_cast<int>(fixed.size()) && !fixed[number].empty();
    names.push_back(named ? fixed[number] : nodes[i].name);
  }
  return names;
}

}  // namespace

void check_builtin_names(const Numbering& numbering, Findings& out) {
  const std::vector<std::string> builtins = builtin_spellings(numbering.fixed);
  for (const NewName& added : numbering.new_names) {
    if (added.name.empty() || added.name[0] == '(') continue;
    const std::string* best = tarnix_cli::nearest_name(added.name, builtins);
    if (best == nullptr) continue;
    // The engine's own spelling, which this ARY.TXT does not give its number.
    const std::string text =
        *best == added.name
            ? added.name +
                  ": a built-in name, but ARY.TXT does not name "
                  "its node, so it is a new node"
            : added.name + ": did you mean " + *best + "? (as written it is a new node)";
    warning(out, "ENGRAM.TXT", added.line, added.column, text, "builtin-name");
  }
}

}  // namespace lint
