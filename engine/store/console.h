// The console the engine talks to: a key test, a blocking line read, text output and the
// cursor move of the redraw. The program uses the terminal; scripted runs and tests use
// their own. Input and output only: where a scripted console's lines stand is its own
// interface (host/script_lines.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/store/format.h"
#include "engine/store/writer.h"
#include "formats/limits.h"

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
  // Start-up's clearing of the screen after the picture echo. The engine's text for it is 960
  // line ends; a console on a real screen clears it instead.
  virtual void clear_screen() {
    static const char kTen[] = "\n\n\n\n\n\n\n\n\n\n";
    for (int i = 0; i < 96; ++i) write(kTen, 10);
  }
  // The start of a redraw, before the cursor goes home: two line ends in the engine's text,
  // which a console on a real screen may leave out.
  virtual void start_redraw() { write("\n\n", 2); }
  virtual void flush() = 0;
  // False when the busy-wait between ideas may be skipped.
  virtual bool paced() const { return true; }
  // Bytes written so far (a saved run records where the console text stood).
  virtual uint64_t written() const { return 0; }
  // The writer of the console text when the console has one, so that the run can tell at its
  // end whether the text could be written (a closed pipe, a full disk).
  virtual const Writer* output() const { return nullptr; }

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
