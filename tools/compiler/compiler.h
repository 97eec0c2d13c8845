#pragma once

#include <filesystem>
#include <ostream>

namespace lorvex {

// Compiles ENGRAM.TXT in `dir`, with ARY.TXT and WORD.TXT, into LRN.TXT and LOG.TXT there.
// Console text goes to `console`; an input that cannot be read and an output that cannot be
// written are also named on standard error with the system's reason. Returns the exit status:
// 0 after a normal run, 1 after an error line.
int run(const std::filesystem::path& dir, std::ostream& console);

}  // namespace lorvex
