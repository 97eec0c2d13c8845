// The action chain as one table. Each row is a step: its number (the order of execution),
// its guard (the ideas it serves, and a further condition), its function and what it does.
// Rows run in table order for one idea; per-node lists of rows are derived from this table
// once, so nothing else decides the order.
#include "engine/cycle/chain.h"

#include <array>

#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr Guard every{{0, 0, 0, 0}, nullptr};
constexpr Guard on(int16_t a, int16_t b = 0, int16_t c = 0, int16_t d = 0) {
  return {{a, b, c, d}, nullptr};
}
constexpr Guard on_if(WhenFn when, int16_t a, int16_t b = 0, int16_t c = 0, int16_t d = 0) {
  return {{a, b, c, d}, when};
}
constexpr Guard every_if(WhenFn when) { return {{0, 0, 0, 0}, when}; }

// clang-format off
constexpr ChainStep kChain[] = {
  // Steps 1-2: the driver takes the next idea into acn (step 149 advances to the next).
  {  3, every,                     idle_rounds,      "busy-wait of factor + 1 rounds" },
  {  6, every,                     clear_locfind,    "locfind = 0" },
  { 11, on(267, 268, 271, 228),    sequencer,        "control-state sequencer: queue the next program operation" },
  { 12, on(237),                   exthld,           "exthld: read or recall one word" },
  { 13, on(215),                   clrsum_weights,   "clrsum: attribute weights 0..50 = 1" },
  { 14, on(277),                   getsndpntr,       "getsndpntr: nxthold = sndpntr" },
  { 15, on(210),                   setdsrc,          "setdsrc: dsrc = hold" },
  { 16, on(211),                   setdrel,          "setdrel: curdrel = hold" },
  { 17, on(212),                   setddst,          "setddst: curddst = hold" },
  { 18, on(210, 211, 212),         current_loaded,   "dflg = 0" },
  { 19, on(251, 252, 254),         temp_loaded,      "dflg = 1" },
  { 20, on(212),                   atr_current,      "atrdflg = 0" },
  { 21, on(251, 252, 254),         atr_temp,         "atrdflg = 1" },
  { 22, on(263),                   copyds,           "copyds: ds = dsrc" },
  { 24, on(259),                   clrtmp,           "clrtmp: tmprel = tmpdst = 0" },
  { 25, on(251),                   setds,            "setds: ds = hold" },
  { 26, on(252),                   settrel,          "settrel: tmprel = hold" },
  { 27, on(254),                   settdst,          "settdst: tmpdst = hold" },
  { 29, on(220),                   getds,            "getds: nxthold = ds" },
  { 30, on(300),                   gettrel,          "gettrel: nxthold = tmprel" },
  { 31, on(301),                   gettdst,          "gettdst: nxthold = tmpdst" },
  { 32, on(285),                   callhld,          "callhld: call the held node, push pdst" },
  { 33, on(284),                   gotohld,          "gotohld: psrc = hold" },
  { 34, on(266),                   exec,             "exec: goal and level bookkeeping, run the held node" },
  { 36, on(287),                   setplsrc,         "setplsrc: plsrc = hold" },
  { 37, on(287),                   mark_plsrcset,    "plsrcset = 1" },
  { 38, on(288),                   setplrel,         "setplrel: plrel = hold" },
  { 39, on(289),                   setpldst,         "setpldst: pldst = hold, lastexec = cyccnt" },
  { 40, on(299),                   setplout,         "setplout: plout = hold" },
  { 41, on(255),                   getdsrc,          "getdsrc: nxthold = dsrc" },
  { 42, on(256),                   getdrel,          "getdrel: nxthold = curdrel" },
  { 43, on(257),                   getddst,          "getddst: nxthold = curddst" },
  { 44, on(296),                   getplsrc,         "getplsrc: nxthold = plsrc" },
  { 45, on(297),                   getplrel,         "getplrel: nxthold = plrel" },
  { 46, on(298),                   getpldst,         "getpldst: nxthold = pldst" },
  { 47, on(235),                   getplout,         "getplout: nxthold = plout" },
  { 48, on(225),                   grablact_clear,   "grablact: empty the current list" },
  { 49, on_if([](const State& s) { return s.tempoflg == 0; }, 213),
                                   crdat_clear,      "crdat: empty the temporary list" },
  { 50, on(224),                   setplkeep,        "setplkeep: plkeep = 1" },
  { 51, every_if([](const State& s) { return s.acn >= 200 && s.acn <= 299 && s.fullout == 1; }),
                                   register_dump,    "register dump of an action idea" },
  { 52, on(274),                   tdstacc_trace,    "tdstacc: trace the temporary triple" },
  { 54, on(209, 272, 273, 274),    linesearch,       "datfind, tdstnext, entmpo, tdstacc: data-line search" },
  { 55, every,                     prelacc_clear,    "prelacc's move flag = 0" },
  { 56, on(291),                   prelacc,          "prelacc: fetch the control lines of psrc" },
  { 57, on(231),                   plread,           "plread: follow a learned control chain" },
  { 58, on(232),                   plwrite,          "plwrite: rewrite the line plread found" },
  { 59, on(215, 251, 252, 210),    clear_marks,      "clrsum, setds, settrel, setdsrc: clear scores and marks" },
  { 61, on_if([](const State& s) { return s.acn == 293 || s.cyccnt > 4; }, 293, 266),
                                   ppush,            "ppush: push pdst, enter the sub-program" },
  { 62, on(294),                   ppop,             "ppop: return from a sub-program" },
  { 64, on(208),                   blocksum,         "blocksum: exclude nxthold from selection" },
  { 65, on(304),                   setcur1,          "setcur1: atrcur1flg = 1" },
  { 66, on(306),                   clrcur1,          "clrcur1: atrcur1flg = 0" },
  { 67, on(261),                   wdintron,         "wdintron: wdintren = 1" },
  { 68, on(262),                   wdintroff,        "wdintroff: wdintren = 0" },
  { 69, on(318),                   visintron,        "visintron: visintren = 1" },
  { 70, on(319),                   visintroff,       "visintroff: visintren = 0" },
  { 71, on(202),                   setsubr,          "setsubr: subrflg = 1" },
  { 72, on(216),                   sumatr_flag,      "sumatr: sumatrflg = 1" },
  { 73, on(217),                   selmax_flag,      "selmax: sumatrflg = 0" },
  { 75, on_if([](const State& s) { return s.dsrc == s.savcsentence && s.dflg == 0 && s.atrcur1flg == 0; }, 245),
                                   datlrnatr_cur,    "datlrnatr: note the current pair in atr_cur" },
  { 76, on_if([](const State& s) { return s.dsrc == s.savcsentence && s.dflg == 0 && s.atrcur1flg == 1; }, 245),
                                   datlrnatr_cur1,   "datlrnatr: note the current pair in atr_cur1" },
  { 77, on(216),                   sumatr_weight,    "sumatr: weight = 6 when the relation changes" },
  { 78, on(216),                   sumatr,           "sumatr: enter (tmprel, tmpdst) as an attribute" },
  { 79, on_if([](const State& s) { return s.tempoflg == 1; }, 225),
                                   grablact_relearn, "grablact: give new temporary entries the relation tmprel" },
  { 80, on_if([](const State& s) { return s.tempoflg == 0; }, 225),
                                   grablact_mark,    "grablact: mark the temporary list processed" },
  { 81, on_if([](const State& s) { return s.sumreqflg == 1; }, 217),
                                   sumpass,          "selmax: sum pass over the line table" },
  { 82, every,                     select_reset,     "max1 = max2 = locfind = count = 0" },
  { 82, on(217, 244),              select_node,      "selmax, selrnd: take the strongest node" },
  { 83, on(217, 244),              select_result,    "selmax, selrnd: append 204 or 205" },
  { 84, on(292),                   selage,           "selage: age of the last winner" },
  { 85, on(236),                   lrnatrs,          "lrnatrs: learn the entered attributes" },
  { 86, every,                     fit_reset,        "fitsrc's fit flag = 0" },
  { 87, on(238),                   fitsrc,           "fitsrc: is (source, relation, hold) stored?" },
  { 90, every,                     sndnext_reset,    "sndnext's found flag = 0, max1 = -12000" },
  { 92, on(270),                   sndnext,          "sndnext: advance along a sound sequence" },
  { 96, on(280),                   sndstart,         "sndstart: every sequence start is a candidate" },
  {100, on(281),                   sndmatch,         "sndmatch: keep the candidates whose next word is hold" },
  {102, on(258),                   inphrase,         "inphrase: is hold among the phrase words?" },
  {103, on(273),                   entmpo_flag,      "entmpo: ddstaccflg = 1" },
  {104, on(213),                   crdat,            "crdat: a new node for a new data item" },
  {105, every,                     alloc_gate,       "allocation gate: do steps 106-109 run?" },
  {106, every_if([](const State& s) { return s.gateopen == 1; }),
                                   gate_getanode,    "allocate the node of a new sequence" },
  {108, on_if([](const State& s) { return s.gateopen == 1; }, 275, 237),
                                   sndnew,           "sndnew, exthld: start a sound sequence" },
  {109, on_if([](const State& s) { return s.gateopen == 1; }, 276, 266),
                                   cractl,           "CRACTL: start a control sequence" },
  {110, on_if([](const State& s) { return s.intrsav == 1; }, 266),
                                   exec_restore,     "exec: restore the registers the interrupt saved" },
  {111, on_if([](const State& s) { return s.intract == 0; }, 234),
                                   strtctl,          "strtctl: psrc = ctlstrt" },
  {113, on(233),                   ctlstrthld,       "ctlstrthld: nxthold = ctlstrt" },
  {114, on(246),                   sndseqhld,        "sndseqhld: nxthold = sndseq" },
  {115, on(237),                   sndlearn,         "exthld: append the word to the sound sequence" },
  {116, on(260),                   sndset,           "sndset: sndpntr = hold" },
  {117, on(265),                   ctlcnst,          "ctlcnst: plout = hold, tl = 4" },
  {118, on_if([](const State& s) { return s.acn == 310 || s.wdintren == 0; }, 245, 310),
                                   datlrn,           "datlrnatr, datlrn: learn the data line" },
  {119, every,                     memcheck,         "memory check: forget a node when lineno > 27985" },
  {122, on(303),                   checkage,         "CHECKAGE: age class of hold" },
  {123, on(273),                   entmpo,           "entmpo: step one entry on in the chosen list" },
  {124, on(273),                   tempo_restart,    "tempocnt = 0" },
  {125, every,                     tempo_count,      "tempocnt + 1" },
  {127, on(230),                   clrtempo,         "clrtempo: end the walk" },
  {128, on(273),                   tempo_active,     "tempoact = 1" },
  {129, every,                     tempo_timeout,    "time-out of the entmpo walk" },
  {130, on(314, 315, 316, 317),    pntrmove,         "pntrup, pntrdn, pntrrt, pntrlt: move, hold the character" },
  {131, on_if([](const State& s) { return s.hold > s.wordbase; }, 241),
                                   print,            "print: type the held word at the pointer" },
  {132, on(242),                   readpl1,          "readpl1: row 1 = next page row or the typed line" },
  {133, on(243),                   readbk1,          "readbk1: row 1 = previous page row" },
  {134, on(201, 302),              tsttired,         "tsttired, tstvtired: fatigue test" },
  {135, on(295),                   setpl,            "setpl: pl = prevpl = hold + 1" },
  {136, on(226),                   plhld,            "plhld: nxthold = pl" },
  {137, on(229),                   rstpsrc,          "rstpsrc: psrc = savpsrc" },
  {139, on(227),                   curgoalhld,       "curgoalhld: nxthold = curgoalhld" },
  {140, on(219),                   pnintroff,        "pnintroff: block the pn interrupt for 10 cycles" },
  {141, on(290),                   autoctllrn,       "autoctllrn: learn one control step" },
  {142, every,                     clear_goalhit,    "goalhit = 0" },
  {143, every,                     pn_reenable,      "pn interrupts enabled again when cyccnt = pnreen" },
  {145, on(240),                   tstpnen,          "tstpnen: statflg = 205 when pn interrupts are on" },
  {146, on(291),                   clear_newintr,    "prelacc: newintr = 0" },
  {147, every,                     count_idea,       "rndcnt + 1 outside interrupt routines" },
  {148, every,                     level_step,       "pl + 1 every 600 ideas" },
  // Step 149: the driver goes on with the next idea. Steps without behaviour: 1, 4-5, 7-10,
  // 23, 28, 35, 53, 60, 63, 74, 88-89, 91, 93-95, 97-99, 101, 107, 112, 120-121, 126, 138,
  // 144 (they only wrote diagnostics in a few fixed cycles, or belong to a row above).
};
// clang-format on

