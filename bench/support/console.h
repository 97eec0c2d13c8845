// The console of the engine benchmarks: it shows nothing, and at the key tests its rule picks
// it has a "$" waiting, which ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/store/console.h"

namespace bench_support {

class DollarConsole : public tarnix::Console {
 public:
  // `waiting(cyccnt)`: is the "$" waiting at the key test of that cycle (0: the start prompt)?
  explicit DollarConsole(std::function<bool(int32_t)> waiting) : waiting_(std::move(waiting)) {}
  bool key_waiting(int32_t cyccnt) override { return waiting_(cyccnt); }
  int read_line(char* buf) override {
    buf[0] = '$';
    return 1;
  }
  void write(const char*, size_t) override {}
  bool cursor_home() override { return true; }
  void flush() override {}
  bool paced() const override { return false; }

 private:
  std::function<bool(int32_t)> waiting_;
};

// A console whose "$" is never waiting: for benchmarks that call the engine's steps
// themselves.
inline DollarConsole silent_console() {
  return DollarConsole([](int32_t) { return false; });
}

// A console whose "$" waits from cycle `last` on (and at the start prompt).
inline DollarConsole ending_at(int32_t last) {
  return DollarConsole([last](int32_t cyccnt) { return cyccnt == 0 || cyccnt >= last; });
}

}  // namespace bench_support
