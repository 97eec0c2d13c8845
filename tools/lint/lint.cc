#include "tools/lint/lint.h"

#include <algorithm>

#include "tools/lint/layout_checks.h"
#include "tools/lint/numbering.h"
#include "tools/lint/program_checks.h"
#include "tools/lint/word_list_check.h"

namespace lint {

Findings check(const Sources& sources) {
  Findings out;
  if (!sources.engram) {
    error(out, "ENGRAM.TXT", 1, 1, "cannot read ENGRAM.TXT", "missing-file");
    return out;
  }
  const std::vector<std::string>& lines = *sources.engram;
  check_layout(lines, out);
  // Words are numbered by the list the builder writes now: a stale WORD.TXT is reported
  // once above, and the checks below then see what the compiler will after the builder.
  const std::string words = check_word_list(lines, sources.words ? &*sources.words : nullptr, out);
  if (!sources.ary) {
    error(out, "ARY.TXT", 1, 1, "cannot read ARY.TXT: lorvex needs the names of the fixed nodes",
          "missing-file");
  } else {
    const Numbering numbering = number_lines(lines, *sources.ary, words, out);
    check_duplicates(numbering, out);
    check_builtin_names(numbering, out);
    check_programs(numbering, sources.param ? start_state(*sources.param) : std::nullopt, out);
  }
  sort_findings(out);
  return out;
}

int run(const std::filesystem::path& dir, bool werror, std::ostream& out) {
  const Findings findings = check(read_sources(dir));
  for (const Finding& f : findings) out << format(f) << '\n';
  const bool failed = std::any_of(findings.begin(), findings.end(), [werror](const Finding& f) {
    return werror || f.severity == Severity::kError;
  });
  return failed ? 1 : 0;
}

}  // namespace lint
