// The built-in nodes: every node number the engine acts on, appends, tests or uses as an
// interrupt vector or a result. This one list is the authority for their numbers, names
// and meanings; the chain table, the actions, the tools and the documentation read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnix {

enum class NodeFamily : uint8_t { kControl, kAttributes, kLearning, kCycle, kStatus };

struct BuiltinNode {
  int32_t number;
  const char* name;   // as engrams write it in ARY.TXT
  const char* alias;  // another spelling in use, or nullptr
  NodeFamily family;
  const char* meaning;  // what it does, and what it leaves in statflg or the next idea list
};

// X(number, Constant, "name", alias, family, "meaning"): one row per built-in node, ascending
// by number. `Constant` gives node::kConstant. Families: Control (program execution,
// register moves, searches, word input), Attributes (attribute entry, summing, selection,
// attribute learning), Learning (sequences, data-line learning, stepping, the visual field,
// age and fatigue), Cycle (nodes the cycle itself appends or serves), Status (results,
// relations and interrupt vectors that no step serves as an idea).
// clang-format off
#define TARNIX_BUILTIN_NODES(X)                                                                   \
  X(  1, Null,       "null",       nullptr,    Status,     "the empty node: psrc = 1 means no program runs; null register value") \
  X(201, Tsttired,   "tsttired",   nullptr,    Learning,   "fatigue test: appends 205 when fatigue is above 200, else 204 (also in statflg)") \
  X(202, Setsubr,    "setsubr",    nullptr,    Attributes, "subrflg = 1: the next selection lowers the scores of recently used nodes") \
  X(204, Yes,        "yes",        nullptr,    Status,     "result found: appended by tests and searches and left in statflg") \
  X(205, No,         "no",         nullptr,    Status,     "result not found: appended by tests and searches and left in statflg") \
  X(206, Pnintr,     "pnintr",     nullptr,    Status,     "vector of the pn interrupt and of '^'; nxthold when newpnpl lowers pl to pntrig - 1") \
  X(207, Dlmatch,    "dlmatch",    nullptr,    Status,     "appended by line learning when a line of the same source and relation exists (also in statflg)") \
  X(208, Blocksum,   "blocksum",   nullptr,    Attributes, "exclude nxthold from selection: its sum and sumw = -10") \
  X(209, Datfind,    "datfind",    nullptr,    Control,    "search the current triple by source and relation: nxthold = destination; appends 204 or 205") \
  X(210, Setdsrc,    "setdsrc",    nullptr,    Control,    "dsrc = hold, dflg = 0; clears the line marks unless sumatrflg") \
  X(211, Setdrel,    "setdrel",    nullptr,    Control,    "curdrel = hold, dflg = 0") \
  X(212, Setddst,    "setddst",    nullptr,    Control,    "curddst = hold, dflg = 0, atrdflg = 0") \
  X(213, Crdat,      "crdat",      nullptr,    Learning,   "empty the temporary list; nxthold = a new node for a new data item") \
  X(215, Clrsum,     "clrsum",     nullptr,    Control,    "reset attribute weights, scores and attribute lists") \
  X(216, Sumatr,     "sumatr",     nullptr,    Attributes, "enter (tmprel, tmpdst) as an attribute of the coming selection") \
  X(217, Selmax,     "selmax",     nullptr,    Attributes, "sum pass and selection of the strongest node: nxthold = winner; appends 204 or 205") \
  X(218, Always,     "always",     nullptr,    Status,     "relation 'always' of control lines: a line with it is taken whatever statflg holds") \
  X(219, Pnintroff,  "pnintroff",  nullptr,    Learning,   "block the pn interrupt for 10 cycles") \
  X(220, Getds,      "getds",      nullptr,    Control,    "nxthold = ds") \
  X(221, Repair,     "repair",     nullptr,    Status,     "relation of the periodic line repair: (x, 221, 2764) becomes (x, 221, 222)") \
  X(222, Repaired,   "repaired",   nullptr,    Status,     "destination the periodic line repair writes; as a learned destination it writes the goodgoal trace line") \
  X(223, Vischange,  "vischange",  nullptr,    Cycle,      "appended (and left in statflg) when the character under the visual pointer changes") \
  X(224, Setplkeep,  "setplkeep",  nullptr,    Control,    "plkeep = 1") \
  X(225, Grablact,   "grablact",   nullptr,    Attributes, "empty a current list; relearn the relation of new temporary entries") \
  X(226, Plhld,      "plhld",      nullptr,    Learning,   "nxthold = pl") \
  X(227, Curgoalhld, "curgoalhld", nullptr,    Learning,   "nxthold = curgoalhld") \
  X(228, Endlist,    "endlist",    nullptr,    Cycle,      "closes every idea list and clocks the control-state sequencer; no other action step serves it") \
  X(229, Rstpsrc,    "rstpsrc",    nullptr,    Learning,   "psrc = savpsrc") \
  X(230, Clrtempo,   "clrtempo",   nullptr,    Learning,   "end the entmpo walk over the attribute lists") \
  X(231, Plread,     "plread",     nullptr,    Control,    "follow a learned control chain: nxthold = its output; appends 204 or 205") \
  X(232, Plwrite,    "plwrite",    nullptr,    Control,    "rewrite type and output of the line plread found") \
  X(233, Ctlstrthld, "ctlstrthld", nullptr,    Learning,   "nxthold = ctlstrt") \
  X(234, Strtctl,    "strtctl",    nullptr,    Learning,   "psrc = ctlstrt, outside interrupt routines") \
  X(235, Getplout,   "getplout",   nullptr,    Control,    "nxthold = plout") \
  X(236, Lrnatrs,    "lrnatrs",    nullptr,    Attributes, "learn the entered attributes as lines of a node (a new one when lrnnewflg)") \
  X(237, Exthld,     "exthld",     nullptr,    Control,    "read or recall one word: nxthold = its node (278 at a line end); learns the sound link") \
  X(238, Fitsrc,     "fitsrc",     nullptr,    Learning,   "is (source, relation, hold) stored? nxthold = 239 when not") \
  X(239, Nofit,      "nofit",      nullptr,    Status,     "nxthold after a failed fitsrc") \
  X(240, Tstpnen,    "tstpnen",    nullptr,    Cycle,      "statflg = 205 when pn interrupts are enabled, else 204") \
  X(241, Print,      "print",      nullptr,    Learning,   "type the word of hold into the visual field at the pointer") \
  X(242, Readpl1,    "readpl1",    nullptr,    Learning,   "row 1 = the next row of the reading page, or the typed line") \
  X(243, Readbk1,    "readbk1",    nullptr,    Learning,   "row 1 = the previous row of the reading page") \
  X(244, Selrnd,     "selrnd",     nullptr,    Attributes, "selection with a pseudo-random choice among equals: nxthold = winner; appends 204 or 205") \
  X(245, Datlrnatr,  "datlrnatr",  nullptr,    Attributes, "enter the current pair into a current list; learn the data line") \
  X(246, Sndseqhld,  "sndseqhld",  nullptr,    Learning,   "nxthold = sndseq") \
  X(247, GoalNoteDst, "n247",      nullptr,    Status,     "as a learned destination, makes line learning write its goodgoal trace line") \
  X(248, Ppopneg,    "ppopneg",    nullptr,    Status,     "interrupt vector when ppop finds the program stack empty") \
  X(249, Visintr,    "visintr",    nullptr,    Status,     "interrupt vector of a change in the visual field") \
  X(251, Setds,      "setds",      nullptr,    Control,    "ds = hold, dflg = 1, atrdflg = 1; clears the line marks") \
  X(252, Settrel,    "settrel",    nullptr,    Control,    "tmprel = hold, dflg = 1, atrdflg = 1; clears the line marks when tmpdst is set") \
  X(254, Settdst,    "settdst",    nullptr,    Control,    "tmpdst = hold, dflg = 1, atrdflg = 1") \
  X(255, Getdsrc,    "getdsrc",    nullptr,    Control,    "nxthold = dsrc") \
  X(256, Getdrel,    "getdrel",    nullptr,    Control,    "nxthold = curdrel") \
  X(257, Getddst,    "getddst",    nullptr,    Control,    "nxthold = curddst") \
  X(258, Inphrase,   "inphrase",   nullptr,    Learning,   "is hold among the phrase words? appends 269 (also in statflg), else statflg = 205") \
  X(259, Clrtmp,     "clrtmp",     nullptr,    Control,    "tmprel = tmpdst = 0") \
  X(260, Sndset,     "sndset",     nullptr,    Learning,   "sndpntr = hold") \
  X(261, Wdintron,   "wdintron",   nullptr,    Attributes, "wdintren = 1") \
  X(262, Wdintroff,  "wdintroff",  nullptr,    Attributes, "wdintren = 0") \
  X(263, Copyds,     "copyds",     nullptr,    Control,    "ds = dsrc") \
  X(264, Bangintr,   "bangintr",   nullptr,    Status,     "interrupt vector of a typed line beginning with '!'") \
  X(265, Ctlcnst,    "ctlcnst",    nullptr,    Learning,   "plout = hold, tl = 4") \
  X(266, Exec,       "exec",       nullptr,    Control,    "run the held node (appends it when it is an action); may start a control sequence; restores saved registers") \
  X(267, Pnext,      "pnext",      nullptr,    Control,    "fetch result, a line was taken: the sequencer goes on to the next fetch") \
  X(268, Pcall,      "pcall",      nullptr,    Control,    "fetch result, a line calling a sub-program was taken: the sequencer pushes") \
  X(269, Matched,    "matched",    nullptr,    Status,     "result matched of the sound and phrase tests (appended and left in statflg)") \
  X(270, Sndnext,    "sndnext",    nullptr,    Learning,   "advance along a sound sequence: nxthold = next word; statflg = 204, 205 or 269; also the relation of sound links") \
  X(271, Pret,       "pret",       nullptr,    Control,    "fetch result, no line: the sequencer pops") \
  X(272, Tdstnext,   "tdstnext",   nullptr,    Control,    "search the temporary triple by source and relation, marking the line taken; appends 204 or 205") \
  X(273, Entmpo,     "entmpo",     nullptr,    Control,    "search by source and destination; then step through the attribute lists; appends 204 or 205") \
  X(274, Tdstacc,    "tdstacc",    nullptr,    Control,    "search the temporary triple by source and destination: nxthold = relation; appends 204 or 205") \
  X(275, Sndnew,     "sndnew",     nullptr,    Learning,   "start a new sound sequence (a new node into sndseq)") \
  X(276, Cractl,     "cractl",     "CRACTL",   Learning,   "start a new control sequence (a new node into ctlstrt)") \
  X(277, Getsndpntr, "getsndpntr", nullptr,    Control,    "nxthold = sndpntr") \
  X(278, Readend,    "readend",    nullptr,    Status,     "word node of a line end (exthld); vector when reading passes row 20 in a regression run") \
  X(279, Sndfirst,   "sndfirst",   nullptr,    Status,     "output of the first link of a sound sequence") \
  X(280, Sndstart,   "sndstart",   nullptr,    Learning,   "mark every sound-sequence start as a candidate") \
  X(281, Sndmatch,   "sndmatch",   nullptr,    Learning,   "keep the candidates whose next word is hold: statflg = 269 when one is left, else 205") \
  X(283, Newinput,   "newinput",   nullptr,    Cycle,      "appended (and left in statflg) for every typed line; vector of the new-word interrupt") \
  X(284, Gotohld,    "gotohld",    nullptr,    Control,    "psrc = hold: jump to the held program") \
  X(285, Callhld,    "callhld",    nullptr,    Control,    "call the held node as a sub-program, pushing pdst") \
  X(286, Atintr,     "atintr",     nullptr,    Status,     "vector of a line beginning with '@' and of ppop on an empty stack while pnlrn; nxthold when newpnpl lowers pl to 3") \
  X(287, Setplsrc,   "setplsrc",   nullptr,    Control,    "plsrc = hold, plsrcset = 1") \
  X(288, Setplrel,   "setplrel",   nullptr,    Control,    "plrel = hold") \
  X(289, Setpldst,   "setpldst",   nullptr,    Control,    "pldst = hold, lastexec = cyccnt") \
  X(290, Autoctllrn, "autoctllrn", nullptr,    Learning,   "learn one control step (plsrc, 218, pldst)") \
  X(291, Prelacc,    "prelacc",    nullptr,    Control,    "fetch the control lines of psrc: appends 267, 268 or 271 and the output of the line taken") \
  X(292, Selage,     "selage",     nullptr,    Attributes, "age of the last winner: statflg = 204 when recent, else 205") \
  X(293, Ppush,      "ppush",      nullptr,    Control,    "push pdst and enter the sub-program") \
  X(294, Ppop,       "ppop",       nullptr,    Control,    "return from a sub-program; an empty stack interrupts to 248 (or 286)") \
  X(295, Setpl,      "setpl",      nullptr,    Learning,   "pl = prevpl = hold + 1") \
  X(296, Getplsrc,   "getplsrc",   nullptr,    Control,    "nxthold = plsrc") \
  X(297, Getplrel,   "getplrel",   nullptr,    Control,    "nxthold = plrel") \
  X(298, Getpldst,   "getpldst",   nullptr,    Control,    "nxthold = pldst") \
  X(299, Setplout,   "setplout",   nullptr,    Control,    "plout = hold") \
  X(300, Gettrel,    "gettrel",    nullptr,    Control,    "nxthold = tmprel") \
  X(301, Gettdst,    "gettdst",    nullptr,    Control,    "nxthold = tmpdst") \
  X(302, Tstvtired,  "tstvtired",  nullptr,    Learning,   "fatigue test: appends 205 when fatigue is above 400, else 204 (also in statflg)") \
  X(303, Checkage,   "checkage",   "CHECKAGE", Learning,   "age class of hold into statflg: 304 recent, 305 middle, 306 old") \
  X(304, Setcur1,    "setcur1",    nullptr,    Attributes, "atrcur1flg = 1; as a statflg value, checkage's 'recent'") \
  X(305, Age2,       "age2",       nullptr,    Status,     "checkage's 'middle' age class, left in statflg") \
  X(306, Clrcur1,    "clrcur1",    nullptr,    Attributes, "atrcur1flg = 0; as a statflg value, checkage's 'old'") \
  X(308, Pnlrnintr,  "pnlrnintr",  nullptr,    Status,     "vector of the pn interrupt while pnlrn is 1") \
  X(309, Pn15intr,   "pn15intr",   nullptr,    Status,     "vector of the pn interrupt when pl is 15") \
  X(310, Datlrn,     "datlrn",     nullptr,    Learning,   "learn the data line, adding a further value") \
  X(311, Ddmatch,    "ddmatch",    nullptr,    Status,     "appended by line learning when a data line of the same source and destination exists") \
  X(314, Pntrup,     "pntrup",     nullptr,    Learning,   "visual pointer one row up: nxthold = the character under it") \
  X(315, Pntrdn,     "pntrdn",     nullptr,    Learning,   "visual pointer one row down: nxthold = the character under it") \
  X(316, Pntrrt,     "pntrrt",     nullptr,    Learning,   "visual pointer one column right: nxthold = the character under it") \
  X(317, Pntrlt,     "pntrlt",     nullptr,    Learning,   "visual pointer one column left: nxthold = the character under it") \
  X(318, Visintron,  "visintron",  nullptr,    Attributes, "visintren = 1") \
  X(319, Visintroff, "visintroff", nullptr,    Attributes, "visintren = 0") \
  X(384, Ctlstart,   "ctlstart",   nullptr,    Status,     "relation of the line that marks a control-sequence start; stops newpnpl after a walk's search") \
  X(385, Ctlmark,    "ctlmark",    nullptr,    Status,     "destination of the line that marks a control-sequence start") \
  X(386, GoalNoteRel, "n386",      nullptr,    Status,     "as a learned relation, makes line learning write its goodgoal trace line")
