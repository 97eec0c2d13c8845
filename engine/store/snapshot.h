// Saving a run's whole state to a file and loading it back, into a new run or into a live
// one between cycles. The file holds every table, list, area and register of the state field
// by field (docs/state-format.md), where the run's files stood, and the parts of the run that
// other programs keep outside the state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/store/state.h"

namespace tarnix {

// The saved-state format this program writes and reads.
constexpr uint32_t kStateFormat = 1;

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

// Writes the state of `s` to `path`, through a temporary file in the same folder renamed over
// it. TRACE.TXT, REGRESSION.TXT, the console and every saved part are flushed first, so the
// files hold at least what the state says they hold. False with the reason when it failed.
// A symbolic link is followed: the link stays and the file it names is replaced.
bool save_state(State& s, const std::string& path, std::string& error);

// Before a run: could a state be saved to `path` (its folder there and writable, and no
// device or folder in the way)? False with the reason, as save_state words it.
bool check_save_path(const std::string& path, std::string& error);

// What a saved state says about its run, read without loading it.
struct SavedRun {
  int32_t cyccnt = 0;
  bool at_key_test = false;
  uint64_t trace_length = 0;
  uint32_t trace_checksum = 0;
  uint64_t console_length = 0;
  uint64_t script_lines = 0;
  uint32_t hand_set = 0;  // registers set by hand in the debugger (0: the engine's own run)
};

// Loads the state saved in `path` into `s` without touching any file: the run's files and
// parts are left as they are (tools that read a saved run).
bool load_state(const std::string& path, State& s, SavedRun& run, std::string& error);

// Everything a resumed run needs: loads the state saved in `path` into `s` (a new state, or a
// live one between cycles), then continues the run's files in `dir`: TRACE.TXT cut to the
// saved length and continued (or, with `new_trace`, started anew), REGRESSION.TXT rewritten
// with what it had received, the dump files emptied; the console goes on after the script
// lines the saved run used, and each saved part takes its bytes. A file that is truncated,
// damaged, foreign or of a newer format, a TRACE.TXT that is missing, shorter or another
// run's, and a script that differs are refused: false with one line saying what is wrong,
// and nothing changed.
bool restore_state(State& s, const std::string& path, const std::string& dir, bool new_trace,
                   std::string& error);

// Before a run resumes (a program that prepares a folder first): would restore_state take the
// state saved in `path` for a run in `dir`? The file and the trace it continues are checked;
// nothing is changed. False with restore_state's reason.
bool check_resume(const std::string& path, const std::string& dir, bool new_trace,
                  std::string& error);

// The state's own fields alone (its tables, lists, areas and registers), as the saved-state
// payload holds them, into `out` (emptied first, its capacity kept): a state kept in memory.
void encode_fields(State& s, std::string& out);
// Reads fields encoded by encode_fields back into `s`; false with the reason, and `s`
// untouched, when they do not hold a whole state.
bool decode_fields(const std::string& bytes, State& s, std::string& error);

// The values register `name` may hold in a saved state: what the engine itself can reach
// where the register indexes a list or drives a loop, the whole 32-bit range otherwise.
void register_range(const char* name, int32_t& lo, int32_t& hi);

// Checks a saved state held in memory (the fuzz harness's entry): true when it would load.
bool check_state_bytes(const std::string& bytes, std::string& error);

}  // namespace tarnix
