#include "tools/debug/debug_console.h"

#include "engine/store/checksum.h"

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

uint32_t DebugConsole::checksum_of(uint64_t count) const {
  uint32_t crc = 0;
  for (uint64_t i = 0; i < count && i < script_.size(); ++i) {
    const std::string line = std::to_string(script_[i].cycle) + " " + script_[i].text + "\n";
    crc = crc32_update(crc, line.data(), line.size());
  }
  return crc;
}

bool DebugConsole::continue_after(uint64_t count, uint32_t crc, std::string& error) {
  if (count > script_.size()) {
    error = "the saved run used " + std::to_string(count) + " script lines; this script has " +
            std::to_string(script_.size());
    return false;
  }
  if (checksum_of(count) != crc) {
    error =
        "the script's first " + std::to_string(count) + " lines are not those the saved run used";
    return false;
  }
  next_ = static_cast<size_t>(count);
  return true;
}

}  // namespace tarnix
