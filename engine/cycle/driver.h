// The cycle loop: keyboard, visual change, the ideas of the current list, the end-of-list
// checks, the hand-over to the next list, the console redraw and interrupts.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// Runs cycles until a typed line begins with '$'.
void run_cycles(State& s);

// The cycle loop taken a piece at a time, for a program that drives the run itself (the
// Python module): run_cycles is this, a whole cycle at a time, so a run driven in pieces
// writes exactly what the same run writes in one go.
class CycleStepper {
 public:
  enum class Stop {
    kIdea,      // one idea of the current list has run; the cycle goes on
    kCycleEnd,  // a cycle has ended: the next call begins the next one
    kEnded,     // the key test read a line beginning with '$': the run is over
  };
  explicit CycleStepper(State& s) : s_(s) {}
  // Runs to the next stop: after the next idea, or at the end of the cycle when its list is
  // done (a cycle begun by this call counts: its top runs first).
  Stop step();
  // Runs to the end of the cycle under way, or of the next one.
  Stop cycle();
  // Between two ideas of a cycle (its top has run, its end has not).
  bool in_cycle() const { return phase_ == Phase::kIdeas || phase_ == Phase::kEnd; }
  bool ended() const { return phase_ == Phase::kEnded; }

 private:
  enum class Phase { kTop, kIdeas, kEnd, kEnded };
  State& s_;
  Phase phase_ = Phase::kTop;
};

// Redraws the visual field on the console.
void redraw(State& s);

}  // namespace tarnix
