#include "tools/sweep/summary.h"

namespace sweep {

namespace {

std::string runs_text(size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

std::string run_ranges(const Plan& plan, const std::vector<size_t>& indices) {
  // A list past this many ranges tells no more than how many runs are left.
  constexpr size_t kRanges = 10;
  std::string text;
  size_t ranges = 0;
  for (size_t i = 0; i < indices.size();) {
    size_t last = i;
    while (last + 1 < indices.size() && indices[last + 1] == indices[last] + 1) ++last;
    if (ranges == kRanges) return text + " and " + runs_text(indices.size() - i) + " more";
    text += (ranges ? ", " : "") + plan.runs[indices[i]].id;
    if (last > i) text += "-" + plan.runs[indices[last]].id;
    ++ranges;
    i = last + 1;
  }
  return text;
}

}  // namespace

std::string gathered_line(const Plan& plan, const Layout& layout, Gathered how) {
  const std::string files =
      (layout.out / kDatabaseFile).string() + " and " + (layout.out / kPageFile).string();
  const std::string runs = runs_text(plan.runs.size());
  switch (how) {
    case Gathered::nothing_ran:
      return "tarnix-sweep: nothing to run: " + runs + " finished; gathered into " + files + "\n";
    case Gathered::already:
      return "tarnix-sweep: nothing to run: " + runs + " finished and gathered in " + files + "\n";
    case Gathered::now:
      break;
  }
  return "tarnix-sweep: " + runs + " in " + files + "\n";
}

std::string pending_line(const Plan& plan, const std::vector<size_t>& cut,
                         const std::vector<size_t>& pending, const std::string& command) {
  const size_t count = cut.size() + pending.size();
  if (count == 0) return "";
  std::string text = "tarnix-sweep: " + runs_text(count) + " not finished: ";
  if (!cut.empty()) text += run_ranges(plan, cut) + " cut; ";
  if (!pending.empty()) text += run_ranges(plan, pending) + " pending; ";
  return text + "run " + command + " to run " + (count == 1 ? "it" : "them") + "\n";
}

}  // namespace sweep