// clang-format on

// Every built-in node, ascending by number.
const BuiltinNode* builtin_nodes(size_t& count);
// The built-in node of `number`; nullptr when none.
const BuiltinNode* find_builtin(int32_t number);
// The built-in node spelled exactly `name` or its alias; nullptr when none.
const BuiltinNode* find_builtin(std::string_view name);
// "control", "attributes", "learning", "cycle" or "status".
const char* family_name(NodeFamily f);

// Whether some chain step may serve idea n: n is a built-in node and not a mere result,
// relation or vector. For checks at compile time.
constexpr bool is_action_node(int32_t n) {
#define TARNIX_NODE_ACTION(num, Const, name, alias, family, meaning) \
  if (n == num) return NodeFamily::k##family != NodeFamily::kStatus;
  TARNIX_BUILTIN_NODES(TARNIX_NODE_ACTION)
#undef TARNIX_NODE_ACTION
  return false;
}

namespace node {
#define TARNIX_NODE_CONSTANT(num, Const, name, alias, family, meaning) \
  constexpr int32_t k##Const = num;
TARNIX_BUILTIN_NODES(TARNIX_NODE_CONSTANT)
#undef TARNIX_NODE_CONSTANT

// The engine's own names for result and vector nodes, where its code reads better than
// the engram names.
constexpr int32_t kFound = kYes;
constexpr int32_t kNotFound = kNo;
constexpr int32_t kPnIntr = kPnintr;
constexpr int32_t kDataMatch = kDlmatch;
constexpr int32_t kRepairRel = kRepair;
constexpr int32_t kVisChange = kVischange;
constexpr int32_t kEndList = kEndlist;
constexpr int32_t kNoFit = kNofit;
constexpr int32_t kPpopEmpty = kPpopneg;
constexpr int32_t kVisIntr = kVisintr;
constexpr int32_t kBangIntr = kBangintr;
constexpr int32_t kSoundRel = kSndnext;  // sound links are lines (x, 270, y)
constexpr int32_t kReadEnd = kReadend;
constexpr int32_t kSoundStart = kSndfirst;
constexpr int32_t kNewInput = kNewinput;
constexpr int32_t kAtIntr = kAtintr;
constexpr int32_t kPnLrnIntr = kPnlrnintr;
constexpr int32_t kPn15Intr = kPn15intr;
constexpr int32_t kDataAdd = kDdmatch;
constexpr int32_t kCtlStartRel = kCtlstart;
constexpr int32_t kCtlStartDst = kCtlmark;
// checkage's age classes, left in statflg.
constexpr int32_t kAgeRecent = kSetcur1;
constexpr int32_t kAgeMiddle = kAge2;
constexpr int32_t kAgeOld = kClrcur1;

// Ranges of node numbers.
constexpr int32_t kActionFirst = 200;  // nodes 200..400 are actions when executed or held
constexpr int32_t kActionLast = 400;   // above: engram nodes, learned as data
constexpr int32_t kDumpFirst = 200;    // ideas 200..299 write the register dump
constexpr int32_t kDumpLast = 299;
constexpr int32_t kBuiltinFirst = 201;  // the built-in action nodes are 201..319 and 384..386

// Fixed node numbers that are not built-ins.
constexpr int32_t kRepairOld = 2764;  // destination the periodic line repair replaces
constexpr int32_t kNoAgeRel = 1771;   // a found node's last use is not renewed under this relation
// Probe nodes: engram nodes of the reference engram whose values the trace and the dumps
// show at fixed points, so that a run can be compared line for line.
constexpr int32_t kProbeSum1 = 8523;      // sum traced by every selection pass
constexpr int32_t kProbeSelect1 = 11758;  // scores traced while the selection passes it
constexpr int32_t kProbeSelect2 = 12369;  // likewise
constexpr int32_t kProbeNeg = 13568;      // sum traced when the sum pass marks -10
constexpr int32_t kProbeSumw = 14472;     // sumw shown at start-up
constexpr int32_t kProbeFit = 16774;      // lines traced by the fit test
constexpr int32_t kProbeMatch = 17882;    // sumw traced when an entmpo walk selects
constexpr int32_t kProbeLinks = 18155;    // lines listed by the dump
constexpr int32_t kProbeSum2 = 18326;     // sum traced by every selection pass
constexpr int32_t kProbeAtrs = 18729;     // total_atrs traced by the sum pass
}  // namespace node

}  // namespace tarnix
