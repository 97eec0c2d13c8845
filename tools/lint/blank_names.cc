// The blank-name check: a name with a blank inside. A name may hold any characters, blanks
// too, so the compiler makes one node of "red color"; but two names squeezed into one field
// look just like it.
#include <algorithm>

#include "tools/lint/numbering.h"

namespace lint {
namespace {

// A shifted or overlong field on the line is the likelier cause, and is said already.
bool line_has_error(const Findings& out, int line) {
  return std::any_of(out.begin(), out.end(), [line](const Finding& f) {
    return f.file == "ENGRAM.TXT" && f.line == line && f.severity == Severity::kError;
  });
}

}  // namespace

void check_blank_names(const Numbering& numbering, Findings& out) {
  for (const NewName& added : numbering.new_names) {
    const size_t first = added.name.find_first_not_of(' ');
    if (first == std::string::npos || added.name.find(' ', first) == std::string::npos) continue;
    if (line_has_error(out, added.line)) continue;
    warning(out, "ENGRAM.TXT", added.line, added.column,
            "name '" + added.name +
                "' has a blank inside: lorvex takes it as one name; if two names are meant, "
                "write each in a field of its own",
            "blank-name");
  }
}

}  // namespace lint
