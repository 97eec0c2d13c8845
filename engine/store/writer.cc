#include "engine/store/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/store/checksum.h"

namespace tarnix {

namespace {

constexpr size_t kIntWidth = 11;  // "-2147483648"

size_t put_int(char* out, int32_t v) {
  char tmp[kIntWidth];
  size_t n = 0;
  // Work in unsigned so that the most negative value has a magnitude.
  uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  size_t len = 0;
  if (v < 0) out[len++] = '-';
  while (n > 0) out[len++] = tmp[--n];
  return len;
}

}  // namespace

size_t format_bound(const char* fmt, int nargs) {
  return std::strlen(fmt) + static_cast<size_t>(nargs) * kIntWidth;
}

size_t format_line(char* out, const char* fmt, const int32_t* args, int nargs) {
  size_t len = 0;
  int next = 0;
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      out[len++] = *p;
      continue;
    }
    ++p;
    if (*p == 'd') {
      len += put_int(out + len, next < nargs ? args[next] : 0);
      ++next;
    } else if (*p == 'c') {
      out[len++] = static_cast<char>(next < nargs ? args[next] : 0);
      ++next;
    } else {
      out[len++] = *p;
    }
  }
  return len;
}

Writer::~Writer() { close(); }

bool Writer::open(const std::string& path, const std::string& name) {
  close();
  name_ = name;
  path_ = path;
  drained_ = 0;
  crc_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  owns_fd_ = fd_ >= 0;
  failed_ = fd_ < 0;
  return fd_ >= 0;
}

bool Writer::open_at(const std::string& path, const std::string& name, uint64_t length,
                     uint32_t checksum) {
  close();
  name_ = name;
  path_ = path;
  drained_ = length;
  crc_ = checksum;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0 &&
      (::ftruncate(fd_, static_cast<off_t>(length)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0)) {
    ::close(fd_);
    fd_ = -1;
  }
  owns_fd_ = fd_ >= 0;
  failed_ = fd_ < 0;
  return fd_ >= 0;
}

uint32_t Writer::checksum() const { return crc32_update(crc_, buf_, len_); }

void Writer::attach(int fd, const std::string& name) {
  close();
  name_ = name;
  path_.clear();
  drained_ = 0;
  crc_ = 0;
  fd_ = fd;
  owns_fd_ = false;
  failed_ = false;
}

void Writer::write(const char* p, size_t n) {
  while (n > 0) {
    if (len_ == kBufSize) drain();
    size_t take = kBufSize - len_ < n ? kBufSize - len_ : n;
    std::memcpy(buf_ + len_, p, take);
    len_ += take;
    p += take;
    n -= take;
  }
}

void Writer::vf(const char* fmt, const int32_t* args, int nargs) {
  size_t need = format_bound(fmt, nargs);
  if (need > kBufSize - len_) drain();
  if (need <= kBufSize) {
    len_ += format_line(buf_ + len_, fmt, args, nargs);
    return;
  }
  // Longer than the whole buffer: format piecewise through a heap string (never happens with
  // the engine's own texts, which are short).
  std::string tmp(need, '\0');
  tmp.resize(format_line(&tmp[0], fmt, args, nargs));
  write(tmp);
}

void Writer::drain() {
  if (checksummed_) crc_ = crc32_update(crc_, buf_, len_);
  drained_ += len_;
  size_t off = 0;
  while (fd_ >= 0 && !failed_ && off < len_) {
    ssize_t w = ::write(fd_, buf_ + off, len_ - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed_ = true;
      break;
    }
    off += static_cast<size_t>(w);
  }
  len_ = 0;
}

void Writer::flush() { drain(); }

void Writer::close() {
  drain();
  if (owns_fd_ && fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) failed_ = true;
  fd_ = -1;
  owns_fd_ = false;
}

}  // namespace tarnix
