// The one rule every tool names a node by, so that a node reads the same in the debugger, the
// Python module, tarnix-diff, tarnix-test, the graph, the report and a sweep's database:
//   1. a word node shows its word in parentheses, as ENGRAM.TXT writes it: "(rose)";
//   2. a node the engram names shows that name (its LOG.TXT name, as lorvex listed it from
//      ARY.TXT and ENGRAM.TXT): an engram may rename a built-in node (ARY.TXT calls node 248
//      "stackempty" where the engine's list says "ppopneg"), and its writer reads their own;
//   3. a built-in node the engram leaves unnamed shows the engine's list's name ("ppop");
//   4. a node of the learned range, which has none of these, shows "l" and its own number:
//      "l513" is node 513;
//   5. any other node has no name (the tools then show its number).
// A tool that prints a number beside the name prints the node's own number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/limits.h"

namespace labels {

// What of a run, besides its engram's names, names its nodes: its words and its learned range.
struct RunNodes {
  const std::vector<std::string>* words = nullptr;  // words[k - 1] is node wordbase + k
  int32_t wordbase = tarnix::kWordBase;
  int32_t memlrn = 0, nodelimit = -1;  // the learned nodes, memlrn..nodelimit; none by default

  bool learned(int32_t n) const { return n >= memlrn && n <= nodelimit; }
};

// The name of node `n` by the rule above, given `engram_name`, its LOG.TXT name ("" when the
// engram names it not; blanks after it are not part of it). "" when nothing names it.
std::string node_name(int32_t n, std::string_view engram_name, const RunNodes& run);

// The name of learned node `n`: "l513".
std::string learned_name(int32_t n);

// The number a learned node's name carries ("l513": 513), whatever the learned range; none
// when `text` is not "l" and a number.
std::optional<int32_t> learned_number(std::string_view text);

// The engram's name in a name-table entry (`entry`: its kNameEntryWidth characters): the
// characters shown (kNameEntryWidth - 1 at most) up to a NUL or a line end, without the
// blanks after them. A LOG.TXT line shorter than a name field leaves its line end, a NUL and
// older characters in the entry; they are not part of the name.
std::string entry_name(std::string_view entry);

}  // namespace labels
