// One run of the engine held open between its start and its end, for a program that drives
// the cycles itself (the Python module) rather than leaving them to run_engine: start-up (or
// a saved state), the cycles a piece at a time, then the final dumps.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/cycle/driver.h"
#include "engine/store/console.h"
#include "engine/store/observer.h"
#include "engine/store/state.h"
#include "host/checkpoints.h"
#include "host/run_options.h"

namespace tarnix {

class Record;

class Session {
 public:
  // How start() went.
  enum class Start {
    kStarted,  // the cycles may run
    kFailed,   // start-up ended the run: the console says why; finish() still writes the dumps
    kRefused,  // nothing was run or written: error() says why, or the console did
  };

  // A run in `dir` ("" for the current folder) talking to `console`, which must outlive it,
  // on a state of its own.
  Session(std::string dir, Console& console, RunOptions options);
  // The same on `state`, a fresh state from new_state() that the caller keeps and that must
  // outlive the session.
  Session(State& state, std::string dir, Console& console, RunOptions options);
  // Takes the record and the observers out of the state (a state the caller keeps).
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Start-up, or the saved state of the options' resume. `observers` watch the run from then
  // on, after the options' record, each call passed to them in order.
  Start start(std::initializer_list<Observer*> observers = {});
  // The reason of a refusal the console could not tell (a saved state refused, an output path
  // that could not be written); empty when the console told it.
  const std::string& error() const { return error_; }
  // With options.quiet, what the run would have printed on standard error, one message each
  // (without the program's name); empty otherwise.
  const std::vector<std::string>& messages() const { return messages_; }

  State& state() { return *state_; }
  CycleStepper& cycles() { return cycles_; }
  // The per-cycle record of the options' record file, or none.
  Record* record() { return record_.get(); }
  bool finished() const { return finished_; }

  // The end of the run: the final dumps, every file closed. Returns the exit status (as
  // run_engine's). Called once; a refused run writes nothing and returns 1.
  int finish();

 private:
  Session(StatePtr owned, State* state, std::string dir, Console& console, RunOptions options);
  // Where messages beside the console are kept; null: they are printed.
  std::vector<std::string>* kept() { return options_.quiet ? &messages_ : nullptr; }

  std::string dir_;
  Console& console_;
  RunOptions options_;
  StatePtr owned_;  // the state, when the session made it
  State* state_;
  CycleStepper cycles_;
  FileCheckpoints checkpoints_;
  std::unique_ptr<Record> record_;
  std::array<Observer*, Observers::kCapacity> added_{};  // start()'s observers, to take out
  Start started_ = Start::kRefused;
  bool finished_ = false;
  std::string error_;
  std::vector<std::string> messages_;
};

}  // namespace tarnix
