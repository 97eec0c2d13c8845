#include "engine/store/scan.h"

namespace tarnix {

namespace {

constexpr int kBlock = 128;

}  // namespace

// Built for the wide vector unit too where the machine has one; the choice is made once
// at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
int find_in_column(const int32_t* col, int from, int last, int32_t v) {
  int j = from < 0 ? 0 : from;
  // Whole blocks: any match in the block, without an early exit inside it.
  for (; j + kBlock - 1 <= last; j += kBlock) {
    int hit = 0;
    for (int k = 0; k < kBlock; ++k) hit |= col[j + k] == v;
    if (hit != 0) break;
  }
  for (; j <= last; ++j) {
    if (col[j] == v) return j;
  }
  return last + 1;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
int next_forget_candidate(const State& s, int from, int last, int32_t bestcnt, int32_t bestuse) {
  // Without short-circuits, so that a block is tested without a branch per node.
  auto qualifies = [&](int n) {
    return static_cast<int>(s.inuse[n] == 1) & static_cast<int>(s.usecnt[n] <= bestcnt) &
           static_cast<int>(s.lastuse[n] < bestuse);
  };
  int n = from < 0 ? 0 : from;
  for (; n + kBlock - 1 <= last; n += kBlock) {
    int hit = 0;
    for (int k = 0; k < kBlock; ++k) hit |= qualifies(n + k);
    if (hit != 0) break;
  }
  for (; n <= last; ++n) {
    if (qualifies(n)) return n;
  }
  return last + 1;
}

}  // namespace tarnix
