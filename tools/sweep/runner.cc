#include "tools/sweep/runner.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/store/state.h"
#include "host/state_files.h"
#include "tools/sweep/stop.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// Seconds earlier attempts of a run spent before a stop cut them.
constexpr const char* kTimeFile = "TIME";

double earlier_seconds(const fs::path& dir) {
  if (!fs::exists(dir / kTimeFile)) return 0;
  try {
    return std::stod(read_text(dir / kTimeFile));
  } catch (const std::exception&) {
    return 0;
  }
}

void truncate_file(const fs::path& p, uint64_t length) {
  std::error_code ec;
  if (!fs::exists(p, ec)) {
    write_text(p, "");
  } else {
    fs::resize_file(p, length, ec);
    if (ec) throw std::runtime_error("cannot cut " + p.string() + ": " + ec.message());
  }
}

// How much console text the saved run had written, or nothing when the state cannot be read
// (the run then starts again from its beginning).
bool saved_console_length(const fs::path& state, uint64_t& length) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun saved;
  std::string error;
  if (!tarnix::load_state(state.string(), *s, saved, error)) return false;
  length = saved.console_length;
  return true;
}

// The engine's command line, and its console text cut to where the run goes on from.
std::vector<std::string> engine_args(const fs::path& dir) {
  std::vector<std::string> args{"--checkpoint", kStateFile,
                                "--every",      std::to_string(kCheckpointEvery),
                                "--record",     kRecordFile};
  uint64_t console = 0;
  const bool resume =
      fs::exists(dir / kStateFile) && saved_console_length(dir / kStateFile, console);
  truncate_file(dir / kConsoleFile, resume ? console : 0);
  truncate_file(dir / kErrorsFile, 0);
  if (resume) {
    args.insert(args.begin(), {"--resume", kStateFile});
  } else {
    std::error_code ec;
    fs::remove(dir / kStateFile, ec);
  }
  args.push_back("--quiet");  // ERRORS.TXT's first line is the message of a failed run
  args.push_back(kScriptFile);
  return args;
}

std::string first_line(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

}  // namespace

std::string failure_message(const fs::path& dir) {
  std::error_code ec;
  if (fs::exists(dir / kErrorsFile, ec)) {
    const std::string errors = first_line(read_text(dir / kErrorsFile));
    if (!errors.empty()) return errors;
  }
  if (fs::exists(dir / kConsoleFile, ec)) {
    const std::string console = read_text(dir / kConsoleFile);
    const size_t at = console.find(" error: ");
    if (at != std::string::npos) return first_line(console.substr(at + 1));
  }
  return "";
}

int run_one(const Run& run, const Layout& layout, Rerun rerun, std::ostream& say) {
  const fs::path dir = run_dir(layout, run);
  try {
    make_run_folders({run}, layout, rerun, say);
    if (finished(dir)) {
      say << "run " << run.id << ": finished already"
          << (failed(dir) ? " (it failed: --rerun-failed runs it again)" : "") << "\n";
      return 0;
    }
    const auto begin = std::chrono::steady_clock::now();
    std::string error;
    const pid_t pid = tarnix_process::start(child(layout.bin / "tarnix-replay", engine_args(dir),
                                                  dir, dir / kConsoleFile, dir / kErrorsFile),
                                            error);
    if (pid < 0) throw std::runtime_error(error);
    pass_stop_to(pid);
    const int status = tarnix_process::wait_for(pid);
    pass_stop_to(0);
    const double seconds =
        earlier_seconds(dir) +
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3f", seconds);
    if (const int sig = stop_signal()) {
      write_text(dir / kTimeFile, std::string(shown) + "\n");
      say << "run " << run.id << ": stopped; it goes on from its checkpoint next time\n";
      return 128 + sig;
    }
    // A run that could not write its files (a full disk) has not finished: it gets no
    // STATUS.json, and the next sweep runs it again.
    if (status != 0) {
      const std::string unwritten = tarnix_process::write_failure(read_text(dir / kErrorsFile));
      if (!unwritten.empty())
        throw std::runtime_error(unwritten + " (" + (dir / kErrorsFile).string() + ")");
    }
    nlohmann::json st = {{"exit_status", status},
                         {"wall_time", std::stod(shown)},
                         {"message", status == 0 ? "" : failure_message(dir)}};
    write_text(dir / kStatusFile, st.dump() + "\n");
    say << "run " << run.id << ": "
        << (status == 0 ? "done" : "failed: " + st["message"].get<std::string>()) << "\n";
    return 0;
  } catch (const ChangedRuns&) {
    throw;
  } catch (const std::exception& e) {
    say << "run " << run.id << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace sweep
