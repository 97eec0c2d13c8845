#include "tools/debug/debugged_run.h"

#include <cstdio>

#include "engine/cycle/driver.h"
#include "host/session.h"

namespace tarnix {

int run_debugged(Debugger& debugger, Console& console, const RunOptions& options,
                 const std::string& dir) {
  Session run(dir, console, options);
  const Session::Start started = run.start({&debugger});
  if (started == Session::Start::kStarted) {
    // A stepper ended by the '$' stays ended: a run taken back runs on with a fresh one, which
    // begins with the top of the next cycle, as the state put back (a cycle's end) needs.
    do {
      CycleStepper cycles(run.state());
      while (cycles.cycle() != CycleStepper::Stop::kEnded) {
      }
    } while (debugger.at_end(run.state()));
  } else if (!run.error().empty()) {
    std::fprintf(stderr, "tarnix-debug: %s\n", run.error().c_str());
    return 1;
  }
  return run.finish();
}

}  // namespace tarnix
