/*
 * Builds the sweep's closing lines: the gathered line, the stopped line, the folders no longer in
 * the plan and the runs not finished. id_ranges turns a sorted list of ids into ranges such as
 * "001-003, 007" and stops after ten ranges with a count of the rest; run_ranges and
 * not_in_plan_line feed it. runs_text picks "run" or "runs" for every count shown.
 */
#include "tools/sweep/summary.h"

#include <algorithm>
#include <set>

namespace sweep {

namespace fs = std::filesystem;

namespace {

std::string runs_text(size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

// The number a run's id stands for, or -1 for a folder name that is none.
long id_number(const std::string& id) {
  // At most nine digits keeps the value within a 32-bit long, so stol cannot overflow; an empty or
  // non-digit name gives -1 and never joins a range.
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stol(id);
}

// Ids in order as ranges: "001-003, 007, 010-024".
std::string id_ranges(const std::vector<std::string>& ids) {
  // A list past this many ranges tells no more than how many runs are left.
  constexpr size_t kRanges = 10;
  const auto next = [&ids](size_t i) {
    const long a = id_number(ids[i]), b = id_number(ids[i + 1]);
    // The widths must match too: "007" and "008" join, "9" and "10" do not, although 10 is 9 + 1.
    return a >= 0 && b == a + 1 && ids[i].size() == ids[i + 1].size();
  };
  std::string text;
  size_t ranges = 0;
  for (size_t i = 0; i < ids.size();) {
    size_t last = i;
    while (last + 1 < ids.size() && next(last)) ++last;
    // The eleventh range is not written; the ids from `i` on are counted instead, so with 40 ids
    // and the eleventh range starting at index 30 the text ends "and 10 runs more".
    if (ranges == kRanges) return text + " and " + runs_text(ids.size() - i) + " more";
    text += (ranges ? ", " : "") + ids[i];
    // A range of one id shows as that id alone, with no dash.
    if (last > i) text += "-" + ids[last];
    ++ranges;
    i = last + 1;
  }
  return text;
}

// The plan's runs at `indices`, as ranges of their ids.
std::string run_ranges(const Plan& plan, const std::vector<size_t>& indices) {
  std::vector<std::string> ids;
  // Each index must be a valid place in plan.runs.
  for (const size_t i : indices) ids.push_back(plan.runs[i].id);
  return id_ranges(ids);
}

}  // namespace

std::string gathered_line(const Plan& plan, const Layout& layout, Gathered how, size_t ran,
                          size_t kept) {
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
  // The prefix shows only when some runs were kept: ran 6, kept 12 gives "6 runs run, 12 kept; ",
  // while kept 0 gives nothing, even when runs ran.
  const std::string done =
      kept > 0 ? runs_text(ran) + " run, " + std::to_string(kept) + " kept; " : "";
  return "tarnix-sweep: " + done + runs + " in " + files + "\n";
}

std::string stopped_line(size_t finished, size_t runs) {
  // When every run finished, the line points to gathering; "the run" stands for a plan of one run,
  // "all 24 runs" for 24.
  if (finished == runs) {
    return "tarnix-sweep: stopped: " +
           std::string(runs == 1 ? "the run" : "all " + runs_text(runs)) +
           " finished; run it again (or --gather) to gather " + (runs == 1 ? "it" : "them") + "\n";
  }
  return "tarnix-sweep: stopped with " + std::to_string(finished) + " of " + runs_text(runs) +
         " finished; run it again to go on\n";
}

std::string not_in_plan_line(const Plan& plan, const Layout& layout) {
  std::set<std::string> planned;
  for (const Run& r : plan.runs) planned.insert(r.id);
  std::vector<std::string> left;
  std::error_code ec;
  // A missing or unreadable runs folder sets `ec` and ends the loop, so the function returns "".
  for (fs::directory_iterator e(layout.out / "runs", ec); !ec && e != fs::directory_iterator();
       e.increment(ec)) {
    const std::string name = e->path().filename().string();
    std::error_code is_dir;
    // An entry whose type cannot be read counts as no folder and is skipped.
    if (e->is_directory(is_dir) && !planned.count(name)) left.push_back(name);
  }
  if (left.empty()) return "";
  // In the order of the numbers, which a wider id keeps too.
  std::sort(left.begin(), left.end(), [](const std::string& a, const std::string& b) {
    // Shorter names come first, so "99" sorts before "100", and ids padded to one width sort as
    // their numbers.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  const bool one = left.size() == 1;
  return "tarnix-sweep: " + std::string(one ? "run " : "runs ") + id_ranges(left) +
         (one ? " is" : " are") +
         " not in the plan any more: " + (one ? "its folder is" : "their folders are") +
         " kept, the database leaves " + (one ? "it" : "them") + " out\n";
}

std::string pending_line(const Plan& plan, const std::vector<size_t>& cut,
                         const std::vector<size_t>& pending, const std::string& command) {
  const size_t count = cut.size() + pending.size();
  // No cut and no pending runs means every run finished, and the line is empty.
  if (count == 0) return "";
  std::string text = "tarnix-sweep: " + runs_text(count) + " not finished: ";
  if (!cut.empty()) text += run_ranges(plan, cut) + " cut; ";
  if (!pending.empty()) text += run_ranges(plan, pending) + " pending; ";
  return text + "run " + command + " to run " + (count == 1 ? "it" : "them") + "\n";
}

}  // namespace sweep
