// Starting the programs a sweep runs: each in a folder of its own choosing, its output into
// files, in a process group of its own so that a Ctrl-C at the terminal reaches the sweep
// alone and the sweep decides what each run gets.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sweep {

struct Command {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::filesystem::path dir;     // where it runs
  std::filesystem::path out;     // standard output (appended to); empty: this one's
  std::filesystem::path errors;  // standard error (appended to); empty: like `out`
};

// Starts `c`; its pid, or -1 with `error` set.
pid_t start(const Command& c, std::string& error);
// Waits for `pid`; its exit status, or 128 + the signal that ended it.
int wait_for(pid_t pid);
// Starts `c` and waits for it; 127 when it could not start.
int run_command(const Command& c, std::string& error);
// An exit status from waitpid's status word.
int exit_status(int status);

}  // namespace sweep
