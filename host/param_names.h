// PARAM.TXT's ten numbers by name, as the tools' files name them (a test case's params, a
// sweep's [param] table): each by the register it sets, so one name serves the parameter,
// the register a test expects and the debugger's print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// The register names of the ten numbers, in the file's order.
const std::vector<std::string>& param_names();

// The place (0..9) of the number called `name`; -1 when none is.
int param_index(std::string_view name);

// The name a number goes by for an older name that files written before may use ("start",
// the start node, is nxthold); nullptr when `name` is none.
const char* param_for_old_name(std::string_view name);

}  // namespace tarnix
