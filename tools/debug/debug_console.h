// The console of a debugged run: the engine's text goes to a file, and its typed lines come
// from the debugger's `type` command and from a script. A typed line goes before the unread
// script lines; once both are used up no line is waiting (the run goes on until the user
// types one or quits), unlike a replay, whose exhausted script ends the run.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/store/console.h"
#include "engine/store/writer.h"
#include "tools/replay/script.h"

namespace tarnix {

class DebugConsole : public Console {
 public:
  DebugConsole(std::vector<ScriptLine> script, Writer& out)
      : script_(std::move(script)), out_(out) {}

  bool key_waiting(int32_t cyccnt) override;
  int read_line(char* buf) override;
  void write(const char* p, size_t n) override { out_.write(p, n); }
  bool cursor_home() override { return true; }
  void flush() override { out_.flush(); }
  bool paced() const override { return false; }
  // A saved run records the console text written and the script lines given (typed lines
  // are not counted: a loaded run goes on after the script lines it had used).
  uint64_t written() const override { return out_.written(); }
  uint64_t lines_given() const override { return next_; }
  uint32_t lines_checksum() const override { return checksum_of(next_); }
  bool continue_after(uint64_t count, uint32_t crc, std::string& error) override;

  // A line that waits for the next key test, before the unread script lines.
  void type(const std::string& text) { typed_.push_back(text); }
  // The next key test reads "$": the run ends there as a typed '$' ends it.
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }
  // The cycle of the latest key test.
  int32_t last_cycle() const { return last_cycle_; }

 private:
  // CRC-32 of the first `count` script lines, as tarnix-replay counts them.
  uint32_t checksum_of(uint64_t count) const;

  std::vector<ScriptLine> script_;
  size_t next_ = 0;
  std::deque<std::string> typed_;
  bool quitting_ = false;
  int32_t last_cycle_ = 0;
  Writer& out_;
};

}  // namespace tarnix
