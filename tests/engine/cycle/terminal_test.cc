// The interactive program on a terminal, as a user sees it: tarnix runs the demo in a
// pseudo-terminal whose screen a terminal emulator keeps, and the test reads that screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/cycle/run_child.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
constexpr int kCols = 80;

// The demo, compiled by the tools into a scratch folder, at a faster pace than the demo's own.
void compiled_demo(const test_support::TempDir& dir) {
  for (const auto& f : fs::directory_iterator(DEMO_DIR)) {
    fs::copy_file(f.path(), dir.path() / f.path().filename());
  }
  std::string params = dir.read("PARAM.TXT");
  const size_t fifth = [&] {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) at = params.find('\n', at) + 1;
    return at;
  }();
  params.replace(fifth, params.find(' ', fifth) - fifth, "200000");
  dir.write("PARAM.TXT", params);
  ASSERT_EQ(0, test_support::run_program(FENNICK_EXE, {}, dir.path(), dir.path() / "fennick.out"));
  ASSERT_EQ(0, test_support::run_program(LORVEX_EXE, {}, dir.path(), dir.path() / "lorvex.out"));
}

// tarnix in a pseudo-terminal of 80 columns (24 rows unless told), and the screen it draws.
class Terminal {
 public:
  explicit Terminal(const test_support::TempDir& dir, int rows = 24) : rows_(rows) {
    struct winsize ws = {static_cast<unsigned short>(rows), kCols, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    tcgetattr(slave_, &modes_before);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave_) != 0 || chdir(dir.path().c_str()) != 0) _exit(127);
      execl(TARNIX_EXE, TARNIX_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    vt_ = vterm_new(rows_, kCols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_ = VTermScreenCallbacks{};
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Terminal*>(user)->cursor_visible = val->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      wait_child(pid_);
    }
    if (vt_ != nullptr) vterm_free(vt_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool started() const { return pid_ > 0; }

  void type(const std::string& keys) {
    ssize_t ignored = ::write(master_, keys.data(), keys.size());
    (void)ignored;
  }

  // Feeds what the program wrote within `ms` milliseconds to the emulator.
  void pump(int ms) {
    struct pollfd p = {master_, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      vterm_input_write(vt_, buf, static_cast<size_t>(n));
      ms = 0;
    }
  }

  // Reads nothing for `ms` milliseconds: the program's output waits in the terminal.
  void lag(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // The screen's rows, without trailing blanks.
  std::vector<std::string> rows() const {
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
  std::string text() const {
    std::string t;
    for (const std::string& r : rows()) t += r + "\n";
    return t;
  }
  bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  // Pumps until `ready` holds, for up to 30 seconds.
  bool wait_for(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pump(20);
    }
    return true;
  }

  // Waits for the program to end, pumping its last output; its exit status.
  int finish() {
    int status = -1;
    wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    exited_ = true;
    pump(100);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  struct termios modes_now() const {
    struct termios t;
    tcgetattr(slave_, &t);
    return t;
  }

  struct termios modes_before;
  bool cursor_visible = true;

 private:
  int rows_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_;
};

// Every field row is its label and at most 40 characters and a blank: nothing stale after
// it; the two status lines end where their text ends.
void expect_clean_field(const Terminal& t) {
  const std::vector<std::string> rows = t.rows();
  for (int r = 0; r < 20; ++r) {
    const std::string label = (r + 1 < 10 ? " " : "") + std::to_string(r + 1);
    EXPECT_EQ(0u, rows[static_cast<size_t>(r)].rfind(label, 0)) << rows[static_cast<size_t>(r)];
    EXPECT_LE(rows[static_cast<size_t>(r)].size(), 44u) << rows[static_cast<size_t>(r)];
  }
  EXPECT_TRUE(std::regex_match(rows[20], std::regex(" cyccnt is: [0-9]+ psrc= [0-9]+")))
      << rows[20];
  EXPECT_EQ(" to stop running type $<enter>", rows[21]);
}

int cycle_shown(const Terminal& t) {
  const std::string row = t.rows()[20];
  return row.rfind(" cyccnt is: ", 0) == 0 ? std::atoi(row.c_str() + 12) : -1;
}

struct Ending {
  const char* name;
  const char* keys;  // what the user types to end the run
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class OnATerminal : public ::testing::TestWithParam<Ending> {};

TEST_P(OnATerminal, TheRunOwnsACleanScreenAndGivesItBack) {
  test_support::TempDir dir;
  compiled_demo(dir);
  Terminal t(dir);
  ASSERT_TRUE(t.started());

  // The start page on a cleared screen: the banner at the top, the prompt below the page.
  ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
  EXPECT_EQ(" Solvane Code    Revision 0", t.rows()[0]);

  // Enter starts the cycles: nothing of the start page stays; the rose's colour is told.
  t.type("\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[9].find("red") != std::string::npos; })) << t.text();
  EXPECT_FALSE(t.shows("Solvane")) << t.text();
  EXPECT_FALSE(t.shows("hit <enter>")) << t.text();
  EXPECT_FALSE(t.shows("the rose is red")) << t.text();  // the page echo
  expect_clean_field(t);
  EXPECT_FALSE(t.cursor_visible);

  // A key pauses the cycles: the cue and the typed text on rows of their own. (The demo
  // waits for words once it has told the rose's colour and settled.)
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > 200; })) << t.text();
  t.type("s");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[23] == "> s"; })) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[22].find("paused")) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[22].find("Esc drops it")) << t.text();
  EXPECT_TRUE(t.cursor_visible);
  const int paused_at = cycle_shown(t);
  t.pump(300);
  EXPECT_EQ(paused_at, cycle_shown(t));  // no redraw while the line is typed
  // A wrong key rubbed out and an arrow key's sequence (not a lone Esc) keep the line.
  t.type("x\x7f\x1b[Dky\r");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[9].find("blue") != std::string::npos; }))
      << t.text();
  EXPECT_FALSE(t.shows("paused")) << t.text();
  EXPECT_FALSE(t.shows("> s")) << t.text();
  expect_clean_field(t);

  // Esc drops a line: the cycles go on and never hear of snow.
  t.type("snow");
  ASSERT_TRUE(t.wait_for([&] { return t.rows()[23] == "> snow"; })) << t.text();
  t.type("\x1b");
  ASSERT_TRUE(t.wait_for([&] { return !t.shows("paused"); })) << t.text();
  const int dropped_at = cycle_shown(t);
  ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > dropped_at + 50; })) << t.text();
  EXPECT_FALSE(t.shows("white")) << t.text();
  EXPECT_EQ(" 1  sky", t.rows()[0]);  // the field's row of the last line read
  expect_clean_field(t);

  // The end: the final picture stays, the cursor below it, the modes as they were. The
  // keys come while the screen lags behind the program's output, as a slow terminal's
  // does: none of that output may be lost to the end.
  t.lag(300);
  t.type(GetParam().keys);
  EXPECT_EQ(0, t.finish());
  EXPECT_NE(std::string::npos, t.rows()[9].find("red blue")) << t.text();
  EXPECT_NE(std::string::npos, t.rows()[1].find("the garden")) << t.text();
  EXPECT_GE(t.cursor().row, 22) << t.text();
  EXPECT_EQ(0, t.cursor().col);
  EXPECT_TRUE(t.cursor_visible);
  const struct termios now = t.modes_now();
  EXPECT_EQ(t.modes_before.c_lflag, now.c_lflag);
  EXPECT_TRUE(now.c_lflag & ICANON);
  EXPECT_TRUE(now.c_lflag & ECHO);
  EXPECT_NE("", dir.read("ENGOUT1.TXT"));
}

