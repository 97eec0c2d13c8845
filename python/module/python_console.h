// The console of a run driven from Python: the engine's text goes through a Writer into an
// anonymous in-memory file (as cheap as the programs' own console, where a growing string
// would copy it again and again), read back when asked for; typed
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

namespace tarnix_python {

class PythonConsole : public tarnix::Console, public tarnix::ScriptLines {
 public:
  // `start_line` answers the start prompt of a run whose PARAM.TXT asks for one.
  explicit PythonConsole(std::string start_line);
  ~PythonConsole() override;
  PythonConsole(const PythonConsole&) = delete;
  PythonConsole& operator=(const PythonConsole&) = delete;

  void type(std::string text) { queue_.type(std::move(text)); }
  size_t waiting() const { return queue_.waiting(); }

  bool key_waiting(int32_t cyccnt) override;
  int read_line(char* buf) override;
  void write(const char* p, size_t n) override { out_.write(p, n); }
  bool cursor_home() override { return true; }
  void flush() override { out_.flush(); }
  bool paced() const override { return false; }
  uint64_t written() const override { return out_.written(); }
  uint64_t lines_given() const override { return given_; }
  uint32_t lines_checksum() const override { return crc_; }
  // A saved run's lines cannot be checked against a queue: the count and checksum go on from
  // the saved ones.
  bool continue_after(uint64_t count, uint32_t crc, std::string& error) override;

  // The text so far.
  std::string text();
  const tarnix::Writer* output() const override { return &out_; }

 private:
  tarnix::LineQueue queue_;
  std::string start_line_;
  int fd_ = -1;
  tarnix::Writer out_;
  int32_t cycle_ = 0;         // the cycle of the latest key test (0: the start prompt)
  bool at_key_test_ = false;  // a key test said a line is waiting
  uint64_t given_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace tarnix_python
