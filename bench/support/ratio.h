// A benchmark main that, after the usual report, prints named ratios of the measured times
// per iteration, e.g. formatted writing against copying the same bytes: of the real (wall)
// times and of the CPU times. On a busy machine the real time also counts waiting for a
// core; the CPU time then is the steadier figure.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        const double n = static_cast<double>(r.iterations);
        seconds_[r.benchmark_name()] = {r.real_accumulated_time / n, r.cpu_accumulated_time / n};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  struct Times {
    double real = 0, cpu = 0;
  };
  // Seconds per iteration of a benchmark (the last repetition), or zeros when it did not run.
  Times seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? Times{} : it->second;
  }

 private:
  std::map<std::string, Times> seconds_;
};

// Runs the selected benchmarks, then prints "label: a / b" for each pair whose two
// benchmarks both ran.
inline int run_with_ratios(
    int argc, char** argv,
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [label, pair] : ratios) {
    const auto a = reporter.seconds(pair.first);
    const auto b = reporter.seconds(pair.second);
    if (a.real > 0 && b.real > 0 && a.cpu > 0 && b.cpu > 0) {
      std::printf("%s: %.2f (real time), %.2f (CPU time)\n", label.c_str(), a.real / b.real,
                  a.cpu / b.cpu);
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_support
