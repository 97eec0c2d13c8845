// The debugger: a command prompt that runs inside the engine's observer calls. The engine
// runs on the one thread as always; whenever the debugger decides to stop (a step, a break,
// a count of cycles, Ctrl-C) it reads and carries out commands right there, inside the call,
// and returns to the engine when a command lets the run go on. Nothing of the engine's state
// is changed by looking, so a debugged run writes what the same run writes without it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/store/observer.h"
#include "engine/store/state.h"
#include "tools/debug/debug_console.h"
#include "tools/debug/history.h"
#include "tools/debug/prompt.h"

namespace tarnix {

// The node table's fields `watch node` takes, by name.
std::vector<std::string> node_field_names();

class Debugger : public Observer {
 public:
  // `history` bytes of memory keep states for going back (0: the run goes forward only).
  Debugger(DebugConsole& console, Prompt& prompt, std::FILE* out,
           uint64_t history = kDefaultHistory)
      : console_(console), prompt_(prompt), out_(out), history_(history) {}

  static constexpr uint64_t kDefaultHistory = uint64_t{256} << 20;

  void on_start(State& s) override;
  void before_idea(State& s) override;
  void after_cycle(State& s) override;
  void on_learn(State& s, int32_t line) override;
  void on_forget(State& s, int32_t node) override;
  void on_input(State& s, const char* text, int length) override;

  // The run has ended at a key test that read a '$': it stops there, before the dumps are
  // written, and the run can still be looked at and taken back. True when a command took
  // it back (the cycles run on from the state it stands in); false when the dumps are due.
  bool at_end(State& s);

  // The closing line, once the run has ended with `status`.
  void finish(int status);

  // Carries out one command line while stopped; true when it lets the run go on. Public for
  // the command table.
  bool execute(const std::string& line);

  // Ctrl-C: asks a running session to stop at the next idea or cycle end.
  static void interrupt();

  // What Tab may put in place of `word`, the word being typed at the end of `before` (the
  // line up to the cursor): command names first, then registers, node names and the words
  // a command takes.
  std::vector<std::string> complete(const std::string& before, const std::string& word) const;

  // The run's state while stopped (tests compare states reached one way and another).
  State* state() const { return s_; }
  const History& history() const { return history_; }

 private:
  // Where the run stands while stopped.
  enum class Place { kStart, kIdea, kCycleEnd, kLearn, kForget, kInput, kEnd };
  // How the run goes on after a command.
  enum class Mode {
    kStep,      // to the next idea or cycle end
    kToCycle,   // to the end of cycle target_
    kFree,      // until a break or the end
    kSaveThen,  // to the end of this cycle, then save (or load) and stop
    kFinish,    // quit: no more stops
    kReturn,    // finish: until the stack returns below return_depth_
    kTravel,    // silently to the place trip_ names, and stop there
    kScan,      // silently on to scan_end_, noting the last place a break would stop
    kToEnd,     // silently to the end of this cycle, then go back in the history
  };
  enum class BreakKind { kIdea, kCycle, kLearn, kForget, kInput, kWhen, kWatch };
  enum class Op { kEq, kNe, kLt, kLe, kGt, kGe };
  struct Break {
    int id;
    BreakKind kind;
    int32_t node = 0;                   // idea
    int32_t cycle = 0;                  // cycle
    int32_t State::*reg = nullptr;      // when
    std::string reg_name;               // when
    Op op = Op::kEq;                    // when
    int32_t value = 0;                  // when
    bool held = false;                  // when: the condition held at the last test
    NodeField State::*table = nullptr;  // watch node NODE FIELD: the node table's field
    int32_t last = 0;                   // watch: the value at the last test
  };
  struct Display {
    int id;
    std::vector<std::string> regs;
  };
  // A register set by hand, at a place of the debugger's clock: set again whenever the run
  // passes that place.
  struct HandSet {
    uint64_t at;
    int32_t State::*reg;
    std::string name;
    int32_t value;
  };
  // Where a silent run stops: a place of the clock, or the end of a cycle.
  struct Trip {
    bool by_cycle = false;
    uint64_t at = 0;
    int32_t cycle = 0;
    std::string why;  // the stop's first words ("break 2 (learn) at ")
  };
  // What a going back does once the run stands at the end of a cycle.
  enum class Pending { kNone, kTravel, kScan };
  enum class Arrival { kGoOn, kSilent, kArrived };

  void stop(const std::string& why);
  void stop_at_event(Place place, const std::string& why);
  std::string location() const;
  std::string describe(const Break& b) const;
  bool check_interrupt();
  const Break* hit(BreakKind kind);
  const Break* hit_when();
  bool holds(const Break& b) const;
  const Break* hit_watch();
  int32_t watched(const Break& b) const;
  std::string value_text(const std::string& reg, int32_t v) const;
  void rebase();  // conditions and watches taken as they stand now
  static const char* op_text(Op op);
  int32_t cycles_done() const;

