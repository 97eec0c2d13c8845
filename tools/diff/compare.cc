#include "tools/diff/compare.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/node_names.h"
#include "tools/diff/inputs.h"
#include "tools/diff/record_lines.h"

namespace run_diff {

namespace {

// A register's value in words: a node by its name, as every tool names it, else the number.
std::string register_in_words(const std::string& name, int64_t value,
                              const engram_model::RunFolder& f) {
  return tarnix::holds_node(name.c_str()) && value >= INT32_MIN && value <= INT32_MAX
             ? node_in_words(f, static_cast<int32_t>(value))
             : std::to_string(value);
}

// One cycle in words: (what, value) pairs in a fixed order, each node named by its run.
std::vector<std::pair<std::string, std::string>> in_words(const CycleLine& c,
                                                          const engram_model::RunFolder& f) {
  std::vector<std::pair<std::string, std::string>> v;
  std::string ideas;
  for (int32_t n : c.ideas) ideas += (ideas.empty() ? "" : ", ") + node_in_words(f, n);
  v.emplace_back("ideas", "[" + ideas + "]");
  for (const auto& [key, value] : c.values) v.emplace_back(key, register_in_words(key, value, f));
  if (c.typed) v.emplace_back("typed line", shown_text(c.input));
  if (!c.print.empty()) v.emplace_back("printed", shown_text(c.print));
  for (size_t i = 0; i < c.learned.size(); ++i) {
    v.emplace_back("learned line", "line " + std::to_string(c.learned[i].line) + ": " +
                                       line_in_words(f, link_of(c.learned[i])));
  }
  for (int32_t n : c.forgotten) v.emplace_back("forgotten node", node_in_words(f, n));
  return v;
}

// What differs between two cycles in words, one entry a line; empty when nothing does.
std::vector<std::string> cycle_differences(const CycleLine& a, const CycleLine& b,
                                           const RunView& ra, const RunView& rb,
                                           const std::string& na, const std::string& nb) {
  auto wa = in_words(a, ra.folder), wb = in_words(b, rb.folder);
  std::vector<std::string> out;
  // Pair the entries by what they are, the n-th of a kind with the n-th.
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> kinds;
  std::vector<std::string> order;
  for (auto* side : {&wa, &wb}) {
    for (const auto& [what, value] : *side) {
      if (!kinds.count(what)) order.push_back(what);
      (side == &wa ? kinds[what].first : kinds[what].second).push_back(value);
    }
  }
  for (const std::string& what : order) {
    const auto& [va, vb] = kinds[what];
    for (size_t i = 0; i < std::max(va.size(), vb.size()); ++i) {
      const std::string x = i < va.size() ? va[i] : "(none)";
      const std::string y = i < vb.size() ? vb[i] : "(none)";
      if (x != y) out.push_back(what + ": " + na + " " + x + " | " + nb + " " + y);
    }
  }
  return out;
}

bool same_naming(const RunView& a, const RunView& b) {
  return a.folder.names == b.folder.names && a.folder.words == b.folder.words &&
         a.folder.memlrn == b.folder.memlrn && a.folder.nodelimit == b.folder.nodelimit;
}

// A record line without its cycle number: what follows `{"cycle":N,`, or the whole line
// when it does not begin so.
std::string_view after_cycle(std::string_view raw) {
  constexpr std::string_view kStart = "{\"cycle\":";
  if (raw.substr(0, kStart.size()) != kStart) return raw;
  const size_t comma = raw.find(',');
  return comma == std::string_view::npos ? raw : raw.substr(comma + 1);
}

// One part of the comparison: its heading and lines in the details, its line in the summary.
struct Section {
  std::string heading;             // a line of its own, or the heading of `lines`; "" for none
  std::vector<std::string> lines;  // each as shown, indented
  std::string summary;             // "" when the summary leaves it out
  bool differs = true;             // false: it only says what could not be compared
};

// A count as a person reads it: 8,452.
std::string counted(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The first cycle where the records part.
void compare_records(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, std::vector<Section>& out) {
  if (!a.has_record || !b.has_record) {
    if (a.has_record != b.has_record) {
      const std::string said = "records: only " + (a.has_record ? na : nb) +
                               " has one (RECORD.jsonl); the cycles are not compared";
      out.push_back({said, {}, said, false});
    }
    return;
  }
  const bool raw_equal_suffices = same_naming(a, b);
  // Runs that name their nodes differently are compared in words, a line at a time. A run
  // repeats itself (3,000 kinds of line in 100,000 idle cycles), and two lines that differ
  // from a pair already found alike only in their cycle number are alike too: each such pair
  // is parsed once.
  std::unordered_set<std::string> alike;
  std::string pair;
  const size_t n = std::min(a.record.size(), b.record.size());
  for (size_t i = 0; i < n; ++i) {
    if (raw_equal_suffices && a.record[i] == b.record[i]) continue;
    if (!raw_equal_suffices) {
      pair.assign(after_cycle(a.record[i])).append(1, '\n').append(after_cycle(b.record[i]));
      if (alike.count(pair) != 0) continue;
    }
    const CycleLine ca = parse_cycle(a.record[i]), cb = parse_cycle(b.record[i]);
    auto diffs = cycle_differences(ca, cb, a, b, na, nb);
    if (diffs.empty()) {
      if (!raw_equal_suffices) alike.insert(pair);
      continue;
    }
    Section s{"first difference at cycle " + std::to_string(ca.cycle) + ":", {}, ""};
    s.summary = s.heading.substr(0, s.heading.size() - 1);
    for (const std::string& d : diffs) s.lines.push_back("  " + d);
    out.push_back(std::move(s));
    return;
  }
  if (a.record.size() != b.record.size()) {
    const bool a_longer = a.record.size() > b.record.size();
    const CycleLine last = parse_cycle(
        (a_longer ? b : a).record.empty() ? std::string() : (a_longer ? b : a).record.back());
    const std::string said =
        "first difference after cycle " + std::to_string(last.valid ? last.cycle : 0) + ": " +
        (a_longer ? nb : na) + " ends there, " + (a_longer ? na : nb) + " runs on to cycle " +
        std::to_string(parse_cycle((a_longer ? a : b).record.back()).cycle);
    out.push_back({said, {}, said});
    return;
  }
  out.push_back({"", {}, "records: the same, " + counted(n) + " cycles", false});
}

// The final tables as multisets of lines in words: what only one of them holds.
void compare_tables(const RunView& a, const RunView& b, const std::string& na,
                    const std::string& nb, std::vector<Section>& out) {
  if (!a.folder.engout || !b.folder.engout) return;
  std::map<std::string, int> count;
  for (const auto& l : a.table()) ++count[line_in_words(a.folder, l)];
  for (const auto& l : b.table()) --count[line_in_words(b.folder, l)];
  for (int side : {1, -1}) {
    Section s{"lines only " + (side > 0 ? na : nb) + " holds at the end:", {}, ""};
    for (const auto& [line, c] : count) {
      for (int k = 0; k < c * side; ++k) s.lines.push_back("  " + line);
    }
    if (s.lines.empty()) continue;
    s.summary = s.heading + " " + counted(s.lines.size());
    out.push_back(std::move(s));
  }
}

// What each printed after each typed line. In full, every typed line, the A line and the B
// line of each that differs; cut to a limit, only those that differ, a line each, since the
// lines that agree would fill the limit before the first that does not.
void compare_printed(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, size_t limit, std::vector<Section>& out) {
  if (!a.has_record || !b.has_record) return;
  const auto pa = typed_and_printed(a.record), pb = typed_and_printed(b.record);
  const size_t n = std::max(pa.size(), pb.size());
  auto typed = [](const std::vector<TypedAndPrinted>& p, size_t k) -> std::string {
    if (k >= p.size()) return "(no such line)";
    return k == 0 ? std::string("before any typed line")
                  : "cycle " + std::to_string(p[k].cycle) + " " + shown_text(p[k].typed);
  };
  auto shown = [&typed](const std::vector<TypedAndPrinted>& p, size_t k) -> std::string {
    return k >= p.size() ? typed(p, k) : typed(p, k) + " -> " + shown_text(p[k].printed);
  };
  Section s;
  size_t differ = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::string x = shown(pa, i), y = shown(pb, i);
    if (x != y) ++differ;
    if (limit == 0) {
      s.lines.push_back((x == y ? "   " : " ! ") + na + " " + x);
      if (x != y) s.lines.push_back("   " + nb + " " + y);
    } else if (x != y) {
      const std::string ta = typed(pa, i), tb = typed(pb, i);
      s.lines.push_back(ta == tb && i < pa.size() && i < pb.size()
                            ? "  " + ta + " -> " + na + " " + shown_text(pa[i].printed) + " | " +
                                  nb + " " + shown_text(pb[i].printed)
                            : "  " + na + " " + x + " | " + nb + " " + y);
    }
  }
  if (differ == 0) return;
  s.heading = limit == 0    ? "printed after each typed line (! where they differ):"
              : differ == n ? "printed after each typed line, where they differ:"
                            : "printed after each typed line, where they differ (" +
                                  counted(n - differ) + " alike left out):";
  s.summary = "printed after each typed line (and before the first): " + counted(differ) + " of " +
              counted(n) + " differ";
  out.push_back(std::move(s));
}

void compare_fields(const RunView& a, const RunView& b, const std::string& na,
                    const std::string& nb, std::vector<Section>& out) {
  if (a.field.empty() || b.field.empty()) return;
  Section s{"final visual field, rows that differ (" + na + " | " + nb + "):", {}, ""};
  for (size_t r = 0; r < std::max(a.field.size(), b.field.size()); ++r) {
    const std::string x = r < a.field.size() ? a.field[r] : "";
    const std::string y = r < b.field.size() ? b.field[r] : "";
    if (x == y) continue;
    s.lines.push_back((r + 1 < 10 ? "   " : "  ") + std::to_string(r + 1) + "  |" + x + "| |" + y +
                      "|");
  }
  if (s.lines.empty()) return;
  s.summary = "final visual field: " + counted(s.lines.size()) +
              (s.lines.size() == 1 ? " row differs" : " rows differ");
  out.push_back(std::move(s));
}

void compare_registers(const RunView& a, const RunView& b, const std::string& na,
                       const std::string& nb, std::vector<Section>& out) {
  if (a.registers.empty() || b.registers.empty()) return;
  Section s{"registers at the end that differ:", {}, ""};
  for (const auto& [name, va] : a.registers) {
    auto it = b.registers.find(name);
    if (it == b.registers.end() || it->second == va) continue;
    s.lines.push_back("  " + name + ": " + na + " " + register_in_words(name, va, a.folder) +
                      " | " + nb + " " + register_in_words(name, it->second, b.folder));
  }
  if (s.lines.empty()) return;
  s.summary = "registers at the end that differ: " + counted(s.lines.size());
  out.push_back(std::move(s));
}

void compare_console(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, std::vector<Section>& out) {
  if (!a.console || !b.console || *a.console == *b.console) return;
  const LineDifference d = first_line_difference(*a.console, *b.console);
  out.push_back({"console text, first line that differs (line " + std::to_string(d.line) + "):",
                 {"  " + na + " " + d.a, "  " + nb + " " + d.b},
                 "console text: first differs at line " + std::to_string(d.line)});
}

}  // namespace

Comparison compare_runs(const RunView& a, const RunView& b, const std::string& na,
                        const std::string& nb, const CompareOptions& options) {
  std::vector<Section> sections;
  compare_records(a, b, na, nb, sections);
  compare_tables(a, b, na, nb, sections);
  compare_printed(a, b, na, nb, options.limit, sections);
  compare_fields(a, b, na, nb, sections);
  compare_registers(a, b, na, nb, sections);
  compare_console(a, b, na, nb, sections);

  Comparison c;
  c.same =
      std::none_of(sections.begin(), sections.end(), [](const Section& s) { return s.differs; });
  if (c.same) return c;
  c.summary = "summary:\n";
  for (const std::string& line : input_differences(a, b, na, nb)) c.summary += "  " + line + "\n";
  for (const Section& s : sections) {
    if (!s.summary.empty()) c.summary += "  " + s.summary + "\n";
    if (s.heading.empty()) continue;
    c.text += s.heading + "\n";
    const size_t shown =
        options.limit == 0 ? s.lines.size() : std::min(options.limit, s.lines.size());
    for (size_t i = 0; i < shown; ++i) c.text += s.lines[i] + "\n";
    if (shown < s.lines.size()) {
      c.text += "  ... and " + counted(s.lines.size() - shown) + " more " +
                (s.lines.size() - shown == 1 ? "line" : "lines") + " (--limit 0 shows all)\n";
    }
  }
  return c;
}

}  // namespace run_diff
