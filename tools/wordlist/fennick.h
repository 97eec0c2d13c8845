#pragma once

#include <filesystem>
#include <ostream>

namespace fennick {

// Reads ENGRAM.TXT in `dir` and writes WORD.TXT there: every distinct parenthesised word,
// once, in the order of first appearance. Console text goes to `console`; a WORD.TXT that
// cannot be written is also named on standard error with the system's reason. Returns the
// exit status: 0 after a normal run, 1 after an error line.
int run(const std::filesystem::path& dir, std::ostream& console);

}  // namespace fennick
