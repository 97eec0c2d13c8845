// Small tests and moves on the engine's own condition: the age of the held node, fatigue,
// the level pl, the current goal, the program source saved by the last interrupt, and a
// short block of the pn interrupt.
#include "engine/actions/actions.h"

namespace tarnix {

void checkage(State& s) {
  const int32_t u = s.lastuse.get(s.hold);
  if (u > sub32(s.cyccnt, 1000)) {
    s.statflg = node::kAgeRecent;
  } else if (u > sub32(s.cyccnt, 10000)) {
    s.statflg = node::kAgeMiddle;
  } else {
    s.statflg = node::kAgeOld;  // a node last used exactly 10000 cycles ago counts as old
  }
  s.trace.f(" CHECKAGE %d\n", s.statflg);
}

namespace {

void fatigue_test(State& s, int32_t limit) {
  append_status(s, s.fatigue > limit ? node::kNotFound : node::kFound);
  if (s.vsimpout) s.trace.f(" tsttired %d\n", s.statflg);
}

}  // namespace

void tsttired(State& s) { fatigue_test(s, 200); }
void tstvtired(State& s) { fatigue_test(s, 400); }

void setpl(State& s) {
  s.pl = add32(s.hold, 1);
  s.prevpl = s.pl;
}

void plhld(State& s) { s.nxthold = s.pl; }

void rstpsrc(State& s) { s.psrc = s.savpsrc; }

void curgoalhld(State& s) {
  s.nxthold = s.curgoalhld;
  if (s.vsimpout) s.trace.f(" curgoalhld %d\n", s.nxthold);
}

void pnintroff(State& s) {
  if (s.pnreen >= sub32(s.cyccnt, 100)) return;  // at most one block per 100 cycles
  s.pnreen = add32(s.cyccnt, 10);
  s.pnintren = 0;
}

}  // namespace tarnix
