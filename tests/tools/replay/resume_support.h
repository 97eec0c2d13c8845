// Whole runs for the save-and-resume tests: a case folder copied and compiled, runs of
// tarnix-replay in it, and what they left behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace resume_test {

// The files a run writes and the tests compare (the console text is kept beside them).
extern const char* const kRunFiles[5];

// A scratch folder holding the inputs of the case folder `from` (a golden run or one
// of our cases), with its engram compiled; `script` replaces its SCRIPT when given.
class RunDir : public test_support::TempDir {
 public:
  explicit RunDir(const std::filesystem::path& from);
  // Runs tarnix-replay here with `args`; the console text goes to `console` (in this folder)
  // and standard error to `errors` (in this folder) when given. Returns the exit status.
  int replay(const std::vector<std::string>& args, const std::string& console,
             const std::string& errors = "") const;
  // Starts tarnix-replay here without waiting for it.
  pid_t start(const std::vector<std::string>& args, const std::string& console) const;
  // Every file of the folder, by name.
  std::map<std::string, std::string> files() const;
};

// The case folder `name`: "golden/<run>" or "cases/<case>".
std::filesystem::path case_folder(const std::string& name);

// The script of `dir` without its lines from `keep` on.
std::string first_lines(const std::string& script, size_t keep);

}  // namespace resume_test
