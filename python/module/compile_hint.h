// What to do when a run cannot start because its engram was never compiled: the compiled
// files a folder lacks and the commands that make them. Kept in one place, so the module says
// it as the other programs do when they meet such a folder.
#pragma once

#include <string>

namespace tarnix_python {

// For a folder holding ENGRAM.TXT but missing some of the compiled files (WORD.TXT, LRN.TXT,
// LOG.TXT): which are missing and how to make them, e.g. "the engram in mine is not compiled
// (LRN.TXT, LOG.TXT and WORD.TXT are missing): `tarnix-run mine` compiles and runs it, or
// `(cd mine && fennick && lorvex)` compiles it". "" when the folder has no ENGRAM.TXT or lacks
// none of them.
std::string compile_hint(const std::string& folder);

}  // namespace tarnix_python
