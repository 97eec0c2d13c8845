// What a run learned, as the engram files of a fresh run: LRN.TXT with every line of the
// saved line table, LOG.TXT naming every node, WORD.TXT with the saved word list. Learned
// nodes are renumbered densely from the old run's memlrn and named l<number>, so the new
// run loads them as part of its engram and keeps a learned range of its own above them.
#pragma once

#include <string>

#include "engine/store/state.h"

namespace tarnix_export {

struct Exported {
  int lines = 0;    // lines written to LRN.TXT
  int learned = 0;  // learned nodes renumbered
  int skipped = 0;  // lines an engram cannot hold (a negative or too large node number)
};

// Writes LOG.TXT, WORD.TXT and last LRN.TXT of `s` into `dir`, each replaced whole. Refuses
// (false, with the reason) when `dir` already holds an LRN.TXT, or a file cannot be written.
bool export_run(const tarnix::State& s, const std::string& dir, Exported& done, std::string& error);

}  // namespace tarnix_export
