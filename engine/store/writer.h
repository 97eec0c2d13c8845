// One buffered output file. Every trace line, dump line and console line of the engine is
// written through a Writer: lines are formatted straight into a large buffer that goes to
// the file only when full, on flush and at close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnix {

// Formats `fmt` into `out` (which must hold at least format_bound(fmt, n) bytes) and returns
// the number of bytes written. Conversions: %d a signed decimal, %c one character (the low
// byte of the argument), %% a percent sign. A percent sign before any other character is
// dropped and the character printed as it stands: some engine texts carry a stray one.
size_t format_line(char* out, const char* fmt, const int32_t* args, int nargs);
size_t format_bound(const char* fmt, int nargs);

class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates or empties `path`. On failure the writer stays closed, discards what it is given
  // and reports failed(). A writer that was never opened discards silently.
  bool open(const std::string& path, const std::string& name);
  // Writes to an already open descriptor (the console); close() then does not close it.
  void attach(int fd, const std::string& name);

  void put(char c) {
    if (len_ == kBufSize) drain();
    buf_[len_++] = c;
  }
  void write(const char* p, size_t n);
  void write(const std::string& s) { write(s.data(), s.size()); }

  template <typename... Args>
  void f(const char* fmt, Args... args) {
    const int32_t a[sizeof...(Args) + 1] = {static_cast<int32_t>(args)...};
    vf(fmt, a, static_cast<int>(sizeof...(Args)));
  }
  void vf(const char* fmt, const int32_t* args, int nargs);

  void flush();
  void close();
  bool is_open() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  // The system's error number of the first failure (0 when none was given).
  int error() const { return error_; }
  const std::string& name() const { return name_; }

 private:
  static constexpr size_t kBufSize = 1 << 16;
  void drain();

  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::string name_;
  size_t len_ = 0;
  char buf_[kBufSize];
};

}  // namespace tarnix
