// Register moves and flag setters: programs load registers from the held node and copy
// registers into nxthold, which becomes the held node of the next cycle.
#include "engine/actions/actions.h"

namespace tarnix {

void clrsum_weights(State& s) {
  for (int k = 0; k <= 50; ++k) s.atrw[static_cast<size_t>(k)] = 1;
}

void getsndpntr(State& s) { s.nxthold = s.sndpntr; }

// The current data triple.
void setdsrc(State& s) { s.dsrc = s.hold; }
void setdrel(State& s) { s.curdrel = s.hold; }
void setddst(State& s) { s.curddst = s.hold; }
void current_loaded(State& s) { s.dflg = 0; }
void temp_loaded(State& s) { s.dflg = 1; }
void atr_current(State& s) { s.atrdflg = 0; }
void atr_temp(State& s) { s.atrdflg = 1; }
void copyds(State& s) { s.ds = s.dsrc; }

// The temporary data triple.
void clrtmp(State& s) {
  s.tmprel = 0;
  s.tmpdst = 0;
}
void setds(State& s) { s.ds = s.hold; }
void settrel(State& s) { s.tmprel = s.hold; }
void settdst(State& s) { s.tmpdst = s.hold; }
void getds(State& s) { s.nxthold = s.ds; }
void gettrel(State& s) { s.nxthold = s.tmprel; }
void gettdst(State& s) { s.nxthold = s.tmpdst; }

// The control line being learned.
void setplsrc(State& s) { s.plsrc = s.hold; }
void mark_plsrcset(State& s) { s.plsrcset = 1; }
void setplrel(State& s) { s.plrel = s.hold; }
void setpldst(State& s) {
  s.pldst = s.hold;
  s.lastexec = s.cyccnt;
}
void setplout(State& s) { s.plout = s.hold; }
void getdsrc(State& s) { s.nxthold = s.dsrc; }
void getdrel(State& s) { s.nxthold = s.curdrel; }
void getddst(State& s) { s.nxthold = s.curddst; }
void getplsrc(State& s) { s.nxthold = s.plsrc; }
void getplrel(State& s) { s.nxthold = s.plrel; }
void getpldst(State& s) { s.nxthold = s.pldst; }
void getplout(State& s) { s.nxthold = s.plout; }

void grablact_clear(State& s) {
  if (s.atrcur1flg == 0) s.atrpntr_cur = 0;
  if (s.atrcur1flg == 1) s.atrpntr_cur1 = 0;
  s.trace.f(" grablact clear atrpntr_cur atrpntr_cur1\n");
}

void crdat_clear(State& s) {
  s.atrpntr_tmp = 0;
  s.trace.f(" clear of atrpntr_tmp\n");
}

void setplkeep(State& s) { s.plkeep = 1; }

void register_dump(State& s) {
  s.trace.f(" ds,r,d=%d %d %d nxthold=%d\n", s.dsrc, s.curdrel, s.curddst, s.nxthold);
  s.trace.f(" tds,r,d=%d %d %d\n", s.ds, s.tmprel, s.tmpdst);
  s.trace.f(" psrc=%d prel=%d  pdst=%d stkpntr=%d stacks=%d pout=%d\n", s.psrc, s.prel, s.pdst,
            s.stkpntr, s.stack[static_cast<size_t>(s.stkpntr)], s.pout);
  s.trace.f(" plsrc=%d plrel=%d pldst=%d hold=%d nxthold=%d plout=%d\n", s.plsrc, s.plrel, s.pldst,
            s.hold, s.nxthold, s.plout);
}

void tdstacc_trace(State& s) {
  s.trace.f(" here at tdstacc ds=%d drel=%d ddst=%d\n", s.ds, s.tmprel, s.tmpdst);
}

// Clears of scores and of the marks of the marked search stop at entry 27990: the last nine
// entries of the tables are left alone, as they always have been.
constexpr int kClearLast = 27990;

void clear_line_marks(State& s) {
  for (int j = 0; j <= kClearLast; ++j) s.drelflg[static_cast<size_t>(j)] = 0;
}

void clrsum(State& s) {
  if (s.sumatrdflg == 1) {
    for (int j = 0; j <= kClearLast; ++j) s.sum[j] = s.sumw[j] = 0;
  } else {
    for (int j = 0; j <= kClearLast; ++j) s.cursum[j] = 0;
  }
  if (s.sumatrdflg == 1) {
    s.atrpntr = 0;
    s.trace.f(" here at clrsum atrpntr\n");
    s.sumatrcnt = 0;
    s.lrnnewflg = 1;
    s.atrpntr_tmp = 1;
  } else {
    s.atrpntr_cur = 0;
    s.atrpntr_cur1 = 0;
  }
}

}  // namespace tarnix
