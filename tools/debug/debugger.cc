/*
 * Handles the debugger's observer calls: at the start, before each idea, at each cycle end, at
 * each learn, forget and key-test read, and at the run's end. Each call records the state, lets
 * pass decide whether to run silently, stop on arrival or go on, and only then tests the mode and
 * the break list. A stop prints its reason and location and reads commands until execute returns
 * true. interrupt sets a flag that the next check takes, and each stop clears it.
 */
#include "tools/debug/debugger.h"

#include <signal.h>

#include <vector>

#include "engine/store/registers.h"
#include "host/cli/near_names.h"
#include "host/node_names.h"

namespace tarnix {

namespace {

// It is a volatile sig_atomic_t, the type a signal handler may write, so interrupt can run inside
// one.
volatile sig_atomic_t g_interrupted = 0;

}  // namespace

void Debugger::interrupt() { g_interrupted = 1; }

bool Debugger::check_interrupt() {
  // The flag is tested and cleared, so each interrupt stops the run once.
  if (!g_interrupted) return false;
  g_interrupted = 0;
  return true;
}

// ---- The observer calls ------------------------------------------------------------------

void Debugger::on_start(State& s) {
  s_ = &s;
  place_ = Place::kStart;
  in_ideas_ = false;
  // The start state is kept in the history with the console's place before the first stop.
  history_.keep(s, clock_, true, console_.place());
  stop("");
}

void Debugger::before_idea(State& s) {
  s_ = &s;
  place_ = Place::kIdea;
  in_ideas_ = true;
  const Arrival a = pass(Place::kIdea);
  // kSilent returns without testing anything, and kArrived stops with trip_.why; only kGoOn
  // reaches the modes and breaks below.
  if (a == Arrival::kSilent) return;
  if (a == Arrival::kArrived) return stop(trip_.why);
  // While finishing, or with a save or load pending, ideas never stop; the save or load waits for
  // the cycle end.
  if (mode_ == Mode::kFinish || mode_ == Mode::kSaveThen) return;
  const Break* when = hit_when();  // every condition is tested, so each sees every idea
  const Break* watch = hit_watch();
  // The order of stops is interrupt, idea break, condition, watch, then the finish-return test and
  // single step.
  if (check_interrupt()) return stop("interrupted at ");
  if (const Break* b = hit(BreakKind::kIdea)) return stop(describe(*b) + " at ");
  if (when) return stop(describe(*when) + " at ");
  if (watch) return stop(describe(*watch) + change_ + " at ");
  // kReturn stops once the stack pointer falls below return_depth_: with a depth of 3, the first
  // idea with stkpntr 2 stops.
  if (mode_ == Mode::kReturn && s.stkpntr < return_depth_) {
    return stop("finish: the stack is back to " + std::to_string(s.stkpntr) + " at ");
  }
  if (mode_ == Mode::kStep) stop("");
}

void Debugger::after_cycle(State& s) {
  s_ = &s;
  place_ = Place::kCycleEnd;
  in_ideas_ = false;
  const Arrival a = pass(Place::kCycleEnd);
  if (a == Arrival::kSilent) return;
  if (a == Arrival::kArrived) return stop(trip_.why);
  if (mode_ == Mode::kFinish) return;
  // A save or load asked for in mid-cycle is done here at the cycle's end, and the run then stops
  // in step mode.
  if (mode_ == Mode::kSaveThen) {
    mode_ = Mode::kStep;
    if (pending_load_) {
      load_now(pending_file_);
    } else {
      save_now(pending_file_);
    }
    return stop("");
  }
  const Break* watch = hit_watch();
  if (check_interrupt()) return stop("interrupted at ");
  if (const Break* b = hit(BreakKind::kCycle)) return stop(describe(*b) + " at ");
  if (watch) return stop(describe(*watch) + change_ + " at ");
  if (mode_ == Mode::kReturn && s.stkpntr < return_depth_) {
    return stop("finish: the stack is back to " + std::to_string(s.stkpntr) + " at ");
  }
  // kToCycle stops at the first cycle end whose count reaches target_, so a target already passed
  // stops at once.
  if (mode_ == Mode::kStep || (mode_ == Mode::kToCycle && s.cyccnt >= target_)) stop("");
}

void Debugger::on_learn(State& s, int32_t line) {
  s_ = &s;
  const Arrival a = pass(Place::kLearn);
  if (a == Arrival::kSilent) return;
  // After an arrival no break is looked up, and the stop gives trip_.why.
  const Break* b = a == Arrival::kArrived ? nullptr : hit(BreakKind::kLearn);
  // When going on, these events stop only for a matching break, and never while finishing or with
  // a save or load pending.
  if (a == Arrival::kGoOn && (mode_ == Mode::kFinish || mode_ == Mode::kSaveThen || !b)) return;
  event_ = "learned " + line_text(line);
  stop_at_event(Place::kLearn, b ? describe(*b) + " at " : trip_.why);
}

void Debugger::on_forget(State& s, int32_t node) {
  s_ = &s;
  const Arrival a = pass(Place::kForget);
  if (a == Arrival::kSilent) return;
  const Break* b = a == Arrival::kArrived ? nullptr : hit(BreakKind::kForget);
  if (a == Arrival::kGoOn && (mode_ == Mode::kFinish || mode_ == Mode::kSaveThen || !b)) return;
  event_ = "forgot node " + node_label(s, node);
  stop_at_event(Place::kForget, b ? describe(*b) + " at " : trip_.why);
}

void Debugger::on_input(State& s, const char* text, int length) {
  s_ = &s;
  const Arrival a = pass(Place::kInput);
  if (a == Arrival::kSilent) return;
  const Break* b = a == Arrival::kArrived ? nullptr : hit(BreakKind::kInput);
  if (a == Arrival::kGoOn && (mode_ == Mode::kFinish || mode_ == Mode::kSaveThen || !b)) return;
  // A negative length shows as an empty read.
  event_ = "read \"" + std::string(text, static_cast<size_t>(length < 0 ? 0 : length)) + "\"";
  // ending_ marks a read of '$', the line that ends the run, for the length of this stop only.
  ending_ = length > 0 && text[0] == '$';
  stop_at_event(Place::kInput, b ? describe(*b) + " at " : trip_.why);
  ending_ = false;
}

// A stop inside an action or the key test; afterwards the run stands where it stood.
void Debugger::stop_at_event(Place place, const std::string& why) {
  const Place was = place_;
  place_ = place;
  stop(why);
  place_ = was;
}

bool Debugger::at_end(State& s) {
  s_ = &s;
  place_ = Place::kEnd;
  in_ideas_ = false;
  const Arrival a = pass(Place::kEnd);
  if (a == Arrival::kSilent) return true;  // taken back, and running silently on from there
  if (a == Arrival::kArrived) {
    stop(trip_.why);
  } else if (mode_ == Mode::kFinish) {
    // Finishing runs on past the end with no stop, and the run stays ended.
    return false;
  } else if (mode_ == Mode::kSaveThen && pending_load_) {
    mode_ = Mode::kStep;
    load_now(pending_file_);
    stop("");
  } else {
    if (mode_ == Mode::kSaveThen) fail("save: the run ended before its cycle did: nothing saved");
    stop("");
  }
  // Returns true when a command during the stop moved the run off its end (a take-back), so
  // run_debugged runs cycles again; false leaves the run ended.
  return place_ != Place::kEnd;
}

void Debugger::finish(int status) {
  // s_ is first set by on_start, so null means no observer call came.
  if (s_ == nullptr) {
    say("the run ended during start-up (see the console text)");
  } else {
    say("the run ended at cycle " + std::to_string(console_.last_cycle()) +
        (status == 0 ? "" : ", with exit status " + std::to_string(status)));
  }
  std::fflush(out_);
}

// ---- Stopping ----------------------------------------------------------------------------

void Debugger::stop(const std::string& why) {
  // Every stop drops back to step mode, so a command that resumes in another mode must set it
  // again.
  mode_ = Mode::kStep;
  say(why + location() +
      (place_ == Place::kEnd ? ": back, goto, print ... still work; quit writes the dumps" : ""));
  show_displays();
  g_interrupted = 0;
  for (;;) {
    std::string line;
    const Prompt::Read r = prompt_.read(line);
    // An interrupt at the prompt only asks again.
    if (r == Prompt::Read::kInterrupted) continue;
    if (r == Prompt::Read::kEnd) {
      // End of input acts as quit.
      cmd_quit({});
      return;
    }
    // A blank line repeats last_line_, and with no last line it is ignored.
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (last_line_.empty()) continue;
      line = last_line_;
    }
    // execute returns true for a command that resumes the run; clearing the flag keeps an
    // interrupt typed during the command from stopping the run again at once.
    if (execute(line)) {
      g_interrupted = 0;
      return;
    }
  }
}

