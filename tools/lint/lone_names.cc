// The lone-name check: a name the engram uses once only, a typing slip or two away from a name
// it uses more often. The compiler makes a node of its own of it, which no other line reaches.
#include <algorithm>
#include <map>
#include <vector>

#include "host/cli/near_names.h"
#include "tools/lint/numbering.h"

namespace lint {
namespace {

bool is_name(const std::string& field) { return !field.empty() && field[0] != '('; }

// A misspelled built-in is said by its own check; a second warning at the place adds nothing.
bool warned_at(const Findings& out, const NewName& name) {
  return std::any_of(out.begin(), out.end(), [&name](const Finding& f) {
    return f.check == "builtin-name" && f.line == name.line && f.column == name.column;
  });
}

}  // namespace

void check_lone_names(const Numbering& numbering, Findings& out) {
  std::map<std::string, int> uses;
  std::vector<std::string> first_used;
  for (const NumberedLine& l : numbering.lines) {
    for (const std::string& name : l.names) {
      if (is_name(name) && uses[name]++ == 0) first_used.push_back(name);
    }
  }
  // The names a lone one may have meant, the most used first: of two equally near, the one
  // the engram leans on is the likelier.
  std::vector<std::string> repeated;
  std::copy_if(first_used.begin(), first_used.end(), std::back_inserter(repeated),
               [&uses](const std::string& name) { return uses[name] > 1; });
  std::stable_sort(
      repeated.begin(), repeated.end(),
      [&uses](const std::string& a, const std::string& b) { return uses[a] > uses[b]; });
  // Only a new name can be a slip: a name of ARY.TXT was given its number on purpose.
  for (const NewName& added : numbering.new_names) {
    if (!is_name(added.name) || uses[added.name] != 1 || warned_at(out, added)) continue;
    const std::string* meant = tarnix_cli::nearest_name(added.name, repeated);
    if (meant == nullptr) continue;
    warning(out, "ENGRAM.TXT", added.line, added.column,
            added.name + ": used only here; did you mean " + *meant + " (used " +
                std::to_string(uses[*meant]) + " times)?",
            "lone-name");
  }
}

}  // namespace lint
