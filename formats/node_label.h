// The one rule every tool names a node by: the way the engram does (the node's name in
// LOG.TXT, as lorvex listed it from ARY.TXT and ENGRAM.TXT), and the engine's built-in list's
// name only where the engram gives none. An engram may rename a built-in node (ARY.TXT calls
// node 248 "stackempty" where the list says "ppopneg"); its writer reads their own names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace labels {

// The name of node `n`, given `engram_name`, its LOG.TXT name ("" when the engram names it
// not; blanks after it are not part of it). "" when neither names it.
std::string node_name(int32_t n, std::string_view engram_name);

// The engram's name in a name-table entry (`entry`: its kNameEntryWidth characters): the
// characters shown (kNameEntryWidth - 1 at most) up to a NUL or a line end, without the
// blanks after them. A LOG.TXT line shorter than a name field leaves its line end, a NUL and
// older characters in the entry; they are not part of the name.
std::string entry_name(std::string_view entry);

}  // namespace labels
