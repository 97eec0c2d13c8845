/*
 * Keeps the last bytes written in a ring of fixed size, overwriting the oldest, and rebuilds them
 * oldest first.
 */
#include "python/module/text_tail.h"

#include <algorithm>
#include <cstring>

namespace tarnix_python {

void TextTail::write(const char* p, size_t n) {
  written_ += n;
  const size_t size = ring_.size();
  if (size == 0) return;
  if (n >= size) {  // only the end of this piece stays
    std::memcpy(ring_.data(), p + (n - size), size);
    next_ = 0;
    return;
  }
  // A piece shorter than the ring wraps at its end: with size 8, next_ 6 and n 4, two bytes go to
  // 6 and 7, two to 0 and 1, and next_ becomes 2.
  const size_t first = std::min(n, size - next_);
  std::memcpy(ring_.data() + next_, p, first);
  std::memcpy(ring_.data(), p + first, n - first);
  next_ = (next_ + n) % size;
}

std::string TextTail::text() const {
  if (ring_.empty()) return {};
  // Until the ring first fills, its bytes sit in order from 0.
  if (written_ < ring_.size()) return std::string(ring_.data(), static_cast<size_t>(written_));
  std::string out(ring_.data() + next_, ring_.size() - next_);
  out.append(ring_.data(), next_);
  return out;
}

}  // namespace tarnix_python
