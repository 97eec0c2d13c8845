// The per-cycle record's lines, read one at a time: only the lines a comparison needs are
// parsed, so two long records that agree cost a byte comparison per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/record_reader.h"
#include "formats/run_folder.h"

namespace run_diff {

struct LearnedEvent {
  int32_t line = 0;
  engram_model::LinkLine l;
};

// One cycle of the record, read by the record's one reader.
using tarnix_record::CycleLine;
using tarnix_record::parse_cycle;

// A learned line's five fields as the engram's link line.
engram_model::LinkLine link_of(const tarnix_record::Learned& e);

// A typed line and what print wrote from its cycle up to the next typed line.
struct TypedAndPrinted {
  int64_t cycle = 0;
  std::string typed;
  std::string printed;
  int64_t first_print_cycle = -1;  // the cycle of its first printed byte, -1 when none
};

// What was printed before any line was typed (typed empty, cycle 0), then every typed line.
std::vector<TypedAndPrinted> typed_and_printed(const std::vector<std::string_view>& record);

// Every learned event of the record, in order, with its cycle.
struct LearnedAt {
  int64_t cycle = 0;
  LearnedEvent e;
};
std::vector<LearnedAt> learned_events(const std::vector<std::string_view>& record);

// Splits a record's text into its cycle lines (the totals line and blank lines left out); they
// point into `text`.
std::vector<std::string_view> cycle_lines(const std::string& text);

}  // namespace run_diff
