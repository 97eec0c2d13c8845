/*
 * Runs a program inside a pseudo-terminal and reads back the screen it draws. start opens a pty
 * pair sized rows_ by kCols, forks the child onto the slave side as its controlling terminal, and
 * a libvterm screen renders whatever the child writes to the master. Tests send keys with type,
 * then call wait_for, which alternates pump with a check over rows, text or cursor. hang_up closes
 * the master as a closed window does; finish reaps the child, and the destructor kills and reaps a
 * child that finish has not reaped. compiled_demo, cycle_shown and expect_clean_field know the
 * engine demo's files and screen layout.
 */
#include "tests/host/pty_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

namespace engine_test {

namespace fs = std::filesystem;

// ASSERT_EQ in a void function returns only from this function, so a failed build leaves the
// caller to go on with an incomplete directory.
void compiled_demo(const test_support::TempDir& dir) {
  for (const auto& f : fs::directory_iterator(DEMO_DIR)) {
    fs::copy_file(f.path(), dir.path() / f.path().filename());
  }
  std::string params = dir.read("PARAM.TXT");
  // After four newlines at is the start of the fifth line: for "a\nb\nc\nd\nx y" it is 8.
  const size_t fifth = [&] {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) at = params.find('\n', at) + 1;
    return at;
  }();
  // Only the fifth line's first field, up to its first space, becomes 200000; the rest of the line
  // is kept.
  params.replace(fifth, params.find(' ', fifth) - fifth, "200000");
  dir.write("PARAM.TXT", params);
  ASSERT_EQ(0, test_support::run_program(FENNICK_EXE, {}, dir.path(), dir.path() / "fennick.out"));
  ASSERT_EQ(0, test_support::run_program(LORVEX_EXE, {}, dir.path(), dir.path() / "lorvex.out"));
}

// A null env makes the child use execv and keep this process's environment.
Terminal::Terminal(const std::string& dir, const std::vector<std::string>& argv, int rows,
                   const std::vector<std::string>* env)
    : rows_(rows) {
  start(dir, argv, env);
}

Terminal::Terminal(const test_support::TempDir& dir, int rows,
                   const std::vector<std::string>& options)
    : rows_(rows) {
  std::vector<std::string> argv{TARNIX_EXE};
  argv.insert(argv.end(), options.begin(), options.end());
  start(dir.str(), argv, nullptr);
}

void Terminal::start(const std::string& dir, const std::vector<std::string>& argv,
                     const std::vector<std::string>* env) {
  // The fields are rows, columns and two pixel sizes, so the child sees this size from its first
  // moment.
  struct winsize ws = {static_cast<unsigned short>(rows_), kCols, 0, 0};
  // On failure no child is forked and no vterm is created.
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
  // The modes are taken before the child can change them, so tests can compare them with
  // modes_now.
  tcgetattr(slave_, &modes_before);
  std::vector<char*> args, vars;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (env != nullptr) {
    for (const std::string& v : *env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
  }
  pid_ = fork();
  // The child closes its copy of the master, so the parent's close in hang_up is what ends the
  // master side.
  if (pid_ == 0) {
    close(master_);
    // login_tty starts a new session and makes the slave its controlling terminal and its standard
    // input, output and error.
    if (login_tty(slave_) != 0 || chdir(dir.c_str()) != 0) _exit(127);
    // The test's own handling of signals is not the program's.
    signal(SIGPIPE, SIG_DFL);
    // A signal mask survives fork and exec, so it is emptied here and the program starts with no
    // signal blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (env != nullptr) {
      execve(args[0], args.data(), vars.data());
    } else {
      execv(args[0], args.data());
    }
    // Reached only when exec fails.
    _exit(127);
  }
  vt_ = vterm_new(rows_, kCols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_ = VTermScreenCallbacks{};
  // Captureless lambdas convert to the C function pointers libvterm takes; user is this.
  callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<Terminal*>(user)->cursor_visible = val->boolean;
    return 1;
  };
  // libvterm calls this for each line that scrolls off the top; scrolled_ counts them.
  callbacks_.sb_pushline = [](int, const VTermScreenCell*, void* user) {
    ++static_cast<Terminal*>(user)->scrolled_;
    return 1;
  };
  // The callbacks hold this object's address, so a Terminal must stay where it is once started.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

// Killing and then reaping, retrying on EINTR, leaves no zombie of a child that finish did not
// reap.
Terminal::~Terminal() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (vt_ != nullptr) vterm_free(vt_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// The bytes go to the line discipline as typed keys: "\r" is Enter and "\x1a" is Ctrl-Z.
void Terminal::type(const std::string& keys) {
  if (master_ < 0) return;
  ssize_t ignored = ::write(master_, keys.data(), keys.size());
  (void)ignored;
}

// The first poll waits up to ms; setting ms to 0 then drains what is already there without waiting
// again. After hang_up it only sleeps, so wait_for still paces itself.
void Terminal::pump(int ms) {
  if (master_ < 0) {
    lag(ms);
    return;
  }
  struct pollfd p = {master_, POLLIN, 0};
  while (poll(&p, 1, ms) > 0) {
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      lag(ms);  // the program has closed its side: no busy loop
      return;
    }
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    ms = 0;
  }
}

void Terminal::lag(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ready is checked before each pump, so a condition that already holds returns at once; each round
// waits up to 20 ms.
bool Terminal::wait_for(const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump(20);
  }
  return true;
}

// A UTF-8 character takes up to 4 bytes, so kCols * 4 bytes hold a full row. Trailing blanks and
// NULs are trimmed, so rows compare exactly with strings such as "> sky".
std::vector<std::string> Terminal::rows() const {
  std::vector<std::string> out;
  for (int r = 0; r < rows_; ++r) {
    char buf[kCols * 4 + 1];
    VTermRect rect = {r, r + 1, 0, kCols};
    const size_t n = vterm_screen_get_text(screen_, buf, sizeof buf - 1, rect);
    std::string row(buf, n);
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
    out.push_back(row);
  }
  return out;
}

std::string Terminal::text() const {
  std::string t;
  for (const std::string& r : rows()) t += r + "\n";
  return t;
}

VTermPos Terminal::cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos;
}

