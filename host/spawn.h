// Starting the project's programs (and the few outside ones a tool needs) as child processes:
// one place that knows posix_spawn, for every tool that runs another.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix_process {

struct Command {
  std::filesystem::path program{};  // a path; with `search_path`, a bare name looked up on PATH
  std::vector<std::string> args{};
  std::filesystem::path dir{};     // where it runs; empty: the caller's folder
  std::filesystem::path out{};     // standard output; empty: the caller's
  std::filesystem::path errors{};  // standard error; empty: like `out` when that is a file
  bool append = false;             // `out` and `errors` appended to rather than replaced
  bool keep_input = false;         // the caller's standard input rather than /dev/null
  // A process group of its own, its stop signals at their defaults and none blocked: a Ctrl-C
  // at the terminal reaches the caller alone, which decides what the child gets.
  bool own_group = false;
  bool search_path = false;
  // Variables set for the child alone, "NAME=VALUE", over the caller's environment.
  std::vector<std::string> environment{};
};

// Starts `c`: its pid, or -1 with `error` set ("cannot start PROGRAM: the reason").
pid_t start(const Command& c, std::string& error);
// Waits for `pid`: its exit status, or 128 + the signal that ended it.
int wait_for(pid_t pid);
// Starts `c` and waits for it; 127 (with `error` set) when it could not start.
int run(const Command& c, std::string& error);
// Like `run`, with the child's standard output handed to `output` piece by piece as it comes
// (`c.out` is not used).
int run_capturing(const Command& c, const std::function<void(std::string_view)>& output,
                  std::string& error);
// Like `run`, with what the child writes on standard error kept in `said` instead of a file
// (`c.errors` is not used; with `c.out` empty its standard output goes there too): what it
// says reaches the caller even when no file can be written (a full disk).
int run_keeping_messages(const Command& c, std::string& said, std::string& error);

// The first line of `said` (what a program of the project wrote on standard error) in which it
// says that it could not write an output: "PROGRAM: cannot write WHAT: REASON", or "PROGRAM:
// cannot save the state to FILE: REASON"; "" when there is none. A run that could not write
// its files (a full disk) has no result to hold against anything.
std::string write_failure(std::string_view said);
// An exit status from waitpid's status word.
int exit_status(int status);

// This program's own file; where the system cannot say, `argv0` made absolute (nothing when
// `argv0` is null).
std::filesystem::path own_program(const char* argv0 = nullptr);
// The folder this program stands in, where the project's other programs stand beside it.
std::filesystem::path own_folder(const char* argv0);

}  // namespace tarnix_process
