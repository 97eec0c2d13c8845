// The debugger's history on the soak engram (a learning engram with a typed line every 5000
// cycles), in-process:
//   rewind_bench rate [CYCLES]   cycles per second with the history (256 MB) and without it,
//                                alternately, best of three each (default 200000 cycles)
//   rewind_bench back [CYCLES]   one run to CYCLES (default 1000000) with the history, then
//                                the time of `back 1` and of `goto CYCLES/2`, and the memory
// Every figure is printed on its own line; docs/performance.md keeps them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/scratch.h"
#include "host/engine.h"
#include "tools/compiler/compiler.h"
#include "tools/debug/debugger.h"
#include "tools/wordlist/fennick.h"

namespace {

using Clock = std::chrono::steady_clock;

// Commands, with timings taken between them.
class TimedPrompt : public tarnix::Prompt {
 public:
  // Queues a line for the debugger to read; commands come out in the order they were queued, mixed
  // in with the callbacks from `then`.
  void command(const std::string& line) { items_.push_back({line, nullptr}); }
  // Queues a callback with an empty line; `read` runs it when it reaches it, just before the next
  // queued command is handed out.
  void then(std::function<void()> f) { items_.push_back({"", std::move(f)}); }
  // Runs every callback at the front of the queue, then returns the first command; once the queue
  // is empty it returns kEnd.
  Read read(std::string& line) override {
    while (!items_.empty()) {
      auto it = std::move(items_.front());
      items_.pop_front();
      if (it.second) {
        it.second();
        continue;
      }
      line = it.first;
      return Read::kLine;
    }
    return Read::kEnd;
  }

 private:
  // Each entry is either a command (null function) or a timing point (empty line, non-null
  // function).
  std::deque<std::pair<std::string, std::function<void()>>> items_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The soak engram, compiled, with a typed line every 5000 cycles.
std::vector<tarnix::ScriptLine> prepare(const bench_support::ScratchDir& dir, int64_t cycles) {
  // Copies the soak engram's files into the scratch folder; ARY.TXT comes from the demo folder
  // instead.
  for (const char* f : {"ENGRAM.TXT", "VIS.TXT", "VIS1.TXT", "PARAM.TXT"}) {
    dir.write(f, read_file(std::string(SOAK_DIR) + "/" + f));
  }
  dir.write("ARY.TXT", read_file(std::string(DEMO_DIR) + "/ARY.TXT"));
  std::ostringstream quiet;
  // Both tools must return 0; their output goes into `quiet` and is dropped, and a failure ends
  // the benchmark with exit code 1.
  if (fennick::run(dir.dir(), quiet) != 0 || lorvex::run(dir.dir(), quiet) != 0) {
    std::fprintf(stderr, "rewind_bench: the soak engram did not compile\n");
    std::exit(1);
  }
  std::vector<tarnix::ScriptLine> script;
  // One typed line at each multiple of 5000 below cycles + 10; for 200000 cycles that is 40 lines,
  // 5000 to 200000.
  for (int64_t c = 5000; c < cycles + 10; c += 5000) script.push_back({c, "the red sun"});
  return script;
}

// `dir_` is a reference, so the ScratchDir must outlive the Session; `text` is declared before
// `console`, so it exists when `console` is built with it.
struct Session {
  explicit Session(const bench_support::ScratchDir& dir, int64_t cycles, uint64_t history)
      : console(prepare(dir, cycles), text), dir_(dir) {
    text.open(dir.path("CONSOLE.TXT"), "CONSOLE.TXT");
    // The debugger's own output goes to /dev/null, so printing to a terminal stays out of the
    // timings.
    out = std::fopen("/dev/null", "w");
    debugger = std::make_unique<tarnix::Debugger>(console, prompt, out, history);
  }
  ~Session() { std::fclose(out); }
  void run() {
    tarnix::RunOptions options;
    options.may_save = true;
    // Queue every command before this call; the run consumes the queued items until `read` returns
    // kEnd.
    tarnix::run_engine(dir_.dir().string(), console, options, {debugger.get()});
  }
  // The time `line` takes, into `seconds`.
  void timed(const std::string& line, double& seconds) {
    // Shared, so that both callbacks still see the same start time after `timed` returns.
    auto began = std::make_shared<Clock::time_point>();
    prompt.then([began] { *began = Clock::now(); });
    prompt.command(line);
    // `seconds` is captured by reference, so the caller's variable must live until `run` returns.
    prompt.then([began, &seconds] {
      seconds = std::chrono::duration<double>(Clock::now() - *began).count();
    });
  }

