/*
 * Pulls what a comparison needs out of a record's cycle lines: each typed line with what was
 * printed after it, and every learned event with its cycle. Before parsing a line with
 * parse_cycle, each scan searches it for a quoted key, so a line without the key costs one
 * substring search.
 */
#include "tools/diff/record_lines.h"

namespace run_diff {

namespace {

bool has_key(std::string_view raw, std::string_view quoted) {
  return raw.find(quoted) != std::string_view::npos;
}

}  // namespace

engram_model::LinkLine link_of(const tarnix_record::Learned& e) {
  return {e.type, e.src, e.rel, e.dst, e.out};
}

std::vector<TypedAndPrinted> typed_and_printed(const std::vector<std::string_view>& record) {
  // The first entry, with cycle 0 and nothing typed, collects what was printed before any typed
  // line.
  std::vector<TypedAndPrinted> out(1);
  for (std::string_view raw : record) {
    if (!has_key(raw, "\"input\"") && !has_key(raw, "\"print\"")) continue;
    const CycleLine c = parse_cycle(raw);
    if (c.typed) out.push_back({c.cycle, c.input, "", -1});
    if (!c.print.empty()) {
      if (out.back().first_print_cycle < 0) out.back().first_print_cycle = c.cycle;
      out.back().printed += c.print;
    }
  }
  return out;
}

std::vector<LearnedAt> learned_events(const std::vector<std::string_view>& record) {
  std::vector<LearnedAt> out;
  for (std::string_view raw : record) {
    if (!has_key(raw, "\"learn\"")) continue;
    const CycleLine c = parse_cycle(raw);
    for (const tarnix_record::Learned& e : c.learned)
      out.push_back({c.cycle, {e.line, link_of(e)}});
  }
  return out;
}

std::vector<std::string_view> cycle_lines(const std::string& text) {
  std::vector<std::string_view> lines = tarnix_record::lines_of(text);
  std::erase_if(lines, tarnix_record::is_totals);
  return lines;
}

}  // namespace run_diff
