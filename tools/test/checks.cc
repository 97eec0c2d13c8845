/*
 * Compares one finished run, seen through run_diff's RunView, with a case's expectations and
 * returns a Failure for each that does not hold, each tied to its TESTS.toml line. check_run
 * checks exit status and end cycle first, then printed text, learned and held lines, field rows
 * and registers, so failures come out in that order. Failures about the final state are made by
 * at_the_end and carry cycle 0 with the end flag set. The others carry the cycle where the run
 * went wrong.
 */
#include "tools/test/checks.h"

#include <utility>

#include "tools/diff/record_lines.h"
#include "tools/test/line_patterns.h"

namespace engram_test {

namespace {

using run_diff::RunView;

// "  sky \n" gives "sky", and an all-blank text gives "".
std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Entry 0 of typed_and_printed is taken for what was printed before any typed line, so the search
// for `after` starts at 1. The first typed line equal to it after trimming wins.
void check_printed(const Case& c, const RunView& run, std::vector<Failure>& out) {
  if (c.printed.empty()) return;
  const auto typed = run_diff::typed_and_printed(run.record);
  for (const Printed& p : c.printed) {
    const run_diff::TypedAndPrinted* at = nullptr;
    if (!p.after) {
      at = &typed.front();
    } else {
      for (size_t i = 1; i < typed.size() && at == nullptr; ++i) {
        if (trimmed(typed[i].typed) == *p.after) at = &typed[i];
      }
    }
    const std::string when =
        p.after ? "after the typed line \"" + *p.after + "\"" : "before any typed line";
    const std::string expected = "printed " + when + ": \"" + p.text + "\"";
    // `at` is null only when `after` is set, because the other branch always points at the first
    // entry.
    if (at == nullptr) {
      out.push_back(at_the_end(p.line, expected, "no line \"" + *p.after + "\" was typed"));
      continue;
    }
    if (trimmed(at->printed) == p.text) continue;
    // Where the wrong answer was printed; when nothing was, where the typed line was read.
    const int64_t cycle = at->first_print_cycle >= 0 ? at->first_print_cycle : at->cycle;
    const std::string happened =
        !at->printed.empty() ? "printed \"" + trimmed(at->printed) + "\""
        : p.after ? "nothing printed (the line was read at cycle " + std::to_string(at->cycle) + ")"
                  : "nothing printed";
    out.push_back({p.line, expected,
                   happened + (at->first_print_cycle >= 0
                                   ? " from cycle " + std::to_string(at->first_print_cycle)
                                   : ""),
                   cycle, ""});
  }
}

// The learned lines that stand in the final table: each learned event whose line the table
// still holds as it was learned, with the cycle it was learned at.
struct Standing {
  // Parallel vectors: cycles[i] is the cycle at which lines[i] was learned.
  std::vector<engram_model::LinkLine> lines;
  std::vector<int64_t> cycles;
};

// cycle_of holds -1 for each row that does not count. Every learned event overwrites its row, so
// the last event decides: its cycle if the row still equals what it learned, else -1. Events
// naming a row outside the table are ignored, and the result comes out in table order.
Standing standing_learned(const RunView& run) {
  Standing s;
  const auto& table = run.table();
  std::vector<int64_t> cycle_of(table.size(), -1);
  for (const auto& e : run_diff::learned_events(run.record)) {
    if (e.e.line < 0 || static_cast<size_t>(e.e.line) >= table.size()) continue;
    cycle_of[static_cast<size_t>(e.e.line)] =
        table[static_cast<size_t>(e.e.line)] == e.e.l ? e.cycle : -1;
  }
  for (size_t j = 0; j < table.size(); ++j) {
    if (cycle_of[j] < 0) continue;
    s.lines.push_back(table[j]);
    s.cycles.push_back(cycle_of[j]);
  }
  return s;
}

void check_lines(const Case& c, const RunView& run, std::vector<Failure>& out) {
  if (c.learned.empty() && c.not_learned.empty() && c.holds.empty()) return;
  const Standing learned = standing_learned(run);
  const auto& table = run.table();
  struct Entry {
    const LineExpect* e;
    LinePattern p;
    const char* verb;
  };
  std::vector<Entry> present, absent;
  bool parsed = true;
  // Every pattern is parsed before matching, so all bad patterns are reported together and nothing
  // is matched.
  auto add = [&](const std::vector<LineExpect>& list, const char* verb, std::vector<Entry>& to) {
    for (const LineExpect& e : list) {
      Entry entry{&e, {}, verb};
      std::string error;
      if (!parse_pattern(run.folder, e.pattern, entry.p, error)) {
        out.push_back({e.line, std::string(verb) + ": " + e.pattern, error, 0, ""});
        parsed = false;
      }
      to.push_back(std::move(entry));
    }
  };
  add(c.learned, "learned", present);
  add(c.holds, "held at the end", present);
  add(c.not_learned, "not learned", absent);
  if (!parsed) return;
  auto set_of = [&](const std::vector<Entry>& list) {
    std::vector<PatternSet> sets;
    for (const Entry& e : list) {
      // The verb text also selects the lines searched: "held at the end" searches the whole final
      // table, while learned and not-learned search only standing learned lines. Renaming the verb
      // therefore changes the matching.
      sets.push_back({&e.p, std::string(e.verb) == "held at the end" ? &table : &learned.lines});
    }
    return sets;
  };
  // present and absent are matched together, so placeholders bound by earlier patterns carry into
  // later ones.
  const MatchResult r = match_all(set_of(present), set_of(absent));
  if (r.ok) return;
  if (r.absent_hit >= 0) {
    const Entry& e = absent[static_cast<size_t>(r.absent_hit)];
    // absent_line indexes learned.lines, because not-learned patterns always search them; the
    // cycle at the same index is when the line was learned.
    const int64_t cycle = learned.cycles[r.absent_line];
    out.push_back({e.e->line, "not learned: " + e.e->pattern,
                   "learned at cycle " + std::to_string(cycle) + ": " +
                       run_diff::line_in_words(run.folder, learned.lines[r.absent_line]),
                   cycle, ""});
    return;
  }
  // present holds the learned entries first and then holds, in file order.
  const Entry& e = present[r.failed_present];
  std::string seen;
  const bool all = std::string(e.verb) == "held at the end";
  if (!all) {
    seen = learned.lines.empty() ? "the run learned no line that stands at the end"
                                 : "the lines learned that stand at the end:";
    for (const auto& l : learned.lines) seen += "\n    " + run_diff::line_in_words(run.folder, l);
  }
  const std::string bound =
      r.failed_present > 0 ? " (with the placeholders the lines before it bound)" : "";
  out.push_back(at_the_end(e.e->line, std::string(e.verb) + ": " + e.e->pattern,
                           "no such line " + run_end_text(run) + bound, seen));
}

void check_field(const Case& c, const RunView& run, std::vector<Failure>& out) {
  for (const FieldRow& f : c.field) {
    // Rows are 1-based. A row beyond the saved field reads as "", which never holds a field text
    // because the reader rejects "".
    const std::string row = static_cast<size_t>(f.row) <= run.field.size()
                                ? run.field[static_cast<size_t>(f.row - 1)]
                                : "";
    if (row.find(f.text) != std::string::npos) continue;
    out.push_back(at_the_end(
        f.line, "visual field row " + std::to_string(f.row) + " holds \"" + f.text + "\"",
        "row " + std::to_string(f.row) + " reads \"" + trimmed(row) + "\" " + run_end_text(run)));
  }
}

void check_registers(const Case& c, const RunView& run, std::vector<Failure>& out) {
  for (const RegisterExpect& r : c.registers) {
    const std::string expected = "register " + r.name + " = " + r.value + " at the end";
    auto it = run.registers.find(r.name);
    if (it == run.registers.end()) {
      out.push_back(
          at_the_end(r.line, expected,
                     run.registers.empty() ? "the run saved no state" : "no register " + r.name));
      continue;
    }
    int32_t want = 0;
    std::string error;
    // A value that does not resolve is reported with cycle 0 but not as an end-state failure.
    if (!resolve_node(run.folder, r.value, want, error)) {
      out.push_back({r.line, expected, error, 0, ""});
      continue;
    }
    if (want == it->second) continue;
    const std::string name = run_diff::node_in_words(run.folder, it->second);
    out.push_back(at_the_end(
        r.line, expected,
        r.name + " = " + std::to_string(it->second) +
            (name != std::to_string(it->second) && name.find("blank name") == std::string::npos &&
                     name.find("NUL name") == std::string::npos
                 ? " " + name
                 : "") +
            " " + run_end_text(run)));
  }
}

}  // namespace

// Cycle 0 and the final true mark a failure about the run's end state rather than about a cycle.
Failure at_the_end(int line, std::string expected, std::string happened, std::string detail) {
  return {line, std::move(expected), std::move(happened), 0, std::move(detail), true};
}

std::string run_end_text(const RunView& run) {
  return run.end_cycle ? "at the run's end (cycle " + std::to_string(*run.end_cycle) + ")"
                       : "at the run's end";
}

std::vector<Failure> check_run(const Case& c, const RunView& run, int status) {
  std::vector<Failure> out;
  // Exit status and end cycle are checked only when the case sets them. A run with no recorded end
  // fails any end_cycle.
  if (c.exit && *c.exit != status) {
    out.push_back(at_the_end(c.exit_line, "exit status " + std::to_string(*c.exit),
                             "exit status " + std::to_string(status)));
  }
  if (c.end_cycle && (!run.end_cycle || *run.end_cycle != *c.end_cycle)) {
    out.push_back(at_the_end(c.end_cycle_line,
                             "the run ends at cycle " + std::to_string(*c.end_cycle),
                             run.end_cycle ? "it ended at cycle " + std::to_string(*run.end_cycle)
                                           : "the run left no record of its end"));
  }
  check_printed(c, run, out);
  check_lines(c, run, out);
  check_field(c, run, out);
  check_registers(c, run, out);
  return out;
}

}  // namespace engram_test
