// The engine state: every table, list, character area and register of a run, in one
// object that starts zero-filled (new_state(), or a value-initialised State) and that lives
// until the end of the run. Every part of the engine reads and writes these fields directly.
//
// The scalar int32_t fields (the registers) are not written here: they are generated from
// the register list (formats/state_fields.h), so the saved state, the per-cycle record and
// the debugger see every one. Another int32_t scalar is added to that list, not here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/observer.h"
#include "engine/store/writer.h"
#include "formats/engram_files.h"
#include "formats/limits.h"
#include "formats/state_fields.h"
#include "formats/textin.h"
#include "formats/wordlist.h"

namespace tarnix {

class Console;
class Checkpoints;
class SavedPart;

// Registers are 32-bit and wrap modulo 2^32, without undefined behaviour.
inline int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// One node-table field. Node numbers come from the engram, from typed characters and from
// arithmetic, so any number may arrive: outside 0..27999 a read gives 0 and a write is lost.
class NodeField {
 public:
  static bool valid(int64_t n) { return n >= 0 && n < kNodeCount; }
  int32_t get(int64_t n) const { return valid(n) ? v_[static_cast<size_t>(n)] : 0; }
  void set(int64_t n, int32_t x) {
    if (valid(n)) v_[static_cast<size_t>(n)] = x;
  }
  void add(int64_t n, int32_t d) {
    if (valid(n)) v_[static_cast<size_t>(n)] = add32(v_[static_cast<size_t>(n)], d);
  }
  // Unchecked access for loops whose bounds lie inside the table.
  int32_t& operator[](int n) { return v_[static_cast<size_t>(n)]; }
  int32_t operator[](int n) const { return v_[static_cast<size_t>(n)]; }
  void fill(int32_t x) { v_.fill(x); }

 private:
  // No initialiser: the state's allocation gives the zeros (see State).
  std::array<int32_t, kNodeCount> v_;
};

// One line-table field. Passes over the live lines stay inside the table through
// State::last_line(), and writes of whole lines go through State::set_line().
using LineField = std::array<int32_t, kLineCount>;

// Entry k of an attribute list, held inside the list's 60 entries. The pointers of the lists
// stay within their limits; this keeps a stray pointer from reaching past them.
inline size_t attr_slot(int32_t k) {
  return static_cast<size_t>(k < 0 ? 0 : (k >= kAttrSlots ? kAttrSlots - 1 : k));
}

// States of the control-state sequencer, which turns the ends of idea lists into the
// operations of a running program.
namespace ctl {
constexpr int32_t kReturn = 1;      // at the next list end, pop (ppop)
constexpr int32_t kFetch = 2;       // at the next list end, fetch the next line (prelacc)
constexpr int32_t kFetched = 3;     // waiting for the fetch result: pnext, pcall or pret
constexpr int32_t kCall = 4;        // at the next list end, enter the called program (ppush)
constexpr int32_t kExecGoal = 405;  // a run starts here: at the first list end, exec hold
}  // namespace ctl

// The large tables (node, name and line tables) have no initialisers: a state made by
// new_state() gets their zeros from memory the system hands out zeroed, so the pages a run
// never touches are never written; a value-initialised State (`std::make_unique<State>()`)
// zero-fills them. A default-initialised State (`State s;`, `new State`) would leave them
// indeterminate: do not make one.
struct State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // ---- Node table -------------------------------------------------------------------
  NodeField lastuse, usecnt, inuse, rcllev, sndmark, sum, sumw, cursum, total_atrs;
  std::array<std::array<char, kNameEntryWidth>, kNameCount> names;

  // ---- Line table -------------------------------------------------------------------
  LineField typea, src, rel, dst, out;
  LineField drelflg;  // 1 = taken by the marked search of node 272
  // Passes over lines 0..lineno stop at the end of the table.
  int last_line() const { return lineno < kLineCount - 1 ? lineno : kLineCount - 1; }
  static bool line_valid(int64_t j) { return j >= 0 && j < kLineCount; }
  Line line(int j) const { return {typea[j], src[j], rel[j], dst[j], out[j]}; }
  // Writes line j; a line number outside the table is dropped.
  void set_line(int64_t j, const Line& l) {
    if (!line_valid(j)) return;
    size_t k = static_cast<size_t>(j);
    typea[k] = l.typea;
    src[k] = l.src;
    rel[k] = l.rel;
    dst[k] = l.dst;
    out[k] = l.out;
  }

