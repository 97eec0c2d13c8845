// tarnix-test's run: every case of every folder, side by side on N threads, each result said
// as it comes, the JUnit file written at the end.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engram_test {

struct Options {
  std::vector<std::string> dirs;  // the engram folders, as named
  int jobs = 1;
  std::string filter;         // only the cases whose name holds it ("" all)
  std::string junit;          // the JUnit file, or ""
  bool update = false;        // write the snapshot cases' approved copies
  bool progress = false;      // a progress line (on a terminal)
  std::filesystem::path bin;  // the folder of the programs
};

// Runs the cases; returns the exit status: 0 all passed, 1 a case failed, 2 a TESTS.toml
// could not be read, or a file could not be written: the scratch folder or a file in it (no
// case then counts as failed, and the scratch folder goes), the approved copies of --update,
// the JUnit file. The reason is said on `err`.
int run_tests(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace engram_test
