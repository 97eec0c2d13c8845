// What the checker reports: one finding per problem, with the file, line and column an
// editor jumps to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lint {

// A note tells what the checker could not check; it never counts as a failure.
enum class Severity { kNote, kWarning, kError };

struct Finding {
  std::string file;  // ENGRAM.TXT, WORD.TXT, ARY.TXT or PARAM.TXT
  int line;          // from 1
  int column;        // from 1
  Severity severity;
  std::string text;
  std::string check;  // the check's name, shown in brackets
};

using Findings = std::vector<Finding>;

inline void error(Findings& out, std::string file, int line, int column, std::string text,
                  std::string check) {
  out.push_back(
      {std::move(file), line, column, Severity::kError, std::move(text), std::move(check)});
}

inline void note(Findings& out, std::string file, int line, int column, std::string text,
                 std::string check) {
  out.push_back(
      {std::move(file), line, column, Severity::kNote, std::move(text), std::move(check)});
}

inline void warning(Findings& out, std::string file, int line, int column, std::string text,
                    std::string check) {
  out.push_back(
      {std::move(file), line, column, Severity::kWarning, std::move(text), std::move(check)});
}

// "FILE:LINE:COL: error|warning|note: text [check]", the form compilers use. FILE is the
// file's path in the folder `dir` as the user named it, so that an editor in the folder the
// checker ran in finds it; just its name for the current folder.
std::string format(const Finding& finding, const std::filesystem::path& dir = {});

// In file order, then by line and column; findings at one place keep their order.
void sort_findings(Findings& findings);

}  // namespace lint
