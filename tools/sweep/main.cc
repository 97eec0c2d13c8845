// tarnix-sweep PLAN [-o OUT] [-j N]: every run of a plan, on every core or on a cluster, into
// one SQLite database and one comparison page.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "host/cli/command_line.h"
#include "host/spawn.h"
#include "tools/sweep/database.h"
#include "tools/sweep/emit.h"
#include "tools/sweep/gather.h"
#include "tools/sweep/lock.h"
#include "tools/sweep/page.h"
#include "tools/sweep/plan.h"
#include "tools/sweep/pool.h"
#include "tools/sweep/progress.h"
#include "tools/sweep/runner.h"
#include "tools/sweep/stop.h"
#include "tools/sweep/summary.h"
#include "tools/sweep/up_to_date.h"

namespace {

namespace fs = std::filesystem;

// The database and the page from the run folders, shown on `progress` as it goes, then what
// became of the runs: on standard output where they went (and how many of them the sweep
// `ran`, how many it `kept`), on standard error which have not finished and which folders the
// plan no longer has. 1 when the database or the page cannot be written.
int gather_all(const sweep::Plan& plan, const sweep::Layout& layout, sweep::Gathered how,
               const std::string& command, sweep::Progress& progress, size_t ran = 0,
               size_t kept = 0) {
  const fs::path db = layout.out / sweep::kDatabaseFile;
  std::vector<size_t> unfinished;
  // A stop signal up to the database's rename leaves it as it was; one that comes later lets
  // the page, whole in moments, be written from it.
  sweep::catch_stop_signals();
  try {
    progress.gather_begin();
    unfinished = sweep::gather(plan, layout, db, [&progress](size_t runs, int64_t cycle) {
      progress.gathered(runs, cycle);
    });
    sweep::write_page(db, layout.out / sweep::kPageFile);
    progress.end();
  } catch (const sweep::Stopped&) {
    progress.end();
    std::error_code ec;
    std::cerr << "tarnix-sweep: stopped while gathering; "
              << (fs::exists(db, ec) ? "the database is as it was" : "no database was written")
              << ": run it again, or --gather\n";
    return 128 + sweep::stop_signal();
  } catch (const sweep::DatabaseError& e) {
    progress.end();
    // The page reads the database the gather wrote.
    std::cerr << "tarnix-sweep: cannot read " << db.string() << ": " << e.reason() << "\n";
    return 1;
  } catch (const std::exception& e) {
    progress.end();
    std::cerr << "tarnix-sweep: " << e.what() << "\n";
    return 1;
  }
  std::cout << sweep::gathered_line(plan, layout, how, ran, kept);
  std::vector<size_t> cut, pending;
  for (const size_t i : unfinished)
    (sweep::cut_short(sweep::run_dir(layout, plan.runs[i])) ? cut : pending).push_back(i);
  std::cerr << sweep::pending_line(plan, cut, pending, command)
            << sweep::not_in_plan_line(plan, layout);
  return 0;
}

// Off a terminal, progress lines this often; TARNIX_SWEEP_PROGRESS_SECONDS sets it for the
// tests (0: a line at each run's end and none between), whose sweeps take less than the
// default.
std::chrono::milliseconds progress_period(std::chrono::milliseconds otherwise) {
  const char* set = std::getenv("TARNIX_SWEEP_PROGRESS_SECONDS");
  if (set == nullptr) return otherwise;
  char* end = nullptr;
  const double seconds = std::strtod(set, &end);
  if (end == set || *end != '\0' || !(seconds >= 0 && seconds < 1e6)) return otherwise;
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// Every mistake of the plan, a line each in the file's order: nothing is run.
int plan_mistakes(const std::string& plan_file, const sweep::PlanErrors& e) {
  for (const sweep::PlanError& m : e.mistakes)
    std::cerr << plan_file << ":" << m.line << ":" << m.column << ": error: " << m.what() << "\n";
  return 1;
}

// Runs begun with other inputs than the plan asks for: nothing is run or written.
int refused(const sweep::ChangedRuns& e) {
  std::cerr << e.what();
  return 1;
}

// Takes the lock of `dir` for the rest of the process; false, said why, when another holds it.
bool locked(sweep::FolderLock& lock, const fs::path& dir) {
  const std::string why = lock.take(dir);
  if (!why.empty()) std::cerr << "tarnix-sweep: " << why << "\n";
  return why.empty();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs every run of PLAN (a TOML file: engrams, scripts, cycles, [param] lists swept, or\n"
      "[[run]] tables) with tarnix-replay, N at a time, each in OUT/runs/ID, then gathers\n"
      "them into OUT/results.sqlite and OUT/SWEEP.html. Ctrl-C or SIGTERM stops the sweep\n"
      "keeping every finished run; running it again skips those and resumes the runs cut\n"
      "short from their checkpoints. A run that fails is recorded and the sweep goes on.\n"
      "With every run finished it says there is nothing to run, and gathers again only\n"
      "when a run folder changed since the database. Progress shows as a bar on a\n"
      "terminal, else as a line on standard error every 10 s (runs done, running, time left\n"
      "with the gather; then runs gathered). A run's report is made when asked:\n"
      "tarnix-report OUT/runs/ID, and the page links it once the sweep has run again.\n"
      "A run begun with other inputs than PLAN now asks for (a parameter, the script, the\n"
      "cycles, the engram) is listed and nothing is run, unless --rerun-changed.\n"
      "On a cluster: --emit slurm or --emit parallel writes the tasks, each task runs\n"
      "--run ID, and --gather builds the database once they are done (docs/sweeps.md).\n"
      "One sweep at a time on OUT: another sweep, --gather or --emit there is refused while\n"
      "one runs (OUT/SWEEP.lock); a task locks only its run's folder.",
      "tarnix-sweep"};
  tarnix_cli::add_version(app);
  std::string plan_file, out, run_id, emit;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
  if (jobs < 1) jobs = 1;
  bool gather_only = false;
  sweep::Rerun rerun;
  sweep::EmitOptions emit_options;
  app.add_option("PLAN", plan_file, "The plan (TOML)")->required();
  app.add_option("-o,--output", out, "The sweep's folder (default: PLAN without .toml)")
      ->option_text("OUT");
  app.add_option("-j,--jobs", jobs, "Runs at a time (default: the cores)")
      ->option_text("N")
      ->check(CLI::Range(1, 4096));
  auto* run_opt =
      app.add_option("--run", run_id, "Run the one run ID (007 or 7) in OUT/runs/ID (a task)")
          ->option_text("ID");
  auto* gather_opt = app.add_flag("--gather", gather_only,
                                  "Build OUT/results.sqlite and OUT/SWEEP.html from the run "
                                  "folders, running nothing, and list the runs not finished");
  auto* emit_opt = app.add_option("--emit", emit,
                                  "Write OUT/sweep.sbatch (a Slurm job array) or OUT/jobs.txt "
                                  "(a job list for GNU parallel), running nothing")
                       ->option_text("slurm|parallel")
                       ->check(CLI::IsMember({"slurm", "parallel"}));
  app.add_option("--chunk", emit_options.chunk, "With --emit slurm: runs per task (default 1)")
      ->option_text("N")
      ->check(CLI::Range(1, 1000000))
      ->needs(emit_opt);
  app.add_option("--limit", emit_options.limit,
                 "With --emit slurm: at most N tasks at once (the array's %N)")
      ->option_text("N")
      ->check(CLI::Range(1, 1000000))
      ->needs(emit_opt);
  auto* rerun_opt = app.add_flag("--rerun-changed", rerun.changed,
                                 "Run again from the start every run begun with other inputs "
                                 "than PLAN now asks for (without it the sweep lists them and "
                                 "runs nothing)");
  auto* failed_opt = app.add_flag("--rerun-failed", rerun.failed,
                                  "Run again from the start every run that failed (its "
                                  "engine's exit status, or a record of another run)");
  run_opt->excludes(gather_opt)->excludes(emit_opt);
  gather_opt->excludes(emit_opt)->excludes(rerun_opt)->excludes(failed_opt);
  app.footer(
      "Reads:  PLAN, the engram folders and scripts it names\n"
      "Writes: OUT/engrams/ (each engram compiled once), OUT/runs/ID/ (inputs, INPUTS.TXT,\n"
      "        every output, RECORD.jsonl, run.state, CONSOLE.TXT, STATUS.json, SWEEP.lock),\n"
      "        OUT/results.sqlite, OUT/SWEEP.html, OUT/SWEEP.lock; with --emit OUT/sweep.sbatch\n"
      "        or OUT/jobs.txt\n"
      "Exit status: 0 when every run finished (a failed run is recorded, not a failure of the\n"
      "sweep), and for --gather once the database and page are written, runs pending or not;\n"
      "1 when PLAN cannot be read or holds mistakes (each named with its line and column,\n"
      "all at once; nothing is run), OUT (or the run's folder) is in use by another sweep,\n"
      "runs began with other inputs than PLAN asks for (listed; nothing is run), an engram\n"
      "could not be compiled, a run could not be run (as when it could not write its files:\n"
      "a full disk; it is not recorded, runs again next time, and nothing is gathered) or a\n"
      "file of OUT could not be written (the line names it and the reason); 2 for a usage\n"
      "error (the command line itself is wrong); 128 + the signal when a stop signal ended\n"
      "the sweep (with every run finished, nothing is gathered: run it again).");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::error_code ec;
  if (!fs::is_regular_file(plan_file, ec)) {
    std::cerr << "tarnix-sweep: cannot read the plan " << plan_file << ": "
              << (ec ? ec.message() : "not a file") << "\n";
    return 1;
  }
  sweep::Plan plan;
  try {
    plan = sweep::read_plan(plan_file);
  } catch (const sweep::PlanErrors& e) {
    return plan_mistakes(plan_file, e);
  }
  fs::path out_dir = out;
  if (out.empty()) out_dir = fs::path(plan_file).replace_extension();
  sweep::Layout layout{fs::absolute(out_dir).lexically_normal(),
                       tarnix_process::own_folder(argv[0])};
  fs::create_directories(layout.out / "runs", ec);
  if (ec) {
    std::cerr << "tarnix-sweep: cannot make " << layout.out.string() << ": " << ec.message()
              << "\n";
    return 1;
  }

  // Tasks of one sweep run side by side, each holding its run's folder; anything else holds
  // the sweep's folder.
  sweep::FolderLock lock;
  if (!run_id.empty()) {
    const sweep::Run* run = sweep::find_run(plan, run_id);
    if (run == nullptr) {
      std::cerr << "tarnix-sweep: --run: the plan has no run " << run_id << " (001 to "
                << plan.runs.back().id << ")\n";
      return 1;
    }
    fs::create_directories(sweep::run_dir(layout, *run), ec);
    if (!locked(lock, sweep::run_dir(layout, *run))) return 1;
    sweep::catch_stop_signals();
    try {
      return tarnix_cli::checked_output(sweep::run_one(*run, layout, rerun, std::cout));
    } catch (const sweep::ChangedRuns& e) {
      return refused(e);
    }
  }
  if (!locked(lock, layout.out)) return 1;
  // How to run what has not finished, as the sweep was asked for.
  const std::string command = "tarnix-sweep " + sweep::shell_word(plan_file) +
                              (out.empty() ? "" : " -o " + sweep::shell_word(out));
  if (!emit.empty()) {
    try {
      sweep::make_run_folders(plan.runs, layout, rerun, std::cerr);
      const fs::path file = emit == "slurm" ? sweep::emit_slurm(plan, layout, emit_options)
                                            : sweep::emit_parallel(plan, layout);
      std::cout << "tarnix-sweep: wrote " << file.string() << " (" << plan.runs.size()
                << " runs)\n";
      // What comes next, as the user would type it.
      std::cerr << "tarnix-sweep: run it with " << (emit == "slurm" ? "sbatch " : "parallel :::: ")
                << sweep::shell_word(file) << ", then gather the runs with " << command
                << " --gather\n";
    } catch (const sweep::ChangedRuns& e) {
      return refused(e);
    } catch (const std::exception& e) {
      std::cerr << "tarnix-sweep: " << e.what() << "\n";
      return 1;
    }
    return tarnix_cli::checked_output(0);
  }
  sweep::ProgressOptions shown;
  shown.bar = ::isatty(STDERR_FILENO) == 1;
  shown.lines_every = progress_period(shown.lines_every);
  sweep::Progress progress(plan, layout, shown, std::cerr);
  if (gather_only)
    return tarnix_cli::checked_output(
        gather_all(plan, layout, sweep::Gathered::now, command, progress));

  sweep::PoolOptions options;
  options.jobs = jobs;
  options.rerun = rerun;
  sweep::PoolEnd pool;
  try {
    pool = sweep::run_pool(plan, layout, options, progress, std::cerr);
  } catch (const sweep::ChangedRuns& e) {
    return refused(e);
  }
  // A stop, or a run that could not run (a full disk, most likely): nothing is gathered.
  if (pool.status != 0) return pool.status;
  // Every run had finished: gathered again only when a run folder changed since.
  const bool nothing_ran = pool.status == 0 && pool.started == 0;
  if (nothing_ran && sweep::gathered_already(plan, layout)) {
    std::cout << sweep::gathered_line(plan, layout, sweep::Gathered::already);
    std::cerr << sweep::not_in_plan_line(plan, layout);
    return tarnix_cli::checked_output(0);
  }
  return tarnix_cli::checked_output(
      gather_all(plan, layout, nothing_ran ? sweep::Gathered::nothing_ran : sweep::Gathered::now,
                 command, progress, pool.finished - pool.kept, pool.kept));
}
