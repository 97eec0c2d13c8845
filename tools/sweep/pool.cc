#include "tools/sweep/pool.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// "45s", "3m10s", "2h05m": a time left, as a log line gives it (1s at least: runs are going).
std::string duration_text(double seconds) {
  const long s = std::max(1L, static_cast<long>(seconds + 0.5));
  char text[32];
  if (s < 60) {
    std::snprintf(text, sizeof text, "%lds", s);
  } else if (s < 3600) {
    std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  } else {
    const long m = (s + 30) / 60;
    std::snprintf(text, sizeof text, "%ldh%02ldm", m / 60, m % 60);
  }
  return text;
}

// How far the sweep has come, in cycles: every finished run's and every other run's last
// recorded cycle (a run cut short goes on from near there), against how far it stood when
// the pool began.
class Progress {
 public:
  Progress(const Plan& plan, const Layout& layout)
      : plan_(plan), layout_(layout), first_cycles_(cycles()) {
    for (const Run& r : plan_.runs) total_ += r.cycles;
  }

  // The bar on a terminal: runs done and running, cycles a second and the time left, redrawn
  // in place.
  void draw(size_t done, size_t running) {
    const Pace pace = measure();
    constexpr int kWidth = 24;
    const int filled =
        static_cast<int>(kWidth * done / (plan_.runs.empty() ? 1 : plan_.runs.size()));
    std::string bar(static_cast<size_t>(filled), '#');
    bar += std::string(static_cast<size_t>(kWidth - filled), '-');
    const std::string left = pace.left >= 0 ? clock_text(pace.left) : "--:--";
    std::fprintf(stderr, "\r[%s] %zu/%zu runs done, %zu running, %.0f cycles/s, %s left\033[K",
                 bar.c_str(), done, plan_.runs.size(), running, pace.rate, left.c_str());
    std::fflush(stderr);
  }
  void end() { std::fprintf(stderr, "\n"); }

  // A line for a log: "tarnix-sweep: 12 of 24 runs done, 2 running, about 3m10s left".
  std::string line(size_t done, size_t running) {
    const Pace pace = measure();
    return "tarnix-sweep: " + std::to_string(done) + " of " + std::to_string(plan_.runs.size()) +
           " runs done, " + std::to_string(running) + " running, " +
           (pace.left >= 0 ? "about " + duration_text(pace.left) + " left"
                           : "time left not known yet") +
           "\n";
  }

 private:
  struct Pace {
    double rate;  // cycles a second since the pool began
    double left;  // seconds, at that rate; negative while not known
  };

  int64_t cycles() const {
    int64_t n = 0;
    for (const Run& r : plan_.runs) {
      const fs::path dir = run_dir(layout_, r);
      n += finished(dir) ? r.cycles : reached_cycle(dir);
    }
    return n;
  }
  Pace measure() const {
    const int64_t now = cycles();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin_).count();
    const double rate = seconds > 0.2 ? static_cast<double>(now - first_cycles_) / seconds : 0;
    if (rate <= 0) return {0, -1};
    return {rate, static_cast<double>(std::max<int64_t>(total_ - now, 0)) / rate};
  }

  const Plan& plan_;
  const Layout& layout_;
  Clock::time_point begin_ = Clock::now();
  int64_t first_cycles_ = 0, total_ = 0;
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
  const fs::path log = dir / kLogFile, errors = dir / kErrorsFile;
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

PoolEnd run_pool(const Plan& plan, const Layout& layout, const PoolOptions& options,
                 std::ostream& say) {
  catch_stop_signals();
  try {
    make_run_folders(plan.runs, layout, options.rerun, say);
  } catch (const ChangedRuns&) {
    throw;
  } catch (const std::exception& e) {
    say << "tarnix-sweep: " << e.what() << "\n";
    return {1, 0};
  }
  std::vector<size_t> queue;
  size_t done = 0, started = 0;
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
  // Off a terminal, the first line comes a period after the start: a short sweep says none.
  auto last_line = Clock::now();
  const auto write_line = [&] {
    say << progress.line(done, running.size());
    last_line = Clock::now();
  };
  while (!queue.empty() || !running.empty()) {
    if (stop_signal() != 0 && !stopping) {
      stopping = true;
      for (const auto& [pid, index] : running) ::kill(pid, SIGTERM);
    }
    while (!stopping && !broken && running.size() < static_cast<size_t>(options.jobs) &&
           !queue.empty()) {
      const Run& run = plan.runs[queue.back()];
      const fs::path dir = run_dir(layout, run);
      const uintmax_t log_size = size_of(dir / kLogFile);
      std::string error;
      const pid_t pid = tarnix_process::start(
          child(self, {plan.file.string(), "-o", layout.out.string(), "--run", run.id}, dir,
                dir / kLogFile),
          error);
      if (pid < 0) {
        say << "tarnix-sweep: " << error << "\n";
        broken = true;
        break;
      }
      running[pid] = queue.back();
      log_sizes[pid] = log_size;
      queue.pop_back();
      ++started;
    }
    if (broken || stopping) queue.clear();
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0 && running.count(pid)) {
      const Run& run = plan.runs[running[pid]];
      running.erase(pid);
      if (finished(run_dir(layout, run))) {
        ++done;
        if (!options.progress && Clock::now() - last_line >= options.lines_every) write_line();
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
      progress.draw(done, running.size());
      last_draw = Clock::now();
    }
    // While no run ends, a line a period all the same: a log shows the sweep is alive.
    if (!options.progress && options.lines_every.count() > 0 &&
        Clock::now() - last_line >= options.lines_every)
      write_line();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (options.progress && started > 0) {
    progress.draw(done, running.size());
    progress.end();
  }
  if (stopping) {
    say << "tarnix-sweep: stopped with " << done << " of " << plan.runs.size()
        << " runs finished; run it again to go on\n";
    return {128 + stop_signal(), started};
  }
  return {broken ? 1 : 0, started};
}

}  // namespace sweep
