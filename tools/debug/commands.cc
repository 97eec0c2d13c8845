// The command table, the running and break commands, typing, quitting and help.
#include <algorithm>
#include <sstream>

#include "engine/store/registers.h"
#include "formats/node_label.h"
#include "formats/nodes.h"
#include "host/cli/near_names.h"
#include "host/node_names.h"
#include "tools/debug/debugger.h"

namespace tarnix {

using Args = std::vector<std::string>;

// One row of the command table: the texts help shows and the Debugger member that carries the
// command out.
struct Command {
  const char* name;
  // find() compares it whole, never as a prefix, and an exact alias wins even where other names
  // begin with it.
  const char* alias;  // the short form, or ""
  // help lists a usage longer than 16 characters as the name followed by "...".
  const char* usage;
  const char* summary;
  // help breaks it into words and rewraps them, so line breaks in it do not matter.
  const char* more;  // further lines of `help COMMAND`, or ""
  // Gets the words after the command name; its result is execute()'s, true when the run is to go
  // on.
  bool (Debugger::*run)(const Args&);
  // execute() keeps the line in last_line_ only when this is set.
  bool repeats = false;  // an empty command line does it again
};

// Lookups over the one table that execute(), help and completion all read.
struct CommandTable {
  static const Command kAll[];
  static const Command* find(const std::string& word);
  // ": did you mean NAME?" for the command `word` may have meant, or "".
  static std::string near(const std::string& word);
};

// help lists the commands, and completion offers them, in this order; find() does not depend on
// it, as exact names and aliases return at once and prefixes must be unique.
const Command CommandTable::kAll[] = {
    {"run", "r", "run [N]", "run N cycles, or on until a break or the end of the run",
     "Ctrl-C stops a run at the next idea; the run goes on from there with the next command.",
     &Debugger::cmd_run, true},
    {"continue", "c", "continue", "run on until a break, a watch or the end of the run",
     "The same as run without N.", &Debugger::cmd_continue, true},
    {"next", "n", "next", "run to the end of this cycle (between cycles: one whole cycle)",
     "An empty command line repeats the last step, next, run, continue, finish, back or "
     "reverse command.",
     &Debugger::cmd_next, true},
    {"step", "s", "step", "run one idea through the chain; stop before the next idea",
     "The last idea of a cycle stops at the cycle's end.", &Debugger::cmd_step, true},
    {"until", "u", "until CYCLE", "run on until cycle CYCLE is about to begin", "",
     &Debugger::cmd_until},
    {"finish", "", "finish", "run on until this program call returns (the stack gets shallower)",
     "Breaks and watches still stop the run on the way.", &Debugger::cmd_finish, true},
    {"back", "", "back [N]", "go back N cycles (1 without N), to the end of that cycle",
     "Inside a cycle, back 1 goes to the end of the cycle before it. The run stands exactly as "
     "it stood there: the state, TRACE.TXT and the console text; run on and it goes as it went "
     "(typed lines are read again at their cycles). A line typed, or a register set, there "
     "starts a new branch: the run as it went on is dropped. Further back than the history "
     "begins (the start, or the state a load began it with), it stops there and says so.",
     &Debugger::cmd_back, true},
    {"reverse-step", "rs", "reverse-step", "go back one idea (or to the cycle end before it)", "",
     &Debugger::cmd_reverse_step, true},
    {"reverse-next", "rn", "reverse-next", "go back to the end of the cycle before",
     "The same as back 1.", &Debugger::cmd_reverse_next, true},
    {"reverse-continue", "rc", "reverse-continue",
     "go back to the last place a break or watch would have stopped the run",
     "Without one before, it goes back to where the history begins.",
     &Debugger::cmd_reverse_continue, true},
    {"goto", "g", "goto CYCLE | goto end",
     "go to the end of cycle CYCLE, back or on (0: the start; end: the run's end)",
     "Going on, no break stops it; a run that ends first stops at its end. Before the history "
     "begins, it stops where it begins.",
     &Debugger::cmd_goto},
    {"break", "b", "break idea NODE | cycle N | learn | forget | input | when REG OP VALUE",
     "stop at an idea, a cycle, a learned line, a forgotten node, a typed line or a condition",
     "idea NODE stops before an idea of NODE runs; cycle N before cycle N begins; learn when a "
     "line is learned; forget when a node is forgotten; input when a typed line is read; when "
     "REG OP VALUE when the condition turns from false to true (tested before each idea). OP "
     "is one of == != < <= > >=, VALUE a number or a node.",
     &Debugger::cmd_break},
    {"watch", "w", "watch REG | watch node NODE FIELD",
     "stop when a register (or a node's field) changes, saying from what to what",
     "Tested before each idea and at the end of each cycle. FIELD is one of lastuse usecnt "
     "inuse rcllev sndmark sum sumw cursum total_atrs.",
     &Debugger::cmd_watch},
    {"display", "", "display [REG...]", "show these registers at every stop (alone: show them now)",
     "", &Debugger::cmd_display},
    {"breaks", "", "breaks", "list the breaks and watches with their numbers", "",
     &Debugger::cmd_breaks},
    {"info", "", "info", "list the breaks, watches and displays, and what the history holds", "",
     &Debugger::cmd_info},
    {"delete", "d", "delete N", "remove break, watch or display N", "", &Debugger::cmd_delete},
    {"print", "p", "print [REG...]", "show registers by name (all of them without a name)",
     "Registers that hold a node show its name beside the number.", &Debugger::cmd_print},
    {"node", "", "node NODE", "a node's name, usecnt, lastuse, rcllev and the lines from and to it",
     "", &Debugger::cmd_node},
    {"lines", "l", "lines N [COUNT]",
     "COUNT lines of the line table from line N (10 without COUNT)", "", &Debugger::cmd_lines},
    {"ideas", "i", "ideas", "the current and the next idea list", "", &Debugger::cmd_ideas},
    {"stack", "", "stack", "the program stack", "", &Debugger::cmd_stack},
    {"attrs", "a", "attrs", "the attribute, temporary and current attribute lists", "",
     &Debugger::cmd_attrs},
    {"field", "f", "field", "the visual field as text", "", &Debugger::cmd_field},
    {"page", "", "page", "the reading page as text", "", &Debugger::cmd_page},
    {"chain", "", "chain NODE",
     "the chain steps an idea of NODE runs, with what each does and when",
     "Steps for every idea are listed too; the order is the order they run in.",
     &Debugger::cmd_chain},
    {"type", "t", "type TEXT", "a typed line for the engine, read at the next key test",
     "It goes before the script's unread lines. Typed after going back, it starts a new branch.",
     &Debugger::cmd_type},
    {"set", "", "set REG VALUE", "give a register a value by hand (a number or a node)",
     "The run is then changed: TRACE.TXT gets a line saying so, and a saved state keeps the "
     "mark. Going back before it and on again sets it again at the same place; set after going "
     "back starts a new branch.",
     &Debugger::cmd_set},
    {"save", "", "save FILE", "save the run's whole state to FILE",
     "Inside a cycle it first runs to the cycle's end. tarnix and tarnix-replay continue such a "
     "file with --resume. FILE is the rest of the line, blanks included (for load too).",
     &Debugger::cmd_save},
    {"load", "", "load FILE", "go back (or on) to the run saved in FILE",
     "TRACE.TXT is cut to what it held then, and the script goes on after the lines used then; "
     "the breaks stay. Inside a cycle it first runs to the cycle's end. The history of going "
     "back begins again at the loaded state.",
     &Debugger::cmd_load},
    {"quit", "q", "quit", "end the run as a typed $ does (the dumps are written)",
     "Ctrl-D at the prompt does the same. A run that read a $ stops at its end first, where "
     "it can still be looked at and taken back; quit there writes the dumps.",
     &Debugger::cmd_quit},
    {"help", "h", "help [COMMAND]", "list the commands, or tell more of one", "",
     &Debugger::cmd_help},
};

// An exact name, a short form, or an unambiguous beginning of a name.
const Command* CommandTable::find(const std::string& word) {
  const Command* prefix = nullptr;
  int prefixes = 0;
  for (const Command& c : kAll) {
    // An exact name or alias returns at once, before any later prefix is counted: "s" finds step
    // though set, save and stack begin with s too.
    if (word == c.name || word == c.alias) return &c;
    if (std::string(c.name).compare(0, word.size(), word) == 0) {
      prefix = &c;
      ++prefixes;
    }
  }
  // A beginning counts only when one name has it: "fin" finds finish, while "brea" begins both
  // break and breaks and finds nothing.
  return prefixes == 1 ? prefix : nullptr;
}

std::string CommandTable::near(const std::string& word) {
  std::vector<std::string> names;
  // Only full names are offered to did_you_mean, not the short forms.
  for (const Command& c : kAll) names.push_back(c.name);
  return tarnix_cli::did_you_mean(word, names);
}

namespace {

// Splits at any white space, so blanks inside an argument are lost; type reads the raw line for
// that reason.
Args split(const std::string& line) {
  Args words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

bool Debugger::execute(const std::string& line) {
  Args words = split(line);
  // A blank line runs nothing and leaves last_line_ as it was.
  if (words.empty()) return false;
  const Command* c = CommandTable::find(words[0]);
  if (c == nullptr) {
    return fail("unknown command \"" + words[0] + "\"" + CommandTable::near(words[0]) +
                " (help lists the commands)");
  }
  // At the run's end only looking and going back are left: no key test comes to read a line,
  // and a change or a save would stand in no cycle.
  static const std::string kNeedTheRun[] = {"run",    "continue", "next", "step", "until",
                                            "finish", "type",     "set",  "save"};
  // The test is on c->name, so a short form or a beginning that find() resolved is refused the
  // same way as the full name.
  if (place_ == Place::kEnd &&
      std::find(std::begin(kNeedTheRun), std::end(kNeedTheRun), c->name) != std::end(kNeedTheRun)) {
    return fail(std::string(c->name) + ": " + location() +
                " and goes no further: back or goto take it back; quit writes the dumps");
  }
  // Kept before the command word is dropped: after_command() and file_argument() read the
  // arguments from this text, blanks included.
  raw_line_ = line;
  words.erase(words.begin());
  const bool goes_on = (this->*(c->run))(words);
  // Unknown and refused commands returned earlier and leave last_line_ alone; any command run here
  // sets it, whether or not it succeeded: to its line when it repeats, otherwise to empty.
  last_line_ = c->repeats ? line : "";
  return goes_on;
}

// ---- Running -----------------------------------------------------------------------------

bool Debugger::cmd_run(const Args& a) {
  if (a.size() > 1) return fail("usage: run [N]");
  // Without N the mode is free running; with N, target_ is the count of cycles done to reach: run
  // 3 after 5 cycles gives 8.
  if (a.empty()) {
    mode_ = Mode::kFree;
    return true;
  }
  int32_t n = 0;
  // 0, negatives and anything that is not a number are refused.
  if (!parse_int(a[0], n) || n < 1) return fail("run: N must be a number of cycles from 1 on");
  mode_ = Mode::kToCycle;
  target_ = add32(cycles_done(), n);
  return true;
}

bool Debugger::cmd_next(const Args& a) {
  if (!a.empty()) return fail("usage: next");
  mode_ = Mode::kToCycle;
  // The same target as run 1.
  target_ = add32(cycles_done(), 1);
  return true;
}

bool Debugger::cmd_step(const Args& a) {
  if (!a.empty()) return fail("usage: step");
  mode_ = Mode::kStep;
  return true;
}

bool Debugger::cmd_until(const Args& a) {
  int32_t c = 0;
  if (a.size() != 1 || !parse_int(a[0], c)) return fail("usage: until CYCLE");
  const int32_t next = add32(cycles_done(), 1);
  // With 10 cycles done the next is 11, so until 11 is refused, and until 15 sets target_ to 14,
  // stopping as cycle 15 is about to begin.
  if (c <= next) return fail("until: give a cycle after " + std::to_string(next));
  mode_ = Mode::kToCycle;
  target_ = c - 1;
  return true;
}

// ---- Breaks ------------------------------------------------------------------------------

const char* Debugger::op_text(Op op) {
  switch (op) {
    case Op::kEq:
      return "==";
    case Op::kNe:
      return "!=";
    case Op::kLt:
      return "<";
    case Op::kLe:
      return "<=";
    case Op::kGt:
      return ">";
    case Op::kGe:
      return ">=";
  }
  // Every enumerator returns inside the switch; this covers any other value.
  return "?";
}

namespace {

// "pl > 12", "pl>12" and "pl >12" alike: the register, the operator, the value.
bool split_condition(const std::string& text, std::string& reg, std::string& op,
                     std::string& value) {
  // The operator starts at the first of = ! < > and takes every such character after it, so
  // "pl=<3" yields "=<", which cmd_break then refuses.
  const size_t at = text.find_first_of("=!<>");
  if (at == std::string::npos) return false;
  size_t end = at;
  while (end < text.size() && std::string("=!<>").find(text[end]) != std::string::npos) ++end;
  auto trim = [](std::string t) {
    // Only blanks are trimmed; the words reach here already joined by single blanks.
    const size_t b = t.find_first_not_of(' ');
    const size_t e = t.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  reg = trim(text.substr(0, at));
  op = text.substr(at, end - at);
  value = trim(text.substr(end));
  // Register and value must each stay one word: "p l > 3" is refused.
  return !reg.empty() && !value.empty() && reg.find(' ') == std::string::npos &&
         value.find(' ') == std::string::npos;
}

}  // namespace

bool Debugger::cmd_break(const Args& a) {
  static const char kUsage[] =
      "usage: break idea NODE | cycle N | learn | forget | input | when REG OP VALUE";
  if (a.empty()) return fail(kUsage);
  Break b;
  // The id is read now, but next_break_ moves on only once the break is accepted, so a refused
  // break uses no number.
  b.id = next_break_;
  const std::string& kind = a[0];
  if (kind == "idea") {
    if (a.size() != 2) return fail("usage: break idea NODE");
    b.kind = BreakKind::kIdea;
    // A NODE that node_arg cannot read ends the command with no break added.
    if (!node_arg(a[1], b.node)) return false;
  } else if (kind == "cycle") {
    if (a.size() != 2 || !parse_int(a[1], b.cycle) || b.cycle < 1) {
      return fail("usage: break cycle N (N from 1 on)");
    }
    b.kind = BreakKind::kCycle;
  } else if (kind == "learn" || kind == "forget" || kind == "input") {
    if (a.size() != 1) return fail("usage: break " + kind);
    // These three kinds take no argument.
    b.kind = kind == "learn" ? BreakKind::kLearn
                             : (kind == "forget" ? BreakKind::kForget : BreakKind::kInput);
  } else if (kind == "when") {
    std::string text, reg, op, value;
    // The words after when are joined with single blanks so split_condition sees the condition
    // whole, whatever its spacing.
    for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
    if (!split_condition(text, reg, op, value)) return fail("usage: break when REG OP VALUE");
    const Register* r = find_register(reg);
    if (r == nullptr) return no_register(reg);
    // "=" is taken as "==".
    static const std::pair<const char*, Op> kOps[] = {
        {"==", Op::kEq}, {"=", Op::kEq}, {"!=", Op::kNe}, {"<", Op::kLt},
        {"<=", Op::kLe}, {">", Op::kGt}, {">=", Op::kGe}};
    const auto* o = std::find_if(std::begin(kOps), std::end(kOps),
                                 [&op](const auto& k) { return op == k.first; });
    if (o == std::end(kOps)) return fail("no operator \"" + op + "\" (== != < <= > >=)");
    b.kind = BreakKind::kWhen;
    b.reg = r->field;
    b.reg_name = r->name;
    b.op = o->second;
    // VALUE goes through node_arg, so a node name serves as well as a number.
    if (!node_arg(value, b.value)) return false;
    // Whether the condition holds already: the break then stops only when it next turns from false
    // to true, not at once.
    b.held = holds(b);
  } else {
    return fail(kUsage);
  }
  ++next_break_;
  breaks_.push_back(b);
  // A cycle already begun is kept too: a load may take the run back before it.
  const bool passed = b.kind == BreakKind::kCycle && b.cycle <= s_->cyccnt;
  // With cyccnt at 20, break cycle 20 and break cycle 5 get the note; break cycle 21 does not.
  say(describe(b) + (b.held ? ": holds now, stops when it next turns true" : "") +
      (passed ? ": cycle " + std::to_string(b.cycle) +
                    " has begun already; it stops there after a load goes back before it"
              : ""));
  // Setting a break never sets the run going.
  return false;
}

bool Debugger::cmd_breaks(const Args& a) {
  if (!a.empty()) return fail("usage: breaks");
  if (breaks_.empty()) say("no breaks");
  // In the order the breaks were set.
  for (const Break& b : breaks_) say(describe(b));
  return false;
}

bool Debugger::cmd_delete(const Args& a) {
  int32_t id = 0;
  if (a.size() != 1 || !parse_int(a[0], id)) return fail("usage: delete N");
  // Displays are searched first, so if a display and a break had the same id, delete N would
  // remove the display.
  const auto d = std::find_if(displays_.begin(), displays_.end(),
                              [id](const Display& x) { return x.id == id; });
  if (d != displays_.end()) {
    say("deleted display " + a[0]);
    displays_.erase(d);
    return false;
  }
  const auto it =
      std::find_if(breaks_.begin(), breaks_.end(), [id](const Break& b) { return b.id == id; });
  if (it == breaks_.end()) return fail("no break " + a[0]);
  // describe() reads the break before erase() invalidates the iterator.
  say("deleted " + describe(*it));
  breaks_.erase(it);
  return false;
}

// ---- Acting ------------------------------------------------------------------------------

std::string Debugger::after_command() const {
  // Skips leading blanks and tabs, then the command word, and drops the one blank or tab after it:
  // "type  hi " gives " hi "; the command word alone gives "".
  size_t at = raw_line_.find_first_not_of(" \t");
  at = raw_line_.find_first_of(" \t", at);
  return at == std::string::npos ? "" : raw_line_.substr(at + 1);
}

// A name may hold blanks: it is the rest of the line.
std::string Debugger::file_argument() const {
  const std::string rest = after_command();
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // Trims blanks and tabs at both ends only: "save  my run.txt " gives "my run.txt"; nothing after
  // the command gives "".
  return rest.substr(first, rest.find_last_not_of(" \t") + 1 - first);
}

bool Debugger::cmd_type(const Args&) {
  // The text is the rest of the line as typed, blanks included, after one blank.
  std::string text = after_command();
  // Too long a text is refused whole, not cut.
  if (text.size() > static_cast<size_t>(kKeyLineMax)) {
    return fail("type: at most " + std::to_string(kKeyLineMax) + " characters");
  }
  // Only a text within the limit starts a new branch; a refused one leaves the history as it was.
  new_branch("type");
  console_.type(text);
  say("typed \"" + text + "\": read at the next key test");
  return false;
}

bool Debugger::cmd_quit(const Args& a) {
  if (!a.empty()) return fail("usage: quit");
  console_.quit();
  // The result is true, so execute() reports that the run is to go on, to the end that quit asked
  // for.
  mode_ = Mode::kFinish;
  if (place_ == Place::kEnd) {
    say("quit: the dumps are written");
    return true;
  }
  // With ending_ set the run ends at the present key test; otherwise it ends at the key test of
  // the next cycle, cycle 8 when cyccnt is 7.
  say(ending_
          ? std::string("quit: the run ends at this key test")
          : "quit: the run ends at the key test of cycle " + std::to_string(add32(s_->cyccnt, 1)));
  return true;
}

bool Debugger::cmd_help(const Args& a) {
  if (a.size() > 1) return fail("usage: help [COMMAND]");
  if (a.empty()) {
    for (const Command& c : CommandTable::kAll) {
      std::string usage = c.usage;
      // Long usages become the name and "...", and all are padded to 18 columns so the summaries
      // line up: break shows as "break ...".
      if (usage.size() > 16) usage = std::string(c.name) + " ...";
      usage.resize(18, ' ');
      say("  " + usage + c.summary);
    }
    say("NODE: a number, a name from LOG.TXT, a built-in name, a (word) or a learned node "
        "(l529).");
    say("Short forms: a command's first letters.");
    return false;
  }
  // Short forms and beginnings work here too: help b tells of break.
  const Command* c = CommandTable::find(a[0]);
  if (c == nullptr) return fail("no command \"" + a[0] + "\"" + CommandTable::near(a[0]));
  // The short form is shown only when the alias is not empty.
  say(std::string(c->usage) + (*c->alias ? "   (short: " + std::string(c->alias) + ")" : ""));
  say("  " + std::string(c->summary));
  // The further text, wrapped at 90 columns.
  std::string line = " ";
  std::istringstream words(c->more);
  for (std::string w; words >> w;) {
    if (line.size() + 1 + w.size() > 90) {
      say(line);
      line = " ";
    }
    line += " " + w;
  }
  // Size 1 is the starting blank alone, so an empty `more` prints nothing further.
  if (line.size() > 1) say(line);
  return false;
}

}  // namespace tarnix

namespace tarnix {

// ---- Completion ----------------------------------------------------------------------------

namespace {

// Adds c when it begins with word, and only once: names found again, such as a node label equal to
// a built-in name, are not repeated. An empty word matches every name.
void add_matching(std::vector<std::string>& out, const std::string& word, const std::string& c) {
  if (c.compare(0, word.size(), word) == 0 && std::find(out.begin(), out.end(), c) == out.end()) {
    out.push_back(c);
  }
}

}  // namespace

std::vector<std::string> Debugger::complete(const std::string& before,
                                            const std::string& word) const {
  std::vector<std::string> out;
  const Args words = split(before);
  // The position of the word being completed: `before` counts it among its words when word is not
  // empty. For "break i" with word "i", words holds two and index is 1; for "break " with word
  // empty, index is 1 as well.
  const size_t index = words.size() - (word.empty() || words.empty() ? 0 : 1);
  if (index == 0) {
    // Returned before the sort, in the table's order.
    for (const Command& c : CommandTable::kAll) add_matching(out, word, c.name);
    return out;
  }
  // An index above 0 needs a first word, so words[0] exists.
  const Command* c = CommandTable::find(words[0]);
  const std::string name = c ? c->name : "";
  if (name == "break" && index == 1) {
    for (const char* k : {"idea", "cycle", "learn", "forget", "input", "when"}) {
      add_matching(out, word, k);
    }
    // The kinds are returned alone, in the order listed here.
    return out;
  }
  // watch at index 1 takes "node" and then goes on, so register names and node names are offered
  // as well, for watch REG.
  if (name == "watch" && index == 1) add_matching(out, word, "node");
  if (name == "watch" && index == 3 && words[1] == "node") {
    // The FIELD of watch node NODE FIELD.
    for (const std::string& f : node_field_names()) add_matching(out, word, f);
    return out;
  }
  if (name == "help") {
    for (const Command& k : CommandTable::kAll) add_matching(out, word, k.name);
    return out;
  }
  const bool registers_here = name == "print" || name == "display" || name == "set" ||
                              name == "watch" || (name == "break" && index == 2);
  // set takes a register only as its first argument; break gets them at index 2, where break when
  // takes REG.
  if (registers_here && (name != "set" || index == 1)) {
    size_t count = 0;
    const Register* all = registers(count);
    for (size_t i = 0; i < count; ++i) add_matching(out, word, all[i].name);
  }
  // Node names are added only once the word has begun and only when s_ is not null.
  if (s_ != nullptr && !word.empty()) {
    for (int32_t n = 0; n < kNameCount; ++n) {
      const std::string label = node_name(*s_, n);
      // Of the learned nodes, only those handed out: the rest are thousands of names of nothing.
      if (s_->inuse.get(n) == 0 && labels::learned_number(label) == n) continue;
      // Empty labels and word labels, those starting with "(", are left out.
      if (!label.empty() && label[0] != '(') add_matching(out, word, label);
    }
    size_t count = 0;
    const BuiltinNode* b = builtin_nodes(count);
    // Built-in names come last; add_matching keeps any already offered from repeating.
    for (size_t i = 0; i < count; ++i) add_matching(out, word, b[i].name);
  }
  // Only these mixed lists are sorted; the earlier returns keep their order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tarnix
