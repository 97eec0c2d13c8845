// Selection of the strongest node: selmax takes the best-scoring node, ties going to the most
// recently used; selrnd takes one of the best by the cycle's pseudo-random value. The winner
// becomes nxthold and ds, is recalled through newpnpl and loses a point.
#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int kSelectLimit = 5;  // passes since the last new attribute after which none wins

int32_t score(const State& s, int n) {
  if (s.sumatrdflg != 1) return s.cursum[n];
  return s.ddstaccflg == 1 ? s.sumw[n] : s.sum[n];
}

void trace_probe(State& s, int n) {
  // n is one of the two probe nodes; its number leads the line.
  s.trace.f(
      " %d subrflg %d sumatrdflg %d localsum %d sumatrcnt %d curdsrc %d lastuse %d max2 %d "
      "selcnt %d %d %d %d\n",
      n, s.subrflg, s.sumatrdflg, s.localsum, s.sumatrcnt, s.dsrc, s.lastuse[n], s.max2, s.selcnt,
      s.sum[n], s.sumw[n], s.max1);
}

// by_max: selmax keeps the most recent of the best; otherwise selrnd takes the
// itemnum1-th of them.
void accept(State& s, int n, bool by_max) {
  s.trace.f(" lastuse %d %d\n", s.lastuse[n], s.max2);
  s.ageflg = add32(s.lastuse[n], 10000) < s.cyccnt ? 1 : 0;
  if (s.vsimpout) {
    s.trace.f(" # ** selmax %d curmax= %d %d %d %d %d\n", n, s.sumw[n], s.max1, s.lastuse[n],
              s.count, s.sumatrcnt);
  }
  s.max1 = s.localsum;
  s.trace.f(" %d ", n);
  s.trace.write(s.name_of(n), kNameWidth - 1);
  s.trace.write(" \n", 2);
  if (by_max) s.max2 = s.lastuse[n];
  s.trace.f("max2=%d \n", s.max2);
  s.locfind = 1;
  s.trace.f(" locfind %d\n", s.locfind);
  s.count++;
  if (by_max || s.count == s.itemnum1) {
    s.nxthold = n;
    s.ds = n;
  }
}

void scan_pass(State& s, bool by_max) {
  select_reset(s);
  if (s.ddstaccflg == s.tempoflg) {
    s.trace.f(" match ddstaccflg and tempoflg 17882 %d max %d\n", s.sumw[node::kProbeMatch], s.max);
  }
  if (s.ddstaccflg == 0) s.selcnt = add32(s.selcnt, 1);
  // The third value has no meaning of its own: it always was a stale scratch entry.
  s.trace.f(" 8523 %d %d %d %d \n", s.sum[node::kProbeSum1], s.dsrc, 0, s.selcnt);
  s.trace.f(" here at max selmax %d %d %d \n", s.sumatrdflg, s.sumatrcnt, s.vsimpout);
  s.trace.f(" sum 18326 %d\n", s.sum[node::kProbeSum2]);
  const int top = s.max < kNodeCount ? s.max : kNodeCount - 1;
  const int32_t recent = sub32(s.cyccnt, 5000);
  for (int n = 0; n <= top; ++n) {
    s.localsum = score(s, n);
    // Under setsubr every recently used node loses a point first, in the array itself.
    if (s.subrflg == 1 && s.lastuse[n] > recent && s.localsum > 0) {
      s.trace.f(" min 1 %d %d %d\n", n, s.sum[n], s.lastuse[n]);
      if (s.sumatrdflg == 1) {
        s.sum[n] = sub32(s.sum[n], 1);
        s.localsum = s.sum[n];
      } else {
        s.cursum[n] = sub32(s.cursum[n], 1);
        s.localsum = s.cursum[n];
      }
    }
    if (s.localsum > s.max1) {
      s.max2 = kNeverUsed;
      s.count = 0;
    }
    if (s.subrflg == 1) s.max2 = kNeverUsed;
    if (s.ddstaccflg == 1) s.sumatrcnt = 0;
    if (n == node::kProbeSelect1 || n == node::kProbeSelect2) trace_probe(s, n);
    if (s.localsum >= s.sumatrcnt && n != s.dsrc && s.localsum > 0 && s.lastuse[n] >= s.max2 &&
        s.selcnt < kSelectLimit && s.localsum >= s.max1) {
      accept(s, n, by_max);
    }
  }
}

}  // namespace

void select_reset(State& s) {
  s.max1 = 0;
  s.max2 = 0;
  s.locfind = 0;
  s.count = 0;
}

namespace {

// What both selections do after their passes: the winner is recalled and loses a point.
void take_winner(State& s) {
  if (s.locfind == 0) s.sumatrcnt = sub32(s.sumatrcnt, 1);
  s.trace.f(" locfind1 srvc %d %d \n", s.locfind, s.intract);
  if (s.locfind == 1 && s.intract == 0) {
    newpnpl(s);
    s.trace.f(" decrement sum %d\n", s.nxthold);
    s.sum.add(s.nxthold, -1);
  }
}

}  // namespace

void selmax(State& s) {
  scan_pass(s, true);
  take_winner(s);
}

// The first pass counts the equal best, the second takes the one the cycle's pseudo-random
// value picks among them.
void selrnd(State& s) {
  scan_pass(s, false);
  s.itemnum1 = (s.cycrnd * s.count) / 100 + 1;
  if (s.vsimpout) s.trace.f(" cycrnd=%d count=%d itemnum1= %d\n", s.cycrnd, s.count, s.itemnum1);
  scan_pass(s, false);
  take_winner(s);
}

void select_result(State& s) {
  s.subrflg = 0;
  append_status(s, s.locfind == 1 ? node::kFound : node::kNotFound);
}

void selage(State& s) { s.statflg = s.ageflg == 0 ? node::kFound : node::kNotFound; }

}  // namespace tarnix
