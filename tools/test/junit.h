// The results as JUnit XML, for CI systems that show test results.
#pragma once

#include <string>
#include <vector>

#include "tools/test/checks.h"

namespace engram_test {

struct Result {
  std::string folder;  // the engram folder as named
  std::string name;
  bool ok = false;
  double seconds = 0;
  std::vector<Failure> failures;
  std::string repro;  // the command that reproduces a failure; "" when it passed
};

// One <testsuite> per folder, one <testcase> per case, a <failure> for each that failed.
std::string junit_xml(const std::vector<std::string>& folders, const std::vector<Result>& results);

// A failure as the report shows it: the file and line, what was expected, what happened,
// and with `repro` (the command that reproduces the case) that command and where to go at
// its prompt to see the failure.
std::string failure_text(const std::string& folder, const Failure& f,
                         const std::string& repro = "");

}  // namespace engram_test
