#include "host/checkpoints.h"

#include <cerrno>
#include <cstdio>

namespace tarnix {

void FileCheckpoints::after_cycle(State& s) {
  if (every_ > 0 && s.cyccnt > 0 && s.cyccnt % every_ == 0) save(s);
}

void FileCheckpoints::at_end(State& s) {
  s.at_key_test = 1;
  save(s);
  s.at_key_test = 0;
}

void FileCheckpoints::save(State& s) {
  std::string error;
  if (save_state(s, path_, error)) return;
  // The run goes on; a failing disk is reported once, and the run's exit status says so.
  if (!failed_) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
  failed_ = true;
}

}  // namespace tarnix
