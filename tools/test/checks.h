// A finished case's run held against the case's expectations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diff/run_view.h"
#include "tools/test/cases.h"

namespace engram_test {

// One expectation that did not hold: its line in TESTS.toml, what it asked for, what the run
// did, and the cycle at whose end the run shows it: the one that printed the wrong answer or
// learned the line, the first that differs from the approved run, the last the run finished
// for what it ended with; 0 for the start, when there is none better.
struct Failure {
  int line = 0;
  std::string expected;
  std::string happened;
  int64_t cycle = 0;
  std::string detail;  // more lines (a comparison with the approved run), or ""
};

// The last cycle `run` finished. A run ends as a cycle begins, at the key test that reads its
// $, so at the end of the cycle before it every register but those a cycle's start moves
// (cyccnt, cycrnd, fatigue, the per-cycle flags), the table and the field stand as it ended.
int64_t last_whole_cycle(const run_diff::RunView& run);

// Every expectation of `c` except the snapshot, against `run` and its exit `status`.
std::vector<Failure> check_run(const Case& c, const run_diff::RunView& run, int status);

}  // namespace engram_test