// A screen of fewer than 24 rows: the field never scrolls, and the cue and the typed line
// take the bottom rows, over the status lines, until the next redraw gives them back.
TEST(OnAShortTerminal, TheFieldStaysInPlaceAndTheCueTakesTheBottomRows) {
  for (const int rows : {23, 22}) {
    SCOPED_TRACE(rows);
    test_support::TempDir dir;
    compiled_demo(dir);
    Terminal t(dir, rows);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for([&] { return t.shows("hit <enter> to run"); })) << t.text();
    t.type("\r");
    ASSERT_TRUE(t.wait_for([&] { return cycle_shown(t) > 200; })) << t.text();
    expect_clean_field(t);

    t.type("snow");
    ASSERT_TRUE(t.wait_for([&] { return t.rows()[rows - 1] == "> snow"; })) << t.text();
    EXPECT_NE(std::string::npos, t.rows()[rows - 2].find("paused")) << t.text();
    EXPECT_EQ(" 1", t.rows()[0]) << t.text();
    EXPECT_EQ("20", t.rows()[19]) << t.text();
    t.type("\x1b");
    ASSERT_TRUE(t.wait_for([&] { return !t.shows("paused") && t.shows("to stop running"); }))
        << t.text();
    expect_clean_field(t);

    t.type("$\r");
    EXPECT_EQ(0, t.finish());
    // The line that ended the run is gone, and what follows starts on its row.
    EXPECT_EQ("10  red", t.rows()[9]) << t.text();
    EXPECT_EQ(rows - 2, t.cursor().row) << t.text();
    EXPECT_EQ(0, t.cursor().col);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, OnATerminal,
                         ::testing::Values(Ending{"Dollar", "$\r"}, Ending{"CtrlC", "\x03"}),
                         [](const ::testing::TestParamInfo<Ending>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace engine_test
