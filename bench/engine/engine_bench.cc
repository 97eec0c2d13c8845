// The engine's heavy steps on a full line table: the sum pass over 58 attributes, the fetch
// of control lines, the data-line searches, the fit test, the sound scans, learning and
// forgetting a node. The fetch of control lines also runs as the line-by-line pass it
// replaced, and the ratio of the two is printed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/console.h"
#include "bench/support/full_table.h"
#include "bench/support/ratio.h"
#include "engine/actions/actions.h"
#include "engine/cycle/chain.h"
#include "engine/store/console.h"
#include "engine/store/learn.h"
#include "engine/store/load.h"
#include "host/startup.h"

namespace {

using namespace tarnix;
using bench_support::full_state;
using bench_support::silent_console;

void BM_SumPass58Attributes(benchmark::State& state) {
  auto con = silent_console();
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
  auto con = silent_console();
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
  auto con = silent_console();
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

// Forgetting the learned node 9500, which sits in line 0 (every line moves), in the last line
// (as learned lines do: only the end of the table moves) or in no line (the memory check
// forgets one node per idea while the table is full, often one without lines).
enum Where { kFirstLine, kLastLine, kNoLine };

template <typename Forget>
void forget_node(benchmark::State& state, Forget forget) {
  auto con = silent_console();
  const auto where = static_cast<Where>(state.range(0));
  auto s = full_state(con);
  if (where != kNoLine) s->set_line(where == kFirstLine ? 0 : s->lineno, {1, 9500, 500, 600, 0});
  const auto before = full_state(con);  // the table to put back after each run
  for (int j = 0; j <= s->lineno; ++j) before->set_line(j, s->line(j));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto col : {&State::typea, &State::src, &State::rel, &State::dst, &State::out}) {
      (*s).*col = (*before).*col;
    }
    s->lineno = before->lineno;
    s->inuse.set(9500, 1);
    s->lastuse.set(9500, -5000);
    state.ResumeTiming();
    forget(*s);
  }
}

void BM_CompressFullTable(benchmark::State& state) { forget_node(state, compress); }
BENCHMARK(BM_CompressFullTable)
    ->Arg(kFirstLine)
    ->Arg(kLastLine)
    ->Arg(kNoLine)
    ->Unit(benchmark::kMicrosecond);

// The closing up of the table as a pass over every line, the way it ran before the node's
// first line was found column by column (the node was chosen the same way).
void line_by_line_compress(State& s) {
  const int32_t gone = 9500;
  s.inuse.set(gone, 0);
  int k = -1;
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.src[j] == gone || s.rel[j] == gone || s.dst[j] == gone || s.out[j] == gone) continue;
    ++k;
    s.set_line(k, s.line(j));
  }
  s.lineno = k;
}

void BM_CompressLineByLine(benchmark::State& state) { forget_node(state, line_by_line_compress); }
BENCHMARK(BM_CompressLineByLine)->Arg(kNoLine)->Unit(benchmark::kMicrosecond);

// The fetch of control lines as a pass over every line, the way it ran before the
// column-first search: the same lines, the same result.
void line_by_line_prelacc(State& s) {
  s.locfind = 0;
  const int32_t psrc = s.psrc;
  for (int j = 0; j <= s.last_line(); ++j) {
    const int32_t r = s.rel[j];
    const bool accepted = r == node::kAlways || r == s.hold || (s.statflg != 0 && r == s.statflg);
    if (s.src[j] != psrc || !accepted || (s.typea[j] != 2 && s.typea[j] != 4)) continue;
    s.locfind = 1;
    s.pdst = s.dst[j];
    s.pout = s.out[j];
    append_idea(s, 268);
    if (r != node::kAlways) break;
  }
}

void BM_PrelaccLineByLine(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  s->set_line(s->lineno, {2, 9999, node::kAlways, 9999, 253});
  for (auto _ : state) {
    s->psrc = 9999;
    s->idnum1 = 0;
    line_by_line_prelacc(*s);
    benchmark::DoNotOptimize(s->locfind);
  }
  state.SetItemsProcessed(state.iterations() * (s->lineno + 1));
}
BENCHMARK(BM_PrelaccLineByLine)->Unit(benchmark::kMicrosecond);

void BM_FitsrcFullTable(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  s->hold = 600 + 49;
  s->dsrc = 401;
  s->curdrel = 500;
  for (auto _ : state) {
    s->fitflg = 0;
    fitsrc(*s);
  }
}
BENCHMARK(BM_FitsrcFullTable)->Unit(benchmark::kMicrosecond);

void BM_PlreadFullTable(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  for (auto _ : state) {
    s->plsrc = 9999;
    s->plrel = node::kAlways;
    plread(*s);
  }
}
BENCHMARK(BM_PlreadFullTable)->Unit(benchmark::kMicrosecond);

// A learned line that is already there: the pass over the goal's lines, then a rewrite.
void BM_LearnExistingLine(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  const tarnix::Line l = s->line(s->lineno);
  for (auto _ : state) {
    s->idnum1 = 0;
    s->goodgoal = l.src;
    s->goodrel = l.rel;
    s->gooddst = l.dst;
    learn(*s);
  }
}
BENCHMARK(BM_LearnExistingLine)->Unit(benchmark::kMicrosecond);

void BM_SoundScans(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  s->set_line(100, {3, 9001, node::kSndnext, 9002, node::kSndfirst});
  s->set_line(200, {3, 9002, node::kSndnext, 9003, 19600});
  for (auto _ : state) {
    s->pdst = 9001;
    sndstart(*s);
    s->hold = 19600;
    s->sndfound = 0;
    s->max1 = kNeverUsed;
    sndnext(*s);
    sndmatch(*s);
  }
}
BENCHMARK(BM_SoundScans)->Unit(benchmark::kMicrosecond);

// The sum pass over one attribute in current mode: one pass over the table.
void BM_SumPassOneAttribute(benchmark::State& state) {
  auto con = silent_console();
  auto s = full_state(con);
  s->atrpntr = 1;
  s->atrr[1] = 500;
  s->atrd[1] = 649;
  s->curdrel = 500;
  s->curddst = 649;
  s->sumatrdflg = 0;
  s->vsimpmin = 1 << 30;
  for (auto _ : state) {
    s->sumreqflg = 1;
    sumpass(*s);
  }
}
BENCHMARK(BM_SumPassOneAttribute)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(
      argc, argv,
      {{"prelacc line by line / column-first", {"BM_PrelaccLineByLine", "BM_PrelaccFullTable"}},
       {"compress of a node without lines, line by line / column-first",
        {"BM_CompressLineByLine/2", "BM_CompressFullTable/2"}}});
}
