// Attribute entry: (relation, destination) pairs go into the attribute lists that the sum
// pass scores nodes by; node 245 notes the current pair in a current list; small flag
// actions steer the lists.
#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int32_t kReplacingRel = 1534;  // a relation whose new value replaces the old one

// Notes (curdrel, curddst) in a current list: a pair of a known relation replaces that
// relation's destination, a new one is appended.
void note_current(State& s, std::array<int32_t, kAttrSlots>& r, std::array<int32_t, kAttrSlots>& d,
                  int32_t& pntr, LineFormat<int32_t, int32_t> overwrite_fmt,
                  LineFormat<int32_t, int32_t, int32_t> new_fmt) {
  bool matched = false;
  for (int32_t i = 1; i <= pntr; ++i) {
    if (r[attr_slot(i)] != s.curdrel) continue;
    d[attr_slot(i)] = s.curddst;
    s.trace.f(overwrite_fmt, s.curdrel, s.curddst);
    matched = true;
  }
  if (matched) return;
  pntr++;
  s.trace.f(new_fmt, pntr, s.curdrel, s.curddst);
  r[attr_slot(pntr)] = s.curdrel;
  d[attr_slot(pntr)] = s.curddst;
  if (pntr > kShortListMax) pntr = kShortListMax;  // entry 31 lies outside the list
}

// Relation 1534 rewrites the destination of its entries instead of adding one; true when
// an entry was rewritten.
bool replace_entry(State& s) {
  if (s.tempoact != 0 || s.atrpntr <= 0 || s.tmprel != kReplacingRel) return false;
  s.trace.f(" here sumatr1\n");
  bool matched = false;
  for (int32_t k = 1; k <= s.atrpntr; ++k) {
    s.trace.f(" here sumatr2 k=%d atrr[k]=%d atrd[k]=%d atrpntr=%d \n", k, s.atrr[attr_slot(k)],
              s.atrd[attr_slot(k)], s.atrpntr);
    if (s.atrr[attr_slot(k)] != s.tmprel) continue;
    s.trace.f(" here sumatr3\n");
    s.trace.f(" sumatr match in sumatr new k=%d tmprel=%d tmpdst=%d\n", k, s.tmprel, s.tmpdst);
    s.atrd[attr_slot(k)] = s.tmpdst;
    s.sumreqflg = 1;
    matched = true;
  }
  return matched;
}

}  // namespace

void blocksum(State& s) {
  s.trace.f("--blocksum %d\n", s.nxthold);
  s.sum.set(s.nxthold, -10);
  s.sumw.set(s.nxthold, -10);
}

void setcur1(State& s) { s.atrcur1flg = 1; }
void clrcur1(State& s) { s.atrcur1flg = 0; }
void wdintron(State& s) { s.wdintren = 1; }
void wdintroff(State& s) { s.wdintren = 0; }
void visintron(State& s) { s.visintren = 1; }
void visintroff(State& s) { s.visintren = 0; }

void setsubr(State& s) {
  s.subrflg = 1;
  if (s.vsimpout) s.trace.f(" set subr\n");
}

void sumatr_flag(State& s) { s.sumatrflg = 1; }
void selmax_flag(State& s) { s.sumatrflg = 0; }

void datlrnatr_cur(State& s) {
  note_current(s, s.atrr_cur, s.atrd_cur, s.atrpntr_cur, " overwrite atr_cur %d %d\n",
               " new sumatr atrpntr_cur %d %d %d\n");
}

void datlrnatr_cur1(State& s) {
  note_current(s, s.atrr_cur1, s.atrd_cur1, s.atrpntr_cur1, " overwrite atr_cur1 %d %d\n",
               " new sumatr atrpntr_cur1 %d %d %d\n");
}

void sumatr_weight(State& s) {
  if (s.tmprel == s.weightrel) return;
  s.trace.f(" initialize weight=6 \n");
  s.weight = 6;
  s.weightrel = s.tmprel;
}

void sumatr(State& s) {
  if (replace_entry(s)) return;
  s.sumatrdflg = s.atrdflg;
  s.sumreqflg = 1;
  s.selcnt = 0;
  s.trace.f(" -SUMATR new-\n");
  s.sumatrcnt = add32(s.sumatrcnt, 1);
  s.savsumatrcnt = s.sumatrcnt;
  // Successive attributes of one relation weigh 5, 4, 3, 2, 1, 1, ...
  s.weight = sub32(s.weight, 1);
  s.trace.f(" sumatrcnt %d weight=weight-1 %d %d\n", s.sumatrcnt, s.weight, s.stack[4]);
  if (s.weight < 1) s.weight = 1;
  for (int32_t j = 1; j <= s.atrpntr_tmp; ++j) {
    if (s.atrr_tmp[attr_slot(j)] == s.tmprel && s.atrd_tmp[attr_slot(j)] == s.tmpdst) {
      s.trace.f(" j2 set tmprel %d tmpdst %d\n", s.tmprel, s.tmpdst);
    }
  }
  if (++s.atrpntr > kAttrMax) {
    s.trace.f(" ERROR atrpntr over 58\n");
    s.atrpntr = kAttrMax;
  }
  s.atrpntr_tmp++;
  s.trace.f(" new sumatr atrpntr_tmp %d %d %d %d %d\n", s.atrpntr_tmp, s.tmprel, s.tmpdst, s.weight,
            s.stack[4]);
  s.atrr_tmp[attr_slot(s.atrpntr_tmp)] = s.tmprel;
  s.atrd_tmp[attr_slot(s.atrpntr_tmp)] = s.tmpdst;
  s.atrw_tmp[attr_slot(s.atrpntr_tmp)] = s.weight;
  s.atrr[attr_slot(s.atrpntr)] = s.tmprel;
  s.atrd[attr_slot(s.atrpntr)] = s.tmpdst;
  s.atrw[attr_slot(s.atrpntr)] = s.weight;
  if (s.atrpntr_tmp > kShortListMax) s.atrpntr_tmp = kShortListMax;
}

void grablact_relearn(State& s) {
  s.trace.f(" atrr_tmp relation learn %d %d \n", s.rellrnpntr, s.atrpntr_tmp);
  for (int32_t j = s.rellrnpntr + 1; j <= s.atrpntr_tmp; ++j) {
    s.trace.f(" k1 tmprel %d %d %d\n", j, s.tmprel, s.atrd_tmp[attr_slot(j)]);
    s.atrr_tmp[attr_slot(j)] = s.tmprel;
    s.atrw_tmp[attr_slot(j)] = s.weight;
    s.weight = sub32(s.weight, 1);  // no lower bound here
  }
  s.rellrnpntr = s.atrpntr_tmp;
}

void grablact_mark(State& s) { s.rellrnpntr = s.atrpntr_tmp; }

}  // namespace tarnix
