// The reference of the built-in nodes as Markdown, made from the node list and the chain
// table so that it can never disagree with them.
#pragma once

#include <string>

namespace tarnix {

std::string builtins_markdown();

}  // namespace tarnix
