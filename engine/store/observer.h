// Watching a run from outside: the per-cycle record, the debugger and any later observer see
// the engine through these calls. The state holds a short list of observers, called in the
// order they were added; a run without observers pays one predictable test per call site.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnix {

struct State;

class Observer {
 public:
  virtual ~Observer() = default;
  // Once, when start-up (or the restored state) is done and the first cycle is about to begin.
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

// The observers of one run, a fixed few, each call passed to every one in order. The list
// never allocates: the cycle loop only tests whether it is empty.
class Observers {
 public:
  static constexpr int kCapacity = 4;

  // Adds `o` after those already there; false, and nothing changed, when it is there already
  // or the list is full.
  bool add(Observer* o);
  // Takes `o` out (the others keep their order); nothing when it is not there.
  void remove(Observer* o);
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  Observer* operator[](int i) const { return list_[static_cast<size_t>(i)]; }

  void on_start(State& s) const {
    if (count_ != 0) each(&Observer::on_start, s);
  }
  void before_idea(State& s) const {
    if (count_ != 0) each(&Observer::before_idea, s);
  }
  void after_cycle(State& s) const {
    if (count_ != 0) each(&Observer::after_cycle, s);
  }
  void on_learn(State& s, int32_t line) const {
    if (count_ != 0) each(&Observer::on_learn, s, line);
  }
  void on_allocate(State& s, int32_t node) const {
    if (count_ != 0) each(&Observer::on_allocate, s, node);
  }
  void on_forget(State& s, int32_t node) const {
    if (count_ != 0) each(&Observer::on_forget, s, node);
  }
  void on_input(State& s, const char* text, int length) const {
    if (count_ != 0) each(&Observer::on_input, s, text, length);
  }
  void on_print(State& s, char c) const {
    if (count_ != 0) each(&Observer::on_print, s, c);
  }

 private:
  // Out of line: the call sites keep only the test.
  template <typename... P, typename... A>
  [[gnu::noinline]] void each(void (Observer::*call)(State&, P...), State& s, A... a) const {
    for (int i = 0; i < count_; ++i) (list_[static_cast<size_t>(i)]->*call)(s, a...);
  }

  std::array<Observer*, kCapacity> list_{};
  int count_ = 0;
};

}  // namespace tarnix
