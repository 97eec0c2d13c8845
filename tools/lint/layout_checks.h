// Checks of the columns of each ENGRAM.TXT line: the type digit, the four fields, tabs and
// the parenthesised words.
#pragma once

#include <string>
#include <vector>

#include "tools/lint/findings.h"

namespace lint {

// Lines that both tools skip: a "0" in column 1; the compiler also skips blank lines.
bool skipped_line(const std::string& text);

void check_layout(const std::vector<std::string>& lines, Findings& out);

}  // namespace lint
