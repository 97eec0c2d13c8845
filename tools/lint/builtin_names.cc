// The built-in-name check: a new name one or two typing slips away from a built-in action.
#include <algorithm>
#include <cctype>
#include <vector>

#include "tools/lint/numbering.h"

namespace lint {
namespace {

bool is_builtin(int number) {
  return (number >= 201 && number <= 319) || (number >= 384 && number <= 386);
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, replace, swap of neighbours) from `a` to `b`, case ignored.
int distance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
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
  for (const NewName& added : numbering.new_names) {
    if (added.name.empty() || added.name[0] == '(') continue;
    const std::string* best = nullptr;
    int best_distance = slips_allowed(added.name) + 1;
    for (int number = 1; number < static_cast<int>(numbering.fixed.size()); ++number) {
      const std::string& builtin = numbering.fixed[number];
      if (!is_builtin(number) || builtin.empty()) continue;
      const int d = distance(added.name, builtin);
      if (d < best_distance) {
        best_distance = d;
        best = &builtin;
      }
    }
    if (best != nullptr) {
      warning(out, "ENGRAM.TXT", added.line, added.column,
              added.name + ": did you mean " + *best + "? (as written it is a new node)",
              "builtin-name");
    }
  }
}

}  // namespace lint
