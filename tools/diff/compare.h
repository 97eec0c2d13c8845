// Where two runs part: a summary (the inputs that differ, the first cycle at which the records
// part, how many lines only one final table holds, ...), then the details: what differed at
// that cycle, the lines of the final tables that only one holds, what each printed after each
// typed line, the final visual fields and the registers where they differ. Everything in
// words, each run named with its own engram, so two engrams that number their words
// differently compare.
#pragma once

#include <cstddef>
#include <string>

#include "tools/diff/run_view.h"

namespace run_diff {

struct CompareOptions {
  // At most this many lines under each heading of the details, 0 for all. Cut to a limit, the
  // printed texts list only the typed lines after which they differ, a line each.
  size_t limit = 0;
};

struct Comparison {
  bool same = true;
  // What differs, a line each and counted: the inputs, the cycle where the records part, how
  // many lines only one final table holds, and so on; "" when the runs are the same.
  std::string summary;
  std::string text;  // the details, one finding a line; "" when the runs are the same
};

// Compares run `a` (called `name_a` in the report) with run `b`.
Comparison compare_runs(const RunView& a, const RunView& b, const std::string& name_a = "A",
                        const std::string& name_b = "B", const CompareOptions& options = {});

}  // namespace run_diff
