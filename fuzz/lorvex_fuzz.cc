// lorvex on an arbitrary ENGRAM.TXT, ARY.TXT and WORD.TXT (separated by lines "====").
#include <sstream>

#include "fuzz/harness.h"
#include "tools/compiler/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::split(data, size, 3);
  fuzz::put("ENGRAM.TXT", parts[0]);
  fuzz::put("ARY.TXT", parts[1]);
  fuzz::put("WORD.TXT", parts[2]);
  std::ostringstream console;
  lorvex::run(fuzz::scratch(), console);
  return 0;
}
