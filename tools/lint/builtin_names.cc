// The built-in-name check: a new name one or two typing slips away from a built-in action.
#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "formats/nodes.h"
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

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Names are at most one field wide, so the table of the distance fits on the stack.
constexpr size_t kLongest = 16;

// Edits (insert, delete, replace, swap of neighbours) from `a` to `b`, case ignored; names
// longer than a field count as far from everything.
int distance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  if (n >= kLongest || m >= kLongest) return static_cast<int>(kLongest);
  std::array<std::array<int, kLongest>, kLongest> d{};
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

// Short names are close to many others by chance ("go" and "no", "tell" and "null"): the
// shortest only match apart from case, the short ones allow one slip.
int slips_allowed(const std::string& name) {
  if (name.size() <= 3) return 0;
  return name.size() <= 6 ? 1 : 2;
}

}  // namespace

void check_builtin_names(const Numbering& numbering, Findings& out) {
  const std::vector<std::string> builtins = builtin_spellings(numbering.fixed);
  for (const NewName& added : numbering.new_names) {
    if (added.name.empty() || added.name[0] == '(') continue;
    const std::string* best = nullptr;
    int best_distance = slips_allowed(added.name) + 1;
    for (const std::string& builtin : builtins) {
      // Each slip changes the length by at most one: most names are ruled out unmeasured.
      const int apart = static_cast<int>(added.name.size()) - static_cast<int>(builtin.size());
      if (apart >= best_distance || -apart >= best_distance) continue;
      const int d = distance(added.name, builtin);
      if (d < best_distance) {
        best_distance = d;
        best = &builtin;
      }
    }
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
