// The action chain as one table. Each row is a step: its number (the order of execution),
// its guard (the ideas it serves, and a further condition), its function and what it does.
// Rows run in table order for one idea; per-node lists of rows are derived from this table
// once, so nothing else decides which steps an idea runs or in what order.
#include "engine/cycle/chain.h"

#include <array>
#include <cctype>
#include <limits>

#include "engine/actions/actions.h"
#include "formats/nodes.h"

namespace tarnix {

namespace {

using namespace node;  // the guards name the built-in nodes

// A guard with every node slot 0 and no exception: `every()` is true and `serves(n)` holds for all
// n, so `derive` puts such a row into every list, including the `kOther` list.
constexpr Guard every{{0, 0, 0, 0}, nullptr, 0, nullptr};
// Node 228 closes every idea list and only clocks the sequencer: the steps between the
// sequencer and the tail that serve every idea serve every idea but 228.
constexpr Guard but_endlist{{0, 0, 0, 0}, nullptr, kEndList, nullptr};
// Unused slots stay 0, and `names()` skips zeros, so node 0 can never be named. The first argument
// must be nonzero: `every()` looks only at `nodes[0]`, so a guard written `on(0, x)` would count
// as serving every idea.
constexpr Guard on(int16_t a, int16_t b = 0, int16_t c = 0, int16_t d = 0) {
  return {{a, b, c, d}, nullptr, 0, nullptr};
}
// Same node list as `on`, plus a test that `run_chain` calls each time the row is reached. `text`
// is the stringized condition that `WHEN` supplies, which `condition_text` turns into readable
// form.
constexpr Guard on_if(WhenFn when, const char* text, int16_t a, int16_t b = 0, int16_t c = 0,
                      int16_t d = 0) {
  return {{a, b, c, d}, when, 0, text};
}
// Serves every idea but `kEndList`, and only while `when` holds. Steps 51 and 106 use it.
constexpr Guard but_endlist_if(WhenFn when, const char* text) {
  return {{0, 0, 0, 0}, when, kEndList, text};
}

// A further condition on the registers: the test, and its text for the reference and the
// debugger, written once.
#define WHEN(cond) [](const State& s) { return cond; }, #cond

// clang-format off
constexpr ChainStep kChain[] = {
  // Steps 1-2: the driver takes the next idea into acn (step 149 advances to the next).
  {  3, every,                     idle_rounds,      "busy-wait of factor + 1 rounds" },
  {  6, every,                     clear_locfind,    "locfind = 0" },
  { 11, on(kPnext, kPcall, kPret, kEndList),
                                   sequencer,        "control-state sequencer: queue the next program operation" },
  { 12, on(kExthld),               exthld,           "exthld: read or recall one word" },
  { 13, on(kClrsum),               clrsum_weights,   "clrsum: attribute weights 0..50 = 1" },
  { 14, on(kGetsndpntr),           getsndpntr,       "getsndpntr: nxthold = sndpntr" },
  { 15, on(kSetdsrc),              setdsrc,          "setdsrc: dsrc = hold" },
  { 16, on(kSetdrel),              setdrel,          "setdrel: curdrel = hold" },
  { 17, on(kSetddst),              setddst,          "setddst: curddst = hold" },
  { 18, on(kSetdsrc, kSetdrel, kSetddst),
                                   current_loaded,   "dflg = 0" },
  { 19, on(kSetds, kSettrel, kSettdst),
                                   temp_loaded,      "dflg = 1" },
  { 20, on(kSetddst),              atr_current,      "atrdflg = 0" },
  { 21, on(kSetds, kSettrel, kSettdst),
                                   atr_temp,         "atrdflg = 1" },
  { 22, on(kCopyds),               copyds,           "copyds: ds = dsrc" },
  { 24, on(kClrtmp),               clrtmp,           "clrtmp: tmprel = tmpdst = 0" },
  { 25, on(kSetds),                setds,            "setds: ds = hold" },
  { 26, on(kSettrel),              settrel,          "settrel: tmprel = hold" },
  { 27, on(kSettdst),              settdst,          "settdst: tmpdst = hold" },
  { 29, on(kGetds),                getds,            "getds: nxthold = ds" },
  { 30, on(kGettrel),              gettrel,          "gettrel: nxthold = tmprel" },
  { 31, on(kGettdst),              gettdst,          "gettdst: nxthold = tmpdst" },
  { 32, on(kCallhld),              callhld,          "callhld: call the held node, push pdst" },
  { 33, on(kGotohld),              gotohld,          "gotohld: psrc = hold" },
  { 34, on(kExec),                 exec,             "exec: goal and level bookkeeping, run the held node" },
  { 36, on(kSetplsrc),             setplsrc,         "setplsrc: plsrc = hold" },
  { 37, on(kSetplsrc),             mark_plsrcset,    "plsrcset = 1" },
  { 38, on(kSetplrel),             setplrel,         "setplrel: plrel = hold" },
  { 39, on(kSetpldst),             setpldst,         "setpldst: pldst = hold, lastexec = cyccnt" },
  { 40, on(kSetplout),             setplout,         "setplout: plout = hold" },
  { 41, on(kGetdsrc),              getdsrc,          "getdsrc: nxthold = dsrc" },
  { 42, on(kGetdrel),              getdrel,          "getdrel: nxthold = curdrel" },
  { 43, on(kGetddst),              getddst,          "getddst: nxthold = curddst" },
  { 44, on(kGetplsrc),             getplsrc,         "getplsrc: nxthold = plsrc" },
  { 45, on(kGetplrel),             getplrel,         "getplrel: nxthold = plrel" },
  { 46, on(kGetpldst),             getpldst,         "getpldst: nxthold = pldst" },
  { 47, on(kGetplout),             getplout,         "getplout: nxthold = plout" },
  { 48, on(kGrablact),             grablact_clear,   "grablact: empty the current list" },
  { 49, on_if(WHEN(s.tempoflg == 0), kCrdat),
                                   crdat_clear,      "crdat: empty the temporary list" },
  { 50, on(kSetplkeep),            setplkeep,        "setplkeep: plkeep = 1" },
  { 51, but_endlist_if(WHEN(s.acn >= kDumpFirst && s.acn <= kDumpLast && s.fullout == 1)),
                                   register_dump,    "register dump of an action idea" },
  { 52, on(kTdstacc),              tdstacc_trace,    "tdstacc: trace the temporary triple" },
  { 54, on(kDatfind),              datfind,          "datfind: search the current triple by source and relation" },
  { 54, on(kTdstnext),             tdstnext,         "tdstnext: search the temporary triple by source and relation, mark the line" },
  { 54, on(kEntmpo),               entmpo_search,    "entmpo: search the current triple by source and destination" },
  { 54, on(kTdstacc),              tdstacc,          "tdstacc: search the temporary triple by source and destination" },
  { 55, but_endlist,               prelacc_clear,    "prelacc's move flag = 0" },
  { 56, on(kPrelacc),              prelacc,          "prelacc: fetch the control lines of psrc" },
  { 57, on(kPlread),               plread,           "plread: follow a learned control chain" },
  { 58, on(kPlwrite),              plwrite,          "plwrite: rewrite the line plread found" },
  { 59, on(kClrsum),               clrsum,           "clrsum: clear the scores and the attribute lists" },
  { 59, on(kSetds),                clear_line_marks, "setds: clear the marks of the marked search" },
  { 59, on_if(WHEN(s.tmpdst != 0), kSettrel),
                                   clear_line_marks, "settrel: clear the marks of the marked search" },
  { 59, on_if(WHEN(s.sumatrflg == 0), kSetdsrc),
                                   clear_line_marks, "setdsrc: clear the marks of the marked search" },
  { 61, on(kPpush),                ppush,            "ppush: push pdst, enter the sub-program" },
  { 61, on_if(WHEN(s.cyccnt > 4), kExec),
                                   exec_push,        "exec: push pdst, enter the held node" },
  { 62, on(kPpop),                 ppop,             "ppop: return from a sub-program" },
  { 64, on(kBlocksum),             blocksum,         "blocksum: exclude nxthold from selection" },
  { 65, on(kSetcur1),              setcur1,          "setcur1: atrcur1flg = 1" },
  { 66, on(kClrcur1),              clrcur1,          "clrcur1: atrcur1flg = 0" },
  { 67, on(kWdintron),             wdintron,         "wdintron: wdintren = 1" },
  { 68, on(kWdintroff),            wdintroff,        "wdintroff: wdintren = 0" },
  { 69, on(kVisintron),            visintron,        "visintron: visintren = 1" },
  { 70, on(kVisintroff),           visintroff,       "visintroff: visintren = 0" },
  { 71, on(kSetsubr),              setsubr,          "setsubr: subrflg = 1" },
  { 72, on(kSumatr),               sumatr_flag,      "sumatr: sumatrflg = 1" },
  { 73, on(kSelmax),               selmax_flag,      "selmax: sumatrflg = 0" },
  { 75, on_if(WHEN(s.dsrc == s.savcsentence && s.dflg == 0 && s.atrcur1flg == 0), kDatlrnatr),
                                   datlrnatr_cur,    "datlrnatr: note the current pair in atr_cur" },
  { 76, on_if(WHEN(s.dsrc == s.savcsentence && s.dflg == 0 && s.atrcur1flg == 1), kDatlrnatr),
                                   datlrnatr_cur1,   "datlrnatr: note the current pair in atr_cur1" },
  { 77, on(kSumatr),               sumatr_weight,    "sumatr: weight = 6 when the relation changes" },
  { 78, on(kSumatr),               sumatr,           "sumatr: enter (tmprel, tmpdst) as an attribute" },
  { 79, on_if(WHEN(s.tempoflg == 1), kGrablact),
                                   grablact_relearn, "grablact: give new temporary entries the relation tmprel" },
  { 80, on_if(WHEN(s.tempoflg == 0), kGrablact),
                                   grablact_mark,    "grablact: mark the temporary list processed" },
  { 81, on_if(WHEN(s.sumreqflg == 1), kSelmax),
                                   sumpass,          "selmax: sum pass over the line table" },
  { 82, but_endlist,               select_reset,     "max1 = max2 = locfind = count = 0" },
  { 82, on(kSelmax),               selmax,           "selmax: take the strongest node" },
  { 82, on(kSelrnd),               selrnd,           "selrnd: take one of the strongest nodes by chance" },
  { 83, on(kSelmax, kSelrnd),      select_result,    "selmax, selrnd: append 204 or 205" },
  { 84, on(kSelage),               selage,           "selage: age of the last winner" },
  { 85, on(kLrnatrs),              lrnatrs,          "lrnatrs: learn the entered attributes" },
  { 86, but_endlist,               fit_reset,        "fitsrc's fit flag = 0" },
  { 87, on(kFitsrc),               fitsrc,           "fitsrc: is (source, relation, hold) stored?" },
  { 90, but_endlist,               sndnext_reset,    "sndnext's found flag = 0, max1 = -12000" },
  { 92, on(kSndnext),              sndnext,          "sndnext: advance along a sound sequence" },
  { 96, on(kSndstart),             sndstart,         "sndstart: every sequence start is a candidate" },
  {100, on(kSndmatch),             sndmatch,         "sndmatch: keep the candidates whose next word is hold" },
  {102, on(kInphrase),             inphrase,         "inphrase: is hold among the phrase words?" },
  {103, on(kEntmpo),               entmpo_flag,      "entmpo: ddstaccflg = 1" },
  {104, on(kCrdat),                crdat,            "crdat: a new node for a new data item" },
  {105, but_endlist,               gate_close,       "allocation gate closed: steps 106-109 do not run" },
  {105, on(kSndnew, kCractl),      gate_open,        "allocation gate open for sndnew and cractl" },
  {105, on_if(WHEN(s.sndcnt > 7), kExthld),
                                   gate_open,        "allocation gate open for exthld after 8 words" },
  {105, on_if(WHEN(s.goalhit == 0), kExec),
                                   exec_gate,        "exec: allocation gate open when a new control sequence is due" },
  {106, but_endlist_if(WHEN(s.gateopen == 1)),
                                   gate_getanode,    "allocate the node of a new sequence" },
  {108, on_if(WHEN(s.gateopen == 1), kSndnew, kExthld),
                                   sndnew,           "sndnew, exthld: start a sound sequence" },
  {109, on_if(WHEN(s.gateopen == 1), kCractl, kExec),
                                   cractl,           "CRACTL: start a control sequence" },
  {110, on_if(WHEN(s.intrsav == 1), kExec),
                                   exec_restore,     "exec: restore the registers the interrupt saved" },
  {111, on_if(WHEN(s.intract == 0), kStrtctl),
                                   strtctl,          "strtctl: psrc = ctlstrt" },
  {113, on(kCtlstrthld),           ctlstrthld,       "ctlstrthld: nxthold = ctlstrt" },
  {114, on(kSndseqhld),            sndseqhld,        "sndseqhld: nxthold = sndseq" },
  {115, on(kExthld),               sndlearn,         "exthld: append the word to the sound sequence" },
  {116, on(kSndset),               sndset,           "sndset: sndpntr = hold" },
  {117, on(kCtlcnst),              ctlcnst,          "ctlcnst: plout = hold, tl = 4" },
  {118, on_if(WHEN(s.wdintren == 0), kDatlrnatr),
                                   datlrn,           "datlrnatr: learn the data line" },
  {118, on(kDatlrn),               datlrn,           "datlrn: learn the data line" },
  {119, but_endlist,               memcheck,         "memory check: forget a node when lineno > 27985" },
  {122, on(kCheckage),             checkage,         "CHECKAGE: age class of hold" },
  {123, on(kEntmpo),               entmpo,           "entmpo: step one entry on in the chosen list" },
  {124, on(kEntmpo),               tempo_restart,    "tempocnt = 0" },
  {125, but_endlist,               tempo_count,      "tempocnt + 1" },
  {127, on(kClrtempo),             clrtempo,         "clrtempo: end the walk" },
  {128, on(kEntmpo),               tempo_active,     "tempoact = 1" },
  {129, but_endlist,               tempo_timeout,    "time-out of the entmpo walk" },
  {130, on(kPntrup),               pntrup,           "pntrup: pointer one row up, hold the character" },
  {130, on(kPntrdn),               pntrdn,           "pntrdn: pointer one row down, hold the character" },
  {130, on(kPntrrt),               pntrrt,           "pntrrt: pointer one column right, hold the character" },
  {130, on(kPntrlt),               pntrlt,           "pntrlt: pointer one column left, hold the character" },
  {131, on_if(WHEN(s.hold > s.wordbase), kPrint),
                                   print,            "print: type the held word at the pointer" },
  {132, on(kReadpl1),              readpl1,          "readpl1: row 1 = next page row or the typed line" },
  {133, on(kReadbk1),              readbk1,          "readbk1: row 1 = previous page row" },
  {134, on(kTsttired),             tsttired,         "tsttired: fatigue above 200?" },
  {134, on(kTstvtired),            tstvtired,        "tstvtired: fatigue above 400?" },
  {135, on(kSetpl),                setpl,            "setpl: pl = prevpl = hold + 1" },
  {136, on(kPlhld),                plhld,            "plhld: nxthold = pl" },
  {137, on(kRstpsrc),              rstpsrc,          "rstpsrc: psrc = savpsrc" },
  {139, on(kCurgoalhld),           curgoalhld,       "curgoalhld: nxthold = curgoalhld" },
  {140, on(kPnintroff),            pnintroff,        "pnintroff: block the pn interrupt for 10 cycles" },
  {141, on(kAutoctllrn),           autoctllrn,       "autoctllrn: learn one control step" },
  {142, every,                     clear_goalhit,    "goalhit = 0" },
  {143, every,                     pn_reenable,      "pn interrupts enabled again when cyccnt = pnreen" },
  {145, on(kTstpnen),              tstpnen,          "tstpnen: statflg = 205 when pn interrupts are on" },
  {146, on(kPrelacc),              clear_newintr,    "prelacc: newintr = 0" },
  {147, every,                     count_idea,       "rndcnt + 1 outside interrupt routines" },
  {148, every,                     level_step,       "pl + 1 every 600 ideas" },
  // Step 149: the driver goes on with the next idea. Steps without behaviour: 1, 4-5, 7-10,
  // 23, 28, 35, 53, 60, 63, 74, 88-89, 91, 93-95, 97-99, 101, 107, 112, 120-121, 126, 138,
  // 144 (they only wrote diagnostics in a few fixed cycles, or belong to a row above).
};
// clang-format on
#undef WHEN

// Counts rows, not step numbers: the four rows numbered 54 and the four numbered 130 each count
// separately.
constexpr size_t kSteps = sizeof(kChain) / sizeof(kChain[0]);

// The per-node lists hold row indexes in this type.
using RowIndex = uint8_t;
// `StepLists` stores both the row indexes and the per-list counts as `uint8_t`, so the table may
// hold at most 255 rows. One more row and the build stops here, instead of the indexes wrapping
// silently.
static_assert(kSteps <= std::numeric_limits<RowIndex>::max(),
              "the chain has more rows than a row index can name");

// Checked at compile time. Equal numbers pass, as in the rows numbered 54, 59, 82, 105 and 118.
// Rows sharing a number run in table order, so their relative order in the table is their
// execution order.
constexpr bool ascending() {
  for (size_t i = 1; i < kSteps; ++i) {
    if (kChain[i].num < kChain[i - 1].num) return false;
  }
  return true;
}
static_assert(ascending(), "chain steps must be listed in step order");
// With `ascending()` already proven, checking only the first and last rows bounds every step
// number to 1..149.
static_assert(kChain[0].num >= 1 && kChain[kSteps - 1].num <= 149, "steps are numbered 1..149");

// A guard names action nodes only, each once: a row guarded on a node that can never be an
// idea of its own would never run.
constexpr bool guards_name_actions() {
  // Walks every row once at compile time. The first failing row makes the `static_assert` below
  // stop the build.
  for (size_t i = 0; i < kSteps; ++i) {
    const Guard& g = kChain[i].guard;
    // For a guard of every idea, only the exception can name a node, and 0 there means no
    // exception.
    if (g.every()) {
      if (g.except != 0 && !is_action_node(g.except)) return false;
      continue;
    }
    // Guards that name nodes must leave `except` at 0, because `serves()` ignores `except` for
    // them and any value there would be meaningless.
    if (g.except != 0) return false;  // only a guard of every idea excepts one
    // Zero slots are skipped wherever they sit, so `on(a, 0, b)` passes. Each nonzero node is
    // compared with the slots before it, so `on(kSetds, kSetds)` fails. Without this check the row
    // would be added twice to the same list and run twice per idea.
    for (size_t k = 0; k < 4; ++k) {
      const int16_t x = g.nodes[k];
      if (x == 0) continue;
      if (!is_action_node(x)) return false;
      for (size_t m = 0; m < k; ++m) {
        if (g.nodes[m] == x) return false;
      }
    }
  }
  return true;
}
static_assert(guards_name_actions(), "a chain guard names a node that is not a built-in action");

// Rows that serve idea n, for every node up to the last action node; any other node is
// served only by the rows that serve every idea.
constexpr int kOther = kActionLast + 1;

// `rows[n][0 .. count[n]-1]` are the table rows serving node n, in table order. The last slot,
// `kOther`, serves every node above `kActionLast` and any negative `acn`.
struct StepLists {
  std::array<std::array<RowIndex, kSteps>, kOther + 1> rows{};
  std::array<RowIndex, kOther + 1> count{};

