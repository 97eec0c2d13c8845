// Start-up on a full table: 27990 link lines and 19000 names. Times each phase (reading the
// files, parsing the links, the names, the node start values, the whole start-up up to the
// first cycle) and prints the ratio of the whole start-up to just reading its input files.
// Then 2500 cycles on that table with every trace window open, against copying their trace.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/support/console.h"
#include "bench/support/ratio.h"
#include "bench/support/scratch.h"
#include "bench/support/startup_table.h"
#include "engine/store/console.h"
#include "engine/store/dump.h"
#include "engine/store/load.h"
#include "host/engine.h"
#include "host/startup.h"

namespace {

using namespace tarnix;

const char* const kFiles[] = {"LRN.TXT", "LOG.TXT", "WORD.TXT", "VIS.TXT", "VIS1.TXT", "PARAM.TXT"};

class Workspace {
 public:
  explicit Workspace(const char* params) : scratch_("startup-bench") {
    bench_support::write_startup_folder(scratch_, params);
  }
  std::string path(const char* name) const { return scratch_.path(name); }
  const std::filesystem::path& dir() const { return scratch_.dir(); }

 private:
  bench_support::ScratchDir scratch_;
};

const Workspace& workspace() {
  static const Workspace instance(bench_support::kOneCycleParams);
  return instance;
}

// The same engram with every trace window open.
const Workspace& traced_workspace() {
  static const Workspace instance(bench_support::kTracedParams);
  return instance;
}

// The floor: every input file read into memory with plain reads.
void BM_ReadInputFiles(benchmark::State& state) {
  const Workspace& w = workspace();
  std::string buf;
  for (auto _ : state) {
    for (const char* f : kFiles) {
      std::FILE* in = std::fopen(w.path(f).c_str(), "rb");
      if (in == nullptr) state.SkipWithError("cannot read");
      char chunk[1 << 16];
      buf.clear();
      size_t n;
      while (in != nullptr && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        buf.append(chunk, n);
      if (in != nullptr) std::fclose(in);
      benchmark::DoNotOptimize(buf.data());
    }
  }
}
BENCHMARK(BM_ReadInputFiles)->Unit(benchmark::kMillisecond);

void BM_OpenInputFiles(benchmark::State& state) {
  const Workspace& w = workspace();
  for (auto _ : state) {
    for (const char* f : kFiles) {
      TextIn in;
      if (!in.open(w.path(f))) state.SkipWithError("cannot open");
      benchmark::DoNotOptimize(&in);
    }
  }
}
BENCHMARK(BM_OpenInputFiles)->Unit(benchmark::kMillisecond);

// A state with the files of a start-up open and the trace going nowhere.
std::unique_ptr<State> opened_state(Console& con) {
  const Workspace& w = workspace();
  auto s = std::make_unique<State>();
  s->console = &con;
  s->lrn.open(w.path("LRN.TXT"));
  s->log.open(w.path("LOG.TXT"));
  return s;
}

void BM_ParseLinks(benchmark::State& state) {
  auto con = bench_support::ending_at(1);
  auto s = opened_state(con);
  for (auto _ : state) {
    s->lrn.rewind();
    if (!load_lines(*s)) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_ParseLinks)->Unit(benchmark::kMillisecond);

void BM_LoadNames(benchmark::State& state) {
  auto con = bench_support::ending_at(1);
  auto s = opened_state(con);
  for (auto _ : state) {
    s->log.rewind();
    load_names(*s);
  }
}
BENCHMARK(BM_LoadNames)->Unit(benchmark::kMillisecond);

void BM_LoadWords(benchmark::State& state) {
  TextIn in;
  in.open(workspace().path("WORD.TXT"));
  WordList words;
  for (auto _ : state) words.load(in);
}
BENCHMARK(BM_LoadWords)->Unit(benchmark::kMillisecond);

void BM_NodeStartValues(benchmark::State& state) {
  auto con = bench_support::ending_at(1);
  auto s = opened_state(con);
  s->wordbase = kWordBase;
  for (auto _ : state) set_node_start_values(*s);
}
BENCHMARK(BM_NodeStartValues)->Unit(benchmark::kMillisecond);

// The zero-filled state the run starts from.
void BM_NewState(benchmark::State& state) {
  for (auto _ : state) {
    auto s = std::make_unique<State>();
    benchmark::DoNotOptimize(s.get());
  }
}
BENCHMARK(BM_NewState)->Unit(benchmark::kMillisecond);

// The dumps at the end of the run: the line table bare and with names.
void BM_WriteDumps(benchmark::State& state) {
  auto con = bench_support::ending_at(1);
  auto s = opened_state(con);
  load_names(*s);
  load_lines(*s);
  const Workspace& w = workspace();
  for (auto _ : state) {
    s->engout.open(w.path("ENGOUT.TXT"), "ENGOUT.TXT");
    s->engout1.open(w.path("ENGOUT1.TXT"), "ENGOUT1.TXT");
    s->regression.open(w.path("REGRESSION.TXT"), "REGRESSION.TXT");
    s->visout.open(w.path("VISOUT.TXT"), "VISOUT.TXT");
    write_dumps(*s);
    for (Writer* out : {&s->engout, &s->engout1, &s->regression, &s->visout}) out->close();
  }
}
BENCHMARK(BM_WriteDumps)->Unit(benchmark::kMillisecond);

// Everything from the start to the first cycle, the files written at the end included.
void BM_WholeStartup(benchmark::State& state) {
  const std::string dir = workspace().dir().string();
  for (auto _ : state) {
    auto con = bench_support::ending_at(1);
    if (run_engine(dir, con) != 0) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_WholeStartup)->Unit(benchmark::kMillisecond);

// A run of 2500 cycles on the full table with every trace window open (about 18 MB of
// trace), against writing the trace it leaves with one Writer: the cost of the engine's
// trace lines over the bytes they make.
constexpr int32_t kTracedCycles = 2500;

void BM_TracedRun(benchmark::State& state) {
  const std::string dir = traced_workspace().dir().string();
  for (auto _ : state) {
    auto con = bench_support::ending_at(kTracedCycles);
    if (run_engine(dir, con) != 0) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_TracedRun)->Unit(benchmark::kMillisecond);

void BM_TraceCopied(benchmark::State& state) {
  const Workspace& w = traced_workspace();
  auto con = bench_support::ending_at(kTracedCycles);
  if (run_engine(w.dir().string(), con) != 0) state.SkipWithError("run failed");
  std::ifstream trace(w.path("TRACE.TXT"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(trace)),
                          std::istreambuf_iterator<char>());
  for (auto _ : state) {
    Writer out;
    out.open(w.path("COPY.TXT"), "COPY.TXT");
    out.write(bytes);
    out.close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TraceCopied)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(
      argc, argv,
      {{"whole start-up / reading the input files", {"BM_WholeStartup", "BM_ReadInputFiles"}},
       {"2500 traced cycles / copying their trace", {"BM_TracedRun", "BM_TraceCopied"}}});
}
