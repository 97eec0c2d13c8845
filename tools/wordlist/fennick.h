#pragma once

#include <filesystem>
#include <ostream>

namespace fennick {

// Reads ENGRAM.TXT in `dir` and writes WORD.TXT there: every distinct parenthesised word,
// once, in the order of first appearance. Console text goes to `console`; an ENGRAM.TXT that
// cannot be read and a WORD.TXT that cannot be written are also named on standard error with
// the system's reason (the folder as `dir` names it). Returns the exit status: 0 after a
// normal run, 1 after an error line.
int run(const std::filesystem::path& dir, std::ostream& console);

}  // namespace fennick
