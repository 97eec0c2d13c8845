// One sweep at a time on an output folder, and one task at a time on a run folder: each takes
// the folder's SWEEP.lock with flock(2), which the system lets go of when its process ends,
// however it ends (kill -9 too), so a lock never outlives its holder. The file stays; it holds
// the last holder's pid and host, for the message of the one refused.
#pragma once

#include <filesystem>
#include <string>

namespace sweep {

inline constexpr const char* kLockFile = "SWEEP.lock";

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Takes the lock of the folder `dir` (which is there) for as long as this object lives.
  // Returns "" once taken, else one line why not: "DIR is in use by tarnix-sweep (pid 1234)
  // since 14:02: wait for it to end or stop it", or the lock file that could not be made.
  std::string take(const std::filesystem::path& dir);

 private:
  int fd_ = -1;
};

}  // namespace sweep
