/*
 * Runs a plan's unfinished runs as child processes of this same program, at most `options.jobs` at
 * a time, after the run folders are made ready. A single polling loop starts runs from a queue,
 * reaps ended children with a non-blocking waitpid, and reports progress every round. A stop
 * signal sends SIGTERM to every running child and starts nothing more. A child that ends with its
 * run unfinished stops further starts, and cause() explains it from the text the run's log gained
 * after it started.
 */
#include "tools/sweep/pool.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "formats/text_file.h"
#include "tools/sweep/stop.h"
#include "tools/sweep/summary.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file counts as size 0, so cause() then reads the whole log.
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
  // Only text past `log_from` is scanned, so an earlier attempt's messages in the same folder's
  // log are not blamed.
  for (const std::string& line :
       tarnix::split_lines(said.substr(std::min(said.size(), log_from)))) {
    if (line.starts_with(own)) {
      own_line = line.substr(own.size());
    } else if (!line.empty()) {
      last_line = line;
    }
  }
  // A line addressed to this run wins over the log's last line, even when the last line comes
  // later.
  if (!own_line.empty() || !last_line.empty()) return !own_line.empty() ? own_line : last_line;
  const std::string engine = tarnix::read_file(errors).value_or("");
  // Only the first line of ERRORS.TXT is quoted, followed by the file's path.
  if (!engine.empty()) return engine.substr(0, engine.find('\n')) + " (" + errors.string() + ")";
  return "it left no message in " + log.string() + " or " + errors.string();
}

}  // namespace

PoolEnd run_pool(const Plan& plan, const Layout& layout, const PoolOptions& options,
                 Progress& progress, std::ostream& say) {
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
  // Filled from the back so that back() is the earliest run: unfinished runs 0, 1 and 2 give queue
  // [2, 1, 0], and pop_back starts them in plan order.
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
  // Counted before anything starts, so it holds only runs finished by earlier sweeps.
  const size_t kept = done;
  progress.runs_begin();
  bool stopping = false, broken = false;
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
    // With nothing queued, the loop ends as soon as the running children have all been reaped.
    if (broken || stopping) queue.clear();
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    // Only children started here are counted; any other pid waitpid returns is ignored.
    if (pid > 0 && running.count(pid)) {
      const Run& run = plan.runs[running[pid]];
      running.erase(pid);
      // Success is judged by the run folder, not by the exit status.
      if (finished(run_dir(layout, run))) {
        ++done;
        progress.runs(done, running.size(), true);
      } else if (!stopping) {
        progress.end();
        say << "tarnix-sweep: run " << run.id << " could not run (exit status "
            << tarnix_process::exit_status(status)
            << "): " << cause(run_dir(layout, run), run, log_sizes[pid]) << "\n";
        broken = true;
      }
      continue;
    }
    progress.runs(done, running.size(), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (stopping) {
    progress.end();
    say << stopped_line(done, plan.runs.size());
    return {128 + stop_signal(), started, kept, done};
  }
  return {broken ? 1 : 0, started, kept, done};
}

}  // namespace sweep
