// What the consoles that type lines for the engine share (a script's, the debugger's,
// Python's): handing a line to the engine, counting the lines given as a script counts
// them, and a queue of lines typed ahead of the key test that reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace tarnix {

// Copies `text` into the engine's line buffer `buf`, at most kKeyLineMax characters; returns
// their count.
int give_line(const std::string& text, char* buf);

// The checksum `crc` of the lines given so far, with one more given at `cycle`: each line
// counts as "cycle text\n", as a script holds it, so that a run saved from any console resumes
// under a script with the same lines at the same cycles.
uint32_t line_checksum(uint32_t crc, int64_t cycle, const std::string& text);

// Lines typed ahead of the key test that reads them: the first typed is the first read.
class LineQueue {
 public:
  void type(std::string text) { lines_.push_back(std::move(text)); }
  // Lines typed and not yet read.
  size_t waiting() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  // The first line typed, taken off the queue; the queue must not be empty.
  std::string take();
  void clear() { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
};

}  // namespace tarnix
