// What asking for signals costs a long run.run(): the same cycles of the demo through
// EngineRun::run with a StopCheck that never stops (the coarse clock read every few cycles,
// the check itself every few milliseconds) and without one, in blocks taken in turns on two
// runs that stay at the same cycle, best of five blocks each, in CPU time. The runs keep no
// trace and only the console's tail, so a cycle is as cheap as it gets and the check's share
// as large. In the module the check also takes the interpreter's lock, a microsecond or so
// some 250 times a second; that is not in these figures. Goal: under 2%.
//
//   python_check_bench [CYCLES] [--floor]
//
// CYCLES per block (default 2,000,000); --floor runs both without the check, so the ratio
// shows what the machine's noise alone makes of two equal runs.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/support/scratch.h"
#include "python/module/engine_run.h"
#include "tools/compiler/compiler.h"
#include "tools/wordlist/fennick.h"

namespace {

// Never stops; counts how often it was asked.
class CountingCheck : public tarnix_python::StopCheck {
 public:
  bool stop() override {
    ++asked;
    return false;
  }
  int64_t asked = 0;
};

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string compiled_demo(const bench_support::ScratchDir& scratch, const char* name) {
  const std::filesystem::path dir = scratch.dir() / name;
  std::filesystem::copy(DEMO_DIR, dir);
  std::ostringstream quiet;
  if (fennick::run(dir, quiet) != 0 || lorvex::run(dir, quiet) != 0) {
    std::fprintf(stderr, "python_check_bench: the demo did not compile\n");
    std::exit(1);
  }
  return dir.string();
}

}  // namespace

int main(int argc, char** argv) {
  int64_t cycles = 2'000'000;
  bool floor = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--floor") {
      floor = true;
    } else {
      cycles = std::atoll(argv[i]);
    }
  }
  if (cycles < 1) {
    std::fprintf(stderr, "usage: python_check_bench [CYCLES] [--floor]\n");
    return 2;
  }
  bench_support::ScratchDir scratch("tarnix-check-bench");
  tarnix_python::Settings settings;
  settings.trace = false;
  settings.folder = compiled_demo(scratch, "checked");
  tarnix_python::EngineRun checked(settings);
  settings.folder = compiled_demo(scratch, "unchecked");
  tarnix_python::EngineRun unchecked(settings);

  CountingCheck check;
  double best_checked = 1e9, best_unchecked = 1e9, all_checked = 0;
  for (int i = 0; i < 5; ++i) {
    double t = cpu_seconds();
    unchecked.run(cycles);
    best_unchecked = std::min(best_unchecked, cpu_seconds() - t);
    t = cpu_seconds();
    checked.run(cycles, floor ? nullptr : &check);
    t = cpu_seconds() - t;
    best_checked = std::min(best_checked, t);
    all_checked += t;
  }
  const double per_cycle = 1e9 / static_cast<double>(cycles);
  std::printf("%lld cycles a block, best of 5 (CPU time)\n", static_cast<long long>(cycles));
  std::printf("without the check: %.1f ns a cycle\n", best_unchecked * per_cycle);
  std::printf("with the check:    %.1f ns a cycle (asked %.0f times a second)\n",
              best_checked * per_cycle, static_cast<double>(check.asked) / all_checked);
  std::printf("ratio: %.3f\n", best_checked / best_unchecked);
  return 0;
}