int32_t Debugger::cycles_done() const {
  const bool between = place_ == Place::kStart || place_ == Place::kCycleEnd;
  // Between cycles (at the start or a cycle end, not at a key test) cyccnt counts the finished
  // cycles; elsewhere cycle cyccnt is under way, so one is taken off: at idea 2 of cycle 5, four
  // are done.
  return between && !s_->at_key_test ? s_->cyccnt : s_->cyccnt - 1;
}

std::string Debugger::location() const {
  const State& s = *s_;
  const std::string cycle = "cycle " + std::to_string(s.cyccnt);
  const std::string idea = ", idea " + std::to_string(s.acnnum) + " of " + std::to_string(s.idnum);
  switch (place_) {
    case Place::kStart:
      return "before cycle 1";
    case Place::kEnd:
      return "the run ended at " + cycle + " (the $ was read)";
    case Place::kCycleEnd:
      // A loaded run may stand at a key test, the top of its cycle already run.
      return s.at_key_test ? "the key test of " + cycle : "end of " + cycle;
    case Place::kIdea:
      return cycle + idea + ": " + node_label(s, s.acn);
    case Place::kInput:
      return cycle + ", key test: " + event_;
    case Place::kLearn:
    case Place::kForget:
      // The idea is shown only when the event came inside the ideas and acnnum lies in 1..idnum;
      // otherwise only the cycle is shown.
      if (in_ideas_ && s.acnnum >= 1 && s.acnnum <= s.idnum) {
        return cycle + idea + " (" + node_label(s, s.acn) + "): " + event_;
      }
      return cycle + ": " + event_;
  }
  // This is reached only for a place value outside the cases.
  return cycle;
}

