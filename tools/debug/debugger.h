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

#include "engine/store/hooks.h"
#include "engine/store/state.h"
#include "tools/debug/debug_console.h"
#include "tools/debug/prompt.h"

namespace tarnix {

class Debugger : public Hooks {
 public:
  Debugger(DebugConsole& console, Prompt& prompt, std::FILE* out)
      : console_(console), prompt_(prompt), out_(out) {}

  void on_start(State& s) override;
  void before_idea(State& s) override;
  void after_cycle(State& s) override;
  void on_learn(State& s, int32_t line) override;
  void on_forget(State& s, int32_t node) override;
  void on_input(State& s, const char* text, int length) override;

  // The closing line, once run_engine has returned with `status`.
  void finish(int status);

  // Carries out one command line while stopped; true when it lets the run go on. Public for
  // the command table.
  bool execute(const std::string& line);

  // Ctrl-C: asks a running session to stop at the next idea or cycle end.
  static void interrupt();

 private:
  // Where the run stands while stopped.
  enum class Place { kStart, kIdea, kCycleEnd, kLearn, kForget, kInput };
  // How the run goes on after a command.
  enum class Mode {
    kStep,      // to the next idea or cycle end
    kToCycle,   // to the end of cycle target_
    kFree,      // until a break or the end
    kSaveThen,  // to the end of this cycle, then save (or load) and stop
    kFinish,    // quit: no more stops
  };
  enum class BreakKind { kIdea, kCycle, kLearn, kForget, kInput, kWhen };
  enum class Op { kEq, kNe, kLt, kLe, kGt, kGe };
  struct Break {
    int id;
    BreakKind kind;
    int32_t node = 0;               // idea
    int32_t cycle = 0;              // cycle
    int32_t State::*reg = nullptr;  // when
    std::string reg_name;           // when
    Op op = Op::kEq;                // when
    int32_t value = 0;              // when
    bool held = false;              // when: the condition held at the last test
  };

  void stop(const std::string& why);
  void stop_at_event(Place place, const std::string& why);
  void prompt_loop();
  std::string location() const;
  std::string describe(const Break& b) const;
  bool check_interrupt();
  const Break* hit(BreakKind kind);
  const Break* hit_when();
  bool holds(const Break& b) const;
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

  void say(const std::string& text);
  bool fail(const std::string& text);  // an error line; the command changes nothing
  std::string after_command() const;   // the typed line after its command and one blank
  std::string file_argument() const;   // that, without blanks around it: a file's name
  bool node_arg(const std::string& arg, int32_t& node);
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
};

}  // namespace tarnix
