// tarnix-lint's checks on an arbitrary ENGRAM.TXT, ARY.TXT, WORD.TXT and PARAM.TXT (separated
// by lines "===="); the checks read the texts directly, so no file is written.
#include "formats/text_file.h"
#include "fuzz/harness.h"
#include "tools/lint/lint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::split(data, size, 4);
  lint::Sources sources;
  sources.engram = tarnix::split_lines(parts[0]);
  sources.ary = parts[1];
  sources.words = parts[2];
  sources.param = parts[3];
  lint::check(sources);
  return 0;
}
