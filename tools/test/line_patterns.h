// Lines in words with placeholders: "(sky) owns ?x" and "?x color (blue)" name a line each,
// and ?x stands for the same node in both. A pattern is SRC REL DST, SRC REL DST OUT, or
// either after a type digit; each node is written as ENGRAM.TXT writes it (a name, "(word)"),
// as a learned node "l524", or as a number.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/run_folder.h"

namespace engram_test {

struct Term {
  std::string var;  // "?x": a placeholder; "" a node
  int32_t node = 0;
};

struct LinePattern {
  std::optional<int32_t> type;
  std::vector<Term> terms;  // src, rel, dst and perhaps out
};

using Bindings = std::map<std::string, int32_t>;

// The node `token` names in the run's engram; false with the reason when none, and the name
// it may have meant.
bool resolve_node(const engram_model::RunFolder& names, const std::string& token, int32_t& node,
                  std::string& error);

// Parses `text`; false with the reason (a name the engram lacks, a wrong count of terms) and,
// when `at` is given, where in `text` the term it names begins (0 for a wrong count).
bool parse_pattern(const engram_model::RunFolder& names, const std::string& text,
                   LinePattern& pattern, std::string& error, size_t* at = nullptr);

// Whether `line` matches `pattern` given `b`; placeholders still free are bound in `b`.
bool match_line(const LinePattern& pattern, const engram_model::LinkLine& line, Bindings& b);

// A search for bindings under which every `present` pattern matches a line of its own list
// and no `absent` pattern matches any line of its list.
struct PatternSet {
  const LinePattern* pattern;
  const std::vector<engram_model::LinkLine>* lines;
};
struct MatchResult {
  bool ok = false;
  size_t failed_present = 0;  // when !ok and absent_hit < 0: the present pattern not found
  int absent_hit = -1;        // when !ok: the absent pattern that matched, or -1
  size_t absent_line = 0;     // the line it matched in its list
};
MatchResult match_all(const std::vector<PatternSet>& present,
                      const std::vector<PatternSet>& absent);

}  // namespace engram_test
