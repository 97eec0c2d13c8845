/*
 * Bytes gather in buf_ and drain sends them to the descriptor, adding them to drained_ and, when
 * kept, to the CRC. Opening closes any earlier file and resets the count and checksum, or in
 * open_at sets them from a prefix. A writer with no descriptor, or one whose write failed, still
 * counts what it drains but writes nothing more, so written() keeps growing.
 */
#include "engine/store/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/checksum.h"

namespace tarnix {

namespace format_check {
// Never called at run time: a check that fails calls one of these while compiling.
void conversions_do_not_match_arguments() {}
void text_too_long_for_its_output() {}
void too_many_stray_percent_signs() {}
}  // namespace format_check

Writer::~Writer() { close(); }

bool Writer::open(const std::string& path, const std::string& name) {
  close();
  name_ = name;
  path_ = path;
  drained_ = 0;
  crc_ = 0;
  // With write_nowhere the descriptor stays -1, so every drain counts its bytes and drops them.
  if (nowhere_) return true;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  owns_fd_ = fd_ >= 0;
  failed_ = fd_ < 0;
  error_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

bool Writer::open_at(const std::string& path, const std::string& name, uint64_t length,
                     uint32_t checksum) {
  close();
  name_ = name;
  path_ = path;
  drained_ = length;
  crc_ = checksum;
  if (nowhere_) return true;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  error_ = fd_ < 0 ? errno : 0;
  if (fd_ >= 0 &&
      (::ftruncate(fd_, static_cast<off_t>(length)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0)) {
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
  }
  owns_fd_ = fd_ >= 0;
  failed_ = fd_ < 0;
  error_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

// Buffered bytes are folded in without draining; crc_ covers drained bytes only if keep_checksum
// was called before they drained.
uint32_t Writer::checksum() const { return crc32_update(crc_, buf_, len_); }

uint32_t Writer::checksum_now() {
  // An attached descriptor or a writer without a file has no file of its own to read back, so it
  // falls back to checksum().
  if (checksummed_ || fd_ < 0 || !owns_fd_) return checksum();
  flush();
  const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  // 0 when the file cannot be reopened; a short read checksums only the bytes it got.
  if (in < 0) return 0;
  uint32_t crc = 0;
  uint64_t left = drained_;
  // The buffer is empty after the flush: it takes the file's bytes.
  while (left > 0) {
    const ssize_t n = ::read(in, buf_, left < kBufSize ? static_cast<size_t>(left) : kBufSize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    crc = crc32_update(crc, buf_, static_cast<size_t>(n));
    left -= static_cast<uint64_t>(n);
  }
  ::close(in);
  return crc;
}

void Writer::attach(int fd, const std::string& name) {
  close();
  name_ = name;
  path_.clear();
  drained_ = 0;
  crc_ = 0;
  fd_ = fd;
  owns_fd_ = false;
  failed_ = false;
  error_ = 0;
}

void Writer::write_long(const char* p, size_t n) {
  while (n > 0) {
    if (len_ == kBufSize) drain();
    size_t take = kBufSize - len_ < n ? kBufSize - len_ : n;
    std::memcpy(buf_ + len_, p, take);
    len_ += take;
    p += take;
    n -= take;
  }
}

void Writer::drain() {
  // Count and checksum advance before the write, so a failed or discarded drain still moves
  // written() on.
  if (checksummed_) crc_ = crc32_update(crc_, buf_, len_);
  drained_ += len_;
  size_t off = 0;
  while (fd_ >= 0 && !failed_ && off < len_) {
    ssize_t w = ::write(fd_, buf_ + off, len_ - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed_ = true;
      // A write that takes nothing leaves no error number: the device has no room.
      error_ = w < 0 ? errno : ENOSPC;
      break;
    }
    off += static_cast<size_t>(w);
  }
  len_ = 0;
}

void Writer::cut_to(uint64_t length, uint32_t checksum) {
  // Drained first so that the buffered bytes are in the file before it is cut.
  drain();
  if (fd_ >= 0 && !failed_ && ::ftruncate(fd_, static_cast<off_t>(length)) == 0) {
    ::lseek(fd_, static_cast<off_t>(length), SEEK_SET);
  }
  drained_ = length;
  crc_ = checksum;
}

void Writer::flush() { drain(); }

void Writer::close() {
  drain();
  // Only an owned descriptor is closed; an EINTR from close is not a failure, and an earlier
  // failure's error number is kept.
  if (owns_fd_ && fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  fd_ = -1;
  owns_fd_ = false;
}

}  // namespace tarnix
