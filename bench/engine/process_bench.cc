// A one-cycle run as a user meets it, a whole process: `tarnix-replay` on the full table of
// the start-up benchmark (start-up, one cycle, the final dumps, process start and exit),
// against the floor of reading and writing the same files with whole processes too: `cat`
// of LRN.TXT and LOG.TXT to /dev/null and `cat` of the two table dumps (ENGOUT.TXT,
// ENGOUT1.TXT) into a new file. Times are of the child processes (wait4: user + system
// CPU, and wall time); runs alternate so that both sides share the machine's load.
//
//   process_bench [RUNS]      (default 20)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/scratch.h"
#include "bench/support/startup_table.h"

extern char** environ;

namespace {

struct Cost {
  double cpu_ms = 0, wall_ms = 0;
};

double ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Runs `argv` in `dir` with standard output into `out` (truncated or created) and waits for
// it; exits the benchmark when the child cannot start or fails.
Cost run(const std::string& dir, const std::vector<std::string>& argv, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0666);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "process_bench: cannot start %s\n", args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "process_bench: %s failed\n", args[0]);
    std::exit(1);
  }
  return {ms(use.ru_utime) + ms(use.ru_stime),
          std::chrono::duration<double, std::milli>(end - start).count()};
}

Cost operator+(Cost a, Cost b) { return {a.cpu_ms + b.cpu_ms, a.wall_ms + b.wall_ms}; }

struct Series {
  std::vector<double> cpu, wall;
  void add(Cost c) {
    cpu.push_back(c.cpu_ms);
    wall.push_back(c.wall_ms);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void row(const char* name, const Series& s) {
  std::printf("| %-34s | %8.2f ms | %8.2f ms | %8.2f ms |\n", name, median(s.wall), median(s.cpu),
              least(s.cpu));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs < 1) {
    std::fprintf(stderr, "usage: process_bench [RUNS]\n");
    return 2;
  }
  bench_support::ScratchDir dir("process-bench");
  bench_support::write_startup_folder(dir, bench_support::kOneCycleParams);
  dir.write("SCRIPT", "1 $\n");
  const std::string d = dir.dir().string();
  const std::vector<std::string> replay = {TARNIX_REPLAY, "SCRIPT"};
  const std::vector<std::string> read_inputs = {"/bin/cat", "LRN.TXT", "LOG.TXT"};
  const std::vector<std::string> copy_dumps = {"/bin/cat", "ENGOUT.TXT", "ENGOUT1.TXT"};
  const std::vector<std::string> shell_pair = {
      "/bin/sh", "-c", "cat LRN.TXT LOG.TXT >/dev/null; cat ENGOUT.TXT ENGOUT1.TXT >COPY.TXT"};

  run(d, replay, "/dev/null");  // the dumps to copy, and a warm page cache
  Series engine, pair, shell;
  for (int i = 0; i < runs; ++i) {
    engine.add(run(d, replay, "/dev/null"));
    pair.add(run(d, read_inputs, "/dev/null") + run(d, copy_dumps, dir.path("COPY.TXT")));
    shell.add(run(d, shell_pair, "/dev/null"));
  }
  std::printf("%d runs of each; wall and CPU (user + system) of the child processes\n\n", runs);
  std::printf("| %-34s | %11s | %11s | %11s |\n", "process", "wall (med)", "CPU (med)",
              "CPU (least)");
  std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(13, '-').c_str(),
              std::string(13, '-').c_str(), std::string(13, '-').c_str());
  row("`tarnix-replay`, one cycle", engine);
  row("`cat` inputs + `cat` dumps", pair);
  row("the same two in one `sh -c`", shell);
  std::printf(
      "\none-cycle run / read-and-copy: %.2f (CPU), %.2f (wall); with the shell: %.2f (CPU)\n",
      median(engine.cpu) / median(pair.cpu), median(engine.wall) / median(pair.wall),
      median(engine.cpu) / median(shell.cpu));
  return 0;
}
