// tarnix: the engine, on the files of the current directory and the terminal.
#include "engine/cycle/engine.h"
#include "engine/cycle/signals.h"
#include "engine/cycle/terminal.h"

int main() {
  tarnix::install_signal_handling();
  tarnix::TerminalConsole console;
  return tarnix::run_engine("", console);
}
