#include "engine/cycle/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tarnix {

namespace {

// Saved terminal modes, for every way out (normal exit, signals).
struct termios g_saved;
volatile sig_atomic_t g_have_saved = 0;
volatile sig_atomic_t g_stop = 0;  // Ctrl-C seen: the run ends at the next key test

void restore_terminal() {
  if (g_have_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

void on_interrupt(int) {
  if (g_stop) {
    restore_terminal();
    _exit(130);
  }
  g_stop = 1;
}

void on_fatal(int sig) {
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void set_cycle_mode();

// Ctrl-Z: give the terminal back while stopped, take it again when continued.
void on_stop(int) {
  restore_terminal();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

void on_continue(int) {
  signal(SIGTSTP, on_stop);
  set_cycle_mode();
}

void set_cycle_mode() {
  struct termios t = g_saved;
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace

TerminalConsole::TerminalConsole() {
  out_.attach(STDOUT_FILENO, "standard output");
  out_tty_ = isatty(STDOUT_FILENO) == 1;
  if (fcntl(STDIN_FILENO, F_GETFD) < 0) at_end_ = true;  // no standard input at all
  in_tty_ = !at_end_ && isatty(STDIN_FILENO) == 1;

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);  // no SA_RESTART: a blocked read returns at Ctrl-C
  if (in_tty_ && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
    g_have_saved = 1;
    std::atexit(restore_terminal);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, on_fatal);
    signal(SIGTSTP, on_stop);
    signal(SIGCONT, on_continue);
    set_cycle_mode();
  }
}

TerminalConsole::~TerminalConsole() {
  out_.flush();
  restore_terminal();
}

int TerminalConsole::next_byte(bool block) {
  if (inpos_ < inlen_) return static_cast<unsigned char>(inbuf_[inpos_++]);
  if (at_end_ || g_stop) return -1;
  if (!block) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return -2;  // nothing waiting
  }
  ssize_t n = ::read(STDIN_FILENO, inbuf_, sizeof inbuf_);
  if (n < 0 && errno == EINTR) return -1;
  if (n <= 0) {
    at_end_ = true;
    return -1;
  }
  inpos_ = 0;
  inlen_ = static_cast<size_t>(n);
  return static_cast<unsigned char>(inbuf_[inpos_++]);
}

bool TerminalConsole::key_waiting(int32_t) {
  if (g_stop || at_end_ || inpos_ < inlen_) return true;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0;  // readable, ended or gone: all mean a line is waiting
}

int TerminalConsole::read_line(char* buf) {
  out_.flush();
  const int n = in_tty_ ? read_tty_line(buf) : read_stream_line(buf);
  if (n >= 0) return n;
  buf[0] = '$';  // the end of input, or Ctrl-C, stops the run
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

// A line typed at the terminal, echoed by us: the cycles stop while it is typed. Backspace
// and Ctrl-U correct it, Enter ends it.
int TerminalConsole::read_tty_line(char* buf) {
  int n = 0;
  for (;;) {
    int c = next_byte(true);
    if (c < 0) return g_stop || n == 0 ? -1 : n;
    if (c == '\r' || c == '\n') {
      out_.write("\n", 1);
      out_.flush();
      return n;
    }
    if (c == 0x7f || c == '\b') {
      if (n > 0) {
        --n;
        out_.write("\b \b", 3);
      }
    } else if (c == 0x15) {  // Ctrl-U
      for (; n > 0; --n) out_.write("\b \b", 3);
    } else if (c == 0x04 && n == 0) {  // Ctrl-D on an empty line: end of input
      at_end_ = true;
      return -1;
    } else if (c >= 0x20 && n < kKeyLineMax) {
      buf[n++] = static_cast<char>(c);
      out_.write(&buf[n - 1], 1);
    }
    out_.flush();
  }
}

bool TerminalConsole::cursor_home() {
  if (out_tty_) out_.write("\x1b[H", 3);
  return true;
}

}  // namespace tarnix
