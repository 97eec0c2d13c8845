/*
 * Thins a paired series for plotting by keeping each equal-count bucket's lowest and highest
 * point.
 */
#include "tools/report/series.h"

namespace run_report {

Thinned thin(const std::vector<int64_t>& x, const std::vector<int32_t>& y, size_t max_points) {
  Thinned t;
  const size_t n = x.size() < y.size() ? x.size() : y.size();
  if (n <= max_points || max_points < 2) {
    t.x.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    t.y.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
    return t;
  }
  // Each bucket yields at most two points, so the result stays within max_points; n=25000, max
  // 10000 gives 5000 buckets of 5.
  const size_t buckets = max_points / 2;
  for (size_t b = 0; b < buckets; ++b) {
    const size_t from = n * b / buckets, to = n * (b + 1) / buckets;
    if (from == to) continue;
    size_t lo = from, hi = from;
    for (size_t i = from; i < to; ++i) {
      if (y[i] < y[lo]) lo = i;
      if (y[i] > y[hi]) hi = i;
    }
    // Both extremes are kept in cycle order; a flat bucket yields one point.
    const size_t first = lo < hi ? lo : hi, second = lo < hi ? hi : lo;
    t.x.push_back(x[first]);
    t.y.push_back(y[first]);
    if (second != first) {
      t.x.push_back(x[second]);
      t.y.push_back(y[second]);
    }
  }
  return t;
}

}  // namespace run_report
