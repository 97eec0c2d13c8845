// The cases of an engram folder, as DIR/TESTS.toml writes them: each a name, the typed lines
// (inline or a script file), the cycle at which the run ends with $, PARAM.TXT overrides by
// name, and what the run must show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engram_test {

// Every expectation remembers its line in TESTS.toml, for the failure's message.
struct Printed {
  int line = 0;
  std::optional<std::string> after;  // the typed line; none: before any line is typed
  std::string text;                  // what print wrote, blanks at both ends aside
};

// Where a text of TESTS.toml begins: its first character when the file writes it as it is
// (one line, nothing escaped), so a word in it can be pointed at; else its opening quote.
struct TextAt {
  int line = 0;
  int column = 0;
  bool as_written = false;
};

struct LineExpect {
  int line = 0;
  std::string pattern;  // "(sky) owns ?x": a line in words, ?name binds a node
  TextAt at;
};

struct FieldRow {
  int line = 0;
  int row = 0;       // 1..20
  std::string text;  // a text the row holds
};

struct RegisterExpect {
  int line = 0;
  std::string name;
  std::string value;  // a number, or a node as ENGRAM.TXT writes it ("(blue)", "main")
  TextAt at;          // the node's text; line 0 for a number
};

struct ParamOverride {
  int line = 0;
  int index = 0;  // which of PARAM.TXT's ten numbers
  int64_t value = 0;
};

struct Case {
  std::string name;
  int line = 0;                    // the line of its [[case]]
  std::vector<std::string> typed;  // "CYCLE TEXT", as a script's lines
  std::string script;              // a script file instead, relative to the folder
  std::optional<int64_t> stop;     // the cycle at which $ ends the run
  std::vector<ParamOverride> params;
  std::string from;  // starts from what this other case's run learned (tarnix-export)

  std::vector<Printed> printed;
  std::vector<LineExpect> learned, not_learned, holds;
  std::vector<FieldRow> field;
  std::vector<RegisterExpect> registers;
  std::optional<int64_t> end_cycle;
  int end_cycle_line = 0;
  std::optional<int> exit;
  int exit_line = 0;
  bool snapshot = false;
  int snapshot_line = 0;
};

// A mistake in TESTS.toml (an error: no case runs), or a note, at its line and column.
struct Finding {
  int line = 1;
  int column = 1;
  bool error = true;
  std::string text;
};

struct Suite {
  std::filesystem::path dir;  // as the user named it
  std::vector<Case> cases;
  std::vector<Finding> findings;
};

inline constexpr int kRunParam = 5;  // the regression-run flag: 0 asks for Enter first

// Reads DIR/TESTS.toml into `suite`, every case the file holds and every mistake found in it
// (as many as the file lets a reader find: after a TOML syntax error, none more). False when
// one of them is an error.
bool read_suite(const std::filesystem::path& dir, Suite& suite);

// True when a finding of `suite` is an error.
bool has_errors(const Suite& suite);

// The findings in line order, one a line, as compilers write them and editors jump to:
// "DIR/TESTS.toml:LINE:COL: error: text" ("note:" for a note), DIR as the user named it.
std::string findings_text(const Suite& suite);

// DIR/TESTS.toml as the user named DIR: just TESTS.toml for the current folder.
std::string shown_file(const std::string& dir);

// The file name a case's approved copies are kept under (letters, digits, - and _).
std::string file_name_of(const std::string& case_name);

}  // namespace engram_test
