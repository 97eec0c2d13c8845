// What a sweep says at its end, on standard output: where its runs went, or that there was
// nothing to run; and, on standard error, which runs have not finished and how to run them.
#pragma once

#include <string>
#include <vector>

#include "tools/sweep/folders.h"

namespace sweep {

// How the database came to describe the runs.
enum class Gathered {
  now,          // runs ran, or --gather: gathered now
  nothing_ran,  // every run had finished already; gathered now, as something had changed
  already,      // every run had finished already and nothing had changed: not gathered
};

// "tarnix-sweep: 24 runs in OUT/results.sqlite and OUT/SWEEP.html",
// "tarnix-sweep: nothing to run: 24 runs finished; gathered into ...",
// "tarnix-sweep: nothing to run: 24 runs finished and gathered in ...". Gathered now after a
// sweep that found `kept` runs finished before it and finished `ran` more, it says so first:
// "tarnix-sweep: 6 runs run, 12 kept; 18 runs in ...".
std::string gathered_line(const Plan& plan, const Layout& layout, Gathered how, size_t ran = 0,
                          size_t kept = 0);

// Why a stop signal ended the sweep, and what to do: "tarnix-sweep: stopped with 5 of 24 runs
// finished; run it again to go on", or, the runs all finished, how to gather them.
std::string stopped_line(size_t finished, size_t runs);

// The folders of OUT/runs that the plan has no run for (a script or a parameter value taken
// out): "tarnix-sweep: runs 013-018 are not in the plan any more: their folders are kept, the
// database leaves them out", or "" when there are none.
std::string not_in_plan_line(const Plan& plan, const Layout& layout);

// "tarnix-sweep: 14 runs not finished: 001-002 cut; 003-014 pending; run tarnix-sweep
// plan.toml to run them", or "" when every run has finished: in the database's words, a run
// cut short (begun, it goes on from its checkpoint) and one pending (not begun). `cut` and
// `pending` are places in plan.runs, ascending; runs next to each other show as a range
// ("001-003, 007, 010-024"), and past ten ranges the list says how many runs more. `command`
// is the sweep's command as typed.
std::string pending_line(const Plan& plan, const std::vector<size_t>& cut,
                         const std::vector<size_t>& pending, const std::string& command);

}  // namespace sweep
