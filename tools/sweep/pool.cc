#include "tools/sweep/pool.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "formats/text_file.h"
#include "tools/sweep/stop.h"

namespace sweep {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string clock_text(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

// The bar: runs done and running, cycles a second and the time left, redrawn in place.
class Progress {
 public:
  Progress(const Plan& plan, const Layout& layout) : plan_(plan), layout_(layout) {}

  void draw(size_t done, const std::map<pid_t, size_t>& running) {
    int64_t cycles = 0, total = 0;
    for (const Run& r : plan_.runs) total += r.cycles;
    for (const Run& r : plan_.runs) {
      if (finished(run_dir(layout_, r))) cycles += r.cycles;
    }
    for (const auto& [pid, index] : running)
      cycles += reached_cycle(run_dir(layout_, plan_.runs[index]));
    const double seconds = std::chrono::duration<double>(Clock::now() - begin_).count();
    if (first_) {
      first_cycles_ = cycles;
      first_ = false;
    }
    const double rate = seconds > 0.2 ? static_cast<double>(cycles - first_cycles_) / seconds : 0;
    constexpr int kWidth = 24;
    const int filled =
        static_cast<int>(kWidth * done / (plan_.runs.empty() ? 1 : plan_.runs.size()));
    std::string bar(static_cast<size_t>(filled), '#');
    bar += std::string(static_cast<size_t>(kWidth - filled), '-');
    std::string left = "--:--";
    if (rate > 0) left = clock_text(static_cast<double>(total - cycles) / rate);
    std::fprintf(stderr, "\r[%s] %zu/%zu runs done, %zu running, %.0f cycles/s, %s left\033[K",
                 bar.c_str(), done, plan_.runs.size(), running.size(), rate, left.c_str());
    std::fflush(stderr);
  }
  void end() { std::fprintf(stderr, "\n"); }

 private:
  const Plan& plan_;
  const Layout& layout_;
  Clock::time_point begin_ = Clock::now();
  bool first_ = true;
  int64_t first_cycles_ = 0;
};

uintmax_t size_of(const fs::path& file) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

// Why the run in `dir` could not run, in its own words: what its process said last in
// SWEEP.log from `log_from` on (its line "run ID: why", else its last line), else the
// engine's first line in ERRORS.TXT, named; a full disk may have taken the one and left the
// other.
std::string cause(const fs::path& dir, const Run& run, uintmax_t log_from) {
  const fs::path log = dir / "SWEEP.log", errors = dir / kErrorsFile;
  const std::string said = tarnix::read_file(log).value_or("");
  const std::string own = "run " + run.id + ": ";
  std::string own_line, last_line;
  for (const std::string& line :
       tarnix::split_lines(said.substr(std::min(said.size(), log_from)))) {
    if (line.starts_with(own)) {
      own_line = line.substr(own.size());
    } else if (!line.empty()) {
      last_line = line;
    }
  }
  if (!own_line.empty() || !last_line.empty()) return !own_line.empty() ? own_line : last_line;
  const std::string engine = tarnix::read_file(errors).value_or("");
  if (!engine.empty()) return engine.substr(0, engine.find('\n')) + " (" + errors.string() + ")";
  return "it left no message in " + log.string() + " or " + errors.string();
}

}  // namespace

int64_t reached_cycle(const fs::path& dir) {
  std::ifstream in(dir / kRecordFile, std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > 4096 ? size - 4096 : 0;
  in.seekg(from);
  std::string tail(static_cast<size_t>(size - from), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  const size_t at = tail.rfind("{\"cycle\":");
  if (at == std::string::npos) return 0;
  return std::atoll(tail.c_str() + at + 9);
}

int run_pool(const Plan& plan, const Layout& layout, const PoolOptions& options,
             std::ostream& say) {
  catch_stop_signals();
  try {
    make_run_folders(plan.runs, layout, options.rerun_changed, say);
  } catch (const ChangedRuns&) {
    throw;
  } catch (const std::exception& e) {
    say << "tarnix-sweep: " << e.what() << "\n";
    return 1;
  }
  std::vector<size_t> queue;
  size_t done = 0;
  for (size_t i = plan.runs.size(); i-- > 0;) {
    if (finished(run_dir(layout, plan.runs[i]))) {
      ++done;
    } else {
      queue.push_back(i);
    }
  }
  const fs::path self = tarnix_process::own_program();
  std::map<pid_t, size_t> running;
  std::map<pid_t, uintmax_t> log_sizes;  // each running run's SWEEP.log as it started
  Progress progress(plan, layout);
  bool stopping = false, broken = false;
  auto last_draw = Clock::now() - std::chrono::seconds(1);
  while (!queue.empty() || !running.empty()) {
    if (stop_signal() != 0 && !stopping) {
      stopping = true;
      for (const auto& [pid, index] : running) ::kill(pid, SIGTERM);
    }
    while (!stopping && !broken && running.size() < static_cast<size_t>(options.jobs) &&
           !queue.empty()) {
      const Run& run = plan.runs[queue.back()];
      const fs::path dir = run_dir(layout, run);
      const uintmax_t log_size = size_of(dir / "SWEEP.log");
      std::string error;
      const pid_t pid = tarnix_process::start(
          child(self, {plan.file.string(), "-o", layout.out.string(), "--run", run.id}, dir,
                dir / "SWEEP.log"),
          error);
      if (pid < 0) {
        say << "tarnix-sweep: " << error << "\n";
        broken = true;
        break;
      }
      running[pid] = queue.back();
      log_sizes[pid] = log_size;
      queue.pop_back();
    }
    if (broken || stopping) queue.clear();
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0 && running.count(pid)) {
      const Run& run = plan.runs[running[pid]];
      running.erase(pid);
      if (finished(run_dir(layout, run))) {
        ++done;
      } else if (!stopping) {
        if (options.progress) progress.end();
        say << "tarnix-sweep: run " << run.id << " could not run (exit status "
            << tarnix_process::exit_status(status)
            << "): " << cause(run_dir(layout, run), run, log_sizes[pid]) << "\n";
        broken = true;
      }
      continue;
    }
    if (options.progress && Clock::now() - last_draw > std::chrono::milliseconds(250)) {
      progress.draw(done, running);
      last_draw = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (options.progress) {
    progress.draw(done, running);
    progress.end();
  }
  if (stopping) {
    say << "tarnix-sweep: stopped with " << done << " of " << plan.runs.size()
        << " runs finished; run it again to go on\n";
    return 128 + stop_signal();
  }
  return broken ? 1 : 0;
}

}  // namespace sweep
