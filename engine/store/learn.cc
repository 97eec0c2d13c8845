#include "engine/store/learn.h"

#include "engine/store/scan.h"

namespace tarnix {

namespace {

bool is_learned(const State& s, int32_t n) { return n >= s.memlrn && n <= s.nodelimit; }

}  // namespace

void getanode(State& s) {
  s.trace.f(" getanode\n");
  for (int32_t n = s.memlrn;; ++n) {
    if (n > s.nodelimit) {
      s.trace.f(" nodelimit reached\n");
      s.trace.f(" update last use compress\n");
      compress(s);  // leaves the forgotten node in newnode
      break;
    }
    if (s.inuse.get(n) == 0) {
      s.newnode = n;
      break;
    }
  }
  s.inuse.set(s.newnode, 1);
  s.usecnt.set(s.newnode, 1);
  s.lastuse.set(s.newnode, s.cyccnt);
  s.rcllev.set(s.newnode, 5);
  s.observers.on_allocate(s, s.newnode);
  if (s.vsimpout) s.trace.f(" getanode=%d\n", s.newnode);
}

void learn(State& s) {
  int state = 0;
  int32_t p = 0;
  const int32_t goal = s.goodgoal;
  for (int j = next_line_from(s, goal, 0); j <= s.last_line(); j = next_line_from(s, goal, j + 1)) {
    if (s.typea[j] != 1) continue;
    if (s.dst[j] == s.gooddst) append_idea(s, node::kDdmatch);
    if (s.rel[j] == s.goodrel) {
      if (s.vsimpout) s.trace.f(" dlearn match ");  // the next trace line continues it
      append_status(s, node::kDlmatch);
      state = 1;
      if (s.dst[j] == s.gooddst) {
        if (s.intract == 0) s.pl = add32(s.pl, 1);
        s.trace.f(" pnpl+1 %d\n", s.pl);
        state = 2;
      }
      if (s.pl > 15) s.pl = 15;
      p = j;
    }
  }
  // The line already there is rewritten in place, except that datlrn and lrnatrs add a
  // further value for a source and relation that lacks this very line. The acting idea is
  // asked here, not told by a parameter, because datlrn shares its step with datlrnatr,
  // which rewrites.
  if (state == 0 || (state == 1 && (s.acn == node::kDatlrn || s.acn == node::kLrnatrs))) {
    if (s.pl < 1) s.pl = 1;
    s.lineno = add32(s.lineno, 1);
    p = s.lineno;
  }
  if (s.vsimpout) {
    s.trace.f(" # learn %d %d %d %d %d %d\n", p, s.goodgoal, s.goodrel, s.gooddst, 0, s.cyccnt);
  }
  const bool sound = s.goodrel == node::kSndnext;
  s.set_line(p, {sound ? 3 : 1, s.goodgoal, s.goodrel, s.gooddst, sound ? s.goodout : 0});
  s.observers.on_learn(s, p);
  s.usecnt.set(s.goodgoal, 1);
  s.lastuse.set(s.goodgoal, s.cyccnt);
  if (s.vsimpout && (s.gooddst == node::kRepaired || s.gooddst == node::kGoalNoteDst ||
                     s.goodrel == node::kGoalNoteRel)) {
    s.trace.f(" goodgoal=%d\n", s.goodgoal);
  }
}

void compress(State& s) {
  s.trace.f(" COMPRESS - forget\n");
  int32_t bestcnt = 1000;
  int32_t bestuse = sub32(s.cyccnt, 1000);
  if (bestuse < 1) bestuse = 1;
  // A later node replaces the choice only when it is no more used and strictly older.
  if (s.vsimpout) {
    for (int32_t n = s.memlrn; n <= s.nodelimit; ++n) {
      s.trace.f(" %d %d %d %d %d\n", n, s.inuse.get(n), s.newnode, s.usecnt.get(n),
                s.lastuse.get(n));
      if (s.inuse.get(n) == 1 && s.usecnt.get(n) <= bestcnt && s.lastuse.get(n) < bestuse) {
        bestcnt = s.usecnt.get(n);
        bestuse = s.lastuse.get(n);
        s.newnode = n;
      }
    }
  } else {
    // Without the trace, go from candidate to candidate: the bests change only at one, so
    // the nodes between are tested in blocks against the same bests. Nodes outside the
    // table are never in use.
    const int last_node = s.nodelimit < kNodeCount - 1 ? s.nodelimit : kNodeCount - 1;
    for (int n = next_forget_candidate(s, s.memlrn, last_node, bestcnt, bestuse); n <= last_node;
         n = next_forget_candidate(s, n + 1, last_node, bestcnt, bestuse)) {
      bestcnt = s.usecnt[n];
      bestuse = s.lastuse[n];
      s.newnode = n;
    }
  }
  s.trace.f(" nn=%d\n", s.newnode);
  // Only a learned node may be forgotten: node 0 sits in the output of every data line.
  if (!is_learned(s, s.newnode)) return;
  s.inuse.set(s.newnode, 0);
  s.trace.f(" strt compress lineno=%d\n", s.lineno);
  const int32_t gone = s.newnode;
  // Lines before the first that mentions the node stay where they are: find it column by
  // column, then close up from there line by line. A forgotten node often has no lines at all
  // (the memory check forgets one per idea while the table is full), and learned lines sit
  // near the end of the table.
  const int last = s.last_line();
  int first = last + 1;
  for (const auto* col : {&s.src, &s.rel, &s.dst, &s.out}) {
    first = find_in_column(col->data(), 0, first - 1, gone);
  }
  int k = first - 1;
  for (int j = first; j <= last; ++j) {
    if (s.src[j] == gone || s.rel[j] == gone || s.dst[j] == gone || s.out[j] == gone) continue;
    ++k;
    s.set_line(k, s.line(j));
  }
  s.lineno = k;
  s.trace.f(" new lineno=%d\n", s.lineno);
  s.observers.on_forget(s, gone);
}

}  // namespace tarnix
