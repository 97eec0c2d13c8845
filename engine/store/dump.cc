#include "engine/store/dump.h"

namespace tarnix {

namespace {

void write_named(Writer& w, int32_t n, const State& s) {
  w.f(" %d ", n);
  w.write(s.name_of(n), kNameEntryWidth - 1);
  w.put(' ');
}

}  // namespace

void write_dumps(State& s) {
  write_field_rows(s, s.regression);
  for (int r = 1; r <= kShownRows - 1; ++r) {
    s.visout.write(s.vis[static_cast<size_t>(r)].data() + 1, kShownCols - 1);
    s.visout.put('\n');
  }
  // The last three numbers of each line are node-table entries of node number j: the two
  // tables side by side, row j of each.
  for (int j = 0; j <= s.last_line(); ++j) {
    s.engout.f(" %d %d %d %d %d %d %d %d\n", s.typea[j], s.src[j], s.rel[j], s.dst[j], s.out[j],
               s.usecnt[j], s.lastuse[j], s.rcllev[j]);
    if (s.src[j] == node::kProbeLinks) {  // a probe line for a fixed node, kept as it was
      s.engout1.f(" links 18155 %d %d %d %d\n", j, s.src[j], s.rel[j], s.dst[j]);
    }
    s.engout1.f("%d ", s.typea[j]);
    write_named(s.engout1, s.src[j], s);
    write_named(s.engout1, s.rel[j], s);
    write_named(s.engout1, s.dst[j], s);
    write_named(s.engout1, s.out[j], s);
    s.engout1.f(" %d %d %d\n", s.usecnt[j], s.lastuse[j], s.rcllev[j]);
  }
}

}  // namespace tarnix
