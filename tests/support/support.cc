/*
 * Runs the tools under test as child processes and gives tests scratch folders and whole-file
 * helpers. run_program sends a child's output to files. run_on_disk captures standard output and
 * error through pipes, and can cap file size or point standard output at /dev/full to act out a
 * full disk. Both wait on the child through tarnix_process::wait_for. TempDir makes a randomly
 * named folder under the system temp path and removes it on destruction.
 */
#include "tests/support/support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "host/spawn.h"

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  // create_directory returns false when the path already exists, so a taken name is retried with a
  // new random number. After 100 tries it throws.
  for (int tries = 0; tries < 100; ++tries) {
    fs::path p = fs::temp_directory_path() / ("tarnix-test-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

TempDir::~TempDir() {
  // Any value, even an empty one, keeps the folder for inspection.
  if (std::getenv("KEEP_TEST_DIRS") != nullptr) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  write_file(path_ / name, bytes);
}

std::string TempDir::read(const std::string& name) const { return read_file(path_ / name); }

bool TempDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& bytes) {
  // Truncates any old content. A failure to open or write is not reported.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void limit_child_files() {
  // Caps every file the child writes at 1 GiB (2^30 bytes). A write past the cap gets the default
  // SIGXFSZ action, which ends the program.
  const struct rlimit cap = {rlim_t{1} << 30, rlim_t{1} << 30};
  setrlimit(RLIMIT_FSIZE, &cap);
}

int run_program(const std::string& exe, const std::vector<std::string>& args, const fs::path& dir,
                const fs::path& stdout_path, const std::string& stdin_path,
                const fs::path& stderr_path) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    limit_child_files();
    // The output file is opened before chdir, so a relative stdout_path is taken from the test's
    // folder. The input and error paths below are opened after it, so they are taken from `dir`.
    int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any setup failure in the child exits with 127, which the parent cannot tell from the program
    // itself exiting 127.
    if (out < 0 || chdir(dir.c_str()) != 0) _exit(127);
    // "-" leaves the child with no standard input at all. An empty path gives it /dev/null.
    if (stdin_path == "-") {
      close(STDIN_FILENO);
    } else {
      int in = open(stdin_path.empty() ? "/dev/null" : stdin_path.c_str(), O_RDONLY);
      if (in < 0) _exit(127);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    if (!stderr_path.empty()) {
      int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(127);
      dup2(err, STDERR_FILENO);
      close(err);
    }
    dup2(out, STDOUT_FILENO);
    close(out);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // A failed fork returns -1 without running anything.
  return tarnix_process::wait_for(pid);
}

Said run_on_disk(const std::string& exe, const std::vector<std::string>& args, const fs::path& dir,
                 const FullDisk& disk, const fs::path& tmp, const std::string& input) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the pipe ends from leaking into the started program. dup2 clears the flag on
  // the copies, so the child still keeps its standard input, output and error.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // Scratch files the program makes through TMPDIR land in `tmp`, where the caller can check
    // that none stay behind.
    setenv("TMPDIR", tmp.c_str(), 1);
    // The write past the cap then fails, as on a full disk, instead of ending the program
    // (ignored, the signal stays ignored in every program it starts).
    signal(SIGXFSZ, SIG_IGN);
    if (disk.file_cap) {
      // A cap of 0 makes any write to a regular file fail.
      const struct rlimit cap = {*disk.file_cap, *disk.file_cap};
      setrlimit(RLIMIT_FSIZE, &cap);
    }
    // When output goes to /dev/full, every write to standard output fails with ENOSPC. The unused
    // pipe end closes at exec, so the parent sees end of file on it at once.
    const int to = disk.full_output ? open("/dev/full", O_WRONLY) : out[1];
    if (to < 0) _exit(127);
    dup2(in[0], STDIN_FILENO);
    dup2(to, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // The parent must close its copies of the child's ends, or the reads below would never see end
  // of file.
  for (int fd : {in[0], out[1], err[1]}) close(fd);
  // The input fits the pipe: it is written whole before the outputs are read.
  if (pid > 0 && !input.empty()) {
    [[maybe_unused]] const ssize_t wrote = write(in[1], input.data(), input.size());
  }
  close(in[1]);
  Said said;
  struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&said.out, &said.err};
  // Both pipes are drained together until each reaches end of file. Otherwise a child that fills
  // one pipe while the parent waits on the other would block forever.
  for (int open_ends = 2; open_ends > 0;) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // A hang-up without data reads 0 and closes that end. Any read error other than EINTR also
      // closes it.
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        into[i]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_ends;
      }
    }
  }
  // A failed fork leaves both outputs empty and sets status to -1.
  said.status = pid > 0 ? tarnix_process::wait_for(pid) : -1;
  return said;
}

std::string find_browser() {
  // Returns the first chromium or chromium-browser found in these three folders, or an empty
  // string when none is found.
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/snap/bin"}) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path p = fs::path(dir) / name;
      if (fs::exists(p)) return p.string();
    }
  }
  return "";
}

// Each call's profile folder keeps the browser's own state inside the caller's scratch folder.
std::vector<std::string> browser_args(const fs::path& profile) {
  return {"--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--user-data-dir=" + profile.string(),
          "--virtual-time-budget=10000"};
}

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  const size_t line =
      static_cast<size_t>(std::count(expected.begin(), expected.begin() + i, '\n')) + 1;
  auto line_at = [i](const std::string& s) {
    size_t b = s.rfind('\n', i == 0 ? 0 : i - 1);
    b = (b == std::string::npos || i == 0) ? 0 : b + 1;
    size_t e = s.find('\n', b);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
  };
  return "line " + std::to_string(line) + ":\n  expected: \"" + line_at(expected) +
         "\"\n  actual:   \"" + line_at(actual) + "\"\n  (sizes " +
         std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + ")";
}

// Turns each byte that is not a letter or digit into '_', so "every colour" becomes
// "every_colour".
std::string test_name(const std::string& what) {
  std::string n = what;
  for (char& c : n) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

}  // namespace test_support
