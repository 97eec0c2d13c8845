// Watching a run: watches on registers and node fields, the registers displayed at every
// stop, `info`, and the commands that run on to a place: continue and finish.
#include <algorithm>

#include "engine/store/registers.h"
#include "host/node_names.h"
#include "tools/debug/debugger.h"

namespace tarnix {

using Args = std::vector<std::string>;

namespace {

// The node table's fields a watch may name, as the saved state names them.
struct NodeTableField {
  const char* name;
  // A pointer to a NodeField member of State, read for one node through get(node).
  NodeField State::*field;
};

// The table's order is the order in which an unknown field name is answered with the list of valid
// ones.
const NodeTableField kNodeFields[] = {
    {"lastuse", &State::lastuse}, {"usecnt", &State::usecnt},   {"inuse", &State::inuse},
    {"rcllev", &State::rcllev},   {"sndmark", &State::sndmark}, {"sum", &State::sum},
    {"sumw", &State::sumw},       {"cursum", &State::cursum},   {"total_atrs", &State::total_atrs},
};

}  // namespace

std::vector<std::string> node_field_names() {
  std::vector<std::string> names;
  for (const NodeTableField& f : kNodeFields) names.push_back(f.name);
  return names;
}

std::string Debugger::value_text(const std::string& reg, int32_t v) const {
  return holds_node(reg.c_str()) ? node_label(*s_, v) : std::to_string(v);
}

// A watch with a table reads that node-table field for b.node; otherwise it reads the register
// through b.reg.
int32_t Debugger::watched(const Break& b) const {
  return b.table ? (s_->*(b.table)).get(b.node) : s_->*(b.reg);
}

// The first watch whose value changed since the last test; every watch takes its new value.
const Debugger::Break* Debugger::hit_watch() {
  // Every watch takes its new value even after the first change is found, so later watches do not
  // report the same change again. Watches changed 5->6 and 3->4 return the first, set change_ to "
  // changed 5 -> 6", and store 6 and 4.
  const Break* first = nullptr;
  for (Break& b : breaks_) {
    if (b.kind != BreakKind::kWatch) continue;
    const int32_t now = watched(b);
    if (now != b.last && first == nullptr) {
      first = &b;
      const std::string reg = b.table ? "" : b.reg_name;
      change_ = " changed " + value_text(reg, b.last) + " -> " + value_text(reg, now);
    }
    b.last = now;
  }
  return first;
}

// After the state is replaced or set by hand (put_back, cmd_set, a finished trip), this takes
// fresh baselines, so the jump itself is not seen as a watch change or a when-condition turning
// true.
void Debugger::rebase() {
  for (Break& b : breaks_) {
    if (b.kind == BreakKind::kWhen) b.held = holds(b);
    if (b.kind == BreakKind::kWatch) b.last = watched(b);
  }
}

// A watch takes either a single register name, or "node", a node and a field name from
// kNodeFields.
bool Debugger::cmd_watch(const Args& a) {
  static const char kUsage[] = "usage: watch REG | watch node NODE FIELD";
  Break b;
  b.kind = BreakKind::kWatch;
  if (a.size() == 1) {
    const Register* r = find_register(a[0]);
    if (r == nullptr) return no_register(a[0]);
    b.reg = r->field;
    b.reg_name = r->name;
  } else if (a.size() == 3 && a[0] == "node") {
    if (!node_arg(a[1], b.node)) return false;
    const auto* f = std::find_if(std::begin(kNodeFields), std::end(kNodeFields),
                                 [&a](const NodeTableField& n) { return a[2] == n.name; });
    if (f == std::end(kNodeFields)) {
      std::string all;
      for (const NodeTableField& n : kNodeFields)
        all += std::string(all.empty() ? "" : " ") + n.name;
      return fail("no node field \"" + a[2] + "\" (" + all + ")");
    }
    b.table = f->field;
    b.reg_name = f->name;
  } else {
    return fail(kUsage);
  }
  // next_break_ also numbers displays, so watch, break and display ids never collide.
  b.id = next_break_++;
  // The baseline is read now, so only later changes stop the run.
  b.last = watched(b);
  breaks_.push_back(b);
  say(describe(b) + ": " + value_text(b.table ? "" : b.reg_name, b.last) + " now");
  return false;
}

bool Debugger::cmd_display(const Args& a) {
  if (a.empty()) {
    if (displays_.empty()) say("no displays");
    show_displays();
    return false;
  }
  for (const std::string& name : a) {
    // Every name is checked before the display is added, so one unknown name adds nothing.
    if (find_register(name) == nullptr) return no_register(name);
  }
  displays_.push_back({next_break_++, a});
  const Display& d = displays_.back();
  std::string line;
  for (const std::string& r : d.regs) line += " " + r;
  say("display " + std::to_string(d.id) + ":" + line);
  show_displays();
  return false;
}

void Debugger::show_displays() {
  for (const Display& d : displays_) {
    std::string line = std::to_string(d.id) + ":";
    for (const std::string& name : d.regs) {
      const Register* r = find_register(name);
      // Each name was checked by cmd_display when the display was added.
      line += " " + name + " = " + value_text(name, s_->*(r->field));
      // Comparing addresses finds the last name, so commas go only between entries.
      if (&name != &d.regs.back()) line += ",";
    }
    say(line);
  }
}

bool Debugger::cmd_info(const Args& a) {
  if (!a.empty()) return fail("usage: info");
  if (breaks_.empty()) say("no breaks or watches");
  for (const Break& b : breaks_) {
    say(describe(b) + (b.kind == BreakKind::kWatch
                           ? ": " + value_text(b.table ? "" : b.reg_name, watched(b)) + " now"
                           : ""));
  }
  if (displays_.empty()) say("no displays");
  for (const Display& d : displays_) {
    std::string line;
    for (const std::string& r : d.regs) line += " " + r;
    say("display " + std::to_string(d.id) + ":" + line);
  }
  if (!history_.on()) {
    say("history: off");
  } else {
    // Bytes kept round up and the budget rounds down: 1.5 MB kept shows as 2.
    const uint64_t mb = 1 << 20;
    say("history: " + std::to_string(history_.size()) + " states kept from cycle " +
        std::to_string(history_.size() ? history_[0].cycle : 0) + ", " +
        std::to_string((history_.bytes() + mb - 1) / mb) + " of " +
        std::to_string(history_.budget() / mb) + " MB, one every " +
        std::to_string(history_.interval()) + " cycles; reached cycle " +
        std::to_string(front_cycle_));
  }
  if (s_->hand_set != 0) {
    say("the run is changed by hand (" + std::to_string(s_->hand_set) + " set)");
  }
  return false;
}

bool Debugger::cmd_continue(const Args& a) {
  if (!a.empty()) return fail("usage: continue");
  // kFree falls to pass()'s default case, which answers kGoOn at every place.
  mode_ = Mode::kFree;
  return true;
}

bool Debugger::cmd_finish(const Args& a) {
  if (!a.empty()) return fail("usage: finish");
  if (s_->stkpntr < 1) return fail("finish: the stack is empty: no program call to finish");
  // The stack depth at the moment finish is given is kept in return_depth_ for the kReturn mode to
  // use.
  return_depth_ = s_->stkpntr;
  mode_ = Mode::kReturn;
  return true;
}

}  // namespace tarnix
