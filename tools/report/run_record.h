// A run's per-cycle record (JSON Lines, as `tarnix --record` writes it) read into series
// over the cycles and lists of what happened when.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "formats/run_folder.h"

namespace run_report {

struct TypedLine {
  int64_t cycle;
  std::string text;     // the bytes the engine kept
  std::string printed;  // what print wrote from this line's cycle up to the next typed line
};

struct LearnedLine {
  int64_t cycle;
  int32_t line;
  engram_model::LinkLine l;
};

struct Forgotten {
  int64_t cycle;
  int32_t node;
};

struct RunRecord {
  // One entry per recorded cycle.
  std::vector<int64_t> cycle;
  std::vector<int32_t> lineno, learned_in_use, pl, fatigue, ideas;
  std::vector<TypedLine> typed;
  std::string printed_first;  // what print wrote before any line was typed
  std::vector<LearnedLine> learned;
  std::vector<Forgotten> forgotten;
  std::vector<uint64_t> idea_runs = std::vector<uint64_t>(401);  // from the cycle lines
  nlohmann::json totals;  // the final line's totals, or null when the run did not end
  size_t bad_lines = 0;   // lines that were not a record object (a cut-off last line)
};

// Reads the record from its text.
void parse_record(const std::string& text, RunRecord& record);

}  // namespace run_report
