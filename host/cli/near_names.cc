#include "host/cli/near_names.h"

#include <algorithm>
#include <cctype>

namespace tarnix_cli {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

size_t slips(std::string_view a, std::string_view b) {
  // Three rows of the edit table are enough: a swap looks two rows back.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

size_t slips_allowed(size_t length) {
  if (length <= 3) return 0;
  return length <= 6 ? 1 : 2;
}

const std::string* nearest_name(std::string_view typed, const std::vector<std::string>& names) {
  const std::string* best = nullptr;
  size_t best_slips = slips_allowed(typed.size()) + 1;
  for (const std::string& name : names) {
    // Each slip changes the length by one at most: most names are ruled out unmeasured.
    const size_t apart =
        typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
    if (apart >= best_slips) continue;
    const size_t d = slips(typed, name);
    if (d < best_slips) {
      best_slips = d;
      best = &name;
    }
  }
  return best;
}

std::string did_you_mean(std::string_view typed, const std::vector<std::string>& names) {
  const std::string* near = nearest_name(typed, names);
  return near == nullptr ? "" : ": did you mean " + *near + "?";
}

}  // namespace tarnix_cli
