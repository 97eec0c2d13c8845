#include "host/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace tarnix_process {
namespace {

// posix_spawn's attributes and file actions for one start, undone when it is over.
class SpawnSetup {
 public:
  SpawnSetup(const Command& c, int out_fd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    if (!c.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions_, c.dir.c_str());
    if (!c.keep_input)
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int write = O_WRONLY | O_CREAT | (c.append ? O_APPEND : O_TRUNC);
    if (out_fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    } else if (!c.out.empty()) {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, c.out.c_str(), write, 0644);
    }
    if (!c.errors.empty()) {
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, c.errors.c_str(), write, 0644);
    } else if (!c.out.empty() && out_fd < 0) {
      posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    }
    if (c.own_group) own_group();
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  void own_group() {
    posix_spawnattr_setpgroup(&attr_, 0);
    // A caller that blocks its stop signals while it starts a child gives them back to it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

pid_t start_with(const Command& c, int out_fd, std::string& error) {
  std::vector<std::string> words{c.program.string()};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const SpawnSetup setup(c, out_fd);
  pid_t pid = -1;
  const int failed = c.search_path ? posix_spawnp(&pid, c.program.c_str(), setup.actions(),
                                                  setup.attr(), argv.data(), environ)
                                   : posix_spawn(&pid, c.program.c_str(), setup.actions(),
                                                 setup.attr(), argv.data(), environ);
  if (failed != 0) {
    error = "cannot start " + c.program.string() + ": " + std::strerror(failed);
    return -1;
  }
  return pid;
}

}  // namespace

pid_t start(const Command& c, std::string& error) { return start_with(c, -1, error); }

int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return exit_status(status);
}

int run(const Command& c, std::string& error) {
  const pid_t pid = start(c, error);
  return pid < 0 ? 127 : wait_for(pid);
}

int run_capturing(const Command& c, const std::function<void(std::string_view)>& output,
                  std::string& error) {
  int pipe_fds[2] = {-1, -1};
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = "cannot start " + c.program.string() + ": " + std::strerror(errno);
    return 127;
  }
  const pid_t pid = start_with(c, pipe_fds[1], error);
  ::close(pipe_fds[1]);
  if (pid >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      output(std::string_view(buffer, static_cast<size_t>(got)));
    }
  }
  ::close(pipe_fds[0]);
  return pid < 0 ? 127 : wait_for(pid);
}

std::filesystem::path own_program(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr) self = std::filesystem::absolute(argv0, ec);
  return self;
}

std::filesystem::path own_folder(const char* argv0) { return own_program(argv0).parent_path(); }

}  // namespace tarnix_process
