/*
 * Checks a folder for the three files compiling makes, WORD.TXT, LRN.TXT and LOG.TXT, and when any
 * is missing builds one message naming them and then either the commands that compile the folder
 * or, without ENGRAM.TXT, a question about what the folder is.
 */
#include "python/module/compile_hint.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace tarnix_python {

std::string compile_hint(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path dir(folder);
  std::error_code ec;
  // The error code keeps a folder that cannot be examined from throwing; it is treated as no
  // folder and gets "".
  if (!fs::is_directory(dir, ec)) return "";
  std::vector<std::string> missing;
  for (const char* name : {"WORD.TXT", "LRN.TXT", "LOG.TXT"}) {
    if (!fs::exists(dir / name, ec)) missing.emplace_back(name);
  }
  if (missing.empty()) return "";
  std::string what = folder + (folder.back() == '/' ? "" : "/") + " is not compiled (";
  for (size_t i = 0; i < missing.size(); ++i) {
    // Names read "A", "A and B" or "A, B and C": the first has no separator, the last " and ", any
    // other ", ".
    what += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  }
  what += missing.size() == 1 ? " is missing)" : " are missing)";
  if (!fs::exists(dir / "ENGRAM.TXT", ec)) {
    return what + " and has no ENGRAM.TXT to compile: is it an engram folder?";
  }
  return what + ": tarnix-run " + folder + " compiles and runs it, (cd " + folder +
         " && fennick && lorvex) only compile it";
}

}  // namespace tarnix_python
