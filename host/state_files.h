// Saved states as files: saving a run's whole state and loading it back, into a new run or
// into a live one between cycles. Beside the state's fields (engine/store/snapshot.h) the file
// holds where the run's files stood (TRACE.TXT's length and checksum, the console text, the
// script lines given), REGRESSION.TXT's text, and the parts of the run other programs keep
// outside the state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/store/snapshot.h"

namespace tarnix {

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

// Checks a saved state held in memory (the fuzz harness's entry): true when it would load.
bool check_state_bytes(const std::string& bytes, std::string& error);

}  // namespace tarnix
