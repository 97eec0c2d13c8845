// Helpers shared by the test programs: scratch folders, files, and running a built program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Two texts compared whole; a failure shows the first line where they differ.
#define EXPECT_SAME(expected, actual) \
  EXPECT_EQ("", test_support::first_difference((expected), (actual)))

namespace test_support {

// A fresh empty folder for one test, removed again at its end (kept when KEEP_TEST_DIRS is
// set in the environment, to look at after a failure).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

// In a child process about to run a program: caps each file it writes at 1 GiB, so that a
// run that never ends (a session test whose break is never reached) stops with SIGXFSZ
// instead of filling the disk.
void limit_child_files();

// Runs `exe` with `args` in folder `dir`, standard output into `stdout_path`, standard input
// from `stdin_path` ("" for /dev/null, "-" for none at all) and standard error into
// `stderr_path` (when given). Returns the exit status (or 128 + signal).
int run_program(const std::string& exe, const std::vector<std::string>& args,
                const std::filesystem::path& dir, const std::filesystem::path& stdout_path,
                const std::string& stdin_path = "", const std::filesystem::path& stderr_path = {});

// A disk that is full, as a test without privileges can make one for a program it runs: every
// file the program (and every program it starts) writes is cut at `file_cap` bytes, the write
// past it failing as on a full disk ("File too large"), and/or its standard output is
// /dev/full ("No space left on device").
struct FullDisk {
  std::optional<size_t> file_cap;
  bool full_output = false;
};

// What a program said and how it ended.
struct Said {
  int status = -1;
  std::string out, err;
};

// Runs `exe` with `args` in folder `dir` on `disk`, with `input` as its standard input and
// TMPDIR set to `tmp`. Its standard output and error come back through pipes, where the cap
// does not reach. Its exit status is 128 + the signal that ended it.
Said run_on_disk(const std::string& exe, const std::vector<std::string>& args,
                 const std::filesystem::path& dir, const FullDisk& disk,
                 const std::filesystem::path& tmp, const std::string& input = "");

// The headless browser the page tests open pages in (chromium), or "" when none is installed.
std::string find_browser();
// Its arguments for a page test: no network, no first-run work, a profile of its own, and
// time for the page's scripts to finish.
std::vector<std::string> browser_args(const std::filesystem::path& profile);

// Where two texts first differ, as "line N: expected ... / actual ...", or "" when equal.
std::string first_difference(const std::string& expected, const std::string& actual);

// A test name made of `what`: letters and digits kept, everything else an underscore.
std::string test_name(const std::string& what);

// Names each case of a parameterised test by its parameter as PrintTo prints it, made a test
// name: INSTANTIATE_TEST_SUITE_P(Cases, Suite, values, test_support::ParamName()).
struct ParamName {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& i) const {
    return test_name(::testing::PrintToString(i.param));
  }
};

}  // namespace test_support
