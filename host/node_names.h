// Nodes as the user names them and as the debugger and the Python module show them, by the
// rule every tool shares (formats/node_label.h): a word of WORD.TXT in parentheses, a name
// from LOG.TXT, a built-in action's name, or l and the number of a learned node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/state.h"

namespace tarnix {

// A decimal integer with an optional sign, within 32 bits, and nothing else.
bool parse_int(const std::string& text, int32_t& value);

// The node `arg` names: a number first, then "(word)", a LOG.TXT name, a built-in name, or a
// learned node's name ("l513"). False with a one-line message when none fits.
bool find_node(const State& s, const std::string& arg, int32_t& node, std::string& error);

// Every name a node can be given by, besides words and learned nodes: LOG.TXT's, then the
// built-in ones (a "did you mean" chooses among them).
std::vector<std::string> node_names(const State& s);

// The node's name ("main", "datfind", "(rose)", "l513"), or "" when it has none.
std::string node_name(const State& s, int32_t n);

// The number with its name beside it: "401 main", "513 l513", or "7".
std::string node_label(const State& s, int32_t n);

// True for the registers whose value is a node, shown with its name.
bool holds_node(const char* register_name);

}  // namespace tarnix
