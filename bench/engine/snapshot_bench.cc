// Saving and loading a run's state with a full line table, beside the engine's own start-up
// on the same engram (which loads LRN.TXT, starts, ends at the first key test and writes the
// dumps): both must stay well under it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/cycle/engine.h"
#include "engine/cycle/startup.h"
#include "engine/store/console.h"
#include "engine/store/load.h"
#include "engine/store/snapshot.h"

namespace {

using namespace tarnix;
namespace fs = std::filesystem;

class NullConsole : public Console {
 public:
  bool key_waiting(int32_t) override { return true; }
  int read_line(char* buf) override {
    buf[0] = '$';
    return 1;
  }
  void write(const char*, size_t) override {}
  bool cursor_home() override { return true; }
  void flush() override {}
  bool paced() const override { return false; }
};

// 27985 data lines from 9000 concepts, as a large hand-written engram would have.
Line full_line(int j) { return {1, 401 + j / 3, 500 + j % 3, 600 + (j * 7) % 50, 0}; }

// The engram folder, made at first use and removed when the benchmarks end.
struct Folder {
  fs::path path;
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& folder() {
  static const Folder dir{[] {
    fs::path p = fs::temp_directory_path() / ("tarnix-snapshot-bench-" + std::to_string(getpid()));
    fs::create_directories(p);
    std::ofstream lrn(p / "LRN.TXT");
    for (int j = 0; j < kForgetAboveLine; ++j) {
      const Line l = full_line(j);
      lrn << l.typea << ' ' << l.src << ' ' << l.rel << ' ' << l.dst << ' ' << l.out << '\n';
    }
    std::ofstream(p / "LOG.TXT") << "";
    std::ofstream(p / "WORD.TXT") << "the\nsmall\n";
    std::ofstream(p / "VIS.TXT") << "";
    std::ofstream(p / "VIS1.TXT") << "";
    std::ofstream(p / "PARAM.TXT") << "0\n0\n0\n0\n0\n1\n401\n13\n10\n0\n";
    return p;
  }()};
  return dir.path;
}

std::unique_ptr<State> full_state(NullConsole& con) {
  auto s = std::make_unique<State>();
  s->console = &con;
  s->wordbase = kWordBase;
  s->nodelimit = kNodeLimit;
  s->memlrn = 9500;
  set_start_values(*s);
  set_node_start_values(*s);
  s->lineno = kForgetAboveLine - 1;
  for (int j = 0; j <= s->lineno; ++j) s->set_line(j, full_line(j));
  return s;
}

void BM_StartUpFullEngram(benchmark::State& state) {
  NullConsole con;
  for (auto _ : state) run_engine(folder().string(), con);
}
BENCHMARK(BM_StartUpFullEngram)->Unit(benchmark::kMillisecond);

void BM_SaveFullTable(benchmark::State& state) {
  NullConsole con;
  auto s = full_state(con);
  const std::string path = (folder() / "bench.state").string();
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(save_state(*s, path, error));
}
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMillisecond);

void BM_LoadFullTable(benchmark::State& state) {
  NullConsole con;
  auto s = full_state(con);
  const std::string path = (folder() / "bench.state").string();
  std::string error;
  save_state(*s, path, error);
  auto t = std::make_unique<State>();
  SavedRun run;
  for (auto _ : state) benchmark::DoNotOptimize(load_state(path, *t, run, error));
}
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMillisecond);

}  // namespace
