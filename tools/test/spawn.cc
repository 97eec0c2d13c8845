/*
 * Runs one program to completion: posix_spawn file actions give the child /dev/null as input, two
 * files for output and error and its own working folder, then the calling thread waits and folds
 * the wait status into one number.
 */
#include "tools/test/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace engram_test {

int spawn_and_wait(const std::string& exe, const std::vector<std::string>& args,
                   const std::filesystem::path& dir, const std::filesystem::path& out,
                   const std::filesystem::path& err) {
  std::vector<std::string> words{exe};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `words`, so `words` must stay alive and unchanged until posix_spawn returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno.
  const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::ofstream(err) << "cannot start " << exe << ": " << std::strerror(failed) << "\n";
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A death by signal maps above 128: killed by signal 9 gives 137.
  return 128 + WTERMSIG(status);
}

}  // namespace engram_test
