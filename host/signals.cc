#include "host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace tarnix {

namespace {

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_interrupted = 0;  // a Ctrl-C came
volatile sig_atomic_t g_wakeup_read = -1;
volatile sig_atomic_t g_wakeup_write = -1;
LeaveHook volatile g_leave_hook = nullptr;

void on_stop_signal(int sig) {
  // A second Ctrl-C is the user insisting: leave now. A hang-up or termination request that
  // comes again only repeats the first (a closing terminal sends SIGHUP twice, once from the
  // shell and once from the system): the end under way is written in full.
  if (sig == SIGINT) {
    if (g_interrupted) {
      run_leave_hook();
      _exit(128 + sig);
    }
    g_interrupted = 1;
  }
  if (g_stop) return;
  g_stop = 1;
  const int saved = errno;
  if (g_wakeup_write >= 0) {
    const char byte = 1;
    ssize_t ignored = ::write(g_wakeup_write, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void on_quit(int sig) {
  run_leave_hook();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void install_signal_handling() {
  int fds[2];
  if (g_wakeup_read < 0 && pipe(fds) == 0) {
    // Above the standard descriptors: when one of them is closed, the pipe must not take
    // its number.
    for (int& fd : fds) {
      const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
      ::close(fd);
      fd = high;
      if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_wakeup_read = fds[0];
    g_wakeup_write = fds[1];
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a blocking read returns at the signal, so the request is seen at once.
  sa.sa_handler = on_stop_signal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_quit;
  sigaction(SIGQUIT, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);
}

bool stop_requested() { return g_stop != 0; }

int stop_wakeup_fd() { return g_wakeup_read; }

void set_leave_hook(LeaveHook hook) { g_leave_hook = hook; }

void run_leave_hook() {
  LeaveHook hook = g_leave_hook;
  if (hook != nullptr) hook();
}

}  // namespace tarnix
