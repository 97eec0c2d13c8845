// Going back: the debugger's clock counts the stopping places a run passes (each idea, each
// cycle end, each learned line, forgotten node and typed line), so that a place is found
// again by running on from a kept state until the clock shows it. Backwards commands take
// the latest kept state before the place asked for and run on from it without stopping; a
// reverse-continue (or reverse-step) runs each interval between kept states once, noting
// the last place a break would have stopped (or any idea or cycle end), latest interval
// first.
#include <algorithm>
#include <cstdint>

#include "engine/store/registers.h"
#include "engine/store/snapshot.h"
#include "host/node_names.h"
#include "tools/debug/debugger.h"

namespace tarnix {

using Args = std::vector<std::string>;

Debugger::Arrival Debugger::pass(Place place) {
  ++clock_;
  const bool fresh = clock_ > front_;
  if (fresh) {
    front_ = clock_;
    front_cycle_ = s_->cyccnt;
  }
  while (next_set_ < sets_.size() && sets_[next_set_].at <= clock_) apply(sets_[next_set_++]);
  if (place == Place::kCycleEnd) {
    if (fresh && history_.due(s_->cyccnt)) history_.keep(*s_, clock_, false, console_.place());
    console_.set_replaying(clock_ < front_);
  }
  switch (mode_) {
    case Mode::kTravel:
      // A trip past the run's end stops there: the run goes no further.
      if (place == Place::kEnd ||
          (trip_.by_cycle ? place == Place::kCycleEnd && s_->cyccnt >= trip_.cycle
                          : clock_ >= trip_.at)) {
        mode_ = Mode::kStep;
        rebase();
        return Arrival::kArrived;
      }
      return Arrival::kSilent;
    case Mode::kScan:
      if (clock_ < scan_end_) {
        scan_place(place);
        return Arrival::kSilent;
      }
      mode_ = Mode::kToEnd;  // the interval is done: the next is taken at this cycle's end
      [[fallthrough]];
    case Mode::kToEnd:
      if (place != Place::kCycleEnd && place != Place::kEnd) return Arrival::kSilent;
      return do_pending() ? Arrival::kArrived : Arrival::kSilent;
    default:
      return Arrival::kGoOn;
  }
}

bool Debugger::go_back(Pending what) {
  pending_ = what;
  if (between_cycles()) {
    if (!do_pending()) return true;
    arrive_here();
    return false;
  }
  mode_ = Mode::kToEnd;
  return true;
}

bool Debugger::do_pending() {
  if (pending_ == Pending::kScan) return scan_on();
  pending_ = Pending::kNone;
  const size_t i = trip_.by_cycle ? history_.latest_by_cycle(trip_.cycle)
                                  : history_.latest_before(trip_.at, true);
  put_back(i);
  if (trip_.by_cycle ? history_[i].cycle == trip_.cycle : history_[i].at == trip_.at) {
    mode_ = Mode::kStep;
    return true;
  }
  mode_ = Mode::kTravel;
  return false;
}

void Debugger::put_back(size_t i) {
  const History::Kept& k = history_[i];
  history_.put_back(i, *s_);
  console_.go_to(k.console);
  clock_ = k.at;
  next_set_ = 0;
  while (next_set_ < sets_.size() && sets_[next_set_].at < clock_) ++next_set_;
  while (next_set_ < sets_.size() && sets_[next_set_].at == clock_) apply(sets_[next_set_++]);
  place_ = k.at == 0 ? Place::kStart : Place::kCycleEnd;
  in_ideas_ = false;
  console_.set_replaying(clock_ < front_);
  rebase();
}

void Debugger::scan_place(Place place) {
  std::string why;
  bool stops = false;
  if (scan_steps_) {
    stops = place == Place::kIdea || place == Place::kCycleEnd || place == Place::kStart;
  } else if (place == Place::kIdea || place == Place::kCycleEnd) {
    const Break* when = place == Place::kIdea ? hit_when() : nullptr;
    const Break* watch = hit_watch();
    const Break* b = hit(place == Place::kIdea ? BreakKind::kIdea : BreakKind::kCycle);
    if (b || when) why = describe(b ? *b : *when) + " at ";
    if (!b && !when && watch) why = describe(*watch) + change_ + " at ";
    stops = b || when || watch;
  } else if (place != Place::kStart) {
    const BreakKind kind = place == Place::kLearn
                               ? BreakKind::kLearn
                               : (place == Place::kForget ? BreakKind::kForget : BreakKind::kInput);
    if (const Break* b = hit(kind)) {
      why = describe(*b) + " at ";
      stops = true;
    }
  }
  if (!stops) return;
  found_ = true;
  found_trip_ = {false, clock_, 0, why};
}

bool Debugger::scan_on() {
  if (scan_from_ != History::npos && found_) {
    trip_ = found_trip_;
    pending_ = Pending::kTravel;
    return do_pending();
  }
  size_t i = history_.latest_before(scan_end_, false);
  if (scan_from_ != History::npos) {
    scan_end_ = history_[scan_from_].at;
    i = scan_from_ == 0 ? History::npos : scan_from_ - 1;
  }
  if (i == History::npos) {
    trip_ = {false, history_[0].at, 0,
             history_[0].at == 0 ? "no earlier stop: " : "no earlier stop; the history begins at "};
    pending_ = Pending::kTravel;
    return do_pending();
  }
  scan_from_ = i;
  put_back(i);
  mode_ = Mode::kScan;
  scan_place(place_);
  return false;
}

void Debugger::arrive_here() {
  say(trip_.why + location());
  show_displays();
}

// ---- Where the user goes ---------------------------------------------------------------

namespace {

const char kNoHistory[] = ": the history is off (--history 0): the run goes forward only";

}  // namespace

bool Debugger::back_to_cycle(int32_t cycle, const std::string& what) {
  if (!history_.on()) return fail(what + kNoHistory);
  // The first state kept is never let go: it is the start, or the place a load began the
  // history anew. Asked for a cycle before it, the run goes back as far as it can.
  std::string arrived;
  if (cycle < history_[0].cycle) {
    if (clock_ == history_[0].at) return fail(what + ": the run stands where its history begins");
    cycle = history_[0].cycle;
    arrived = what + ": stopped where the history begins: ";
  }
  trip_ = {true, 0, cycle, arrived};
  return go_back(Pending::kTravel);
}

bool Debugger::cmd_back(const Args& a) {
  int32_t n = 1;
  if (a.size() > 1 || (a.size() == 1 && (!parse_int(a[0], n) || n < 1))) {
    return fail("usage: back [N] (N cycles, from 1 on)");
  }
  if (place_ == Place::kStart) return fail("back: the run stands at its start");
  return back_to_cycle(sub32(s_->cyccnt, n), "back");
}

bool Debugger::cmd_reverse_next(const Args& a) {
  if (!a.empty()) return fail("usage: reverse-next");
  if (place_ == Place::kStart) return fail("reverse-next: the run stands at its start");
  return back_to_cycle(sub32(s_->cyccnt, 1), "reverse-next");
}

bool Debugger::cmd_goto(const Args& a) {
  int32_t c = 0;
  const bool to_end = a.size() == 1 && a[0] == "end";
  if (to_end) {
    c = INT32_MAX;  // no cycle ends after the run's end: the trip stops there
  } else if (a.size() != 1 || !parse_int(a[0], c) || c < 0) {
    return fail("usage: goto CYCLE | goto end (0: the start)");
  }
  const bool at_end = place_ == Place::kCycleEnd && !s_->at_key_test;
  const bool here = place_ == Place::kEnd
                        ? to_end || c == s_->cyccnt
                        : (at_end && c == s_->cyccnt) || (place_ == Place::kStart && c == 0);
  if (here) {
    trip_ = {};
    arrive_here();
    return false;
  }
  if (c < s_->cyccnt) return back_to_cycle(c, "goto");
  if (place_ == Place::kEnd) {
    return fail("goto: the run ended at cycle " + std::to_string(s_->cyccnt) +
                " (the $ was read): it goes no further");
  }
  trip_ = {true, 0, c, ""};
  mode_ = Mode::kTravel;
  return true;
}

bool Debugger::cmd_reverse_step(const Args& a) {
  if (!a.empty()) return fail("usage: reverse-step");
  if (!history_.on()) return fail("reverse-step" + std::string(kNoHistory));
  if (history_.size() == 0 || clock_ <= history_[0].at) {
    return fail("reverse-step: the run stands where its history begins");
  }
  scan_steps_ = true;
  scan_end_ = clock_;
  scan_from_ = History::npos;
  found_ = false;
  return go_back(Pending::kScan);
}

bool Debugger::cmd_reverse_continue(const Args& a) {
  if (!a.empty()) return fail("usage: reverse-continue");
  if (!history_.on()) return fail("reverse-continue" + std::string(kNoHistory));
  if (history_.size() == 0 || clock_ <= history_[0].at) {
    return fail("reverse-continue: the run stands where its history begins");
  }
  scan_steps_ = false;
  scan_end_ = clock_;
  scan_from_ = History::npos;
  found_ = false;
  return go_back(Pending::kScan);
}

// ---- Branches and registers set by hand --------------------------------------------------

void Debugger::new_branch(const std::string& what) {
  if (clock_ >= front_) return;
  const int32_t until = front_cycle_;
  const size_t lines = console_.drop_future();
  history_.drop_after(clock_);
  while (!sets_.empty() && sets_.back().at > clock_) sets_.pop_back();
  next_set_ = sets_.size();
  front_ = clock_;
  front_cycle_ = s_->cyccnt;
  console_.set_replaying(false);
  say(what + " starts a new branch: the run as it went on from here (to cycle " +
      std::to_string(until) + ") is dropped" +
      (lines > 0 ? ", with " + std::to_string(lines) + " typed line(s) it read or had waiting"
                 : ""));
}

void Debugger::apply(const HandSet& h) {
  const int32_t was = s_->*(h.reg);
  s_->*(h.reg) = h.value;
  ++s_->hand_set;
  // A line the engine never writes: the trace shows where the run stopped being its own.
  s_->trace.write("tarnix-debug: set " + h.name + " = " + std::to_string(h.value) + " (was " +
                  std::to_string(was) + ") in cycle " + std::to_string(s_->cyccnt) + "\n");
}

bool Debugger::cmd_set(const Args& a) {
  if (a.size() != 2) return fail("usage: set REG VALUE");
  const Register* r = find_register(a[0]);
  if (r == nullptr) return no_register(a[0]);
  const std::string name = r->name;
  if (name == "cyccnt" || name == "at_key_test") {
    return fail("set: " + name + " tells the debugger where the run stands: it is not set");
  }
  int32_t v = 0;
  if (!node_arg(a[1], v)) return false;
  if (v < r->lo || v > r->hi) {
    return fail("set: " + name + " holds " + std::to_string(r->lo) + ".." + std::to_string(r->hi));
  }
  new_branch("set");
  const HandSet h{clock_, r->field, name, v};
  const int32_t was = s_->*(r->field);
  sets_.push_back(h);
  next_set_ = sets_.size();
  apply(h);
  rebase();
  say(name + " = " + value_text(name, v) + " (was " + value_text(name, was) +
      "): the run is changed by hand from here on");
  return false;
}

}  // namespace tarnix
