#include "tools/run/steps.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

extern char** environ;

namespace run {
namespace {

std::vector<char*> argv_of(const std::filesystem::path& program,
                           const std::vector<std::string>& step, std::string& path) {
  path = program.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(step[0].c_str()));
  for (size_t i = 1; i < step.size(); ++i) argv.push_back(const_cast<char*>(step[i].c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Runs one preparation step and waits for it; its exit status, or 128 + a signal.
int run_child(const Plan& plan, const std::vector<std::string>& step) {
  std::string path;
  std::vector<char*> argv = argv_of(plan.bin / step[0], step, path);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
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

std::vector<std::vector<std::string>> compile_steps(const Plan& plan) {
  if (!std::filesystem::exists(plan.dir / "ENGRAM.TXT")) return {};
  return {{"fennick"}, {"tarnix-lint"}, {"lorvex"}};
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
  if (::chdir(plan.dir.c_str()) != 0) {
    std::cerr << "tarnix-run: cannot enter " << plan.dir.string() << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  const auto steps = compile_steps(plan);
  if (steps.empty())
    out << "tarnix-run: no ENGRAM.TXT in " << plan.dir.string()
        << ": running the compiled engram as it is\n";
  for (const auto& step : steps) {
    out << "tarnix-run: " << shown(step) << " in " << plan.dir.string() << std::endl;
    const int status = run_child(plan, step);
    if (status != 0) {
      out << "tarnix-run: " << step[0] << " failed (exit status " << status
          << "): fix the folder and run again" << std::endl;
      return status;
    }
  }
  const std::vector<std::string> engine = engine_step(plan);
  out << "tarnix-run: " << shown(engine) << " in " << plan.dir.string() << std::endl;
  std::string path;
  std::vector<char*> argv = argv_of(plan.bin / engine[0], engine, path);
  ::execv(path.c_str(), argv.data());
  std::cerr << "tarnix-run: cannot start " << path << ": " << std::strerror(errno) << "\n";
  return 127;
}

}  // namespace run
