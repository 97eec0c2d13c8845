// How far a sweep has come and how long it has left, from the first run started to the last
// run gathered: on a terminal a bar redrawn in place, else a line on standard error now and
// then. The time left counts the cycles the runs have still to go, at the pace they went so
// far, and the gather after them, at the pace it went so far or, before it has begun, at a
// typical pace for the cycles it will read.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sweep/folders.h"

namespace sweep {

struct ProgressOptions {
  bool bar = false;  // a bar on standard error (a terminal)
  // Without the bar (standard error is a log), a line on `say` when a run ends (or is
  // gathered), at most this often, and this often while none does; 0: a line at each such
  // end, none between.
  std::chrono::milliseconds lines_every{10000};
};

// Cycles of records a gather reads a second, before it has read any: what one core does on
// a typical machine (bench/sweep measures it).
inline constexpr double kGatherCyclesPerSecond = 150000;

class Progress {
 public:
  Progress(const Plan& plan, const Layout& layout, const ProgressOptions& options,
           std::ostream& say);

  // The runs begin: the cycles reached from now on (the run folders made) set the pace.
  void runs_begin();
  // The pool goes round: `done` runs finished, `running` under way; `run_ended` when one has
  // just ended.
  void runs(size_t done, size_t running, bool run_ended);
  // The gather begins: it reads each run's record as it now stands.
  void gather_begin();
  // The gather goes on: `runs` gathered whole, and the one after them read up to `cycle`
  // (0 when one has just been gathered whole).
  void gathered(size_t runs, int64_t cycle);
  // Ends the bar's line, when one is drawn, so that what is said next starts a line of its
  // own.
  void end();

 private:
  struct Pace {
    double rate;  // cycles a second since the runs began
    double left;  // seconds the runs have left at that rate; negative while not known
  };
  int64_t reached() const;
  Pace runs_pace() const;
  double gather_left() const;  // seconds
  void show(bool event);
  void draw();
  std::string line() const;

  const Plan& plan_;
  const Layout& layout_;
  ProgressOptions options_;
  std::ostream& say_;
  using Clock = std::chrono::steady_clock;
  Clock::time_point runs_begun_ = Clock::now(), last_draw_;
  // Off a terminal, the first line comes a period after the start: a short sweep says none.
  Clock::time_point last_line_ = Clock::now();
  int64_t total_ = 0;  // the plan's cycles, every run's
  int64_t first_reached_ = 0;
  bool gathering_ = false, drawn_ = false;
  size_t done_ = 0, running_ = 0;
  // The gather: the cycles of each run's record, added up run by run, and how far it is.
  std::vector<int64_t> gather_upto_;
  size_t gathered_ = 0;
  int64_t gathered_cycles_ = 0;
  // Where the gather's pace is measured from: the first word of how far it has come.
  Clock::time_point pace_from_;
  int64_t pace_from_cycles_ = -1;
};

// The cycle the run in `dir` has reached, from the end of its record (0 when none yet).
int64_t reached_cycle(const std::filesystem::path& dir);

}  // namespace sweep
