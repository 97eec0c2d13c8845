/*
 * Starts child processes through posix_spawn or posix_spawnp. A SpawnSetup builds the file actions
 * and attributes for exactly one start: working folder, standard input from /dev/null, standard
 * output and error to a file or to a given descriptor, and optionally a process group of its own
 * with reset signals. start_with builds argv and the merged environment and spawns, and start, run
 * and run_through_pipe all go through it. run_through_pipe puts a close-on-exec pipe on the
 * child's output and/or error, drains it into a callback until end of file, then waits, and
 * wait_for and exit_status turn waitpid's status word into one number.
 */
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
  SpawnSetup(const Command& c, int out_fd, int errors_fd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    if (!c.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions_, c.dir.c_str());
    if (!c.keep_input)
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Shared by both output files: `append` adds to an existing file, otherwise it is cut to
    // nothing; a missing file is created with mode 0644 before the umask.
    const int write = O_WRONLY | O_CREAT | (c.append ? O_APPEND : O_TRUNC);
    // A descriptor from the caller (a pipe's write end) wins over `c.out`. The pipe is
    // close-on-exec, but the copy dup2 makes on descriptor 1 is not, so only that copy reaches the
    // new program.
    if (out_fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    } else if (!c.out.empty()) {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, c.out.c_str(), write, 0644);
    }
    if (errors_fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, errors_fd, STDERR_FILENO);
    } else if (!c.errors.empty()) {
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
    // Process group 0 makes the child the leader of a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attr_, 0);
    // A caller that blocks its stop signals while it starts a child gives them back to it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored disposition survives exec, so a signal the caller ignores (SIGPIPE, for one)
    // would stay ignored in the child without this reset to defaults.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    // The mask, default set and group above take effect only with these flags.
    posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

// The caller's environment with `set` put over it.
std::vector<char*> environment_with(const std::vector<std::string>& set) {
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view name(*e, std::strcspn(*e, "="));
    bool replaced = false;
    for (const std::string& s : set) replaced = replaced || s.substr(0, s.find('=')) == name;
    if (!replaced) env.push_back(*e);
  }
  for (const std::string& s : set) env.push_back(const_cast<char*>(s.c_str()));
  env.push_back(nullptr);
  return env;
}

pid_t start_with(const Command& c, int out_fd, int errors_fd, std::string& error) {
  // argv[0] is the program as given; `words` owns the strings, so the argv pointers stay valid
  // through the spawn call.
  std::vector<std::string> words{c.program.string()};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> env = environment_with(c.environment);
  const SpawnSetup setup(c, out_fd, errors_fd);
  pid_t pid = -1;
  // Both calls return an error number rather than setting errno, hence strerror(failed).
  const int failed = c.search_path ? posix_spawnp(&pid, c.program.c_str(), setup.actions(),
                                                  setup.attr(), argv.data(), env.data())
                                   : posix_spawn(&pid, c.program.c_str(), setup.actions(),
                                                 setup.attr(), argv.data(), env.data());
  if (failed != 0) {
    error = "cannot start " + c.program.string() + ": " + std::strerror(failed);
    return -1;
  }
  return pid;
}

// Starts `c` with its standard output (`out`) and/or standard error (`errors`) on a pipe, hands
// what comes through it to `take` piece by piece, and waits for it.
int run_through_pipe(const Command& c, bool out, bool errors,
                     const std::function<void(std::string_view)>& take, std::string& error) {
  int pipe_fds[2] = {-1, -1};
  // A pipe that cannot be made counts as a start that failed: 127.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = "cannot start " + c.program.string() + ": " + std::strerror(errno);
    return 127;
  }
  // With both `out` and `errors`, descriptors 1 and 2 get the same write end, so the two streams
  // arrive interleaved in one read loop.
  const pid_t pid = start_with(c, out ? pipe_fds[1] : -1, errors ? pipe_fds[1] : -1, error);
  ::close(pipe_fds[1]);
  char buffer[4096];
  while (pid >= 0) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero is end of file; any other read error also ends the loop, and the child is still waited
    // for.
    if (got <= 0) break;
    take(std::string_view(buffer, static_cast<size_t>(got)));
  }
  ::close(pipe_fds[0]);
  return pid < 0 ? 127 : wait_for(pid);
}

}  // namespace

pid_t start(const Command& c, std::string& error) { return start_with(c, -1, -1, error); }

// For example, a child killed by SIGKILL gives 128 + 9 = 137; a status that is neither an exit nor
// a signal gives 1.
int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int wait_for(pid_t pid) {
  int status = 0;
  // Interrupted waits are retried; any other failure, such as no such child, gives 1.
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
  return run_through_pipe(c, true, false, output, error);
}

int run_keeping_messages(const Command& c, std::string& said, std::string& error) {
  return run_through_pipe(
      c, c.out.empty(), true, [&said](std::string_view piece) { said += piece; }, error);
}

std::string write_failure(std::string_view said) {
  size_t at = 0;
  while (at < said.size()) {
    size_t end = said.find('\n', at);
    if (end == std::string_view::npos) end = said.size();
    const std::string_view line = said.substr(at, end - at);
    // The program's name, then the words: a console line (" error: cannot write file ...")
    // is no such line.
    const size_t colon = line.find(": ");
    const std::string_view words = line.substr(colon == std::string_view::npos ? 0 : colon + 2);
    // "tarnix: cannot write TRACE.TXT in /x: reason" matches: the colon is at 6 and the first
    // space is at 7. " error: cannot write file X" fails, because its first space is at 0; colon >
    // 0 also rejects a line that begins with ": ".
    if (colon > 0 && colon != std::string_view::npos && line.find(' ') == colon + 1 &&
        (words.starts_with("cannot write ") || words.starts_with("cannot save the state to "))) {
      return std::string(line);
    }
    at = end + 1;
  }
  return "";
}

std::filesystem::path own_program(const char* argv0) {
  std::error_code ec;
  // /proc/self/exe gives the resolved file on Linux. On failure argv0 is made absolute from the
  // current folder, and with a null argv0 the result stays the empty path read_symlink returned.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr) self = std::filesystem::absolute(argv0, ec);
  return self;
}

std::filesystem::path own_folder(const char* argv0) { return own_program(argv0).parent_path(); }

}  // namespace tarnix_process
