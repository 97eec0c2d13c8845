#pragma once

namespace lorvex {

// Width of a name field of ENGRAM.TXT and of a name in ARY.TXT and LOG.TXT.
constexpr int kNameFieldWidth = 14;
// Entries 1 to this hold the fixed names at start; new names are numbered above it.
constexpr int kFixedNodes = 400;
// ARY.TXT numbers above this are ignored.
constexpr int kNameRecordLimit = 9000;
// More node numbers in use than this after a line ends the run.
constexpr int kNodeLimit = 19400;
// Word k of WORD.TXT is node kWordBase + k: the twin of the engine's kWordBase, which
// numbers the words the same way when it reads them back.
constexpr int kWordBase = 19500;
// A destination or output word above this ends the run.
constexpr int kWordLimit = 21499;

}  // namespace lorvex
