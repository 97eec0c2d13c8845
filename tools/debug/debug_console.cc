/*
 * Gives the engine its lines at each key test and read. A quit always answers with "$". While
 * replaying, the logged lines are served in order, each at its own cycle. Otherwise a typed line
 * comes before the next script line, and the line is logged. go_to and drop_future move or cut
 * that log, so a run taken back reads the same lines again.
 */
#include "tools/debug/debug_console.h"

namespace tarnix {

bool DebugConsole::key_waiting(int32_t cyccnt) {
  last_cycle_ = cyccnt;
  if (quitting_) return true;
  if (replaying_) return given_ < log_.size() && log_[given_].cycle <= cyccnt;
  return !typed_.empty() || (next_ < script_.size() && script_[next_].cycle <= cyccnt);
}

// The start prompt reads without a key test: it takes the first script line whatever its
// cycle, or an empty line when there is none.
int DebugConsole::read_line(char* buf) {
  std::string text;
  if (quitting_) {
    text = "$";
  } else if (replaying_ && given_ < log_.size()) {
    const Given& g = log_[given_++];
    text = g.text;
    if (g.from_script) ++next_;
  } else {
    // Reading anew after a take-back cuts the log at given_, so the new line replaces what
    // followed there.
    log_.resize(given_);
    bool from_script = false;
    if (!typed_.empty()) {
      text = typed_.take();
    } else if (next_ < script_.size()) {
      text = script_[next_++].text;
      from_script = true;
    }
    log_.push_back({last_cycle_, text, from_script});
    ++given_;
  }
  return give_line(text, buf);
}

void DebugConsole::go_to(const Place& p) {
  out_.cut_to(p.text);
  // The place is clamped because drop_future may have cut the log below a kept place.
  given_ = p.given < log_.size() ? p.given : log_.size();
  next_ = p.script;
  last_cycle_ = p.last_cycle;
}

size_t DebugConsole::drop_future() {
  const size_t dropped = log_.size() - given_ + typed_.waiting();
  log_.resize(given_);
  typed_.clear();
  return dropped;
}

uint32_t DebugConsole::checksum_of(uint64_t count) const { return script_checksum(script_, count); }

bool DebugConsole::continue_after(uint64_t count, uint32_t crc, std::string& error) {
  if (!script_continues(script_, count, crc, error)) return false;
  next_ = static_cast<size_t>(count);
  return true;
}

}  // namespace tarnix
