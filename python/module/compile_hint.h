// What to do when a run cannot start because its engram was never compiled: the compiled
// files a folder lacks and the commands that make them, worded as the programs word it when
// they meet such a folder. Kept in one place, so that it can follow them.
#pragma once

#include <string>

namespace tarnix_python {

// For a folder that lacks files the compile steps make (WORD.TXT from fennick, LRN.TXT and
// LOG.TXT from lorvex): which are missing and how to make them,
//   mine/ is not compiled (LRN.TXT and LOG.TXT are missing): tarnix-run mine compiles and
//   runs it, (cd mine && fennick && lorvex) only compile it
// or, without ENGRAM.TXT to compile them from, a question whether it is an engram folder at
// all. "" when none is missing or `folder` is no folder.
std::string compile_hint(const std::string& folder);

}  // namespace tarnix_python
