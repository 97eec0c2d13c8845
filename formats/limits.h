// Fixed capacities and fixed node numbers of the engine. Every table is sized here once;
// nothing grows after start-up.
#pragma once

#include <cstdint>

#include "formats/nodes.h"

namespace tarnix {

// Node table: parallel arrays indexed by node number.
constexpr int kNodeCount = 28000;
// Line table: parallel arrays indexed by line number.
constexpr int kLineCount = 28000;
// Name table: one 15-character entry per node 0..19999.
constexpr int kNameCount = 20000;
constexpr int kNameEntryWidth = 15;  // 14 shown; lorvex writes names in 14-character fields
// Nodes 0..kBlankNames get blank names at load; the rest start as NUL characters.
constexpr int kBlankNames = 16500;

// Engram limits checked by the load.
constexpr int kMaxLoadLineNo = 27990;    // a lineno above this refuses the engram
constexpr int kMaxLoadNode = 26800;      // a node number above this refuses the engram
constexpr int kForgetAboveLine = 27985;  // the memory check forgets while lineno is above this

// Word k of WORD.TXT is node kWordBase + k, as lorvex numbers the words and the engine reads
// them back.
constexpr int32_t kWordBase = 19500;
constexpr int32_t kNodeLimit = kWordBase - 10;  // last node getanode may hand out
constexpr int32_t kNeverUsed = -12000;          // lastuse of a node never used

// Idea lists: entries 1..kIdeaLast usable, at most kIdeasCarried run in one cycle.
constexpr int kIdeaSlots = 110;
constexpr int kIdeaLast = kIdeaSlots - 1;
constexpr int kIdeasCarried = 100;
constexpr int kIdeaWarn = 90;

constexpr int kStackDepth = 20;    // program stack entries 1..20
constexpr int kPhraseLen = 25;     // phrase entries 1..25
constexpr int kAttrSlots = 60;     // every attribute list has 60 entries
constexpr int kAttrMax = 58;       // attribute list pointer limit
constexpr int kShortListMax = 30;  // temporary and current list pointer limit

// Character areas.
constexpr int kVisRows = 25;
constexpr int kVisCols = 45;
constexpr int kShownRows = 20;
constexpr int kShownCols = 40;
constexpr int kLineBuf = 100;    // keyboard line and work line
constexpr int kKeyLineMax = 99;  // characters kept of a typed line
constexpr int kLetterBuf = 56;   // letters of one scanned word

// The compiler's tables (lorvex).
// Width of a name field of ENGRAM.TXT and of a name in ARY.TXT and LOG.TXT.
constexpr int kNameFieldWidth = kNameEntryWidth - 1;
// Entries 1 to this hold the fixed names at start; new names are numbered above it.
constexpr int kFixedNodes = 400;
// ARY.TXT numbers above this are ignored.
constexpr int kNameRecordLimit = 9000;
// More node numbers in use than this after a line ends the compile.
constexpr int kCompiledNodeLimit = 19400;
// A destination or output word above this ends the compile.
constexpr int kWordLimit = 21499;

}  // namespace tarnix
