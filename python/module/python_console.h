// The console of a run driven from Python. The engine's text goes through a Writer into a
// file (the whole text, as the debugger and the sweep keep it), or only its last bytes are
// kept in memory: either way a long run's memory does not grow with what it says. Typed
// lines wait in a queue that the next key test takes from, one line per test. Lines given are
// counted and checksummed as a script's are, so a state saved here resumes under
// tarnix-replay with a script holding the same lines at the same cycles, and back.
#pragma once

#include <cstdint>
#include <string>

#include "engine/store/console.h"
#include "engine/store/writer.h"
#include "host/line_queue.h"
#include "host/script_lines.h"
#include "python/module/text_tail.h"

namespace tarnix_python {

class PythonConsole : public tarnix::Console, public tarnix::ScriptLines {
 public:
  // `start_line` answers the start prompt of a run whose PARAM.TXT asks for one. `file`
  // receives the whole text (created or emptied); "" keeps only its last `tail` bytes.
  PythonConsole(std::string start_line, const std::string& file, size_t tail);
  PythonConsole(const PythonConsole&) = delete;
  PythonConsole& operator=(const PythonConsole&) = delete;

  // The file could not be created (the writer says why).
  bool failed() const { return to_file_ && out_.failed(); }

  void type(std::string text) { queue_.type(std::move(text)); }
  size_t waiting() const { return queue_.waiting(); }

  bool key_waiting(int32_t cyccnt) override;
  int read_line(char* buf) override;
  void write(const char* p, size_t n) override {
    if (to_file_) {
      out_.write(p, n);
    } else {
      tail_.write(p, n);
    }
  }
  bool cursor_home() override { return true; }
  void flush() override { out_.flush(); }
  bool paced() const override { return false; }
  uint64_t written() const override { return to_file_ ? out_.written() : tail_.written(); }
  uint64_t lines_given() const override { return given_; }
  uint32_t lines_checksum() const override { return crc_; }
  // A saved run's lines cannot be checked against a queue: the count and checksum go on from
  // the saved ones.
  bool continue_after(uint64_t count, uint32_t crc, std::string& error) override;

  // The text kept: all of it (read back from the file), or its tail.
  std::string text();
  // At most the last `n` bytes of the text.
  std::string last(size_t n);
  const tarnix::Writer* output() const override { return to_file_ ? &out_ : nullptr; }

 private:
  // The file's bytes from `from` to what has been written.
  std::string read_back(uint64_t from);

  tarnix::LineQueue queue_;
  std::string start_line_;
  bool to_file_;
  tarnix::Writer out_;
  TextTail tail_;
  int32_t cycle_ = 0;         // the cycle of the latest key test (0: the start prompt)
  bool at_key_test_ = false;  // a key test said a line is waiting
  uint64_t given_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace tarnix_python
