// tarnix start-up on arbitrary LRN.TXT, LOG.TXT, PARAM.TXT, VIS.TXT, VIS1.TXT and WORD.TXT
// (separated by lines "===="), then a few cycles.
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/harness.h"
#include "host/engine.h"
#include "host/script_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* kFiles[] = {"LRN.TXT", "LOG.TXT",  "PARAM.TXT",
                                 "VIS.TXT", "VIS1.TXT", "WORD.TXT"};
  const auto parts = fuzz::split(data, size, 6);
  for (size_t i = 0; i < 6; ++i) fuzz::put(kFiles[i], parts[i]);
  static const int devnull = open("/dev/null", O_WRONLY);
  tarnix::Writer out;
  out.attach(devnull, "console");
  tarnix::ScriptConsole console({{0, "go"}, {5, "$"}}, out);
  tarnix::run_engine(fuzz::scratch().string(), console);
  return 0;
}