  // ---- Idea lists -------------------------------------------------------------------
  std::array<int32_t, kIdeaSlots> ideas{};      // current list, entries 1..idnum
  std::array<int32_t, kIdeaSlots> nextideas{};  // next list, entries 1..idnum1

  // ---- Short lists ------------------------------------------------------------------
  std::array<int32_t, kStackDepth + 1> stack{};
  std::array<int32_t, kPhraseLen + 1> phrase{};
  // Attribute list, temporary list and the two current lists.
  std::array<int32_t, kAttrSlots> atrr{}, atrd{}, atrw{};
  std::array<int32_t, kAttrSlots> atrr_tmp{}, atrd_tmp{}, atrw_tmp{};
  std::array<int32_t, kAttrSlots> atrr_cur{}, atrd_cur{};
  std::array<int32_t, kAttrSlots> atrr_cur1{}, atrd_cur1{};

  // ---- Character areas --------------------------------------------------------------
  std::array<std::array<char, kVisCols>, kVisRows> vis{};   // visual field
  std::array<std::array<char, kVisCols>, kVisRows> vis1{};  // reading page
  std::array<char, kLineBuf> inp{};                         // keyboard line
  std::array<char, kLineBuf> line_{};                       // work line `line`
  std::array<char, kLetterBuf> letters{};                   // letters of the scanned word
  std::string printword;                                    // last word read by print

  // ---- Registers --------------------------------------------------------------------
  // Every scalar int32_t field, one per row of the register list (formats/state_fields.h),
  // which gives each its meaning. Among them at_key_test: 1 when the run stands at the key
  // test of cycle cyccnt (its top already run) instead of before the top of the next cycle,
  // as a run saved as it ended resumes at the key test that ended it; run_cycles takes it
  // once and clears it.
#define TARNIX_STATE_FIELD(name, lo, hi, kind, cycle, key, totals, meaning) int32_t name = 0;
  TARNIX_STATE_REGISTERS(TARNIX_STATE_FIELD)
#undef TARNIX_STATE_FIELD

  // ---- Files and console ------------------------------------------------------------
  Writer trace, visout, engout, engout1, regression;
  TextIn lrn, log, vis_in, vis1_in, param;
  WordList words;
  Console* console = nullptr;
  Observers observers;  // who watches the run (record, debugger), called in order

  // ---- Saving and resuming the run --------------------------------------------------
  // Console bytes written by the runs this one continues, before this process started.
  uint64_t console_before = 0;
  // Registers set by hand in the debugger: a run with any is no longer the engine's own, and
  // its saved states say so.
  uint32_t hand_set = 0;
  Checkpoints* checkpoints = nullptr;   // where the run is saved as it goes, or nowhere
  std::vector<SavedPart*> saved_parts;  // parts of the run outside this state, saved with it

  // The visual field's cell at (row, col); a position outside the field gives a scratch cell
  // that reads NUL and keeps nothing.
  char& cell(int32_t row, int32_t col) {
    if (row < 0 || row >= kVisRows || col < 0 || col >= kVisCols) {
      cell_scratch_ = 0;
      return cell_scratch_;
    }
    return vis[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }
  // The character under the visual pointer as a node number: its signed 8-bit code.
  int32_t pointer_char() { return static_cast<signed char>(cell(ypntr, xpntr)); }

  // Node name entry n (its first 14 characters are shown); nodes without an entry show
  // blanks.
  const char* name_of(int32_t n) const;

 private:
  char cell_scratch_ = 0;
};

// Frees a state made by new_state().
struct StateDeleter {
  void operator()(State* s) const;
};
using StatePtr = std::unique_ptr<State, StateDeleter>;

// A fresh state, every field zero but those with a start value above. Its memory comes
// zeroed from the system (calloc of a block this large is fresh pages), so the tables cost
// only the pages the run writes.
StatePtr new_state();

// Appends `node` to the next idea list; an idea beyond the list's last entry is dropped.
inline void append_idea(State& s, int32_t node) {
  if (s.idnum1 >= kIdeaLast) return;
  s.idnum1++;
  s.nextideas[static_cast<size_t>(s.idnum1)] = node;
}

// Appends a result node and also leaves it in statflg, as every test action does with its
// result (204, 205, 269, ...).
inline void append_status(State& s, int32_t node) {
  append_idea(s, node);
  s.statflg = node;
}

}  // namespace tarnix
