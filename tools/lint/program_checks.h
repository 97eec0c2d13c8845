// Checks of the engram's programs: the control lines (types 2 and 4) read as states joined
// by steps.
#pragma once

#include <optional>

#include "tools/lint/findings.h"
#include "tools/lint/numbering.h"

namespace lint {

// A state the outer program flow reaches but leaves by no line, and a state no program
// reaches at all. Without a start state (no PARAM.TXT, or one the engine refuses) only the
// first check runs.
void check_programs(const Numbering& numbering, std::optional<int> start, Findings& out);

}  // namespace lint
