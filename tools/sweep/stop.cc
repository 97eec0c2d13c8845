#include "tools/sweep/stop.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace sweep {

namespace {

volatile std::sig_atomic_t g_signal = 0;
volatile pid_t g_pass_to = 0;

void on_stop(int sig) {
  if (g_signal == 0 && g_pass_to > 0) ::kill(g_pass_to, SIGTERM);
  g_signal = sig;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int stop_signal() { return g_signal; }

void stop_here() {
  if (g_signal != 0) throw Stopped();
}

void pass_stop_to(pid_t pid) {
  g_pass_to = pid;
  // A signal that came just before the child was started is passed on now.
  if (pid > 0 && g_signal != 0) ::kill(pid, SIGTERM);
}

}  // namespace sweep
