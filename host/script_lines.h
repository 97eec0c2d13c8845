// The typed lines of a console that takes them from a list (a replay's script, the debugger's
// and the Python module's queues): a saved run records how many it was given, and a resumed
// run goes on after them. A console of a keyboard has none of this.
#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

class ScriptLines {
 public:
  virtual ~ScriptLines() = default;
  // How many lines the console has given so far, and a checksum of them.
  virtual uint64_t lines_given() const = 0;
  virtual uint32_t lines_checksum() const = 0;
  // A resumed run goes on after the first `count` lines, which must be the lines the saved
  // run was given (checksum `crc`). False, with the reason and nothing changed, when they
  // differ.
  virtual bool continue_after(uint64_t count, uint32_t crc, std::string& error) = 0;
};

}  // namespace tarnix
