/*
 * Parses each case's learned, not-learned and holds patterns and resolves each register's node
 * against the compiled engram's names, turning each failure into an error finding at its place in
 * TESTS.toml.
 */
#include "tools/test/expectation_names.h"

#include "tools/test/line_patterns.h"

namespace engram_test {

void check_node_names(const engram_model::RunFolder& names, Suite& suite) {
  auto mistake = [&suite](const TextAt& at, size_t offset, std::string text) {
    // When the text is as written, the offset moves the column onto the term that failed;
    // otherwise the finding points at the expectation's start.
    const int column = at.column + (at.as_written ? static_cast<int>(offset) : 0);
    suite.findings.push_back({at.line, column, true, std::move(text)});
  };
  for (const Case& c : suite.cases) {
    for (const auto* list : {&c.learned, &c.not_learned, &c.holds}) {
      for (const LineExpect& e : *list) {
        LinePattern pattern;
        std::string error;
        size_t offset = 0;
        if (!parse_pattern(names, e.pattern, pattern, error, &offset)) {
          mistake(e.at, offset, error);
        }
      }
    }
    for (const RegisterExpect& r : c.registers) {
      int32_t node = 0;
      std::string error;
      if (r.at.line != 0 && !resolve_node(names, r.value, node, error)) mistake(r.at, 0, error);
    }
  }
}

}  // namespace engram_test
