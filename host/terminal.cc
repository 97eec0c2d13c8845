#include "host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/limits.h"
#include "host/signals.h"

namespace tarnix {

namespace {

// The screen controls used, all of the common ANSI set.
constexpr char kHome[] = "\x1b[H";
constexpr char kClear[] = "\x1b[H\x1b[2J";
constexpr char kClearRow[] = "\x1b[K";  // from the cursor to the end of its row
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
// The cue row and the row of the typed line, below the status lines.
constexpr char kCue[] =
    "\x1b[7m cycles paused: Enter sends the line, Esc drops it \x1b[0m\x1b[K\r\n> \x1b[K";
// The field and its two status lines take 22 rows; the cue and the typed line go on the two
// rows below, or over the status lines' rows on a shorter screen (a 24-row window running a
// multiplexer with a status bar has 23).
constexpr int kCueRow = 23;
// From the typed line's row back to the start of the cue row, and clear both.
constexpr char kCloseCue[] = "\r\x1b[1A\x1b[J";
constexpr char kEsc = 0x1b;
// The rows of a redraw: the field and its two status lines.
constexpr int kFieldRows = kShownRows + 2;
constexpr char kTooShort[] = " the field needs 22 rows: make the terminal taller to see it\x1b[K\n";
static_assert(kFieldRows == 22, "the message names the rows the field needs");

// Saved terminal modes, for every way out (normal exit, signals).
struct termios g_saved;
volatile sig_atomic_t g_have_saved = 0;
volatile sig_atomic_t g_cursor_hidden = 0;
// Set when the process continues after a stop: the modes and the screen are to be taken back.
// The byte written to the pipe wakes a console blocked in poll().
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_continue_read = -1;
volatile sig_atomic_t g_continue_write = -1;

void put_raw(const char* text) {
  ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Async-signal-safe: called from the signal handlers too.
void restore_terminal() {
  if (g_cursor_hidden) put_raw(kShowCursor);
  if (g_have_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

void set_cycle_mode() {
  struct termios t = g_saved;
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Ctrl-C would otherwise have the terminal throw away the output it still holds: the end
  // of the last picture would be lost, and the rows under it cleared from the wrong place.
  t.c_lflag |= NOFLSH;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

// Calls interrupted by a stop and its continuation go on where they were (a wait in poll()
// returns all the same, and finds the continuation's byte).
void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = handler;
  sigaction(sig, &sa, nullptr);
}

void mask_signal(int how, int sig, sigset_t* old = nullptr) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(how, &set, old);
}

void ask_to_take_back() {
  g_continued = 1;
  if (g_continue_write >= 0) {
    const char byte = 1;
    ssize_t ignored = ::write(g_continue_write, &byte, 1);
    (void)ignored;
  }
}

void on_continue(int) {
  const int saved = errno;
  ask_to_take_back();
  errno = saved;
}

// Ctrl-Z stops the whole job at once. When the engine runs under another program (cmake,
// sh -c), the shell sees that program stopped and may take the terminal back, with its own
// modes, before this handler runs: the modes are then left alone. A process outside the
// terminal's foreground that changes its modes is stopped by SIGTTOU, and would stay stopped
// when the job is continued; blocked, SIGTTOU lets the change (and the cursor's) through.
void on_stop(int sig) {
  const int saved = errno;
  sigset_t before;
  mask_signal(SIG_BLOCK, SIGTTOU, &before);
  if (g_cursor_hidden) put_raw(kShowCursor);
  if (g_have_saved && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // Stopped as the signal stops a program that does not catch it, so that the shell reports
  // it the same way. The process stops inside raise() until it is continued.
  set_handler(sig, SIG_DFL);
  mask_signal(SIG_UNBLOCK, sig);
  raise(sig);
  set_handler(sig, on_stop);
  // Continued, or never stopped (an orphaned job ignores the stop): either way the terminal
  // is ours again.
  ask_to_take_back();
  errno = saved;
}

// The pipe that wakes a blocked console when the process is continued, above the standard
// descriptors and closed on exec.
void open_continue_pipe() {
  int fds[2];
  if (g_continue_read >= 0 || pipe(fds) != 0) return;
  for (int& fd : fds) {
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = high;
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  g_continue_read = fds[0];
  g_continue_write = fds[1];
}

// The rows of the terminal, or 0 when it does not say.
int screen_rows() {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

}  // namespace

TerminalConsole::TerminalConsole() {
  out_.attach(STDOUT_FILENO, "standard output");
  out_tty_ = isatty(STDOUT_FILENO) == 1;
  if (fcntl(STDIN_FILENO, F_GETFD) < 0) at_end_ = true;  // no standard input at all
  in_tty_ = !at_end_ && isatty(STDIN_FILENO) == 1;
  screen_ = out_tty_;
  editor_ = screen_ && in_tty_;

  if (in_tty_ && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
    g_have_saved = 1;
    std::atexit(restore_terminal);
    set_leave_hook(restore_terminal);
    open_continue_pipe();
    set_handler(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_continue);
    set_cycle_mode();
  }
}

TerminalConsole::~TerminalConsole() { finish(); }

void TerminalConsole::finish(const std::string& last_words) {
  if (finished_) return;
  finished_ = true;
  // The cursor stands below the field (the cue, if any, is gone): clear whatever is left
  // under it so the last words and the shell's prompt appear on clean rows. A run that
  // ended in start-up gets the line end of its last words, or the prompt would follow them
  // on their row.
  if (screen_) {
    put_line_end();
    if (in_cycles_) out_.write("\x1b[J", 3);
    if (!last_words.empty()) {
      out_.write(last_words.data(), last_words.size());
      out_.write("\n", 1);
    }
  }
  out_.flush();
  restore_terminal();
  g_cursor_hidden = 0;
}

// Before the cycles nothing is drawn over the text: its line end need not wait, and text
// written elsewhere (standard error) starts on a row of its own.
void TerminalConsole::flush() {
  if (screen_ && !in_cycles_) put_line_end();
  out_.flush();
}

// A terminal that went away (its window closed) fails every write with EIO. Nobody is left
// to be told: the run's files are complete, and the run ends as it would have.
const Writer* TerminalConsole::output() const {
  return out_tty_ && out_.failed() && out_.error() == EIO ? nullptr : &out_;
}

// Text that stays on the screen until the next clear or redraw.
void TerminalConsole::emit(const char* p, size_t n) {
  out_.write(p, n);
  const size_t room = kFrameMax - frame_len_;
  const size_t kept = n < room ? n : room;
  std::memcpy(frame_ + frame_len_, p, kept);
  frame_len_ += kept;
}

// A clear or a move home: the screen's text starts again from its top.
void TerminalConsole::new_frame(const char* control, size_t n) {
  line_end_held_ = false;
  frame_len_ = 0;
  out_.write(control, n);
}

// Engine text. On a screen each line end first clears the rest of its row, so a shorter line
// leaves nothing of the longer one it overwrites, and control characters (the field may hold
// any byte of the picture file) show as blanks instead of moving the cursor.
void TerminalConsole::write(const char* p, size_t n) {
  if (!screen_) {
    out_.write(p, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (hidden_lines_ > 0) {  // the field, on a screen too short for it
      if (c == '\n') --hidden_lines_;
      continue;
    }
    put_line_end();
    if (c == '\n') {
      emit(kClearRow, sizeof kClearRow - 1);
      line_end_held_ = true;
    } else if (c < 0x20 || c == 0x7f) {
      emit(' ');
    } else {
      emit(static_cast<char>(c));
    }
  }
}

// A line end is held back until more text follows it: the line end of the field's last
// status line would scroll a screen of 22 rows, and the redraw that follows goes home anyway.
void TerminalConsole::put_line_end() {
  if (!line_end_held_) return;
  line_end_held_ = false;
  emit('\n');
}

void TerminalConsole::clear_screen() {
  if (screen_) {
    new_frame(kClear, sizeof kClear - 1);
  } else {
    Console::clear_screen();
  }
}

void TerminalConsole::start_redraw() {
  if (!screen_) Console::start_redraw();
}

// The start of a redraw. On a screen too short for the field, the field's rows would scroll
// it at every redraw: the screen says once what it lacks, and the field is left out until
// the screen is tall enough.
bool TerminalConsole::cursor_home() {
  if (!screen_) return true;
  const int rows = screen_rows();
  if (rows > 0 && rows < kFieldRows) {
    if (!said_too_short_) {
      new_frame(kClear, sizeof kClear - 1);
      emit(kTooShort, sizeof kTooShort - 1);
      said_too_short_ = true;
    }
    hidden_lines_ = kFieldRows;
    return true;
  }
  hidden_lines_ = 0;
  if (said_too_short_) {
    said_too_short_ = false;
    new_frame(kClear, sizeof kClear - 1);
  } else {
    new_frame(kHome, sizeof kHome - 1);
  }
  return true;
}

// The first key test of the cycles: nothing of the start page stays, and the cursor hides
// while the field is redrawn.
void TerminalConsole::enter_cycles() {
  in_cycles_ = true;
  if (!screen_) return;
  new_frame(kClear, sizeof kClear - 1);
  out_.write(kHideCursor, sizeof kHideCursor - 1);
  g_cursor_hidden = 1;
  out_.flush();
}

// After a stop: the modes of the run again, and on a screen everything it showed (the shell
// has written over it meanwhile).
void TerminalConsole::take_back() {
  g_continued = 0;
  char drain[64];
  while (::read(g_continue_read, drain, sizeof drain) > 0) {
  }
  if (g_have_saved) set_cycle_mode();
  if (!screen_) return;
  out_.write(kClear, sizeof kClear - 1);
  out_.write(frame_, frame_len_);
  if (editing_) {
    show_cue();
  } else if (g_cursor_hidden) {
    out_.write(kHideCursor, sizeof kHideCursor - 1);
  }
  out_.flush();
}

int TerminalConsole::next_byte(bool block) {
  if (inpos_ < inlen_) return static_cast<unsigned char>(inbuf_[inpos_++]);
  for (;;) {
    if (g_continued) take_back();
    if (at_end_ || stop_requested()) return -1;
    // Wait for input, for a stop request, or for the process to be continued after a stop.
    // Other signals interrupt the wait and it starts again.
    struct pollfd p[3] = {
        {STDIN_FILENO, POLLIN, 0}, {stop_wakeup_fd(), POLLIN, 0}, {g_continue_read, POLLIN, 0}};
    const int ready = poll(p, 3, block ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (stop_requested()) return -1;
    if (ready == 0) return -2;        // nothing waiting
    if (p[0].revents == 0) continue;  // continued
    const ssize_t n = ::read(STDIN_FILENO, inbuf_, sizeof inbuf_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;
      return -1;
    }
    inpos_ = 0;
    inlen_ = static_cast<size_t>(n);
    return static_cast<unsigned char>(inbuf_[inpos_++]);
  }
}

bool TerminalConsole::key_waiting(int32_t cyccnt) {
  if (cyccnt >= 1 && !in_cycles_) enter_cycles();
  if (g_continued) take_back();
  if (stop_requested() || at_end_ || have_line_) return true;
  if (inpos_ >= inlen_) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
  }
  // Readable, ended or gone: all mean a line is waiting, unless the editor collects it now.
  return editor_ && in_cycles_ ? collect_line() : true;
}

int TerminalConsole::read_line(char* buf) {
  if (have_line_) {
    have_line_ = false;
    std::memcpy(buf, line_, static_cast<size_t>(line_len_));
    return line_len_;
  }
  out_.flush();
  const int n = in_tty_ ? read_tty_line(buf) : read_stream_line(buf);
  if (n >= 0) return n;
  buf[0] = '$';  // the end of input, or a stop signal, ends the run
  return 1;
}

// A line from a pipe or file; the rest of an over-long line is dropped. Returns -1 at the end
// of input before any character.
int TerminalConsole::read_stream_line(char* buf) {
  int n = 0;
  bool any = false;
  for (;;) {
    int c = next_byte(true);
    if (c < 0) return any ? n : -1;
    any = true;
    if (c == '\n') break;
    if (n < kKeyLineMax) buf[n++] = static_cast<char>(c);
  }
  if (n > 0 && buf[n - 1] == '\r') --n;  // part of the line end
  return n;
}

// A line typed at the terminal, echoed by us where the cursor stands (the start prompt, or
// the cycles when standard output is no screen): the cycles stop while it is typed.
// Backspace and Ctrl-U correct it, Enter ends it.
int TerminalConsole::read_tty_line(char* buf) {
  int n = 0;
  for (;;) {
    int c = next_byte(true);
    // A line is typed only when Enter sends it: a hang-up or the end of the terminal's input
    // drops what was typed so far, as does a stop request, and the run ends as at '$'.
    if (c < 0) return -1;
    put_line_end();
    if (c == '\r' || c == '\n') {
      emit('\n');
      out_.flush();
      return n;
    }
    if (c == 0x7f || c == '\b') {
      if (n > 0) {
        --n;
        emit("\b \b", 3);
      }
    } else if (c == 0x15) {  // Ctrl-U
      for (; n > 0; --n) emit("\b \b", 3);
    } else if (c == 0x04 && n == 0) {  // Ctrl-D on an empty line: end of input
      at_end_ = true;
      return -1;
    } else if (c >= 0x20 && n < kKeyLineMax) {
      buf[n++] = static_cast<char>(c);
      emit(buf[n - 1]);
    }
    out_.flush();
  }
}

// True when another byte arrives within a moment: an Esc that starts a key's sequence (an
// arrow key, say) rather than an Esc pressed alone.
bool TerminalConsole::byte_follows() {
  if (inpos_ < inlen_) return true;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 50) > 0;
}

// The rest of a key's sequence after its Esc: "[" parameters and one final byte, or "O" and
// one byte. Such keys have no meaning in a typed line.
void TerminalConsole::skip_key_sequence() {
  const int intro = next_byte(true);
  if (intro == 'O') {
    next_byte(true);
  } else if (intro == '[') {
    for (int c = next_byte(true); c >= 0 && !(c >= 0x40 && c <= 0x7e); c = next_byte(true)) {
    }
  }
}

int TerminalConsole::cue_row() const {
  const int rows = screen_rows();
  if (rows < 2) return kCueRow;
  return rows < kCueRow + 1 ? rows - 1 : kCueRow;
}

// The cue, and the line typed so far under it, with the cursor at its end.
void TerminalConsole::show_cue() {
  char at[16];
  const int len = std::snprintf(at, sizeof at, "\x1b[%d;1H", cue_row());
  out_.write(at, static_cast<size_t>(len));
  out_.write(kCue, sizeof kCue - 1);
  out_.write(line_, static_cast<size_t>(line_len_));
  out_.write(kShowCursor, sizeof kShowCursor - 1);
}

void TerminalConsole::close_line_editor() {
  editing_ = false;
  out_.write(kCloseCue, sizeof kCloseCue - 1);
  out_.write(kHideCursor, sizeof kHideCursor - 1);
  g_cursor_hidden = 1;
  out_.flush();
}

// The key test found a key pressed: the cycles pause while the line is typed below the
// status lines. True when a line is to be read (Enter, the end of input or a stop), false
// when Esc dropped it.
bool TerminalConsole::collect_line() {
  // The line end held back stays so: the cue moves the cursor, and the next redraw goes home.
  line_end_held_ = false;
  line_len_ = 0;
  editing_ = true;
  show_cue();
  out_.flush();
  int& n = line_len_;
  for (;;) {
    const int c = next_byte(true);
    // A stop request, a hang-up (the window closed: the read ends or fails before SIGHUP
    // comes), or the end of the terminal's input: the open line was never sent, so it is
    // dropped as Esc drops it, and the line read next is the '$' that ends the run.
    if (c < 0) {
      have_line_ = false;
      close_line_editor();
      return true;
    }
    if (c == '\r' || c == '\n') {
      have_line_ = true;
      close_line_editor();
      return true;
    }
    if (c == kEsc) {
      if (byte_follows()) {
        skip_key_sequence();
        continue;
      }
      close_line_editor();
      return false;
    }
    if (c == 0x7f || c == '\b') {
      if (n > 0) {
        --n;
        out_.write("\b \b", 3);
      }
    } else if (c == 0x15) {  // Ctrl-U
      n = 0;
      out_.write("\r> \x1b[K", 6);
    } else if (c == 0x04 && n == 0) {  // Ctrl-D on an empty line: end of input
      at_end_ = true;
      close_line_editor();
      return true;
    } else if (c >= 0x20 && c != 0x7f && n < kKeyLineMax) {
      line_[n++] = static_cast<char>(c);
      out_.put(static_cast<char>(c));
    }
    out_.flush();
  }
}

}  // namespace tarnix