  // No bounds check is needed at run time. This only runs while building the constexpr `kLists`,
  // where an out-of-range index fails compilation. Each row enters a given list at most once, so
  // `count[k]` never exceeds `kSteps`.
  constexpr void add(int32_t n, size_t row) {
    const size_t k = static_cast<size_t>(n);
    rows[k][count[k]++] = static_cast<RowIndex>(row);
  }
};

// One walk over the rows, in order: a row naming nodes joins the lists of those nodes, a row
// serving every idea joins every list its guard admits.
constexpr StepLists derive() {
  // Because the rows are visited in table order and appended, every list comes out in ascending
  // step order without sorting.
  StepLists l{};
  for (size_t i = 0; i < kSteps; ++i) {
    const Guard& g = kChain[i].guard;
    // A named-node row joins only those nodes' lists and never the `kOther` list. For example,
    // step 131 `print` joins only `kPrint`'s list.
    if (!g.every()) {
      for (int16_t x : g.nodes) {
        if (x != 0) l.add(x, i);
      }
      continue;
    }
    // The `kOther` list takes every such row regardless of `except`. Every other node takes it
    // only when `serves(n)` holds. For example, step 55 (`but_endlist`) joins every list but
    // `kEndList`'s, while step 3 (`every`) joins all of them.
    for (int32_t n = 0; n <= kOther; ++n) {
      if (n == kOther || g.serves(n)) l.add(n, i);
    }
  }
  return l;
}

// Built entirely at compile time, so `run_chain` only indexes a ready list and never searches the
// table per idea.
constexpr StepLists kLists = derive();

// The search resumes after the inserted text, so a replacement that still contains `from` cannot
// loop. In " == " to " = " the found text shrinks, and the next search starts just past the new "
// = ".
void replace_all(std::string& t, const std::string& from, const std::string& to) {
  for (size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size())) {
    t.replace(at, from.size(), to);
  }
}

}  // namespace

