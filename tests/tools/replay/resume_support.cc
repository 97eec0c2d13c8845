/*
 * Builds scratch run folders for the save-and-resume tests and runs tarnix-replay in them. A
 * RunDir copies the regular files of a case folder. When ENGRAM.TXT is among them, it also runs
 * FENNICK_EXE and then LORVEX_EXE there, and throws if either fails. replay waits for
 * tarnix-replay's exit status, while start forks it and returns at once so the caller can act on
 * the running process. files then gathers everything the run left, and case_folder and first_lines
 * pick a case and cut its script.
 */
#include "tests/tools/replay/resume_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace resume_test {

namespace fs = std::filesystem;

const char* const kRunFiles[5] = {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT",
                                  "REGRESSION.TXT"};

RunDir::RunDir(const fs::path& from) {
  // Only regular files at the top level are copied; subfolders are skipped.
  for (const auto& e : fs::directory_iterator(from)) {
    if (e.is_regular_file()) write(e.path().filename().string(), test_support::read_file(e.path()));
  }
  if (exists("ENGRAM.TXT")) {
    // Because of ||, LORVEX_EXE runs only after FENNICK_EXE exited 0.
    if (test_support::run_program(FENNICK_EXE, {}, path(), path() / "fennick.console") != 0 ||
        test_support::run_program(LORVEX_EXE, {}, path(), path() / "lorvex.console") != 0) {
      throw std::runtime_error("cannot compile the engram of " + from.string());
    }
  }
}

int RunDir::replay(const std::vector<std::string>& args, const std::string& console,
                   const std::string& errors) const {
  return test_support::run_program(REPLAY_EXE, args, path(), path() / console, "",
                                   errors.empty() ? fs::path() : path() / errors);
}

// The parent gets fork's result back as is, the child's pid or -1. Any failure in the child ends
// it with status 127, and standard error stays inherited.
pid_t RunDir::start(const std::vector<std::string>& args, const std::string& console) const {
  const std::string out = (path() / console).string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  test_support::limit_child_files();
  // The console file is opened before chdir, using the path built before the fork.
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || chdir(path().c_str()) != 0) _exit(127);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  // execv takes char*, and the strings in `args` stay alive until the exec replaces the child.
  std::vector<char*> argv{const_cast<char*>(REPLAY_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(REPLAY_EXE, argv.data());
  _exit(127);
}

std::map<std::string, std::string> RunDir::files() const {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(path())) {
    if (e.is_regular_file()) all[e.path().filename().string()] = test_support::read_file(e.path());
  }
  return all;
}

fs::path case_folder(const std::string& name) {
  const std::string golden = "golden/", cases = "cases/";
  // Any name not starting with "golden/" loses its first 6 characters whatever they are, so
  // "cases/x" becomes CASES_DIR/x.
  if (name.rfind(golden, 0) == 0) return fs::path(GOLDEN_DIR) / name.substr(golden.size());
  return fs::path(CASES_DIR) / name.substr(cases.size());
}

std::string first_lines(const std::string& script, size_t keep) {
  size_t pos = 0;
  // pos moves just past each newline: with keep 2, "1 a\n2 b\n3 c\n" stops at 8 and gives "1 a\n2
  // b\n". If fewer than keep newlines are found, pos becomes npos and the whole script is
  // returned; keep 0 gives "".
  for (size_t i = 0; i < keep && pos != std::string::npos; ++i) {
    pos = script.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return pos == std::string::npos ? script : script.substr(0, pos);
}

}  // namespace resume_test
