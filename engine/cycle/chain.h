// The action chain: every idea runs through one fixed, ordered list of guarded steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/state.h"

namespace tarnix {

using StepFn = void (*)(State&);
using WhenFn = bool (*)(const State&);

// A step serves the ideas named in `nodes`, or every idea when none is named (except the
// idea `except`, when one is given), when `when` (if any) holds at the moment the step is
// reached.
struct Guard {
  int16_t nodes[4];
  WhenFn when;
  int16_t except;
  const char* when_text;  // the further condition as written in the table, or null

  constexpr bool every() const { return nodes[0] == 0; }
  constexpr bool names(int32_t n) const {
    for (int16_t x : nodes) {
      if (x != 0 && x == n) return true;
    }
    return false;
  }
  // Whether the step runs for idea n, its further condition aside.
  constexpr bool serves(int32_t n) const {
    return every() ? (except == 0 || n != except) : names(n);
  }
};

struct ChainStep {
  int16_t num;  // position in the chain; steps run in ascending number
  Guard guard;
  StepFn run;
  const char* what;
};

// A step's further condition for a reader, with registers by name ("wdintren = 0"), or ""
// when it has none.
std::string condition_text(const Guard& g);

// The whole chain in step order.
const ChainStep* chain_steps(size_t& count);

// Runs every step that serves the idea in acn, in chain order.
void run_chain(State& s);

// The steps that open and close every idea's pass through the chain (idea_frame.cc); the
// driver runs them through the chain table like any other step.
void idle_rounds(State& s);  // the busy-wait between ideas
void clear_locfind(State& s);
void clear_goalhit(State& s);
void pn_reenable(State& s);
void tstpnen(State& s);
void clear_newintr(State& s);
void count_idea(State& s);
void level_step(State& s);

}  // namespace tarnix
