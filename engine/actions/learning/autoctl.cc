// autoctllrn records what the engine does as a program: each run writes one control line
// from the previous step's destination to a new state, with the held node as its output.
#include "engine/actions/actions.h"
#include "engine/store/learn.h"

namespace tarnix {

void autoctllrn(State& s) {
  s.trace.f(" autoctllrn acn %d %d  \n", s.acn, s.goalhit);
  // With plkeep set the last line written is written again with the new output.
  if (s.plkeep == 0 || s.hold == s.plsrc) {
    getanode(s);
    s.plsrc = s.pldst;
    s.lineno = add32(s.lineno, 1);
    s.pllineno = s.lineno;
    s.pldst = s.newnode;
  }
  s.plkeep = 0;
  s.plout = s.hold;
  s.ctlstp = add32(s.ctlstp, 1);
  s.trace.f(" autoctllrn plsrc=%d plrel=%d pldst=%d plout=%d lineno=%d tl=%d\n", s.plsrc, s.plrel,
            s.pldst, s.plout, s.pllineno, s.tl);
  s.plline = s.pllineno;
  s.set_line(s.pllineno, {s.tl, s.plsrc, s.plrel, s.pldst, s.plout});
  s.observers.on_learn(s, s.pllineno);
  s.rcllev.set(s.plsrc, 0);
  s.usecnt.set(s.plsrc, 1);
  s.lastuse.set(s.plsrc, s.cyccnt);
  s.plrel = node::kAlways;
  s.tl = 2;
}

}  // namespace tarnix