  // Commands; each returns true when the run goes on.
  bool cmd_run(const std::vector<std::string>& a);
  bool cmd_next(const std::vector<std::string>& a);
  bool cmd_step(const std::vector<std::string>& a);
  bool cmd_until(const std::vector<std::string>& a);
  bool cmd_break(const std::vector<std::string>& a);
  bool cmd_breaks(const std::vector<std::string>& a);
  bool cmd_delete(const std::vector<std::string>& a);
  bool cmd_print(const std::vector<std::string>& a);
  bool cmd_node(const std::vector<std::string>& a);
  bool cmd_lines(const std::vector<std::string>& a);
  bool cmd_ideas(const std::vector<std::string>& a);
  bool cmd_stack(const std::vector<std::string>& a);
  bool cmd_attrs(const std::vector<std::string>& a);
  bool cmd_field(const std::vector<std::string>& a);
  bool cmd_page(const std::vector<std::string>& a);
  bool cmd_chain(const std::vector<std::string>& a);
  bool cmd_type(const std::vector<std::string>& a);
  bool cmd_save(const std::vector<std::string>& a);
  bool cmd_load(const std::vector<std::string>& a);
  // Between cycles: saves to, or loads from, `file`; says what happened.
  void save_now(const std::string& file);
  void load_now(const std::string& file);
  bool cmd_quit(const std::vector<std::string>& a);
  bool cmd_help(const std::vector<std::string>& a);
  bool cmd_continue(const std::vector<std::string>& a);
  bool cmd_finish(const std::vector<std::string>& a);
  bool cmd_watch(const std::vector<std::string>& a);
  bool cmd_display(const std::vector<std::string>& a);
  bool cmd_info(const std::vector<std::string>& a);
  bool cmd_set(const std::vector<std::string>& a);
  bool cmd_back(const std::vector<std::string>& a);
  bool cmd_goto(const std::vector<std::string>& a);
  bool cmd_reverse_step(const std::vector<std::string>& a);
  bool cmd_reverse_next(const std::vector<std::string>& a);
  bool cmd_reverse_continue(const std::vector<std::string>& a);

  // ---- The history (travel.cc) ----
  // At every stopping place: the clock moves on, hand-set registers are set again, states are
  // kept, and a silent mode decides whether the place is passed (kSilent) or reached.
  Arrival pass(Place place);
  bool between_cycles() const {
    return place_ == Place::kStart || place_ == Place::kCycleEnd || place_ == Place::kEnd;
  }
  // Going back: checks, then goes at once (between cycles) or after the end of this cycle.
  bool go_back(Pending what);
  // Carried out between cycles; true when the run stands where it was asked to (no running).
  bool do_pending();
  void put_back(size_t i);
  void scan_place(Place place);
  bool scan_on();  // the scan's next interval, or the trip to what it found
  bool back_to_cycle(int32_t cycle, const std::string& what);
  // A line typed or a register set at a place already passed once: the old future goes.
  void new_branch(const std::string& what);
  void apply(const HandSet& h);
  void show_displays();
  void arrive_here();  // a trip that ends where the run stands: says so, as a stop does

  void say(const std::string& text);
  bool fail(const std::string& text);  // an error line; the command changes nothing
  std::string after_command() const;   // the typed line after its command and one blank
  std::string file_argument() const;   // that, without blanks around it: a file's name
  bool node_arg(const std::string& arg, int32_t& node);
  // The error for a register name that is none, with the one it may have meant and `more`.
  bool no_register(const std::string& name, const std::string& more = "");
  std::string line_text(int32_t j) const;
  void say_meaning(int32_t n);

  friend struct CommandTable;

  DebugConsole& console_;
  Prompt& prompt_;
  std::FILE* out_;
  State* s_ = nullptr;
  Place place_ = Place::kStart;
  bool in_ideas_ = false;  // between the first idea of a cycle and its end
  std::string event_;      // what the stopping learn, forget or input call saw
  bool ending_ = false;    // stopped at the key test of a '$': the run ends there
  Mode mode_ = Mode::kStep;
  int32_t target_ = 0;
  std::vector<Break> breaks_;
  int next_break_ = 1;
  std::string last_line_;     // an empty command line repeats a step or next
  std::string pending_file_;  // the save or load waiting for the end of the cycle
  bool pending_load_ = false;
  std::string raw_line_;  // the command line as typed, for `type`
  std::string change_;    // what the stopping watch saw change

  std::vector<Display> displays_;
  int32_t return_depth_ = 0;  // finish: the stack depth to return below

  History history_;
  uint64_t clock_ = 0;       // stopping places passed (the start is 0)
  uint64_t front_ = 0;       // the furthest place this branch of the run has reached
  int32_t front_cycle_ = 0;  // its cycle
  std::vector<HandSet> sets_;
  size_t next_set_ = 0;
  Pending pending_ = Pending::kNone;
  Trip trip_;
  uint64_t scan_end_ = 0;    // the scan looks at the places before this one
  bool scan_steps_ = false;  // reverse-step: every idea and cycle end counts, not breaks
  size_t scan_from_ = 0;     // the kept state the scan runs on from
  bool found_ = false;
  Trip found_trip_;
};

}  // namespace tarnix
