// What differs between the inputs two run folders keep: PARAM.TXT's numbers by name, the
// typed lines of SCRIPT, the engram's files. A saved state keeps none of them.
#pragma once

#include <string>
#include <vector>

#include "tools/diff/run_view.h"

namespace run_diff {

// One line for each input that differs ("PARAM.TXT pntrig: A 5 | B 10"), or one line saying
// that the inputs both keep are the same, or that none could be compared.
std::vector<std::string> input_differences(const RunView& a, const RunView& b,
                                           const std::string& na, const std::string& nb);

}  // namespace run_diff
