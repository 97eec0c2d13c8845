// What the observer calls cost a run: the same cycles with no observer, with one that does
// nothing and with two. The first two should be within the noise of each other.
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

#include "bench/support/console.h"
#include "engine/cycle/driver.h"
#include "engine/store/console.h"
#include "engine/store/load.h"
#include "engine/store/observer.h"
#include "host/startup.h"

namespace {

using namespace tarnix;

constexpr int32_t kCyclesPerRound = 5000;

// A small program that runs for ever: a constant, two register moves and back, with the
// trace windows closed.
std::unique_ptr<State> looping_state(Console& con) {
  auto s = std::make_unique<State>();
  s->console = &con;
  s->wordbase = kWordBase;
  s->nodelimit = kNodeLimit;
  s->memlrn = 9500;
  s->max = 9400;
  set_start_values(*s);
  set_node_start_values(*s);
  s->vsimpmin = s->simpmin = INT32_MAX;
  s->frequency = INT32_MAX;
  s->set_line(0, {4, 401, node::kAlways, 402, 600});
  s->set_line(1, {2, 402, node::kAlways, 403, 210});
  s->set_line(2, {2, 403, node::kAlways, 401, 211});
  s->lineno = 2;
  s->hold = s->nxthold = 401;
  s->ctlstate = 405;
  s->acn = s->dsrc = s->curdrel = s->curddst = 1;
  s->sumreqflg = 1;
  return s;
}

void BM_CyclesObserved(benchmark::State& state) {
  // Each round of cycles ends with a typed "$".
  bench_support::DollarConsole con([](int32_t c) { return c % kCyclesPerRound == 0; });
  auto s = looping_state(con);
  Observer nothing, nothing_else;
  if (state.range(0) >= 1) s->observers.add(&nothing);
  if (state.range(0) >= 2) s->observers.add(&nothing_else);
  for (auto _ : state) run_cycles(*s);
  state.SetItemsProcessed(state.iterations() * kCyclesPerRound);
}
BENCHMARK(BM_CyclesObserved)
    ->ArgName("observer")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
