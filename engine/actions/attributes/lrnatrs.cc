// lrnatrs stores the entered attributes as data lines of one node: a fresh node after a
// clear, otherwise the node the data source register holds (a selection sets ds).
#include "engine/actions/actions.h"
#include "engine/store/learn.h"

namespace tarnix {

namespace {

void learn_list(State& s, int32_t& source, NodeField& score,
                const std::array<int32_t, kAttrSlots>& r, const std::array<int32_t, kAttrSlots>& d,
                int32_t& pntr, LineFormat<int32_t> fmt) {
  if (s.lrnnewflg == 1) {
    getanode(s);
    source = s.newnode;
    s.usecnt.set(s.newnode, 1);
    s.lastuse.set(s.newnode, s.cyccnt);
    score.set(s.newnode, 0);
  }
  s.lrnnewflg = 0;
  s.trace.f(fmt, pntr);
  for (int32_t k = 1; k <= pntr && k < kAttrSlots; ++k) {
    s.goodgoal = source;
    s.goodrel = r[static_cast<size_t>(k)];
    s.gooddst = d[static_cast<size_t>(k)];
    learn(s);
  }
  pntr = 0;
}

}  // namespace

void lrnatrs(State& s) {
  if (s.sumatrdflg == 1) {
    learn_list(s, s.ds, s.sum, s.atrr, s.atrd, s.atrpntr, " lrnatrs atrpntr=%d\n");
  } else {
    learn_list(s, s.dsrc, s.cursum, s.atrr_cur, s.atrd_cur, s.atrpntr_cur,
               " lrnatrs atrpntr_cur=%d\n");
  }
}

}  // namespace tarnix
