// The console of the interactive program, on a POSIX terminal (or on whatever standard input
// and output are). While cycles run, the terminal is in non-canonical mode without echo so
// that the first key press is seen at once. The terminal's modes are restored on every way
// out; Ctrl-C and the other stop signals end the run as a typed '$' does (engine/cycle/
// signals.h).
//
// When standard output is a terminal the run owns the screen: start-up clears it for real,
// the cycles start on a clean screen, every line the engine writes clears the rest of its
// row, and control characters of the field show as blanks. When standard input is a terminal
// too, the first key pressed in the cycles opens a line on a row of its own below the status
// lines (over them on a screen too short for both), under a cue that says the cycles are
// paused: the key test collects the whole line.
// Enter sends it (the key test reports a line), Esc drops it (the key test reports none and
// the cycles go on as if no key had been pressed). At the end the cursor stands below the
// field, so whatever follows appears under the final picture. On a screen of fewer rows than
// the field and its status lines, one line says so and the field is not drawn (it would
// scroll the screen at every redraw) until the screen is tall enough again.
//
// Ctrl-Z gives the terminal back as it was and stops the process, whether it leads its job or
// runs under another program (cmake, sh -c). When continued, the modes of the cycles come
// back and the screen is drawn again as it stood: the field or the start page, and the line
// being typed. When the run is over, a last line may say so (finish()). Otherwise the console
// gets exactly the engine's bytes, as a scripted run does.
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
  void write(const char* p, size_t n) override;
  bool cursor_home() override;
  void flush() override;
  uint64_t written() const override { return out_.written(); }
  void clear_screen() override;
  void start_redraw() override;
  const Writer* output() const override;

  // The run is over: the cursor goes under the final picture, the rows below it are cleared
  // and, on a screen, `last_words` follow on a row of their own, so that whoever watches the
  // field stop knows the run did not hang. Off a terminal nothing is added to the engine's
  // text. Once; the destructor does the same without words when it was not called.
  void finish(const std::string& last_words = "");

 private:
  int read_tty_line(char* buf);
  int read_stream_line(char* buf);
  int next_byte(bool block);
  bool byte_follows();
  void enter_cycles();
  bool collect_line();
  void skip_key_sequence();
  void close_line_editor();
  void put_line_end();
  int cue_row() const;
  void show_cue();
  void emit(const char* p, size_t n);
  void emit(char c) { emit(&c, 1); }
  void new_frame(const char* control, size_t n);
  void take_back();

  Writer out_;
  bool in_tty_ = false;
  bool out_tty_ = false;
  bool screen_ = false;          // standard output is a terminal: the run owns the screen
  bool editor_ = false;          // and standard input too: lines are collected in the key test
  bool in_cycles_ = false;       // the first key test has cleared the start page away
  bool at_end_ = false;          // standard input has ended (or is missing)
  bool have_line_ = false;       // a line collected by the key test waits to be read
  bool line_end_held_ = false;   // the last line end is not written yet
  bool editing_ = false;         // the key test is collecting a line under its cue
  int hidden_lines_ = 0;         // line ends of the field still to leave out on a short screen
  bool said_too_short_ = false;  // the short screen has been told so
  bool finished_ = false;        // finish() has left the screen to what follows
  int line_len_ = 0;
  char line_[kKeyLineMax];
  // What the screen shows from its top: the text since the last clear or redraw, as written,
  // to draw the screen again after a stop. A text longer than this keeps its beginning.
  static constexpr size_t kFrameMax = 16384;
  size_t frame_len_ = 0;
  char frame_[kFrameMax];
  char inbuf_[4096];
  size_t inpos_ = 0, inlen_ = 0;
};

}  // namespace tarnix
