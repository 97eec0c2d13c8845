#include "tools/run/steps.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "host/run_options.h"

extern char** environ;

namespace run {
namespace {

// The argument vector of a step; it points into `step`, which must outlive it.
std::vector<char*> argv_of(const std::vector<std::string>& step) {
  std::vector<char*> argv;
  for (const std::string& part : step) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Passes the lines read from `fd` on to `out`, leaving out lines of bare numbers, until the
// writer closes it.
void filter_numbers(int fd, std::ostream& out) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
    size_t end = 0;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end + 1);
      pending.erase(0, end + 1);
      if (!bare_numbers(line)) out << line;
    }
  }
  if (!pending.empty() && !bare_numbers(pending)) out << pending;
  out.flush();
}

// Runs one preparation step and waits for it; its exit status, or 128 + a signal.
int run_child(const Plan& plan, const Step& step, std::ostream& out) {
  const std::string path = (plan.bin / step.words[0]).string();
  std::vector<char*> argv = argv_of(step.words);
  int pipe_fds[2] = {-1, -1};
  if (step.hide_numbers && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    std::cerr << "tarnix-run: cannot start " << path << ": " << std::strerror(errno) << "\n";
    return 127;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!step.in_callers_folder) posix_spawn_file_actions_addchdir_np(&actions, plan.dir.c_str());
  if (step.hide_numbers) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (step.hide_numbers) {
    ::close(pipe_fds[1]);
    if (failed == 0) filter_numbers(pipe_fds[0], out);
    ::close(pipe_fds[0]);
  }
  if (failed != 0) {
    std::cerr << "tarnix-run: cannot start " << path << ": " << std::strerror(failed) << "\n";
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

std::string shown(const std::vector<std::string>& step) {
  std::string text;
  for (const std::string& part : step) text += (text.empty() ? "" : " ") + part;
  return text;
}

}  // namespace

bool bare_numbers(const std::string& line) {
  return line.find_first_of("0123456789") != std::string::npos &&
         line.find_first_not_of(" -0123456789\r\n") == std::string::npos;
}

std::vector<Step> compile_steps(const Plan& plan) {
  if (!std::filesystem::exists(plan.dir / "ENGRAM.TXT")) return {};
  // The checker runs where the user is, on the folder as named, so that its findings name
  // files an editor opened there can jump to. lorvex lists the node numbers of every line it
  // compiles: hundreds of lines that would bury the steps and the checker's findings, so only
  // its other lines (its title, its errors) are shown unless asked for.
  return {
      {{"fennick"}}, {{"tarnix-lint", plan.typed_dir}, true}, {{"lorvex"}, false, !plan.verbose}};
}

std::vector<std::string> engine_step(const Plan& plan) {
  std::vector<std::string> step;
  if (plan.script.empty()) {
    step.push_back("tarnix");
  } else {
    step = {"tarnix-replay", plan.script};
  }
  step.insert(step.end(), plan.engine_options.begin(), plan.engine_options.end());
  return step;
}

int run_plan(const Plan& plan, std::ostream& out) {
  const auto steps = compile_steps(plan);
  if (steps.empty() && !plan.resumes && !std::filesystem::exists(plan.dir / "LRN.TXT")) {
    std::cerr << "tarnix-run: neither ENGRAM.TXT nor LRN.TXT in " << plan.typed_dir
              << ": nothing to compile or run (an engram folder holds ENGRAM.TXT, ARY.TXT, "
                 "VIS.TXT, VIS1.TXT and PARAM.TXT)\n";
    return 1;
  }
  if (steps.empty())
    out << "tarnix-run: no ENGRAM.TXT in " << plan.dir.string()
        << ": running the compiled engram as it is\n";
  for (const Step& step : steps) {
    out << "tarnix-run: " << shown(step.words);
    if (!step.in_callers_folder) out << " in " << plan.dir.string();
    out << std::endl;
    const int status = run_child(plan, step, out);
    if (status != 0) {
      out << "tarnix-run: " << step.words[0] << " failed (exit status " << status
          << "): fix the folder and run again" << std::endl;
      return status;
    }
  }
  if (::chdir(plan.dir.c_str()) != 0) {
    std::cerr << "tarnix-run: cannot enter " << plan.dir.string() << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  // The engine runs in DIR: its messages name that folder as the user did.
  ::setenv(tarnix::kFolderVariable, plan.typed_dir.c_str(), 1);
  const std::vector<std::string> engine = engine_step(plan);
  out << "tarnix-run: " << shown(engine) << " in " << plan.dir.string() << std::endl;
  const std::string path = (plan.bin / engine[0]).string();
  std::vector<char*> argv = argv_of(engine);
  ::execv(path.c_str(), argv.data());
  std::cerr << "tarnix-run: cannot start " << path << ": " << std::strerror(errno) << "\n";
  return 127;
}

}  // namespace run
