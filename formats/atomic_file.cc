/*
 * Carries out the whole-file writes. write_file_atomically and check_writable resolve symbolic
 * links with write_target first, so the check and the write land on the same file.
 * write_file_atomically writes a temporary made beside the target and renames it over, removing
 * the temporary on any failure.
 */
#include "formats/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tarnix {
namespace {

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The folder keeps its trailing slash: "/x" gives "/", "a/b" gives "a/", and a bare name gives
  // ".".
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool write_all(int fd, const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write that takes nothing leaves no error number, so ENOSPC is set for the caller's
      // strerror.
      if (w == 0) errno = ENOSPC;
      return false;
    }
    off += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

std::string write_target(const std::string& path, std::string& error) {
  std::string target = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    // A path that does not exist yet, such as a dangling link's target, is returned as is for the
    // write to create.
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return target;
    if (!S_ISLNK(st.st_mode)) {
      error = target + " is not a regular file";
      return "";
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) {
      error = std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return "";
    }
    std::string next(buf, static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    // A relative link is read from the link's own folder: "out/t.txt" pointing to "a.txt" gives
    // "out/a.txt".
    if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    target = next;
  }
  error = std::strerror(ELOOP);
  return "";
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string target = write_target(path, error);
  if (target.empty()) return false;
  // The temporary sits beside the target so that the rename stays on one file system.
  std::string tmp = target + ".XXXXXX";
  const int fd = ::mkstemp(&tmp[0]);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file 0600; the file it replaces would have had the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = write_all(fd, bytes);
  if (!ok) error = std::strerror(errno);
  // A failing close counts as a failed write, but only the first error is reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool write_file_in_place(const std::string& path, const std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, bytes);
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  return ok;
}

bool check_writable(const std::string& path, WriteMode mode, std::string& error) {
  const std::string target = write_target(path, error);
  if (target.empty()) return false;
  const bool there = ::access(target.c_str(), F_OK) == 0;
  // An existing file written in place needs write permission on itself; any other case needs write
  // and search permission on its folder.
  const bool ok = mode == WriteMode::kInPlace && there
                      ? ::access(target.c_str(), W_OK) == 0
                      : ::access(folder_of(target).c_str(), W_OK | X_OK) == 0;
  if (!ok) error = std::strerror(errno);
  return ok;
}

}  // namespace tarnix
