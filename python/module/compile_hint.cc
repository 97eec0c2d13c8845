#include "python/module/compile_hint.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace tarnix_python {

std::string compile_hint(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path dir(folder);
  std::error_code ec;
  if (!fs::is_regular_file(dir / "ENGRAM.TXT", ec)) return "";
  // lorvex makes LRN.TXT and LOG.TXT, from the words fennick put in WORD.TXT.
  std::vector<std::string> missing;
  for (const char* name : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
    if (!fs::exists(dir / name, ec)) missing.emplace_back(name);
  }
  if (missing.empty()) return "";
  std::string list;
  for (size_t i = 0; i < missing.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  }
  return "the engram in " + folder + " is not compiled (" + list +
         (missing.size() == 1 ? " is" : " are") + " missing): `tarnix-run " + folder +
         "` compiles and runs it, or `(cd " + folder + " && fennick && lorvex)` compiles it";
}

}  // namespace tarnix_python
