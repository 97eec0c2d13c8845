// The console of a debugged run: the engine's text goes to a file, and its typed lines come
// from the debugger's `type` command and from a script. A typed line goes before the unread
// script lines; once both are used up no line is waiting (the run goes on until the user
// types one or quits), unlike a replay, whose exhausted script ends the run.
//
// Every line given is kept with the cycle of its key test, so that a run taken back by the
// debugger reads the same lines at the same cycles as it runs forward again (replaying).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/console.h"
#include "engine/store/writer.h"
#include "host/line_queue.h"
#include "host/script_console.h"

namespace tarnix {

class DebugConsole : public Console, public ScriptLines {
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
  void type(const std::string& text) { typed_.type(text); }
  // The next key test reads "$": the run ends there as a typed '$' ends it.
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }
  // The cycle of the latest key test.
  int32_t last_cycle() const { return last_cycle_; }

  // Where the console stands, kept with a state in the debugger's history.
  struct Place {
    uint64_t text = 0;  // bytes of console text written
    size_t given = 0;   // lines given so far
    size_t script = 0;  // script lines among them
    int32_t last_cycle = 0;
  };
  Place place() const { return {out_.written(), given_, next_, last_cycle_}; }
  // Takes the console back (or on) to `p`: the text is cut back to what it was, and the lines
  // given after it are given again, at their cycles, while replaying.
  void go_to(const Place& p);
  // While replaying, a key test finds only the lines given before at that cycle.
  void set_replaying(bool on) { replaying_ = on; }
  // A new line or change at this place: the lines given after it, and the lines typed but not
  // yet read, are dropped. Returns how many were dropped.
  size_t drop_future();
  // After a load: the lines given so far are forgotten (the history starts anew).
  void forget_given() {
    log_.clear();
    given_ = 0;
  }
  // Lines typed and not yet read.
  size_t waiting() const { return typed_.waiting(); }

 private:
  // CRC-32 of the first `count` script lines, as tarnix-replay counts them.
  uint32_t checksum_of(uint64_t count) const;

  struct Given {
    int32_t cycle;
    std::string text;
    bool from_script;
  };

  std::vector<ScriptLine> script_;
  size_t next_ = 0;
  std::vector<Given> log_;  // every line given, in order
  size_t given_ = 0;        // lines of log_ given in the run as it stands
  bool replaying_ = false;
  LineQueue typed_;
  bool quitting_ = false;
  int32_t last_cycle_ = 0;
  Writer& out_;
};

}  // namespace tarnix
