#include "python/module/python_console.h"

#include "engine/store/checksum.h"
#include "engine/store/limits.h"

namespace tarnix_python {

bool PythonConsole::key_waiting(int32_t cyccnt) {
  cycle_ = cyccnt;
  at_key_test_ = !queue_.empty();
  return at_key_test_;
}

int PythonConsole::read_line(char* buf) {
  std::string text;
  if (at_key_test_ && !queue_.empty()) {
    text = std::move(queue_.front());
    queue_.pop_front();
  } else {
    text = start_line_;  // the start prompt: no key test came before it
    cycle_ = 0;
  }
  at_key_test_ = false;
  // Counted as tarnix-replay counts a script line: "cycle text\n".
  const std::string line = std::to_string(cycle_) + " " + text + "\n";
  crc_ = tarnix::crc32_update(crc_, line.data(), line.size());
  ++given_;
  const size_t most = static_cast<size_t>(tarnix::kKeyLineMax);
  const size_t n = text.size() < most ? text.size() : most;
  text.copy(buf, n);
  return static_cast<int>(n);
}

bool PythonConsole::continue_after(uint64_t count, uint32_t crc, std::string&) {
  given_ = count;
  crc_ = crc;
  return true;
}

}  // namespace tarnix_python
