// A run's state as records of a saved state (formats/saved_state_codec.h): every table, list,
// area and register of the State, field by field (docs/state-format.md), and the parts of a
// run kept outside the state that are saved with it. Files, and what a saved run holds beside
// the state, are the host's (host/state_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/store/state.h"
#include "formats/saved_state_codec.h"

namespace tarnix {

// A part of a run kept outside the engine state (the per-cycle record, the debugger's marks)
// that is saved with it, under its own name.
class SavedPart {
 public:
  virtual ~SavedPart() = default;
  virtual std::string part_name() const = 0;
  // Before the state is saved: what the part has written reaches its file.
  virtual void flush() {}
  virtual std::string save(const State& s) = 0;
  // Before a load changes anything: may the run go on with these saved bytes (nullptr when the
  // file has no such part)? False with the reason refuses the load.
  virtual bool check(const std::string* /*bytes*/, std::string& /*error*/) { return true; }
  // After the state is loaded.
  virtual void restore(State& s, const std::string* bytes) = 0;
};

// Where a run is saved as it goes: called after every cycle, and at the key test that ends the
// run (before its line is taken).
class Checkpoints {
 public:
  virtual ~Checkpoints() = default;
  virtual void after_cycle(State& s) = 0;
  virtual void at_end(State& s) = 0;
};

// Appends every field of `s` as records, in file order.
void write_state_records(State& s, RecordWriter& out);
// Checks that `recs` hold every field of a state, each of its size and every register in its
// range; with `apply`, also reads them into `s` (call with `apply` only after a check passed).
// False with the reason, "damaged: ...".
bool read_state_records(const Records& recs, State& s, bool apply, std::string& error);

// The state's own fields alone (its tables, lists, areas and registers), as the saved-state
// payload holds them, into `out` (emptied first, its capacity kept): a state kept in memory.
void encode_fields(State& s, std::string& out);
// Reads fields encoded by encode_fields back into `s`; false with the reason, and `s`
// untouched, when they do not hold a whole state.
bool decode_fields(const std::string& bytes, State& s, std::string& error);

}  // namespace tarnix
