// Reading a run's per-cycle record (JSON Lines, as `tarnix --record` writes it): its lines,
// and each cycle line's fields as the engine's own values and bytes.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix_record {

// A line the run learned: its place in the table and its five fields.
struct Learned {
  int32_t line = 0;
  int32_t type = 0, src = 0, rel = 0, dst = 0, out = 0;
};

// One cycle of the record. Fields the line lacks stay empty or zero.
struct CycleLine {
  int64_t cycle = 0;
  std::vector<int32_t> ideas;             // the idea list's node numbers
  size_t ideas_listed = 0;                // the idea list's length, whatever its entries hold
  std::map<std::string, int64_t> values;  // lineno, learned_in_use, pl, fatigue, ... x, y
  bool typed = false;
  std::string input;  // the typed line's bytes
  std::string print;  // the printed bytes
  std::vector<Learned> learned;
  std::vector<int32_t> forgotten;
  bool valid = false;  // false: the line is not a cycle object

  // The integer field `key`, held to 32 bits; 0 when the line has none.
  int32_t value(const std::string& key) const;
};

// The integer `key` of `j`; 0 when it is missing or not an integer.
int64_t int64_of(const nlohmann::json& j, const char* key);
// The same, held to 32 bits.
int32_t int_of(const nlohmann::json& j, const char* key);
// The engine's bytes of a record string (every byte outside printable ASCII is written as
// \u00XX, which JSON hands back as the UTF-8 of that code point).
std::string bytes_of(const nlohmann::json& j);

// The cycle line `j` (an object with a "cycle" field).
CycleLine cycle_of(const nlohmann::json& j);
// The same from the line's text; not `valid` when it is not a cycle object.
CycleLine parse_cycle(std::string_view raw);

// The non-blank lines of a record's text; they point into `text`.
std::vector<std::string_view> lines_of(std::string_view text);
// Whether `line` is the totals line the record ends with.
bool is_totals(std::string_view line);

}  // namespace tarnix_record
