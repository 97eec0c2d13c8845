#include "tools/sweep/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sweep {

namespace fs = std::filesystem;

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

// "45s", "3m10s", "2h05m": a time left, as a log line gives it (1s at least: work is going).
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

// A pace is measured once this much time has gone.
constexpr std::chrono::milliseconds kMeasured{200};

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

Progress::Progress(const Plan& plan, const Layout& layout, const ProgressOptions& options,
                   std::ostream& say)
    : plan_(plan), layout_(layout), options_(options), say_(say) {
  for (const Run& r : plan_.runs) total_ += r.cycles;
}

// Every finished run's cycles and every other run's last recorded one (a run cut short goes
// on from near there).
int64_t Progress::reached() const {
  int64_t n = 0;
  for (const Run& r : plan_.runs) {
    const fs::path dir = run_dir(layout_, r);
    n += finished(dir) ? r.cycles : reached_cycle(dir);
  }
  return n;
}

void Progress::runs_begin() {
  runs_begun_ = Clock::now();
  first_reached_ = reached();
}

Progress::Pace Progress::runs_pace() const {
  const int64_t now = reached();
  const auto spent = Clock::now() - runs_begun_;
  const double rate = spent > kMeasured ? static_cast<double>(now - first_reached_) /
                                              std::chrono::duration<double>(spent).count()
                                        : 0;
  if (rate <= 0) return {0, -1};
  return {rate, static_cast<double>(std::max<int64_t>(total_ - now, 0)) / rate};
}

double Progress::gather_left() const {
  if (!gathering_) return static_cast<double>(total_) / kGatherCyclesPerSecond;
  const int64_t all = gather_upto_.empty() ? 0 : gather_upto_.back();
  const double left = static_cast<double>(std::max<int64_t>(all - gathered_cycles_, 0));
  const auto spent = Clock::now() - pace_from_;
  const int64_t read = gathered_cycles_ - pace_from_cycles_;
  if (pace_from_cycles_ < 0 || spent < kMeasured || read <= 0) return left / kGatherCyclesPerSecond;
  return left * std::chrono::duration<double>(spent).count() / static_cast<double>(read);
}

void Progress::runs(size_t done, size_t running, bool run_ended) {
  done_ = done;
  running_ = running;
  show(run_ended);
}

void Progress::gather_begin() {
  gathering_ = true;
  gather_upto_.clear();
  int64_t upto = 0;
  for (const Run& r : plan_.runs) {
    const fs::path dir = run_dir(layout_, r);
    upto += finished(dir) ? r.cycles : reached_cycle(dir);
    gather_upto_.push_back(upto);
  }
  gathered_ = 0;
  gathered_cycles_ = 0;
  pace_from_cycles_ = -1;
}

void Progress::gathered(size_t runs, int64_t cycle) {
  gathered_ = std::min(runs, gather_upto_.size());
  const int64_t before = gathered_ > 0 ? gather_upto_[gathered_ - 1] : 0;
  const int64_t whole = gathered_ < gather_upto_.size() ? gather_upto_[gathered_] : before;
  gathered_cycles_ = std::min(before + std::max<int64_t>(cycle, 0), whole);
  // The pace from the first word on: what comes before it (the database made, the first
  // record read whole) is done once.
  if (pace_from_cycles_ < 0) {
    pace_from_ = Clock::now();
    pace_from_cycles_ = gathered_cycles_;
  }
  show(cycle == 0);
}

// The bar now and then, and at every event; a line when one is due.
void Progress::show(bool event) {
  const auto now = Clock::now();
  if (options_.bar) {
    if (event || now - last_draw_ > std::chrono::milliseconds(250)) draw();
    return;
  }
  // While nothing ends, a line a period all the same: a log shows the sweep is alive.
  if (now - last_line_ >= options_.lines_every && (event || options_.lines_every.count() > 0)) {
    say_ << line();
    last_line_ = now;
  }
}

void Progress::draw() {
  constexpr int kWidth = 24;
  const size_t runs = std::max<size_t>(1, plan_.runs.size());
  int filled = 0;
  char text[160];
  if (!gathering_) {
    filled = static_cast<int>(kWidth * done_ / runs);
    const Pace pace = runs_pace();
    std::snprintf(text, sizeof text, "%zu/%zu runs done, %zu running, %.0f cycles/s, %s left",
                  done_, plan_.runs.size(), running_, pace.rate,
                  pace.left >= 0 ? clock_text(pace.left + gather_left()).c_str() : "--:--");
  } else {
    const int64_t all = std::max<int64_t>(1, gather_upto_.empty() ? 0 : gather_upto_.back());
    filled = static_cast<int>(std::min<int64_t>(kWidth, kWidth * gathered_cycles_ / all));
    std::snprintf(text, sizeof text, "gathering: %zu of %zu runs, %s left", gathered_,
                  plan_.runs.size(), clock_text(gather_left()).c_str());
  }
  std::string bar(static_cast<size_t>(filled), '#');
  bar += std::string(static_cast<size_t>(kWidth - filled), '-');
  std::fprintf(stderr, "\r[%s] %s\033[K", bar.c_str(), text);
  std::fflush(stderr);
  last_draw_ = Clock::now();
  drawn_ = true;
}

void Progress::end() {
  if (!drawn_) return;
  std::fprintf(stderr, "\n");
  drawn_ = false;
}

// "tarnix-sweep: 12 of 24 runs done, 2 running, about 3m10s left", or while gathering
// "tarnix-sweep: gathering: 7 of 12 runs, about 5s left".
std::string Progress::line() const {
  if (gathering_) {
    return "tarnix-sweep: gathering: " + std::to_string(gathered_) + " of " +
           std::to_string(plan_.runs.size()) + " runs, about " + duration_text(gather_left()) +
           " left\n";
  }
  const Pace pace = runs_pace();
  return "tarnix-sweep: " + std::to_string(done_) + " of " + std::to_string(plan_.runs.size()) +
         " runs done, " + std::to_string(running_) + " running, " +
         (pace.left >= 0 ? "about " + duration_text(pace.left + gather_left()) + " left"
                         : "time left not known yet") +
         "\n";
}

}  // namespace sweep
