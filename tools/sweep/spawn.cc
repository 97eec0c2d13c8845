/*
 * Starts a child from a Command with posix_spawn and reaps it. start builds argv from the program
 * and its args, then sets up the child: an optional working folder, standard input from /dev/null,
 * standard output and error appended to files, a process group of its own, an empty signal mask
 * and default stop signals. wait_for turns waitpid's status word into an exit code through
 * exit_status. run_command chains the two and maps a failed start to 127.
 */
#include "tools/sweep/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace sweep {

pid_t start(const Command& c, std::string& error) {
  std::vector<std::string> words{c.program.string()};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must stay unchanged and alive until
  // posix_spawn has run.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!c.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, c.dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  constexpr int kAppend = O_WRONLY | O_CREAT | O_APPEND;
  if (!c.out.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, c.out.c_str(), kAppend, 0644);
  if (!c.errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, c.errors.c_str(), kAppend, 0644);
  } else if (!c.out.empty()) {
    // With no errors file, standard error joins the out file; with neither file set, the child
    // keeps the sweep's own streams.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Group 0 makes the child lead a new group, so a terminal Ctrl-C reaches only the sweep, which
  // passes a SIGTERM on through pass_stop_to.
  posix_spawnattr_setpgroup(&attr, 0);
  // The sweep blocks its stop signals while it starts a child: the child gets them back.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, c.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns its error number instead of setting errno, so `failed` itself goes to
  // strerror.
  if (failed != 0) {
    error = "cannot start " + c.program.string() + ": " + std::strerror(failed);
    return -1;
  }
  return pid;
}

int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGTERM (15) gives 143; any other status word gives 1.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // The stop handlers are set without SA_RESTART, so a stop signal breaks waitpid with EINTR;
    // looping still reaps the child after it was told to end.
    if (errno != EINTR) return 1;
  }
  return exit_status(status);
}

int run_command(const Command& c, std::string& error) {
  const pid_t pid = start(c, error);
  return pid < 0 ? 127 : wait_for(pid);
}

}  // namespace sweep
