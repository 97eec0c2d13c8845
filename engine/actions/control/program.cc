// Program execution: the control-state sequencer queues the next program operation as an
// idea; prelacc fetches the control lines of psrc; ppush, ppop, callhld, gotohld and exec
// move the program pointer and the program stack. One control line takes three cycles.
#include "engine/actions/actions.h"
#include "engine/store/console.h"
#include "engine/store/scan.h"

namespace tarnix {

void sequencer(State& s) {
  s.ctlidea = 0;
  const int32_t a = s.acn;
  switch (s.ctlstate) {
    case 1:
      if (a == node::kEndList) {
        s.nxtctlstate = 2;
        s.ctlidea = 294;
      }
      break;
    case 2:
      if (a == node::kEndList) {
        s.nxtctlstate = 3;
        s.ctlidea = 291;
      }
      break;
    case 3:
      if (a == 268) s.nxtctlstate = 4;
      if (a == 267) s.nxtctlstate = 2;
      if (a == 271) s.nxtctlstate = 1;
      break;
    case 4:
      if (a == node::kEndList) {
        s.nxtctlstate = 2;
        s.ctlidea = 293;
        s.trace.f(" setting act1 293 ppush \n");
      }
      break;
    case 405:
      if (a == node::kEndList) {
        s.nxtctlstate = 2;
        s.ctlidea = 266;
        s.trace.f("set execute here");
      }
      break;
    default:
      break;
  }
  // Right after an interrupt hand-over no call is entered.
  if (s.ctlidea > 0 && !(s.ctlidea == 293 && s.newintr == 1)) append_idea(s, s.ctlidea);
}

void callhld(State& s) {
  s.psrc = s.hold;
  if (++s.stkpntr > kStackDepth) {
    s.console->say(" STACK OVFL\n");
    s.trace.f(" STACK OVFL\n");
    s.stkpntr = kStackDepth;
  }
  s.stack[static_cast<size_t>(s.stkpntr)] = s.pdst;
}

void gotohld(State& s) { s.psrc = s.hold; }

void exec(State& s) {
  s.intract = 0;
  if (s.curgoalhld == s.hold) s.goalhit = 1;
  s.fatigue = s.fatigue > 900 ? 1000 : s.fatigue + 100;
  if (s.execflg == 1) s.pl = add32(s.pl, 1);
  if (s.pl > 15) s.pl = 15;
  if (s.prevpl > 15) s.prevpl = 15;
  s.execflg = 1;
  if (s.hold >= 200 && s.hold <= 400) {
    append_idea(s, s.hold);
    s.curgoalhld = s.hold;
  }
  if (s.hold > 400) {
    s.psrc = s.hold;
    s.trace.f("curgoal set %d", s.hold);
    s.curgoalhld = s.hold;
  }
}

void prelacc_clear(State& s) { s.pmove = 0; }

void prelacc(State& s) {
  s.locfind = 0;
  const int32_t psrc = s.psrc;
  for (int j = next_line_from(s, psrc, 0); j <= s.last_line(); j = next_line_from(s, psrc, j + 1)) {
    const int32_t r = s.rel[j];
    const bool accepted = r == node::kAlways || r == s.hold || (s.statflg != 0 && r == s.statflg);
    if (!accepted || (s.typea[j] != 2 && s.typea[j] != 4)) continue;
    s.locfind = 1;
    if (s.usecnt.get(psrc) > 1000) s.usecnt.set(psrc, 1000);
    s.usecnt.add(psrc, 1);
    s.lastuse.set(psrc, s.cyccnt);
    s.pdst = s.dst[j];
    s.pout = s.out[j];
    const bool constant = s.typea[j] == 4;
    if ((s.pout >= 200 && s.pout <= 400) || constant) {
      if (constant) s.nxthold = s.out[j];
      s.pmove = 1;
      append_idea(s, 267);
      if (!constant && s.pout < 400) append_idea(s, s.pout);
    } else {
      append_idea(s, 268);
    }
    // A conditional line is the last one taken in this run.
    if (r != node::kAlways) break;
  }
  if (s.pmove == 1) {
    if (s.fullout) s.trace.f(" PSTATE MOVE psrc=%d newpsrc=%d\n", s.psrc, s.pdst);
    s.psrc = s.pdst;
    s.statflg = 0;
  }
  if (s.locfind == 0) {
    append_idea(s, 271);
    s.prel = node::kAlways;
  }
}

void ppush(State& s) {
  if (++s.stkpntr > kStackDepth) {
    s.console->say(" STACK OVFL\n");
    s.trace.f(" STACK OVFL GT 10\n");
    s.stkpntr = kStackDepth;
  }
  s.stack[static_cast<size_t>(s.stkpntr)] = s.pdst;
  if (s.newintr == 0) s.psrc = s.pout;
  if (s.acn == 266) s.psrc = s.hold;
}

void ppop(State& s) {
  if (s.psrc == node::kNull) return;
  s.plsrc = s.psrc;
  if (s.stkpntr != 0) {
    s.psrc = s.stack[static_cast<size_t>(s.stkpntr)];
  } else {
    // The outermost program ended: interrupt to the routine that decides what comes next.
    s.intrflg = 1;
    s.intrvec = node::kPpopEmpty;
    if (s.pnlrn == 1) {
      s.fatigue = s.fatigue < 100 ? 0 : s.fatigue - 100;
      s.intrvec = node::kAtIntr;
      s.ppopcyc = s.cyccnt;
      s.pnlrn = 0;
    }
    s.trace.f(" PPOP NEGATIVE/PL\n");
  }
  if (s.stkpntr > 0) s.stkpntr--;
}

}  // namespace tarnix
