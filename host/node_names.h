// Nodes as the user names them and as the debugger and the Python module show them: a
// number, a name from LOG.TXT, a built-in action's name, or a word of WORD.TXT in parentheses.
#pragma once

#include <cstdint>
#include <string>

#include "engine/store/state.h"

namespace tarnix {

// A decimal integer with an optional sign, within 32 bits, and nothing else.
bool parse_int(const std::string& text, int32_t& value);

// The node `arg` names: a number first, then a LOG.TXT name, then a built-in name, or
// "(word)". False with a one-line message when none fits.
bool find_node(const State& s, const std::string& arg, int32_t& node, std::string& error);

// The node's name ("main", "datfind", "(rose)"), or "" when it has none.
std::string node_name(const State& s, int32_t n);

// The number with its name beside it: "401 main", or "7".
std::string node_label(const State& s, int32_t n);

// True for the registers whose value is a node, shown with its name.
bool holds_node(const char* register_name);

}  // namespace tarnix
