// Control-sequence learning around autoctllrn: CRACTL opens a new sequence, exec restores the
// registers an interrupt saved, strtctl replays the current sequence; crdat makes fresh data
// nodes; nodes 245 and 310 learn data lines; the memory check forgets when the line table is
// nearly full.
#include "engine/actions/actions.h"
#include "engine/store/learn.h"

namespace tarnix {

namespace {

constexpr int32_t kIdleExec = 500;  // cycles without a sequence start after which exec opens one
constexpr int32_t kLongSequence = 11;

}  // namespace

void crdat(State& s) {
  getanode(s);
  s.nxthold = s.newnode;
  if (s.ddstaccflg == 0) s.atrpntr_cur = 0;
  s.trace.f("newnode crdat %d\n", s.newnode);
  if (s.dflg == 0) {
    s.trace.f("update savcsentence at crdat");
    s.savcsentence = s.newnode;
  }
}

void gate_close(State& s) { s.gateopen = 0; }
void gate_open(State& s) { s.gateopen = 1; }

void exec_gate(State& s) {
  const bool due =
      sub32(s.cyccnt, s.lastexec) > kIdleExec || s.ctlstp > kLongSequence || s.ctlstrt == s.hold;
  s.gateopen = due ? 1 : 0;
}

void gate_getanode(State& s) { getanode(s); }

void cractl(State& s) {
  s.trace.f(" CRACTL newnode=%d\n", s.newnode);
  s.ctlstp = 0;
  s.ctlstrt = s.newnode;
  s.pldst = s.newnode;
  s.goodgoal = s.ctlstrt;
  s.goodrel = node::kCtlStartRel;
  s.gooddst = node::kCtlStartDst;
  s.trace.f(" learn a new control step cyccnt=%d lastexec=%d ctlstp=%d hold=%d ctlstrt=%d\n",
            s.cyccnt, s.lastexec, s.ctlstp, s.hold, s.ctlstrt);
  s.lastexec = s.cyccnt;
  learn(s);
}

void exec_restore(State& s) {
  s.intrsav = 0;
  s.dsrc = s.savdsrc;
  s.curdrel = s.savdrel;
  s.curddst = s.savddst;
  s.ds = s.savds;
  s.tmprel = s.savtrel;
  s.tmpdst = s.savtdst;
  s.lastexec = s.cyccnt;
  s.trace.f(" exec:%d lastexec=%d cyccnt=%d %d %d %d %d\n", s.hold, s.lastexec, s.cyccnt, s.ds,
            s.tmprel, s.tmpdst, s.tl);
  s.pnlrn = 0;
  s.nxthold = s.savhold;
}

void strtctl(State& s) {
  s.psrc = s.ctlstrt;
  s.trace.f(" strtctl ctlstrt=%d\n", s.ctlstrt);
}

void ctlstrthld(State& s) {
  s.nxthold = s.ctlstrt;
  s.trace.f(" ctlstrthld ctlstrt=%d\n", s.ctlstrt);
}

void ctlcnst(State& s) {
  s.plout = s.hold;
  s.tl = 4;
}

void datlrn(State& s) {
  if (s.dflg == 0) {
    s.goodgoal = s.dsrc;
    s.goodrel = s.curdrel;
    s.gooddst = s.curddst;
  }
  if (s.dflg == 1) {
    s.goodgoal = s.ds;
    s.goodrel = s.tmprel;
    s.gooddst = s.tmpdst;
  }
  learn(s);
}

void memcheck(State& s) {
  s.temp1 = kForgetAboveLine;
  if (s.lineno <= s.temp1) return;
  s.trace.f(" near memlmt compress lineno=%d temp1=%d\n", s.lineno, s.temp1);
  compress(s);
}

}  // namespace tarnix