// Returns "" for guards without a condition. Otherwise it copies the stringized condition with the
// register prefix removed. For example, "s.tmpdst != 0" reads "tmpdst != 0", and "s.dsrc ==
// s.savcsentence && s.dflg == 0" reads "dsrc = savcsentence and dflg = 0".
std::string condition_text(const Guard& g) {
  if (g.when_text == nullptr) return "";
  std::string t;
  // "s.acn >= kDumpFirst && s.fullout == 1" reads "acn >= 200 and fullout = 1".
  for (size_t i = 0; g.when_text[i] != '\0'; ++i) {
    // A name starts only after a character that cannot be part of an identifier. This keeps an
    // "s." ending a longer name, such as "ds.", from being stripped.
    const bool starts_name =
        i == 0 || !(std::isalnum(static_cast<unsigned char>(g.when_text[i - 1])) ||
                    g.when_text[i - 1] == '_');
    // Reading `when_text[i + 1]` stays inside the string, because `when_text[i]` is 's' and not
    // the terminator. Skipping the 's' here and the '.' through the loop's `++i` drops both
    // characters.
    if (starts_name && g.when_text[i] == 's' && g.when_text[i + 1] == '.') {
      ++i;
      continue;
    }
    t.push_back(g.when_text[i]);
  }
  // These patterns match because stringizing with `#cond` collapses each run of whitespace to a
  // single space. A condition written without spaces around its operators would keep "==" and
  // "&&".
  replace_all(t, " == ", " = ");
  replace_all(t, " && ", " and ");
  // Only these two constant names become numbers. Any other constant name in a condition would be
  // shown exactly as written.
  replace_all(t, "kDumpFirst", std::to_string(kDumpFirst));
  replace_all(t, "kDumpLast", std::to_string(kDumpLast));
  return t;
}

