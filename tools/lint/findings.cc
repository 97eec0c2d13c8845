#include "tools/lint/findings.h"

#include <algorithm>
#include <tuple>

namespace lint {

std::string format(const Finding& finding) {
  return finding.file + ":" + std::to_string(finding.line) + ":" + std::to_string(finding.column) +
         ": " + (finding.severity == Severity::kError ? "error" : "warning") + ": " + finding.text +
         " [" + finding.check + "]";
}

void sort_findings(Findings& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}

}  // namespace lint
