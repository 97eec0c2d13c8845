/*
 * Formats a finding as a compiler-style line and orders findings. format joins path, line, column,
 * severity name, text and check; path_in drops the folder when it is empty or normalizes to ".",
 * and sort_findings orders by file name, line and column with a stable sort.
 */
#include "tools/lint/findings.h"

#include <algorithm>
#include <tuple>

namespace lint {
namespace {

std::string path_in(const std::filesystem::path& dir, const std::string& file) {
  if (dir.empty() || dir.lexically_normal() == ".") return file;
  return (dir / file).string();
}

const char* severity_name(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    default:
      return "note";
  }
}

}  // namespace

std::string format(const Finding& finding, const std::filesystem::path& dir) {
  return path_in(dir, finding.file) + ":" + std::to_string(finding.line) + ":" +
         std::to_string(finding.column) + ": " + severity_name(finding.severity) + ": " +
         finding.text + " [" + finding.check + "]";
}

void sort_findings(Findings& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}

}  // namespace lint
