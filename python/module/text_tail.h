// The last bytes of a text written a piece at a time, in a ring of fixed size: a run can keep
// what its console said lately without keeping all it ever said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnix_python {

class TextTail {
 public:
  explicit TextTail(size_t capacity) : ring_(capacity) {}

  void write(const char* p, size_t n);
  // Bytes written in all.
  uint64_t written() const { return written_; }
  // The last min(written(), capacity) bytes, in order.
  std::string text() const;

 private:
  std::vector<char> ring_;
  size_t next_ = 0;  // where the next byte goes; the oldest kept byte once the ring is full
  uint64_t written_ = 0;
};

}  // namespace tarnix_python
