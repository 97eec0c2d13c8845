// The looking commands: registers, nodes, lines, the idea lists, the stack, the attribute
// lists, the visual field and the page, and the chain steps of a node. None of them changes
// the run.
#include <algorithm>
#include <cstring>

#include "engine/cycle/chain.h"
#include "engine/store/registers.h"
#include "formats/nodes.h"
#include "host/node_names.h"
#include "tools/debug/debugger.h"

namespace tarnix {

using Args = std::vector<std::string>;

namespace {

// At most this many lines are listed each way by `node`.
constexpr int kLinesShown = 40;

}  // namespace

// What a built-in node does, from the engine's list of them.
void Debugger::say_meaning(int32_t n) {
  // find_builtin gives a null pointer for a node that is not built in, and then nothing is said,
  // so callers can pass any node.
  if (const BuiltinNode* b = find_builtin(n)) {
    say(" built-in, " + std::string(family_name(b->family)) + ": " + b->meaning);
  }
}

// With no arguments every entry of the registers() table is listed. With names, each is looked up
// in turn, and the first unknown name ends the command before anything is printed.
bool Debugger::cmd_print(const Args& a) {
  std::vector<const Register*> regs;
  if (a.empty()) {
    size_t count = 0;
    const Register* all = registers(count);
    for (size_t i = 0; i < count; ++i) regs.push_back(&all[i]);
  }
  for (const std::string& name : a) {
    const Register* r = find_register(name);
    if (r == nullptr) return no_register(name, " (print alone lists them all)");
    regs.push_back(r);
  }
  for (const Register* r : regs) {
    // Each Register carries a pointer to an int32_t member of State, read here through s_;
    // holds_node then picks a node label or a plain number for it.
    const int32_t v = s_->*(r->field);
    say(std::string(r->name) + " = " +
        (holds_node(r->name) ? node_label(*s_, v) : std::to_string(v)));
  }
  return false;
}

bool Debugger::cmd_node(const Args& a) {
  if (a.size() != 1) return fail("usage: node NODE");
  int32_t n = 0;
  if (!node_arg(a[0], n)) return false;
  const State& s = *s_;
  say("node " + node_label(s, n) + ": usecnt " + std::to_string(s.usecnt.get(n)) + ", lastuse " +
      std::to_string(s.lastuse.get(n)) + ", rcllev " + std::to_string(s.rcllev.get(n)));
  say_meaning(n);
  // Pass 0 matches lines whose source is n and pass 1 those whose destination is n. Each pass
  // lists at most kLinesShown lines and only counts the rest: 45 lines from a node show 40 and
  // then "... and 5 more".
  for (int pass = 0; pass < 2; ++pass) {
    int shown = 0, more = 0;
    for (int j = 0; j <= s.last_line(); ++j) {
      if ((pass == 0 ? s.src[j] : s.dst[j]) != n) continue;
      if (shown == 0) say(pass == 0 ? " lines from it:" : " lines to it:");
      if (shown < kLinesShown) {
        say("  " + line_text(j));
        ++shown;
      } else {
        ++more;
      }
    }
    if (shown == 0) say(pass == 0 ? " no lines from it" : " no lines to it");
    if (more > 0) say("  ... and " + std::to_string(more) + " more");
  }
  return false;
}

bool Debugger::cmd_lines(const Args& a) {
  int32_t first = 0, count = 10;
  // The first line is required and the count defaults to 10; a count below 1 is refused.
  if (a.empty() || a.size() > 2 || !parse_int(a[0], first) ||
      (a.size() == 2 && (!parse_int(a[1], count) || count < 1))) {
    return fail("usage: lines N [COUNT]");
  }
  const int last = s_->last_line();
  if (first < 0 || first > last) {
    return fail("lines: the line table holds lines 0.." + std::to_string(last));
  }
  const int64_t end = std::min<int64_t>(int64_t{first} + count - 1, last);
  for (int j = first; j <= end; ++j) say(line_text(j));
  return false;
}

bool Debugger::cmd_ideas(const Args& a) {
  if (!a.empty()) return fail("usage: ideas");
  const State& s = *s_;
  // The "at idea" marker is shown only while the debugger is inside the idea list and acnnum
  // points into the current list (1..idnum).
  const bool inside = in_ideas_ && s.acnnum >= 1 && s.acnnum <= s.idnum;
  // The lists are indexed from 1, and clamping to 0..kIdeaLast keeps an odd idnum or idnum1 from
  // reading past the arrays; a negative count lists nothing.
  const int32_t current = std::clamp<int32_t>(s.idnum, 0, kIdeaLast);
  const int32_t next = std::clamp<int32_t>(s.idnum1, 0, kIdeaLast);
  say("current list (" + std::to_string(current) + ")" +
      (inside ? ", at idea " + std::to_string(s.acnnum) : "") + ":");
  for (int i = 1; i <= current; ++i) {
    say(std::string(inside && i == s.acnnum ? " > " : "   ") + std::to_string(i) + "  " +
        node_label(s, s.ideas[static_cast<size_t>(i)]));
  }
  say("next list (" + std::to_string(next) + "):");
  for (int i = 1; i <= next; ++i) {
    say("   " + std::to_string(i) + "  " + node_label(s, s.nextideas[static_cast<size_t>(i)]));
  }
  return false;
}

bool Debugger::cmd_stack(const Args& a) {
  if (!a.empty()) return fail("usage: stack");
  const State& s = *s_;
  // The raw stkpntr is printed, but the listing uses it clamped to 0..kStackDepth. Entries run
  // from the top (depth) down to slot 1.
  const int32_t depth = std::clamp<int32_t>(s.stkpntr, 0, kStackDepth);
  say("stack (stkpntr " + std::to_string(s.stkpntr) + ")" + (depth == 0 ? ": empty" : ":"));
  for (int i = depth; i >= 1; --i) {
    say("  " + std::to_string(i) + "  " + node_label(s, s.stack[static_cast<size_t>(i)]));
  }
  return false;
}

bool Debugger::cmd_attrs(const Args& a) {
  if (!a.empty()) return fail("usage: attrs");
  const State& s = *s_;
  // Each list is read through pointers to its parallel arrays. weight is null for the two current
  // lists, which then print no weight column.
  struct List {
    const char* title;
    int32_t count;
    const std::array<int32_t, kAttrSlots>* rel;
    const std::array<int32_t, kAttrSlots>* dst;
    const std::array<int32_t, kAttrSlots>* weight;  // or none
  };
  // Each title leaves its parenthesis open; the count and ")" close it when printed.
  const List lists[] = {
      {"attribute list (atrpntr", s.atrpntr, &s.atrr, &s.atrd, &s.atrw},
      {"temporary list (atrpntr_tmp", s.atrpntr_tmp, &s.atrr_tmp, &s.atrd_tmp, &s.atrw_tmp},
      {"current list (atrpntr_cur", s.atrpntr_cur, &s.atrr_cur, &s.atrd_cur, nullptr},
      {"second current list (atrpntr_cur1", s.atrpntr_cur1, &s.atrr_cur1, &s.atrd_cur1, nullptr},
  };
  for (const List& l : lists) {
    // Slots are used from 1, so the highest usable index is kAttrSlots - 1. A count of 0 or less
    // prints "empty".
    const int32_t n = std::clamp<int32_t>(l.count, 0, kAttrSlots - 1);
    say(std::string(l.title) + " " + std::to_string(l.count) + ")" + (n == 0 ? ": empty" : ":"));
    for (int k = 1; k <= n; ++k) {
      const size_t e = static_cast<size_t>(k);
      say("  " + std::to_string(k) + "  " + node_label(s, (*l.rel)[e]) + " -> " +
          node_label(s, (*l.dst)[e]) +
          (l.weight ? "  weight " + std::to_string((*l.weight)[e]) : ""));
    }
  }
  return false;
}

namespace {

// The 20 rows of 40 characters the console shows; characters that would upset a terminal
// show as '.'.
template <typename Area>
std::vector<std::string> rows_of(const Area& area) {
  std::vector<std::string> rows;
  for (int r = 1; r <= kShownRows; ++r) {
    // Row numbers are padded to two characters: row 7 gives " 7  " and row 12 gives "12  ". Rows
    // and columns are read from index 1.
    std::string row = r < 10 ? " " + std::to_string(r) + "  " : std::to_string(r) + "  ";
    for (int c = 1; c <= kShownCols; ++c) {
      const char ch = area[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // A NUL shows as a space. Any other byte outside ' '..'~', including a negative signed char,
      // shows as '.'.
      row.push_back(ch == '\0' ? ' ' : (ch < ' ' || ch > '~' ? '.' : ch));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

bool Debugger::cmd_field(const Args& a) {
  if (!a.empty()) return fail("usage: field");
  // The field is drawn from vis with its pointer ypntr/xpntr; `page` draws vis1 with ypntr1.
  say("visual field (pointer at row " + std::to_string(s_->ypntr) + ", column " +
      std::to_string(s_->xpntr) + "):");
  for (const std::string& row : rows_of(s_->vis)) say(row);
  return false;
}

bool Debugger::cmd_page(const Args& a) {
  if (!a.empty()) return fail("usage: page");
  say("page (row pointer " + std::to_string(s_->ypntr1) + "):");
  for (const std::string& row : rows_of(s_->vis1)) say(row);
  return false;
}

bool Debugger::cmd_chain(const Args& a) {
  if (a.size() != 1) return fail("usage: chain NODE");
  int32_t n = 0;
  if (!node_arg(a[0], n)) return false;
  size_t count = 0;
  const ChainStep* steps = chain_steps(count);
  say("the chain for an idea of " + node_label(*s_, n) + " (*: a step of its own):");
  say_meaning(n);
  for (size_t i = 0; i < count; ++i) {
    const ChainStep& st = steps[i];
    // Steps whose guard covers every node are always listed. Steps that name n are listed too and
    // marked '*'; all others are skipped.
    if (!st.guard.every() && !st.guard.names(n)) continue;
    std::string num = std::to_string(st.num);
    // The step number is right-aligned in four columns: 7 becomes "   7". A number of four or more
    // digits gets no padding.
    num.insert(0, 4 - std::min<size_t>(num.size(), 4), ' ');
    const std::string cond = condition_text(st.guard);
    say(num + (st.guard.every() ? "  " : " *") + "  " + st.what +
        (cond.empty() ? "" : ", if " + cond));
  }
  return false;
}

}  // namespace tarnix
