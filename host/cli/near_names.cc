#include "host/cli/near_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace tarnix_cli {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// How often each letter occurs, the case aside, folded into 32 counts (letters that share a
// count only make the bound below weaker, never wrong).
using Letters = std::array<int, 32>;

Letters letters_of(std::string_view name) {
  Letters count{};
  for (char c : name) ++count[static_cast<unsigned char>(lower(c)) % 32];
  return count;
}

// A bound below the slips between two names, from their letters alone: a letter added or
// left out changes one count by one, a change two counts, a swap none. Most names of a long
// list are ruled out by it before their slips are counted.
size_t fewest_slips(const Letters& a, const Letters& b) {
  int apart = 0;
  for (size_t i = 0; i < a.size(); ++i) apart += std::abs(a[i] - b[i]);
  return static_cast<size_t>(apart + 1) / 2;
}

// The edit table's rows, on the stack for names of every usual length.
constexpr size_t kShortName = 32;

}  // namespace

size_t slips(std::string_view a, std::string_view b) {
  // Three rows of the edit table are enough: a swap looks two rows back.
  std::array<size_t, 3 * (kShortName + 1)> on_stack;
  std::vector<size_t> on_heap;
  size_t* rows = on_stack.data();
  if (b.size() > kShortName) {
    on_heap.resize(3 * (b.size() + 1));
    rows = on_heap.data();
  }
  size_t* before = rows;
  size_t* last = rows + b.size() + 1;
  size_t* row = rows + 2 * (b.size() + 1);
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
  const Letters typed_letters = letters_of(typed);
  for (const std::string& name : names) {
    // Each slip changes the length by one at most: most names are ruled out unmeasured.
    const size_t apart =
        typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
    if (apart >= best_slips || fewest_slips(typed_letters, letters_of(name)) >= best_slips) {
      continue;
    }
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
