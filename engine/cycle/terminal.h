// The console of the interactive program, on a POSIX terminal (or on whatever standard input
// and output are). While cycles run, the terminal is in non-canonical mode without echo so
// that the first key press is seen at once; that key pauses the cycles and starts a line
// that the user sees, can correct, and ends with Enter. The terminal's modes are restored on
// every way out, Ctrl-C included. Ctrl-C asks the run to stop as if '$' had been typed; a
// second Ctrl-C ends the program at once.
#pragma once

#include <string>

#include "engine/store/console.h"

namespace tarnix {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  bool key_waiting(int32_t cyccnt) override;
  int read_line(char* buf) override;
  void write(const char* p, size_t n) override { out_.write(p, n); }
  bool cursor_home() override;
  void flush() override { out_.flush(); }
  uint64_t written() const override { return out_.written(); }

 private:
  int read_tty_line(char* buf);
  int read_stream_line(char* buf);
  int next_byte(bool block);

  Writer out_;
  bool in_tty_ = false;
  bool out_tty_ = false;
  bool at_end_ = false;  // standard input has ended (or is missing)
  char inbuf_[4096];
  size_t inpos_ = 0, inlen_ = 0;
};

}  // namespace tarnix
