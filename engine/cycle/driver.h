// The cycle loop: keyboard, visual change, the ideas of the current list, the end-of-list
// checks, the hand-over to the next list, the console redraw and interrupts.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// Runs cycles until a typed line begins with '$'.
void run_cycles(State& s);

// Redraws the visual field on the console.
void redraw(State& s);

}  // namespace tarnix
