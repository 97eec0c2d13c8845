// Attribute-list stepping: entmpo walks one of the short attribute lists one entry per idea,
// clrtempo ends the walk, and a time-out ends it by itself ten ideas after the last entmpo.
// fitsrc asks whether the held node is already stored as a destination.
#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int32_t kTempoTimeout = 10;

// One step of a walk; past the last entry the pointer stays on it and the step fails.
void step(State& s, int32_t& pntr, int32_t count) {
  pntr = add32(pntr, 1);
  if (pntr > count) {
    s.locfind = 0;
    pntr = count;
  }
}

void clear_pointers(State& s) {
  s.atr_cur_pntr = 0;
  s.atr_cur1_pntr = 0;
  s.atr_tmp_pntr = 0;
}

}  // namespace

void fit_reset(State& s) { s.fitflg = 0; }

void fitsrc(State& s) {
  s.trace.f(" dflg=%d tmpsrc=%d tmprel=%d tmpdst=%d\n", s.dflg, s.ds, s.tmprel, s.tmpdst);
  s.trace.f(" dflg=%d curdsrc=%d curdrel=%d hold=%d\n", s.dflg, s.dsrc, s.curdrel, s.hold);
  for (int j = 1; j <= s.last_line(); ++j) {  // line 0 is not examined
    if (s.src[j] == node::kProbeFit) s.trace.f(" fitsrc %d  %d  %d\n", j, s.rel[j], s.dst[j]);
    if (s.dst[j] != s.hold) continue;
    if (s.dflg == 0 && s.src[j] == s.dsrc && s.rel[j] == s.curdrel) {
      s.fitflg = 1;
      s.trace.f(" dflg 0 here at fitsrc fit\n");
    }
    if (s.dflg == 1 && s.src[j] == s.ds && s.rel[j] == s.tmprel) {
      s.fitflg = 1;
      s.trace.f(" dflg 1 here at fitsrc fit\n");
    }
  }
  if (s.fitflg == 0) s.nxthold = node::kNoFit;
}

void entmpo_flag(State& s) {
  s.trace.f(" ddstaccflg set to 1\n");
  s.ddstaccflg = 1;
}

void entmpo(State& s) {
  s.weight = 6;
  s.tempoflg = 1;
  s.locfind = 1;
  s.trace.f("entmpo atr_cur_pntr %d %d %d \n", s.dflg, s.atr_cur_pntr, s.atrpntr_cur);
  if (s.dflg == 0 && s.atrcur1flg == 0) {
    step(s, s.atr_cur_pntr, s.atrpntr_cur);
    const size_t e = attr_slot(s.atr_cur_pntr);
    s.trace.f(" entmpo atrpntr_cur %d atr_cur_pntr %d %d %d\n", s.atrpntr_cur, s.atr_cur_pntr,
              s.atrr_cur[e], s.atrd_cur[e]);
  }
  if (s.dflg == 0 && s.atrcur1flg == 1) {
    step(s, s.atr_cur1_pntr, s.atrpntr_cur1);
    const size_t e = attr_slot(s.atr_cur1_pntr);
    s.trace.f(" entmpo atrpntr_cur1 %d atr_cur1_pntr %d %d %d\n", s.atrpntr_cur1, s.atr_cur1_pntr,
              s.atrr_cur1[e], s.atrd_cur1[e]);
    s.tmprel = s.atrr_cur1[e];
    s.tmpdst = s.atrd_cur1[e];
  }
  if (s.dflg == 1) {
    step(s, s.atr_tmp_pntr, s.atrpntr_tmp);
    const size_t e = attr_slot(s.atr_tmp_pntr);
    s.trace.f(" entmpo atrpntr_tmp %d atr_tmp_pntr %d %d %d %d\n", s.atrpntr_tmp, s.atr_tmp_pntr,
              s.atrr_tmp[e], s.atrd_tmp[e], s.atrw_tmp[e]);
  }
  if (s.locfind == 0) {
    append_idea(s, node::kNotFound);
  } else {
    s.trace.f(" find\n");
    append_status(s, node::kFound);
  }
}

void tempo_restart(State& s) { s.tempocnt = 0; }
void tempo_count(State& s) { s.tempocnt = add32(s.tempocnt, 1); }

void clrtempo(State& s) {
  s.tempoflg = 0;
  clear_pointers(s);
  s.tempoact = 0;
}

void tempo_active(State& s) { s.tempoact = 1; }

void tempo_timeout(State& s) {
  if (s.tempocnt <= kTempoTimeout || s.ddstaccflg != 1) return;
  s.trace.f(" count clear ddstaccflg\n");
  s.ddstaccflg = 0;
  clear_pointers(s);
  s.tempoact = 0;
  s.tempocnt = 0;
}

}  // namespace tarnix
