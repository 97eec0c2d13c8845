// tarnix-lint: checks an engram folder before the tools compile it, and reports each problem
// with the line and column it stands at. It never writes a file.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "tools/lint/findings.h"
#include "tools/lint/sources.h"

namespace lint {

// Every finding for the folder's files, in file, line and column order. `named` is the folder
// as the user named it ("" for the current one), for the commands the findings suggest.
Findings check(const Sources& sources, const std::string& named = "");

// Checks the folder `dir` and writes one finding a line to `out`. Returns the exit status:
// 1 when there is an error (or, with `werror`, a warning), else 0.
int run(const std::filesystem::path& dir, bool werror, std::ostream& out);

}  // namespace lint