constexpr size_t kSteps = sizeof(kChain) / sizeof(kChain[0]);

constexpr bool ascending() {
  for (size_t i = 1; i < kSteps; ++i) {
    if (kChain[i].num < kChain[i - 1].num) return false;
  }
  return true;
}
static_assert(ascending(), "chain steps must be listed in step order");
static_assert(kChain[0].num >= 1 && kChain[kSteps - 1].num <= 149, "steps are numbered 1..149");

// Node 228 closes every idea list and clocks the sequencer: for it the chain skips from
// step 11 to step 141.
constexpr bool serves(const ChainStep& st, int32_t n) {
  if (n == node::kEndList && st.num >= 12 && st.num <= 140) return false;
  return st.guard.every() || st.guard.names(n);
}

// Rows that can serve idea n, for every node of the action range; any other node is served
// only by the rows that serve every idea.
constexpr int kActionTop = 400;
constexpr int kOther = kActionTop + 1;

struct StepLists {
  std::array<std::array<uint8_t, kSteps>, kOther + 1> rows{};
  std::array<uint8_t, kOther + 1> count{};
};

constexpr StepLists derive() {
  StepLists l{};
  for (int n = 0; n <= kOther; ++n) {
    uint8_t c = 0;
    for (size_t i = 0; i < kSteps; ++i) {
      const bool take = n == kOther ? kChain[i].guard.every() : serves(kChain[i], n);
      if (take) l.rows[static_cast<size_t>(n)][c++] = static_cast<uint8_t>(i);
    }
    l.count[static_cast<size_t>(n)] = c;
  }
  return l;
}

const StepLists& lists() {
  static const StepLists l = derive();
  return l;
}

}  // namespace

const ChainStep* chain_steps(size_t& count) {
  count = kSteps;
  return kChain;
}

void run_chain(State& s) {
  const StepLists& l = lists();
  const size_t n = (s.acn >= 0 && s.acn <= kActionTop) ? static_cast<size_t>(s.acn) : kOther;
  const uint8_t* rows = l.rows[n].data();
  for (uint8_t i = 0; i < l.count[n]; ++i) {
    const ChainStep& st = kChain[rows[i]];
    if (st.guard.when == nullptr || st.guard.when(s)) st.run(s);
  }
}

}  // namespace tarnix
