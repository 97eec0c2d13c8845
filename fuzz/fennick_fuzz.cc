// fennick on an arbitrary ENGRAM.TXT.
#include <sstream>

#include "fuzz/harness.h"
#include "tools/wordlist/fennick.h"

// Writes the input bytes unchanged as ENGRAM.TXT in the scratch folder, runs fennick there, and
// discards its console output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::put("ENGRAM.TXT", std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream console;
  fennick::run(fuzz::scratch(), console);
  return 0;
}
