/*
 * Expands the built-in node list into one constant table and answers lookups on it. The table's
 * order is checked while compiling, so a lookup by number can search it by halves. A lookup by
 * name walks every row, comparing the name and, where one exists, the alias. family_name turns a
 * family into its word.
 */
#include "formats/nodes.h"

#include <algorithm>
#include <iterator>

namespace tarnix {

namespace {

// Each row becomes one BuiltinNode initializer; the Const argument is not used here.
#define TARNIX_NODE_ROW(num, Const, name, alias, family, meaning) \
  {num, name, alias, NodeFamily::k##family, meaning},
constexpr BuiltinNode kNodes[] = {TARNIX_BUILTIN_NODES(TARNIX_NODE_ROW)};
#undef TARNIX_NODE_ROW

constexpr size_t kNodeRows = std::size(kNodes);

// Requiring each number to be strictly greater than the one before rejects both a row out of order
// and a number listed twice.
constexpr bool ascending() {
  for (size_t i = 1; i < kNodeRows; ++i) {
    if (kNodes[i].number <= kNodes[i - 1].number) return false;
  }
  return true;
}
// find_builtin(number) searches by halves.
static_assert(ascending(), "built-in nodes must be listed once each, ascending by number");

}  // namespace

const BuiltinNode* builtin_nodes(size_t& count) {
  count = kNodeRows;
  return kNodes;
}

const BuiltinNode* find_builtin(int32_t number) {
  const BuiltinNode* end = kNodes + kNodeRows;
  // lower_bound gives the first row numbered n or above; only an exact match is returned, so 203
  // lands on the row for 204 and yields nullptr.
  const BuiltinNode* it = std::lower_bound(
      kNodes, end, number, [](const BuiltinNode& b, int32_t n) { return b.number < n; });
  return it != end && it->number == number ? it : nullptr;
}

const BuiltinNode* find_builtin(std::string_view name) {
  for (const BuiltinNode& b : kNodes) {
    // The comparison is exact and case-sensitive, so "CRACTL" finds node 276 only through its
    // alias.
    if (name == b.name || (b.alias != nullptr && name == b.alias)) return &b;
  }
  return nullptr;
}

const char* family_name(NodeFamily f) {
  switch (f) {
    case NodeFamily::kControl:
      return "control";
    case NodeFamily::kAttributes:
      return "attributes";
    case NodeFamily::kLearning:
      return "learning";
    case NodeFamily::kCycle:
      return "cycle";
    case NodeFamily::kStatus:
      return "status";
  }
  // Reached only by a value that names none of the enum's five families.
  return "?";
}

}  // namespace tarnix
