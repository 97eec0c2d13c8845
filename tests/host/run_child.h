// The built programs run as child processes that a test can signal while they run, and the
// files a run leaves behind, to compare two runs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/fixture.h"

namespace engine_test {

// Where a child's standard streams go: a descriptor of the test's (kept open by the test) or
// a file in the run's folder.
struct ChildIo {
  int in = -1;              // -1: /dev/null
  std::string out = "out";  // file names in the folder
  std::string err = "err";
  int out_fd = -1;  // when set, used instead of `out`
};

// Starts `exe` with `args` in `dir`; returns its process id.
pid_t start_child(const std::string& exe, const std::vector<std::string>& args,
                  const std::string& dir, const ChildIo& io);

// Waits for the child; its exit status, or 128 + the signal that ended it.
int wait_child(pid_t pid);

// Polls `ready` every few milliseconds for up to ten seconds; its last answer.
bool wait_until(const std::function<bool()>& ready);

// The engine's output files and the console text of a run, in a fixed order.
std::vector<std::string> run_files(const test_support::TempDir& dir, const std::string& console);

// The engine's output files, in the order of run_files().
extern const std::vector<std::string> kRunFiles;

// A small engram whose program never ends: node 401 waits at 402 for a fatigue test and comes
// back, cycle after cycle.
void looping_engram(EngineDir& dir);

}  // namespace engine_test
