#include "tools/diff/compare.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tools/diff/record_lines.h"

namespace run_diff {

namespace {

// The record's registers whose value is a node: compared and shown by name.
bool holds_node(const std::string& key) { return key == "psrc" || key == "hold"; }

// A text shown on one line: quoted, with bytes that are not printable as \xNN.
std::string shown_text(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// One cycle in words: (what, value) pairs in a fixed order, each node named by its run.
std::vector<std::pair<std::string, std::string>> in_words(const CycleLine& c,
                                                          const engram_model::RunFolder& f) {
  std::vector<std::pair<std::string, std::string>> v;
  std::string ideas;
  for (int32_t n : c.ideas) ideas += (ideas.empty() ? "" : ", ") + node_in_words(f, n);
  v.emplace_back("ideas", "[" + ideas + "]");
  for (const auto& [key, value] : c.values) {
    const std::string shown = holds_node(key) && value >= INT32_MIN && value <= INT32_MAX
                                  ? node_in_words(f, static_cast<int32_t>(value))
                                  : std::to_string(value);
    v.emplace_back(key, shown);
  }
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

// The first cycle where the records part.
void compare_records(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, std::ostream& out, bool& same) {
  if (!a.has_record || !b.has_record) {
    if (a.has_record != b.has_record) {
      out << "records: only " << (a.has_record ? na : nb)
          << " has one (RECORD.jsonl); the cycles are not compared\n";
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
    same = false;
    out << "first difference at cycle " << ca.cycle << ":\n";
    for (const std::string& d : diffs) out << "  " << d << "\n";
    return;
  }
  if (a.record.size() != b.record.size()) {
    same = false;
    const bool a_longer = a.record.size() > b.record.size();
    const CycleLine last = parse_cycle(
        (a_longer ? b : a).record.empty() ? std::string() : (a_longer ? b : a).record.back());
    out << "first difference after cycle " << (last.valid ? last.cycle : 0) << ": "
        << (a_longer ? nb : na) << " ends there, " << (a_longer ? na : nb) << " runs on to cycle "
        << parse_cycle((a_longer ? a : b).record.back()).cycle << "\n";
  }
}

// The final tables as multisets of lines in words: what only one of them holds.
void compare_tables(const RunView& a, const RunView& b, const std::string& na,
                    const std::string& nb, std::ostream& out, bool& same) {
  if (!a.folder.engout || !b.folder.engout) return;
  std::map<std::string, int> count;
  for (const auto& l : a.table()) ++count[line_in_words(a.folder, l)];
  for (const auto& l : b.table()) --count[line_in_words(b.folder, l)];
  for (int side : {1, -1}) {
    bool heading = false;
    for (const auto& [line, c] : count) {
      if (c * side <= 0) continue;
      if (!heading) out << "lines only " << (side > 0 ? na : nb) << " holds at the end:\n";
      heading = true;
      for (int k = 0; k < c * side; ++k) out << "  " << line << "\n";
      same = false;
    }
  }
}

void compare_printed(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, std::ostream& out, bool& same) {
  if (!a.has_record || !b.has_record) return;
  const auto pa = typed_and_printed(a.record), pb = typed_and_printed(b.record);
  bool differ = pa.size() != pb.size();
  for (size_t i = 0; !differ && i < pa.size(); ++i) {
    differ = pa[i].typed != pb[i].typed || pa[i].printed != pb[i].printed;
  }
  if (!differ) return;
  same = false;
  out << "printed after each typed line (! where they differ):\n";
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    auto shown = [](const std::vector<TypedAndPrinted>& p, size_t k) -> std::string {
      if (k >= p.size()) return "(no such line)";
      return (k == 0 ? std::string("before any typed line")
                     : "cycle " + std::to_string(p[k].cycle) + " " + shown_text(p[k].typed)) +
             " -> " + shown_text(p[k].printed);
    };
    const std::string x = shown(pa, i), y = shown(pb, i);
    out << (x == y ? "   " : " ! ") << na << " " << x << "\n";
    if (x != y) out << "   " << nb << " " << y << "\n";
  }
}

void compare_fields(const RunView& a, const RunView& b, const std::string& na,
                    const std::string& nb, std::ostream& out, bool& same) {
  if (a.field.empty() || b.field.empty()) return;
  bool heading = false;
  for (size_t r = 0; r < std::max(a.field.size(), b.field.size()); ++r) {
    const std::string x = r < a.field.size() ? a.field[r] : "";
    const std::string y = r < b.field.size() ? b.field[r] : "";
    if (x == y) continue;
    if (!heading) out << "final visual field, rows that differ (" << na << " | " << nb << "):\n";
    heading = true;
    same = false;
    out << (r + 1 < 10 ? "   " : "  ") << r + 1 << "  |" << x << "| |" << y << "|\n";
  }
}

void compare_registers(const RunView& a, const RunView& b, const std::string& na,
                       const std::string& nb, std::ostream& out, bool& same) {
  if (a.registers.empty() || b.registers.empty()) return;
  bool heading = false;
  for (const auto& [name, va] : a.registers) {
    auto it = b.registers.find(name);
    if (it == b.registers.end() || it->second == va) continue;
    if (!heading) out << "registers at the end that differ:\n";
    heading = true;
    same = false;
    out << "  " << name << ": " << na << " " << va << " | " << nb << " " << it->second << "\n";
  }
}

void compare_console(const RunView& a, const RunView& b, const std::string& na,
                     const std::string& nb, std::ostream& out, bool& same) {
  if (!a.console || !b.console || *a.console == *b.console) return;
  same = false;
  std::istringstream ia(*a.console), ib(*b.console);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la));
    const bool hb = static_cast<bool>(std::getline(ib, lb));
    if (ha && hb && la == lb) continue;
    out << "console text, first line that differs (line " << line << "):\n  " << na << " "
        << (ha ? shown_text(la) : "(ends)") << "\n  " << nb << " "
        << (hb ? shown_text(lb) : "(ends)") << "\n";
    return;
  }
}

}  // namespace

Comparison compare_runs(const RunView& a, const RunView& b, const std::string& na,
                        const std::string& nb) {
  Comparison c;
  std::ostringstream out;
  compare_records(a, b, na, nb, out, c.same);
  compare_tables(a, b, na, nb, out, c.same);
  compare_printed(a, b, na, nb, out, c.same);
  compare_fields(a, b, na, nb, out, c.same);
  compare_registers(a, b, na, nb, out, c.same);
  compare_console(a, b, na, nb, out, c.same);
  c.text = out.str();
  return c;
}

}  // namespace run_diff
