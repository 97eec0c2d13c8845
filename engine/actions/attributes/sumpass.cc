// The sum pass: every line that carries an entered attribute credits its source node. In
// temporary mode the counts go to sum and the weighted counts to sumw; in current mode the
// pair (curdrel, curddst) is counted into cursum. A node that lacks the first attribute
// starts the second at -10. Under ddstaccflg only nodes whose counted attribute lines were
// all matched keep their score.
#include <algorithm>

#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int kScoredNodes = 20000;     // nodes 0..19999 are cleared before a pass
constexpr int32_t kHeavyRel = 422;      // a hit through this relation weighs one more
constexpr int32_t kExcludedRel = 1500;  // a node with such a line can never match exactly

// Relations that do not count as attribute lines of their source: the control relations
// of the built-in nodes, and relations of the reference engram that link rather than
// describe. Ascending, for the binary search.
bool uncounted(int32_t r) {
  // clang-format off
  static constexpr int32_t kRels[] = {
      node::kAlways, node::kRstpsrc, node::kCtlStartRel,
      428,  544,  564,  567,  569,  570,  589,  687,  1614, 1620, 1626, 1627, 1628, 1629,
      1630, 1631, 1632, 1634, 1635, 1636, 1637, 1638, 1639, 1641, 1642, 1643, 1644, 1645,
      1646, 1647, 1766};
  // clang-format on
  return std::binary_search(std::begin(kRels), std::end(kRels), r);
}

void count_temporary(State& s, int32_t k) {
  const int32_t r = s.tmprel, d = s.tmpdst, w = s.atrw[static_cast<size_t>(k)];
  const bool traced = s.cyccnt > s.simpmin;
  for (int j = 0; j <= s.last_line(); ++j) {
    if ((r != 0 && s.rel[j] != r) || (d != 0 && s.dst[j] != d)) continue;
    const int32_t n = s.src[j];
    int32_t c = add32(s.sum.get(n), 1);
    int32_t cw = add32(add32(s.sumw.get(n), w), s.rel[j] == kHeavyRel ? 1 : 0);
    if (c < 0) c = 0;
    if (cw < 0) cw = 0;
    s.sum.set(n, c);
    s.sumw.set(n, cw);
    if (traced) {
      s.trace.f(" ## sumatr hit b +1 %d %d %d %d %d %d\n", s.rel[j], s.dst[j], n, c, cw,
                s.lastuse.get(n));
    }
  }
}

void count_current(State& s) {
  const int32_t r = s.curdrel, d = s.curddst;
  for (int j = 0; j <= s.last_line(); ++j) {
    if ((r != 0 && s.rel[j] != r) || (d != 0 && s.dst[j] != d)) continue;
    const int32_t n = s.src[j];
    s.cursum.add(n, 1);
    if (s.vsimpout) {
      s.trace.f(" # sumatr hit a +1 %d %d %d %d\n", s.rel[j], s.dst[j], n, s.cursum.get(n));
    }
  }
}

void exact_match_filter(State& s) {
  const int top = std::min<int32_t>(s.max, kNodeCount);
  for (int n = 0; n < top; ++n) {
    s.total_atrs[n] = 0;
    // Probe lines for a fixed node of the reference engram: they stay so that traces
    // compare line for line.
    if (n == node::kProbeAtrs) {
      s.trace.f(" total_atrs[18729]=%d %d\n", s.total_atrs[node::kProbeAtrs], s.lineno);
    }
  }
  for (int j = 0; j <= s.last_line(); ++j) {
    if (uncounted(s.rel[j])) continue;
    const int32_t n = s.src[j];
    s.total_atrs.add(n, 1);
    if (n == node::kProbeAtrs) {
      s.trace.f(" xyx total_atrs[18729]=%d\n", s.total_atrs[node::kProbeAtrs]);
    }
    if (s.rel[j] == kExcludedRel) s.total_atrs.set(n, 1000);
  }
  for (int n = 0; n < top; ++n) {
    if (s.sum[n] < s.total_atrs[n]) s.sum[n] = 0;
    // Deliberately the same test again, on the sum just zeroed: sumw is cleared only when
    // sum fell short of a total above 0 (a sum of -10 against a total of 0 zeroes sum but
    // keeps sumw). The reference runs depend on this second reading.
    if (s.sum[n] < s.total_atrs[n]) s.sumw[n] = 0;
  }
  s.trace.f(" node xx 17882 sum=%d %d\n", s.sum[node::kProbeMatch],
            s.total_atrs[node::kProbeMatch]);
}

}  // namespace

void sumpass(State& s) {
  for (int n = 0; n < kScoredNodes; ++n) {
    if (s.sum[n] != -10) s.sum[n] = 0;
    if (s.sumw[n] != -10) s.sumw[n] = 0;
  }
  s.sumatrcnt = s.savsumatrcnt;
  s.trace.f(" sumatrcnt selmax %d\n", s.sumatrcnt);
  s.sumreqflg = 0;
  for (int32_t k = 1; k <= s.atrpntr && k < kAttrSlots; ++k) {
    if (k == 2 && s.tempoact == 0) {
      s.trace.f(" sum k=2 neg10 13568 %d\n", s.sum[node::kProbeNeg]);
      // A node without the first attribute starts the second at -10. Node 19999 is left
      // out of this marking (it is cleared above like the rest): the bound has always
      // stopped one short.
      for (int n = 0; n < kScoredNodes - 1; ++n) {
        if (s.sum[n] == 0) s.sum[n] = -10;
        if (s.sumw[n] == 0) s.sumw[n] = -10;
      }
    }
    const size_t e = static_cast<size_t>(k);
    s.trace.f(" new selmax atrpntr atrr atrd atrw %d %d %d %d %d %d\n", k, s.atrr[e], s.atrd[e],
              s.atrw[e], s.sumatrdflg, s.sumatrcnt);
    s.tmprel = s.atrr[e];
    s.tmpdst = s.atrd[e];
    if (s.sumatrdflg == 1) {
      count_temporary(s, k);
    } else {
      count_current(s);
    }
  }
  if (s.ddstaccflg == 1) exact_match_filter(s);
}

}  // namespace tarnix
