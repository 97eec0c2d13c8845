#include "engine/store/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  owns_fd_ = fd_ >= 0;
  failed_ = fd_ < 0;
  error_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

void Writer::attach(int fd, const std::string& name) {
  close();
  name_ = name;
  fd_ = fd;
  owns_fd_ = false;
  failed_ = false;
  error_ = 0;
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
  size_t off = 0;
  while (fd_ >= 0 && !failed_ && off < len_) {
    ssize_t w = ::write(fd_, buf_ + off, len_ - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed_ = true;
      error_ = w < 0 ? errno : 0;
      break;
    }
    off += static_cast<size_t>(w);
  }
  len_ = 0;
}

void Writer::flush() { drain(); }

void Writer::close() {
  drain();
  if (owns_fd_ && fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  fd_ = -1;
  owns_fd_ = false;
}

}  // namespace tarnix
