// The states a debugged run has passed through, kept in memory so that the debugger can take
// the run back: a whole state every so many cycles, within a memory budget. When the budget is
// full every other state is let go (never the first) and the states come half as often, so
// the history always spans the whole run, evenly. Any place between two kept states is
// reached by taking the earlier one back and running the engine on from it: the engine is
// deterministic, and the debugger gives it the same typed lines at the same cycles.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/state.h"
#include "tools/debug/debug_console.h"

namespace tarnix {

class History {
 public:
  struct Kept {
    uint64_t at = 0;     // the debugger's count of stopping places passed (its clock)
    int32_t cycle = 0;   // cyccnt: kept at the end of this cycle (0: before cycle 1)
    bool start = false;  // kept before cycle 1, or where a load put the run
    std::string fields;  // the state's fields, as a saved state holds them
    uint64_t trace_length = 0;
    uint32_t trace_crc = 0;
    DebugConsole::Place console;
    uint32_t hand_set = 0;
    std::vector<std::string> parts;  // each of the state's saved parts (the record), saved
  };

  // `budget` bytes for the kept states; 0 keeps none, and the run cannot be taken back.
  explicit History(uint64_t budget) : budget_(budget) {}

  bool on() const { return budget_ > 0; }
  // Is a state due at the end of cycle `cycle` (run for the first time)?
  bool due(int32_t cycle) const {
    return on() && (kept_.empty() || int64_t{cycle} - kept_.back().cycle >= interval_);
  }
  // Keeps `s` as it stands at place `at`, at the end of its cycle (or at the start).
  void keep(State& s, uint64_t at, bool start, const DebugConsole::Place& console);
  // Puts kept state `i` back into `s` (its fields, TRACE.TXT's length, the mark of a changed
  // run, the saved parts: the record cut back); the caller takes the console back.
  void put_back(size_t i, State& s) const;

  size_t size() const { return kept_.size(); }
  const Kept& operator[](size_t i) const { return kept_[i]; }
  // The latest state kept at a place before `at` (`or_at`: at it or before), or npos.
  size_t latest_before(uint64_t at, bool or_at) const;
  // The latest state kept at the end of cycle `cycle` or before it, or npos.
  size_t latest_by_cycle(int32_t cycle) const;
  // A new branch: the states after place `at` are let go.
  void drop_after(uint64_t at);
  void clear();

  uint64_t bytes() const;  // memory the kept states take
  uint64_t budget() const { return budget_; }
  int64_t interval() const { return interval_; }

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  void thin_out();

  uint64_t budget_;
  int64_t interval_ = 1024;  // cycles between kept states; doubles as the history thins
  std::vector<Kept> kept_;
  std::vector<std::string> spare_;  // buffers of states let go, reused
  size_t size_ = 0;                 // bytes of the last state kept
  std::chrono::steady_clock::time_point last_kept_{};
};

}  // namespace tarnix
