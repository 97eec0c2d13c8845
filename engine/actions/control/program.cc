// Program execution: the control-state sequencer queues the next program operation as an
// idea; prelacc fetches the control lines of psrc; ppush, ppop, callhld, gotohld and exec
// move the program pointer and the program stack. One control line takes three cycles.
#include "engine/actions/actions.h"
#include "engine/store/console.h"

namespace tarnix {

// One state machine over the end of each idea list and the three fetch results: the state
// and the idea decide the transition together, so it is one step for all four nodes.
void sequencer(State& s) {
  s.ctlidea = 0;
  const int32_t a = s.acn;
  switch (s.ctlstate) {
    case ctl::kReturn:
      if (a == node::kEndList) {
        s.nxtctlstate = ctl::kFetch;
        s.ctlidea = node::kPpop;
      }
      break;
    case ctl::kFetch:
      if (a == node::kEndList) {
        s.nxtctlstate = ctl::kFetched;
        s.ctlidea = node::kPrelacc;
      }
      break;
    case ctl::kFetched:
      if (a == node::kPcall) s.nxtctlstate = ctl::kCall;
      if (a == node::kPnext) s.nxtctlstate = ctl::kFetch;
      if (a == node::kPret) s.nxtctlstate = ctl::kReturn;
      break;
    case ctl::kCall:
      if (a == node::kEndList) {
        s.nxtctlstate = ctl::kFetch;
        s.ctlidea = node::kPpush;
        s.trace.f(" setting act1 293 ppush \n");
      }
      break;
    case ctl::kExecGoal:
      if (a == node::kEndList) {
        s.nxtctlstate = ctl::kFetch;
        s.ctlidea = node::kExec;
        s.trace.f("set execute here");  // no line end: the next trace line continues it
      }
      break;
    default:
      break;
  }
  // Right after an interrupt hand-over no call is entered.
  if (s.ctlidea > 0 && !(s.ctlidea == node::kPpush && s.newintr == 1)) {
    append_idea(s, s.ctlidea);
  }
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
  if (s.hold >= node::kActionFirst && s.hold <= node::kActionLast) {
    append_idea(s, s.hold);
    s.curgoalhld = s.hold;
  }
  if (s.hold > node::kActionLast) {
    s.psrc = s.hold;
    s.trace.f("curgoal set %d", s.hold);
    s.curgoalhld = s.hold;
  }
}

void prelacc_clear(State& s) { s.pmove = 0; }

void prelacc(State& s) {
  s.locfind = 0;
  const int32_t psrc = s.psrc;
  for (int j = 0; j <= s.last_line(); ++j) {
    const int32_t r = s.rel[j];
    const bool accepted = r == node::kAlways || r == s.hold || (s.statflg != 0 && r == s.statflg);
    if (s.src[j] != psrc || !accepted || (s.typea[j] != 2 && s.typea[j] != 4)) continue;
    s.locfind = 1;
    if (s.usecnt.get(psrc) > 1000) s.usecnt.set(psrc, 1000);
    s.usecnt.add(psrc, 1);
    s.lastuse.set(psrc, s.cyccnt);
    s.pdst = s.dst[j];
    s.pout = s.out[j];
    const bool constant = s.typea[j] == 4;
    if ((s.pout >= node::kActionFirst && s.pout <= node::kActionLast) || constant) {
      if (constant) s.nxthold = s.out[j];
      s.pmove = 1;
      append_idea(s, node::kPnext);
      // An output of exactly 400 moves on without being run: the bound has always been
      // exclusive here.
      if (!constant && s.pout < node::kActionLast) append_idea(s, s.pout);
    } else {
      append_idea(s, node::kPcall);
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
    append_idea(s, node::kPret);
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
}

void exec_push(State& s) {
  ppush(s);
  s.psrc = s.hold;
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
