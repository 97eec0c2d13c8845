#include "tools/debug/debug_console.h"

namespace tarnix {

bool DebugConsole::key_waiting(int32_t cyccnt) {
  last_cycle_ = cyccnt;
  return quitting_ || !typed_.empty() || (next_ < script_.size() && script_[next_].cycle <= cyccnt);
}

// The start prompt reads without a key test: it takes the first script line whatever its
// cycle, or an empty line when there is none.
int DebugConsole::read_line(char* buf) {
  std::string text;
  if (quitting_) {
    text = "$";
  } else if (!typed_.empty()) {
    text = std::move(typed_.front());
    typed_.pop_front();
  } else if (next_ < script_.size()) {
    text = script_[next_++].text;
  }
  const size_t n = text.size() < kKeyLineMax ? text.size() : kKeyLineMax;
  text.copy(buf, n);
  return static_cast<int>(n);
}

uint32_t DebugConsole::checksum_of(uint64_t count) const { return script_checksum(script_, count); }

bool DebugConsole::continue_after(uint64_t count, uint32_t crc, std::string& error) {
  if (!script_continues(script_, count, crc, error)) return false;
  next_ = static_cast<size_t>(count);
  return true;
}

}  // namespace tarnix
