/*
 * Starts the built programs as forked children, each in a chosen folder with its standard streams
 * redirected, waits for them, and polls for conditions while they run. start_child returns to the
 * parent at once. Any failure in the child before the program starts ends it with status 127.
 * run_files reads the kRunFiles files and then the console file, always in the same order, so two
 * runs can be compared entry by entry.
 */
#include "tests/host/run_child.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/spawn.h"

namespace engine_test {

const std::vector<std::string> kRunFiles = {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT",
                                            "REGRESSION.TXT"};

pid_t start_child(const std::string& exe, const std::vector<std::string>& args,
                  const std::string& dir, const ChildIo& io) {
  const pid_t pid = fork();
  // The parent gets the child's id, or -1 if fork failed, and returns it unchanged.
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(127);
  const int in = io.in >= 0 ? io.in : open("/dev/null", O_RDONLY);
  const int out =
      io.out_fd >= 0 ? io.out_fd : open(io.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(io.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // 127 lets the test tell a child that never reached execv apart from the program's own exit
  // codes.
  if (in < 0 || out < 0 || err < 0) _exit(127);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // A test that asks for the default meaning of SIGQUIT wants no core file.
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  _exit(127);
}

int wait_child(pid_t pid) { return tarnix_process::wait_for(pid); }

bool wait_until(const std::function<bool()>& ready) {
  // 2000 polls of 5 ms each come to the ten seconds the header promises, and one last check
  // follows the final sleep.
  for (int i = 0; i < 2000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ready();
}

std::vector<std::string> run_files(const test_support::TempDir& dir, const std::string& console) {
  std::vector<std::string> files;
  // An absent file reads as "<missing>", which differs from an empty file and keeps the vector's
  // length fixed.
  for (const std::string& f : kRunFiles) files.push_back(dir.exists(f) ? dir.read(f) : "<missing>");
  files.push_back(dir.read(console));
  return files;
}

void looping_engram(EngineDir& dir) {
  dir.lines({{2, 401, 218, 402, 201}, {2, 402, 204, 401, 240}, {1, 401, 411, 412, 0}});
  dir.names({{401, "main"}, {402, "wait"}, {411, "colour"}, {412, "blue"}});
}

}  // namespace engine_test
