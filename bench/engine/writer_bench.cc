// The trace writer: a typical mix of trace lines formatted into a file, against writing the
// same bytes already formatted. Prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/support/ratio.h"
#include "engine/store/writer.h"

namespace {

using tarnix::Writer;

constexpr int kRounds = 4096;  // mixes per iteration: about 1.3 MB of trace

// The lines a cycle writes most with every trace window open, with values of a large engram.
template <typename Out>
void write_mix(Out& w, int32_t i) {
  const int32_t node = 14000 + (i * 37) % 5000;
  w.f(" cyccnt is: %d  idnum1: %d\n", i, i % 7);
  w.f(" cyccnt=%d psrc=%d hold=%d dsrc=%d lineno=%d pl=%d sp=%d %d\n", i, node, 245, node + 3,
      27950 + i % 30, 8, i % 4, -1);
  w.f(" idnum=%d\n", 1 + i % 9);
  w.f(" ds,r,d=%d %d %d nxthold=%d\n", node + 1, 500 + i % 60, 600 + i % 50, 228);
  w.f(" tds,r,d=%d %d %d\n", 0, 218, node - 11);
  w.f(" psrc=%d prel=%d  pdst=%d stkpntr=%d stacks=%d pout=%d\n", node, 218, node + 1, i % 4,
      node - 40, 253);
  w.f(" plsrc=%d plrel=%d pldst=%d hold=%d nxthold=%d plout=%d\n", 9499, 218, 0, 245, 228, 0);
  w.f(" PSTATE MOVE psrc=%d newpsrc=%d\n", node, node + 1);
  w.f(" input pt %d %c \n", i % 40, ' ');
  w.f("-------------- end  nxthold=%d\n", 228);
}

// Collects the preformatted bytes of the mix.
struct StringOut {
  std::string text;
  template <typename... Args>
  void f(tarnix::LineFormat<Args...> fmt, Args... args) {
    const int32_t a[sizeof...(Args) + 1] = {static_cast<int32_t>(args)...};
    char buf[tarnix::kLineTextMax];
    text.append(buf, fmt.put(buf, a));
  }
};

std::string scratch_path() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/writer-bench-" +
         std::to_string(::getpid()) + ".txt";
}

void BM_TraceLinesFormatted(benchmark::State& state) {
  const std::string path = scratch_path();
  int64_t bytes = 0;
  for (auto _ : state) {
    Writer w;
    w.open(path, "TRACE.TXT");
    for (int32_t i = 0; i < kRounds; ++i) write_mix(w, i);
    w.close();
  }
  StringOut once;
  for (int32_t i = 0; i < kRounds; ++i) write_mix(once, i);
  bytes = static_cast<int64_t>(once.text.size());
  state.SetBytesProcessed(state.iterations() * bytes);
  ::unlink(path.c_str());
}
BENCHMARK(BM_TraceLinesFormatted)->Unit(benchmark::kMillisecond);

void BM_TraceBytesCopied(benchmark::State& state) {
  const std::string path = scratch_path();
  StringOut once;
  for (int32_t i = 0; i < kRounds; ++i) write_mix(once, i);
  for (auto _ : state) {
    Writer w;
    w.open(path, "TRACE.TXT");
    w.write(once.text);
    w.close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(once.text.size()));
  ::unlink(path.c_str());
}
BENCHMARK(BM_TraceBytesCopied)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv,
                                        {{"trace lines formatted / same bytes copied",
                                          {"BM_TraceLinesFormatted", "BM_TraceBytesCopied"}}});
}
