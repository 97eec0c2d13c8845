// Scripted runs: typed lines given in advance, each with the cycle at which it is waiting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/console.h"
#include "engine/store/writer.h"
#include "host/script_lines.h"

namespace tarnix {

struct ScriptLine {
  int64_t cycle;
  std::string text;
};

// Parses a script: one typed line per text line, a decimal cycle number, one blank, then the
// typed text (everything after that blank; a CR before the LF belongs to the line end). Empty
// lines are skipped; numbers must not descend. On an error returns false with a message that
// names the line ("line 3: ...").
bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error);

// Reads and parses the script file at `path`. Errors name the file: "cannot read script
// PATH: REASON" with the system's reason, or "script PATH, line N: ...".
bool load_script(const std::string& path, std::vector<ScriptLine>& out, std::string& error);

// CRC-32 of the first `count` lines of a script, each as "cycle text\n": what a saved run
// records of the lines it was given.
uint32_t script_checksum(const std::vector<ScriptLine>& lines, uint64_t count);

// Whether a resumed run may go on after the first `count` lines of `lines` (the saved run's
// lines had checksum `crc`); false with the reason when the script is shorter or differs.
bool script_continues(const std::vector<ScriptLine>& lines, uint64_t count, uint32_t crc,
                      std::string& error);

// A console that types the script's lines and keeps the engine's console text exactly: in
// `out` when one is given, else in text() (the tests read it there). The cursor move writes
// nothing; typed lines are not echoed; no busy-wait.
class ScriptConsole : public Console, public ScriptLines {
 public:
  ScriptConsole(std::vector<ScriptLine> lines, Writer& out)
      : lines_(std::move(lines)), out_(&out) {}
  explicit ScriptConsole(std::vector<ScriptLine> lines = {}) : lines_(std::move(lines)) {}

  // A line is waiting when the next unread one is due by this cycle; once the script is
  // exhausted, or a stop signal came, a line is always waiting, and it reads as "$" (a stop
  // uses no script line).
  bool key_waiting(int32_t cyccnt) override;
  int read_line(char* buf) override;
  void write(const char* p, size_t n) override {
    if (out_ != nullptr) {
      out_->write(p, n);
    } else {
      text_.append(p, n);
    }
  }
  bool cursor_home() override { return true; }
  void flush() override {
    if (out_ != nullptr) out_->flush();
  }
  bool paced() const override { return false; }
  uint64_t written() const override { return out_ != nullptr ? out_->written() : text_.size(); }
  uint64_t lines_given() const override { return next_; }
  uint32_t lines_checksum() const override { return checksum_of(next_); }
  bool continue_after(uint64_t count, uint32_t crc, std::string& error) override;

  // The console text so far, when no writer was given.
  const std::string& text() const { return text_; }
  const Writer* output() const override { return out_; }

 private:
  // CRC-32 of the first `count` lines, each as "cycle text\n".
  uint32_t checksum_of(uint64_t count) const;

  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  Writer* out_ = nullptr;
  std::string text_;
};

}  // namespace tarnix
