// Watching a run from outside: the per-cycle record and the debugger see the engine through
// these calls. A run without an observer pays one predictable test per call site.
#pragma once

#include <cstdint>

namespace tarnix {

struct State;

class Hooks {
 public:
  virtual ~Hooks() = default;
  // Once, when start-up is done and the first cycle is about to begin.
  virtual void on_start(State&) {}
  // Before the idea in acn (entry acnnum of the current list) runs through the chain.
  virtual void before_idea(State&) {}
  // After the end of a cycle: the next list is current, hold has moved, interrupts are taken.
  virtual void after_cycle(State&) {}
  // Line `line` of the line table was written by learning (appended or rewritten in place).
  virtual void on_learn(State&, int32_t /*line*/) {}
  // Learned node `node` was handed out by getanode.
  virtual void on_allocate(State&, int32_t /*node*/) {}
  // Learned node `node` was forgotten, with every line that mentioned it.
  virtual void on_forget(State&, int32_t /*node*/) {}
  // A typed line was read at the key test: the characters the engine kept.
  virtual void on_input(State&, const char* /*text*/, int /*length*/) {}
  // print wrote character `c` into the visual field.
  virtual void on_print(State&, char /*c*/) {}
};

}  // namespace tarnix
