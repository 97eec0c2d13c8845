// The console the engine talks to: a key test, a blocking line read, text output and the
// cursor move of the redraw. The program uses the terminal; scripted runs and tests use
// their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/store/format.h"
#include "engine/store/limits.h"
#include "engine/store/writer.h"

namespace tarnix {

// The longest text one say() may produce.
constexpr size_t kSayTextMax = 256;

template <typename... Args>
using SayFormat = BasicFormat<kSayTextMax, std::type_identity_t<Args>...>;

class Console {
 public:
  virtual ~Console() = default;
  // Non-blocking: is a typed line waiting at the top of cycle `cyccnt`? Called with 0 for
  // the start prompt.
  virtual bool key_waiting(int32_t cyccnt) = 0;
  // Blocks for one whole line, without its line end; keeps at most kKeyLineMax characters,
  // copies them into `buf` and returns their count. The end of input reads as "$". What was
  // written before is on the screen while the user types.
  virtual int read_line(char* buf) = 0;
  virtual void write(const char* p, size_t n) = 0;
  // Moves the cursor to the top left corner; false when that failed.
  virtual bool cursor_home() = 0;
  virtual void flush() = 0;
  // False when the busy-wait between ideas may be skipped.
  virtual bool paced() const { return true; }

  // read_line, with its count held to 0..kKeyLineMax whatever the console returned.
  int typed_line(char* buf) {
    const int n = read_line(buf);
    return n < 0 ? 0 : (n > kKeyLineMax ? kKeyLineMax : n);
  }

  // One formatted text. Its longest output fits the buffer, or the call does not compile.
  template <typename... Args>
  void say(SayFormat<Args...> fmt, Args... args) {
    const int32_t a[sizeof...(Args) + 1] = {static_cast<int32_t>(args)...};
    char buf[kSayTextMax];
    write(buf, fmt.put(buf, a));
  }
};

}  // namespace tarnix
