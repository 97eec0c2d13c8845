#pragma once

#include <array>
#include <optional>
#include <string>

namespace lorvex {

// One line of ENGRAM.TXT to compile.
struct SourceLine {
  int type;                           // 1 data, 2 control, 3 sound, 4 constant
  std::array<std::string, 4> fields;  // source, relation, destination, output; 14 chars each
};

// Reads the lines of ENGRAM.TXT in order, carrying the line type from one to the next.
class SourceLineReader {
 public:
  // The line to compile, or nothing for a line that compiles nothing: one starting with
  // "0", or one that is empty or only blanks (a stray blank line, at the end of a
  // hand-edited file for example, would otherwise add a line of blank-named nodes).
  // Columns after 58 are ignored and a shorter line reads as padded with blanks. A first
  // character other than "0" to "4" keeps the type of the last typed line (0 before one).
  std::optional<SourceLine> read(const std::string& text);

 private:
  int type_ = 0;
};

}  // namespace lorvex
