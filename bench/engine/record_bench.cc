// The cost of the per-cycle record: the same run of cycles with trace windows closed, without
// a record and with one. The record may cost at most a tenth of the cycle time; without it
// the engine pays one test per observer call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/support/console.h"
#include "bench/support/scratch.h"
#include "engine/store/console.h"
#include "host/engine.h"
#include "host/record.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCycles = 20000;

// A program that records a control step every few cycles, beside a few hundred facts; no
// trace window opens and the console is redrawn rarely. The folder is removed when the
// benchmarks end.
fs::path make_run_folder() {
  static const bench_support::ScratchDir dir("tarnix-record-bench");
  std::string lrn = "2 401 218 401 290\n";
  for (int j = 0; j < 400; ++j) {
    lrn += "1 " + std::to_string(10 + j % 150) + " " + std::to_string(160 + j % 7) + " " +
           std::to_string(170 + j % 23) + " 0\n";
  }
  dir.write("LRN.TXT", lrn);
  dir.write("LOG.TXT", "");
  dir.write("WORD.TXT", "");
  const std::string row(40, ' ');
  std::string rows;
  for (int r = 0; r < 20; ++r) rows += row + "\n";
  dir.write("VIS.TXT", rows);
  dir.write("VIS1.TXT", rows);
  dir.write("PARAM.TXT", "999999999\n999999999\n999999999\n0\n0\n1\n401\n100\n1000000\n0\n");
  return dir.dir();
}

void BM_Cycles(benchmark::State& state) {
  const fs::path dir = make_run_folder();
  tarnix::RunOptions options;
  if (state.range(0) == 1) options.record = (dir / "RECORD.jsonl").string();
  for (auto _ : state) {
    bench_support::DollarConsole console([](int32_t c) { return c >= kCycles; });
    benchmark::DoNotOptimize(tarnix::run_engine(dir.string(), console, options));
  }
  state.SetItemsProcessed(state.iterations() * kCycles);
  state.SetLabel(state.range(0) == 1 ? "with --record" : "without a record");
}
BENCHMARK(BM_Cycles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One cycle's line alone: two ideas, the registers, no events.
void BM_RecordLine(benchmark::State& state) {
  auto s = std::make_unique<tarnix::State>();
  s->memlrn = 500;
  s->nodelimit = tarnix::kNodeLimit;
  s->lineno = 12345;
  s->pl = 8;
  s->fatigue = 1;
  s->psrc = 401;
  s->hold = 19502;
  auto record = std::make_unique<tarnix::Record>();
  record->open("/dev/null");
  for (auto _ : state) {
    s->cyccnt++;
    s->acn = 291;
    record->before_idea(*s);
    s->acn = 228;
    record->before_idea(*s);
    record->after_cycle(*s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordLine);

}  // namespace
