// The program graph laid out by Graphviz's `dot`, run as a separate program.
#pragma once

#include <string>

namespace run_report {

// Runs `dot_program` -Tsvg on `dot`. Returns the <svg> element alone (no XML prolog, no
// document type, no namespace addresses), or "" with `error` saying why.
std::string layout_svg(const std::string& dot, const std::string& dot_program, std::string& error);

}  // namespace run_report