// ---- Breaks ------------------------------------------------------------------------------

const Debugger::Break* Debugger::hit(BreakKind kind) {
  for (const Break& b : breaks_) {
    if (b.kind != kind) continue;
    // An idea break matches only the current idea's node, s_->acn.
    if (kind == BreakKind::kIdea && b.node != s_->acn) continue;
    // A cycle break names the cycle about to run: at the end of cycle 9, a break on cycle 10 hits.
    if (kind == BreakKind::kCycle && b.cycle != add32(s_->cyccnt, 1)) continue;
    // The first matching break in list order wins.
    return &b;
  }
  return nullptr;
}

bool Debugger::holds(const Break& b) const {
  // b.reg is a pointer to a State member, read here from the current state.
  const int32_t v = s_->*(b.reg);
  switch (b.op) {
    case Op::kEq:
      return v == b.value;
    case Op::kNe:
      return v != b.value;
    case Op::kLt:
      return v < b.value;
    case Op::kLe:
      return v <= b.value;
    case Op::kGt:
      return v > b.value;
    case Op::kGe:
      return v >= b.value;
  }
  // This is reached only for an op outside the six.
  return false;
}

// A condition stops the run when it turns true, not at every idea while it stays true.
const Debugger::Break* Debugger::hit_when() {
  const Break* first = nullptr;
  for (Break& b : breaks_) {
    if (b.kind != BreakKind::kWhen) continue;
    const bool now = holds(b);
    // held is updated for every condition, even after the first is found, and a condition reports
    // only when it turns from false to true: one that already held at the previous idea does not
    // stop again.
    if (now && !b.held && first == nullptr) first = &b;
    b.held = now;
  }
  return first;
}

std::string Debugger::describe(const Break& b) const {
  std::string what;
  switch (b.kind) {
    case BreakKind::kIdea:
      what = "idea " + node_label(*s_, b.node);
      break;
    case BreakKind::kCycle:
      what = "cycle " + std::to_string(b.cycle);
      break;
    case BreakKind::kLearn:
      what = "learn";
      break;
    case BreakKind::kForget:
      what = "forget";
      break;
    case BreakKind::kInput:
      what = "input";
      break;
    case BreakKind::kWhen:
      what = "when " + b.reg_name + " " + op_text(b.op) + " " + value_text(b.reg_name, b.value);
      break;
    case BreakKind::kWatch:
      // A watch names its node only for a table register.
      return "watch " + std::to_string(b.id) + " (" +
             (b.table ? "node " + node_label(*s_, b.node) + " " : "") + b.reg_name + ")";
  }
  return "break " + std::to_string(b.id) + " (" + what + ")";
}

// ---- Output ------------------------------------------------------------------------------

void Debugger::say(const std::string& text) {
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
}

bool Debugger::fail(const std::string& text) {
  say("error: " + text);
  // It returns false so that a command can end with return fail(...).
  return false;
}

bool Debugger::node_arg(const std::string& arg, int32_t& node) {
  std::string error;
  if (find_node(*s_, arg, node, error)) return true;
  fail(error);
  return false;
}

bool Debugger::no_register(const std::string& name, const std::string& more) {
  size_t count = 0;
  const Register* all = registers(count);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) names.push_back(all[i].name);
  // Every register name is gathered so did_you_mean can suggest a near one, and more is appended
  // after it.
  return fail("no register \"" + name + "\"" + tarnix_cli::did_you_mean(name, names) + more);
}

std::string Debugger::line_text(int32_t j) const {
  const State& s = *s_;
  // An invalid index is shown by number only, without reading the line.
  if (!State::line_valid(j)) return "line " + std::to_string(j);
  const Line l = s.line(j);
  return "line " + std::to_string(j) + ": " + std::to_string(l.typea) + "  " +
         node_label(s, l.src) + " / " + node_label(s, l.rel) + " / " + node_label(s, l.dst) +
         " / " + node_label(s, l.out);
}

}  // namespace tarnix
