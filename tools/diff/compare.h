// Where two runs part: the first cycle at which their records differ and what differed there,
// the lines of the final tables that only one holds, what each printed after each typed line,
// the final visual fields and the registers where they differ. Everything in words, each run
// named with its own engram, so two engrams that number their words differently compare.
#pragma once

#include <string>

#include "tools/diff/run_view.h"

namespace run_diff {

struct Comparison {
  bool same = true;
  std::string text;  // the report, one finding a line; "" when the runs are the same
};

// Compares run `a` (called `name_a` in the report) with run `b`.
Comparison compare_runs(const RunView& a, const RunView& b, const std::string& name_a = "A",
                        const std::string& name_b = "B");

}  // namespace run_diff
