// The engine's heavy steps on a full line table: the sum pass over 58 attributes, the fetch
// of control lines, a data-line search, and forgetting a node.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/actions/actions.h"
#include "engine/cycle/chain.h"
#include "engine/cycle/startup.h"
#include "engine/store/console.h"
#include "engine/store/learn.h"
#include "engine/store/load.h"

namespace {

using namespace tarnix;

class NullConsole : public Console {
 public:
  bool key_waiting(int32_t) override { return false; }
  int read_line(char* buf) override {
    buf[0] = '$';
    return 1;
  }
  void write(const char*, size_t) override {}
  bool cursor_home() override { return true; }
  void flush() override {}
  bool paced() const override { return false; }
};

// A state whose line table is full: 27985 data lines from 9000 concepts, each with three
// attributes out of a small set, as a large hand-written engram would have.
std::unique_ptr<State> full_state(NullConsole& con) {
  auto s = std::make_unique<State>();
  s->console = &con;
  s->wordbase = kWordBase;
  s->nodelimit = kNodeLimit;
  s->memlrn = 9500;
  set_start_values(*s);
  set_node_start_values(*s);
  s->lineno = kForgetAboveLine - 1;
  for (int j = 0; j <= s->lineno; ++j) {
    const int32_t owner = 401 + j / 3;
    s->set_line(j, {1, owner, 500 + j % 3, 600 + (j * 7) % 50, 0});
  }
  s->max = 9400;
  return s;
}

void BM_SumPass58Attributes(benchmark::State& state) {
  NullConsole con;
  auto s = full_state(con);
  s->atrpntr = 58;
  for (int k = 1; k <= 58; ++k) {
    s->atrr[static_cast<size_t>(k)] = 500 + k % 3;
    s->atrd[static_cast<size_t>(k)] = 600 + k % 50;
    s->atrw[static_cast<size_t>(k)] = 1 + k % 5;
  }
  s->sumatrdflg = 1;
  s->cyccnt = 1;
  s->simpmin = 10;  // no hit lines in the trace
  for (auto _ : state) {
    s->sumreqflg = 1;
    sumpass(*s);
  }
  state.SetItemsProcessed(state.iterations() * 58 * (s->lineno + 1));
}
BENCHMARK(BM_SumPass58Attributes)->Unit(benchmark::kMillisecond);

void BM_PrelaccFullTable(benchmark::State& state) {
  NullConsole con;
  auto s = full_state(con);
  s->set_line(s->lineno, {2, 9999, node::kAlways, 9999, 253});
  for (auto _ : state) {
    s->psrc = 9999;
    s->idnum1 = 0;
    prelacc(*s);
  }
  state.SetItemsProcessed(state.iterations() * (s->lineno + 1));
}
BENCHMARK(BM_PrelaccFullTable)->Unit(benchmark::kMicrosecond);

void BM_DatfindLastLine(benchmark::State& state) {
  NullConsole con;
  auto s = full_state(con);
  s->dsrc = 401 + s->lineno / 3;
  s->curdrel = 500 + s->lineno % 3;
  for (auto _ : state) {
    s->idnum1 = 0;
    s->acn = node::kDatfind;
    datfind(*s);
  }
  state.SetItemsProcessed(state.iterations() * (s->lineno + 1));
}
BENCHMARK(BM_DatfindLastLine)->Unit(benchmark::kMicrosecond);

void BM_CompressFullTable(benchmark::State& state) {
  NullConsole con;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = full_state(con);
    s->inuse.set(9500, 1);
    s->lastuse.set(9500, -5000);
    s->set_line(0, {1, 9500, 500, 600, 0});
    state.ResumeTiming();
    compress(*s);
  }
}
BENCHMARK(BM_CompressFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