  tarnix::Writer text;
  tarnix::DebugConsole console;
  TimedPrompt prompt;
  std::FILE* out = nullptr;
  std::unique_ptr<tarnix::Debugger> debugger;
  const bench_support::ScratchDir& dir_;
};

double rate(int64_t cycles, uint64_t history) {
  bench_support::ScratchDir dir("rewind-bench");
  Session s(dir, cycles, history);
  double seconds = 0;
  // Running until cycles + 1 times the first `cycles` cycles; the rate is then cycles divided by
  // that time.
  s.timed("until " + std::to_string(cycles + 1), seconds);
  s.run();
  return static_cast<double>(cycles) / seconds;
}

long rss_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    // atol skips the spaces after "VmRSS:" and stops at " kB", so the value is in kB; 0 comes back
    // when the line is absent.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "rate";
  if (what == "rate") {
    const int64_t cycles = argc > 2 ? std::atoll(argv[2]) : 200000;
    double with = 0, without = 0;
    // Runs without and with history alternate, so both see the same machine load; each side keeps
    // its best of three.
    for (int i = 0; i < 3; ++i) {
      without = std::max(without, rate(cycles, 0));
      with = std::max(with, rate(cycles, tarnix::Debugger::kDefaultHistory));
    }
    std::printf("cycles: %lld\n", static_cast<long long>(cycles));
    std::printf("without history: %.0f cycles/s\n", without);
    std::printf("with history (256 MB): %.0f cycles/s\n", with);
    // For example, 100000 cycles/s without and 90000 with gives 10.0%.
    std::printf("cost of the history: %.1f%%\n", 100.0 * (1.0 - with / without));
    return 0;
  }
  if (what == "back") {
    const int64_t cycles = argc > 2 ? std::atoll(argv[2]) : 1000000;
    bench_support::ScratchDir dir("rewind-bench");
    Session s(dir, cycles, tarnix::Debugger::kDefaultHistory);
    double forward = 0, back = 0, go = 0;
    uint64_t bytes = 0;
    size_t kept = 0;
    long rss = 0;
    s.timed("goto " + std::to_string(cycles), forward);
    // Taken right after the forward run, before `back 1` or the second `goto` can change the
    // history.
    s.prompt.then([&] {
      bytes = s.debugger->history().bytes();
      kept = s.debugger->history().size();
      rss = rss_kb();
    });
    s.timed("back 1", back);
    s.timed("goto " + std::to_string(cycles / 2), go);
    s.run();
    std::printf("run to cycle %lld: %.1f s (%.0f cycles/s)\n", static_cast<long long>(cycles),
                forward, static_cast<double>(cycles) / forward);
    std::printf("back 1: %.1f ms\n", back * 1e3);
    std::printf("goto %lld: %.1f ms\n", static_cast<long long>(cycles / 2), go * 1e3);
    std::printf("history: %zu states, %.1f MB of 256 MB; process RSS %.1f MB\n", kept,
                static_cast<double>(bytes) / (1 << 20), static_cast<double>(rss) / 1024);
    return 0;
  }
  // Any other mode prints the usage and exits with 2.
  std::fprintf(stderr, "usage: rewind_bench rate [CYCLES] | back [CYCLES]\n");
  return 2;
}
