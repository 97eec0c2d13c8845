// The node numbers the compiler gives each ENGRAM.TXT line, found with the compiler's own
// name table, line reader and word index; and the checks that need them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/lint/findings.h"

namespace lint {

// One compiled link line.
struct NumberedLine {
  int line;                          // in ENGRAM.TXT, from 1
  int type;                          // 1 data, 2 control, 3 sound, 4 constant
  std::array<int, 4> nodes;          // source, relation, destination, output
  std::array<std::string, 4> names;  // the fields' text, trailing blanks removed
};

// A name the engram adds to the fixed ones, numbered from 401 on.
struct NewName {
  std::string name;  // trailing blanks removed
  int line;
  int column;
};

struct Numbering {
  std::vector<NumberedLine> lines;
  std::vector<NewName> new_names;
  std::vector<std::string> fixed;  // ARY.TXT's entries 0 to 400, trailing blanks removed
};

// Numbers the lines as the compiler does, with ARY.TXT `ary` and WORD.TXT `words`; reports,
// where the compiler would stop, the line that overflows the node or word numbers (the
// lines after it are not numbered).
Numbering number_lines(const std::vector<std::string>& lines, const std::string& ary,
                       const std::string& words, Findings& out);

// A link line that repeats an earlier one, node for node.
void check_duplicates(const Numbering& numbering, Findings& out);

// A new name close to a built-in action's name: most likely that action misspelled, which
// the compiler takes for a new node that does nothing.
void check_builtin_names(const Numbering& numbering, Findings& out);

// A new name with a blank inside: lorvex takes it as one name, though most likely two fields
// were meant. Said once, where the name is first used, unless an error on that line explains
// it already.
void check_blank_names(const Numbering& numbering, Findings& out);

// A new name used only once and close to a name used more often: most likely that name
// misspelled. Runs after check_builtin_names, whose findings it does not repeat.
void check_lone_names(const Numbering& numbering, Findings& out);

}  // namespace lint
