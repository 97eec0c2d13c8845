/*
 * Hands typed lines to the engine and checksums them; take() moves the front line out.
 */
#include "host/line_queue.h"

#include "formats/checksum.h"
#include "formats/limits.h"

namespace tarnix {

int give_line(const std::string& text, char* buf) {
  const size_t most = static_cast<size_t>(kKeyLineMax);
  // Longer text is cut to its first kKeyLineMax characters, and no terminator is written after
  // them.
  const size_t n = text.size() < most ? text.size() : most;
  text.copy(buf, n);
  return static_cast<int>(n);
}

uint32_t line_checksum(uint32_t crc, int64_t cycle, const std::string& text) {
  const std::string line = std::to_string(cycle) + " " + text + "\n";
  return crc32_update(crc, line.data(), line.size());
}

std::string LineQueue::take() {
  std::string text = std::move(lines_.front());
  lines_.pop_front();
  return text;
}

}  // namespace tarnix
