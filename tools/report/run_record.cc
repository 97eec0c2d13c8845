/*
 * Reads a JSON Lines record into RunRecord: parse_record sorts each line into the totals, a cycle
 * (handed to add_cycle, which appends to every series and event list), or a bad line.
 */
#include "tools/report/run_record.h"

#include "formats/record_reader.h"

namespace run_report {

namespace {

void add_cycle(const tarnix_record::CycleLine& c, RunRecord& r) {
  r.cycle.push_back(c.cycle);
  r.lineno.push_back(c.value("lineno"));
  r.learned_in_use.push_back(c.value("learned_in_use"));
  r.pl.push_back(c.value("pl"));
  r.fatigue.push_back(c.value("fatigue"));
  for (const int32_t n : c.ideas) {
    // Idea numbers outside idea_runs' 401 slots are dropped, not counted.
    if (n >= 0 && static_cast<size_t>(n) < r.idea_runs.size())
      ++r.idea_runs[static_cast<size_t>(n)];
  }
  r.ideas.push_back(static_cast<int32_t>(c.ideas_listed));
  if (c.typed) r.typed.push_back({c.cycle, c.input, ""});
  (r.typed.empty() ? r.printed_first : r.typed.back().printed) += c.print;
  for (const tarnix_record::Learned& e : c.learned)
    r.learned.push_back({c.cycle, e.line, {e.type, e.src, e.rel, e.dst, e.out}});
  for (const int32_t n : c.forgotten) r.forgotten.push_back({c.cycle, n});
}

}  // namespace

void parse_record(const std::string& text, RunRecord& r) {
  for (const std::string_view line : tarnix_record::lines_of(text)) {
    const nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ++r.bad_lines;
    } else if (j.contains("totals")) {
      r.totals = j["totals"];
    } else if (j.contains("cycle")) {
      add_cycle(tarnix_record::cycle_of(j), r);
    } else {
      ++r.bad_lines;
    }
  }
}

}  // namespace run_report