// Hands out the static table itself, valid for the whole program, with its row count through
// `count`. Callers see the rows in step order, shared numbers included.
const ChainStep* chain_steps(size_t& count) {
  count = kSteps;
  return kChain;
}

// Any `acn` outside 0..`kActionLast` uses the `kOther` list, which holds only the rows serving
// every idea. Each row's condition is tested just before that row runs, so earlier rows in the
// same pass can change what later rows see.
void run_chain(State& s) {
  const size_t n = (s.acn >= 0 && s.acn <= kActionLast) ? static_cast<size_t>(s.acn) : kOther;
  const RowIndex* rows = kLists.rows[n].data();
  // Example for an entmpo idea: step 103 sets `ddstaccflg` to 1, 123 steps the walk, 124 sets
  // `tempocnt` to 0, 125 raises it to 1, 128 sets `tempoact`, and 129 returns because 1 ≤ 10. Each
  // later idea other than `kEndList` adds 1, so step 129 ends the walk once `tempocnt` reaches 11.
  for (RowIndex i = 0; i < kLists.count[n]; ++i) {
    const ChainStep& st = kChain[rows[i]];
    // A null `when` means the row's guard has no further condition, so the row runs whenever its
    // list is walked.
    if (st.guard.when == nullptr || st.guard.when(s)) st.run(s);
  }
}

}  // namespace tarnix
