// A finished case's run held against the case's expectations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diff/run_view.h"
#include "tools/test/cases.h"

namespace engram_test {

// One expectation that did not hold: its line in TESTS.toml, what it asked for, what the run
// did, and where the run shows it: the end of the cycle that printed the wrong answer or
// learned the line, or the first that differs from the approved run; the run's end (the key
// test that read its $, where the dumps are taken) for what it ended with; 0 for the start,
// when there is none better.
struct Failure {
  int line = 0;
  std::string expected;
  std::string happened;
  int64_t cycle = 0;
  std::string detail;   // more lines (a comparison with the approved run), or ""
  bool at_end = false;  // the run's end is where it shows, not the end of `cycle`
};

// A failure that shows at the run's end.
Failure at_the_end(int line, std::string expected, std::string happened, std::string detail = "");

// "at the run's end (cycle N)": N the cycle whose key test read the $.
std::string run_end_text(const run_diff::RunView& run);

// Every expectation of `c` except the snapshot, against `run` and its exit `status`.
std::vector<Failure> check_run(const Case& c, const run_diff::RunView& run, int status);

}  // namespace engram_test
