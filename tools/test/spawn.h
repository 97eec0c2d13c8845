// Starting the project's programs for a case: each in a folder of its own, its output kept
// in files there, waited for on the calling thread (the cases' threads run them side by side).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engram_test {

// Runs `exe` with `args` in `dir`, standard input from /dev/null, standard output and error
// into `out` and `err`. Returns the exit status, 128 + a signal, or 127 when it cannot start
// (with the reason in `err`'s place: written to the file).
int spawn_and_wait(const std::string& exe, const std::vector<std::string>& args,
                   const std::filesystem::path& dir, const std::filesystem::path& out,
                   const std::filesystem::path& err);

}  // namespace engram_test
