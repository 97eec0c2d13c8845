// tarnix-replay SCRIPT: a deterministic run of the engine in the current directory, with the
// typed lines of SCRIPT; standard output gets exactly the engine's console text.
#include <unistd.h>

#include <cstdio>

#include "engine/cycle/engine.h"
#include "engine/cycle/signals.h"
#include "tools/replay/script.h"

int main(int argc, char** argv) {
  tarnix::install_signal_handling();
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarnix-replay SCRIPT\n");
    return 2;
  }
  std::vector<tarnix::ScriptLine> lines;
  std::string error;
  if (!tarnix::load_script(argv[1], lines, error)) {
    std::fprintf(stderr, "tarnix-replay: %s\n", error.c_str());
    return 2;
  }
  tarnix::Writer out;
  out.attach(STDOUT_FILENO, "standard output");
  tarnix::ScriptConsole console(std::move(lines), out);
  const int status = tarnix::run_engine("", console);
  out.flush();
  return status;
}
