// A program in a pseudo-terminal whose screen a terminal emulator keeps, as a user sees it:
// the test types keys, reads the screen, resizes or closes the terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace engine_test {

constexpr int kCols = 80;

// The demo, compiled by the tools into `dir`, at a faster pace than the demo's own.
void compiled_demo(const test_support::TempDir& dir);

class Terminal {
 public:
  // `argv` run in `dir` as the session leader of a terminal of `rows` rows and 80 columns,
  // with the test's environment, or `env` when given.
  Terminal(const std::string& dir, const std::vector<std::string>& argv, int rows = 24,
           const std::vector<std::string>* env = nullptr);
  // tarnix in `dir`, with `options`.
  explicit Terminal(const test_support::TempDir& dir, int rows = 24,
                    const std::vector<std::string>& options = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  void type(const std::string& keys);
  // Feeds what the program wrote within `ms` milliseconds to the emulator.
  void pump(int ms);
  // Reads nothing for `ms` milliseconds: the program's output waits in the terminal.
  void lag(int ms);
  // Pumps until `ready` holds, for up to 60 seconds.
  bool wait_for(const std::function<bool()>& ready);

  // The screen's rows, without trailing blanks.
  std::vector<std::string> rows() const;
  std::string text() const;
  bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
  VTermPos cursor() const;
  // Rows scrolled off the top of the screen so far.
  int scrolled() const { return scrolled_; }

  // The terminal gets `rows` rows, as a window resized does.
  void resize(int rows);
  // The terminal goes away as a closed window's does: its master side is closed. The
  // system hangs the terminal up (SIGHUP and SIGCONT to its session's leader).
  void hang_up();

  // Waits for the program to end, pumping its last output; its exit status.
  int finish();

  struct termios modes_now() const;
  struct termios modes_before;
  bool cursor_visible = true;

 private:
  void start(const std::string& dir, const std::vector<std::string>& argv,
             const std::vector<std::string>* env);

  int rows_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int scrolled_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_;
};

// The cycle the status line shows, or -1.
int cycle_shown(const Terminal& t);

// Every field row is its label and at most 40 characters and a blank: nothing stale after
// it; the two status lines end where their text ends.
void expect_clean_field(const Terminal& t);

}  // namespace engine_test
