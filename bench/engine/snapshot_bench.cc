// Saving and loading a run's state with a full line table, beside the engine's own start-up
// on the same engram (which loads LRN.TXT, starts, ends at the first key test and writes the
// dumps): both must stay well under it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/support/console.h"
#include "bench/support/full_table.h"
#include "bench/support/scratch.h"
#include "engine/store/console.h"
#include "engine/store/load.h"
#include "host/engine.h"
#include "host/startup.h"
#include "host/state_files.h"

namespace {

using namespace tarnix;
namespace fs = std::filesystem;

// The engram folder of the full table, made at first use and removed when the benchmarks end.
struct EngramFolder {
  bench_support::ScratchDir scratch{"tarnix-snapshot-bench"};
  EngramFolder() {
    std::string lrn;
    for (int j = 0; j < kForgetAboveLine; ++j) {
      const Line l = bench_support::full_line(j);
      lrn += std::to_string(l.typea) + ' ' + std::to_string(l.src) + ' ' + std::to_string(l.rel) +
             ' ' + std::to_string(l.dst) + ' ' + std::to_string(l.out) + '\n';
    }
    scratch.write("LRN.TXT", lrn);
    scratch.write("LOG.TXT", "");
    scratch.write("WORD.TXT", "the\nsmall\n");
    scratch.write("VIS.TXT", "");
    scratch.write("VIS1.TXT", "");
    scratch.write("PARAM.TXT", "0\n0\n0\n0\n0\n1\n401\n13\n10\n0\n");
  }
};

const fs::path& folder() {
  static const EngramFolder engram;
  return engram.scratch.dir();
}

void BM_StartUpFullEngram(benchmark::State& state) {
  bench_support::DollarConsole con([](int32_t) { return true; });
  for (auto _ : state) run_engine(folder().string(), con);
}
BENCHMARK(BM_StartUpFullEngram)->Unit(benchmark::kMillisecond);

void BM_SaveFullTable(benchmark::State& state) {
  bench_support::DollarConsole con([](int32_t) { return true; });
  auto s = bench_support::full_state(con);
  const std::string path = (folder() / "bench.state").string();
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(save_state(*s, path, error));
}
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMillisecond);

void BM_LoadFullTable(benchmark::State& state) {
  bench_support::DollarConsole con([](int32_t) { return true; });
  auto s = bench_support::full_state(con);
  const std::string path = (folder() / "bench.state").string();
  std::string error;
  save_state(*s, path, error);
  auto t = std::make_unique<State>();
  SavedRun run;
  for (auto _ : state) benchmark::DoNotOptimize(load_state(path, *t, run, error));
}
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMillisecond);

}  // namespace
