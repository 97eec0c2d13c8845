// A finished case's run held against the case's expectations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diff/run_view.h"
#include "tools/test/cases.h"

namespace engram_test {

// One expectation that did not hold: its line in TESTS.toml, what it asked for, what the run
// did, and the cycle to stop at to see it (the start of the run when there is none better).
struct Failure {
  int line = 0;
  std::string expected;
  std::string happened;
  int64_t cycle = 1;
  std::string detail;  // more lines (a comparison with the approved run), or ""
};

// Every expectation of `c` except the snapshot, against `run` and its exit `status`.
std::vector<Failure> check_run(const Case& c, const run_diff::RunView& run, int status);

}  // namespace engram_test
