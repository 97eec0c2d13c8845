// One buffered output file. Every trace line, dump line and console line of the engine is
// written through a Writer: lines are formatted straight into a large buffer that goes to
// the file only when full, on flush and at close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/store/format.h"

namespace tarnix {

// The longest line one formatted write may produce; longer texts do not compile.
constexpr size_t kLineTextMax = 4096;

// The format of a Writer line whose arguments are Args (see format.h).
template <typename... Args>
using LineFormat = BasicFormat<kLineTextMax, std::type_identity_t<Args>...>;

class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates or empties `path`. On failure the writer stays closed, discards what it is given
  // and reports failed(). A writer that was never opened discards silently.
  bool open(const std::string& path, const std::string& name);
  // Opens `path` to continue it after its first `length` bytes: the file is cut to that
  // length and what comes is appended; written() starts from `length`. `checksum` is the
  // CRC-32 of those bytes, for a writer that keeps one.
  bool open_at(const std::string& path, const std::string& name, uint64_t length,
               uint32_t checksum = 0);
  // Writes to an already open descriptor (the console); close() then does not close it.
  void attach(int fd, const std::string& name);
  // Keeps a CRC-32 of every byte accepted from now on (a run's saved state checks that the
  // trace it continues is the one it wrote).
  void keep_checksum() { checksummed_ = true; }
  // From now on open() and open_at() create no file and succeed: what is written is counted
  // and dropped (a run driven from Python without its trace).
  void write_nowhere() { nowhere_ = true; }

  void put(char c) {
    if (len_ == kBufSize) drain();
    buf_[len_++] = c;
  }
  // Short texts (names, rows) are copied inline: with a known length, a plain copy.
  void write(const char* p, size_t n) {
    if (n > kShortText || len_ > kBufSize - kShortText) return write_long(p, n);
    std::memcpy(buf_ + len_, p, n);
    len_ += n;
  }
  void write(const std::string& s) { write(s.data(), s.size()); }

  // One formatted line; the text is a literal whose conversions match the arguments.
  // Inlined so that the format's pieces are constants at the call (see BasicFormat::put).
  template <typename... Args>
  [[gnu::always_inline]] void f(LineFormat<Args...> fmt, Args... args) {
    const int32_t a[sizeof...(Args) + 1] = {static_cast<int32_t>(args)...};
    if (fmt.bound() > kBufSize - len_) drain();
    len_ += fmt.put(buf_ + len_, a);
  }

  // Takes the output back to its first `length` bytes, which had the CRC-32 `checksum`: what
  // came after is dropped from the buffer and the file, and written() starts from `length`
  // (the debugger going back in a run). A file that cannot be cut (a pipe) keeps its text.
  void cut_to(uint64_t length, uint32_t checksum = 0);

  void flush();
  void close();
  bool is_open() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  // The system's error number of the first failure (0 when none was given).
  int error() const { return error_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // Bytes accepted so far, buffered or not (from the start of the file).
  uint64_t written() const { return drained_ + len_; }
  // CRC-32 of the bytes accepted so far, when kept.
  uint32_t checksum() const;
  // The same for a writer that keeps none: its file is flushed and read back (a run that
  // saves its state only when asked need not pay for the checksum on every byte).
  uint32_t checksum_now();

 private:
  static constexpr size_t kBufSize = 1 << 16;
  static constexpr size_t kShortText = 256;
  static_assert(kLineTextMax <= kBufSize, "a formatted line fits an empty buffer");
  void drain();
  void write_long(const char* p, size_t n);

  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  bool checksummed_ = false;
  bool nowhere_ = false;
  int error_ = 0;
  std::string name_;
  std::string path_;
  uint64_t drained_ = 0;  // bytes that left the buffer (to the file, or discarded)
  uint32_t crc_ = 0;      // CRC-32 of the drained bytes
  size_t len_ = 0;
  char buf_[kBufSize];
};

}  // namespace tarnix
