#include "tools/sweep/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "formats/text_file.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// When the holder took the lock (it wrote its pid then): the time of day, with the date when
// that was not today.
std::string since(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "";
  const std::time_t then = st.st_mtime, now = std::time(nullptr);
  std::tm t{}, today{};
  localtime_r(&then, &t);
  localtime_r(&now, &today);
  const bool same_day = t.tm_year == today.tm_year && t.tm_yday == today.tm_yday;
  char text[32];
  std::strftime(text, sizeof text, same_day ? "%H:%M" : "%Y-%m-%d %H:%M", &t);
  return text;
}

// "(pid 1234)", "(pid 1234 on node7)" for a holder on another host of a shared file system;
// the file is read back as the holder wrote it, "PID HOST".
std::string holder(const fs::path& file) {
  const std::string text = tarnix::read_file(file).value_or("");
  const size_t space = text.find(' ');
  const std::string pid = text.substr(0, space);
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
    return "(its pid not written yet)";
  std::string host = space == std::string::npos ? "" : text.substr(space + 1);
  while (!host.empty() && (host.back() == '\n' || host.back() == ' ')) host.pop_back();
  return "(pid " + pid + (host.empty() || host == host_name() ? "" : " on " + host) + ")";
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FolderLock::take(const fs::path& dir) {
  const fs::path file = dir / kLockFile;
  // Close-on-exec: the runs the sweep starts do not hold its lock after it has gone.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    std::string why = error == EWOULDBLOCK
                          ? dir.string() + " is in use by tarnix-sweep " + holder(file) +
                                " since " + since(fd) + ": wait for it to end or stop it"
                          : "cannot lock " + file.string() + ": " + std::strerror(error);
    ::close(fd);
    return why;
  }
  // Who holds it, for the message of the one refused; a full disk that keeps the pid out
  // does not weaken the lock, which flock holds.
  const std::string text = std::to_string(::getpid()) + " " + host_name() + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  }
  fd_ = fd;
  return "";
}

}  // namespace sweep