// TIOCSWINSZ on the master tells the kernel the new size, and the kernel sends SIGWINCH to the
// foreground process group.
void Terminal::resize(int rows) {
  rows_ = rows;
  vterm_set_size(vt_, rows, kCols);
  struct winsize ws = {static_cast<unsigned short>(rows), kCols, 0, 0};
  ioctl(master_, TIOCSWINSZ, &ws);
}

// With master_ at -1, type does nothing and pump only sleeps.
void Terminal::hang_up() {
  close(master_);
  master_ = -1;
}

// After reaping, 100 ms of pumping takes in the last output. A signal death gives 128 plus the
// signal number, as shells report it.
int Terminal::finish() {
  int status = -1;
  wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
  exited_ = true;
  pump(100);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Read from the slave side, so modes_before and modes_now describe the same terminal.
struct termios Terminal::modes_now() const {
  struct termios t;
  tcgetattr(slave_, &t);
  return t;
}

// " cyccnt is: " is 12 characters, so atoi starts at the count: " cyccnt is: 57 psrc= 3" gives 57.
// The result is -1 when the 21st row holds no status line.
int cycle_shown(const Terminal& t) {
  const std::vector<std::string> rows = t.rows();
  if (rows.size() < 21) return -1;
  const std::string& row = rows[20];
  return row.rfind(" cyccnt is: ", 0) == 0 ? std::atoi(row.c_str() + 12) : -1;
}

// Each of the first 20 rows starts with its number right-aligned in two columns (" 1" up to "20")
// and is at most 44 columns wide.
void expect_clean_field(const Terminal& t) {
  const std::vector<std::string> rows = t.rows();
  ASSERT_GE(rows.size(), 22u);
  for (int r = 0; r < 20; ++r) {
    const std::string label = (r + 1 < 10 ? " " : "") + std::to_string(r + 1);
    EXPECT_EQ(0u, rows[static_cast<size_t>(r)].rfind(label, 0)) << rows[static_cast<size_t>(r)];
    EXPECT_LE(rows[static_cast<size_t>(r)].size(), 44u) << rows[static_cast<size_t>(r)];
  }
  EXPECT_TRUE(std::regex_match(rows[20], std::regex(" cyccnt is: [0-9]+ psrc= [0-9]+")))
      << rows[20];
  EXPECT_EQ(" to stop running type $<enter>", rows[21]);
}

}  // namespace engine_test
