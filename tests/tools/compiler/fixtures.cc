/*
 * Runs the compiler on a scratch folder and gathers its exit status, console text and the LRN.TXT
 * and LOG.TXT it leaves; compile first fills a fresh folder with the three inputs.
 */
#include "tests/tools/compiler/fixtures.h"

#include <sstream>

#include "tools/compiler/compiler.h"

namespace tools_test {

LorvexRun run_lorvex(const ScratchDir& dir) {
  std::ostringstream console;
  int status = lorvex::run(dir.path(), console);
  return {status, console.str(), dir.read("LRN.TXT"), dir.read("LOG.TXT")};
}

LorvexRun compile(const std::string& ary_text, const std::string& engram,
                  const std::string& words) {
  ScratchDir dir;
  dir.write("ARY.TXT", ary_text);
  dir.write("ENGRAM.TXT", engram);
  dir.write("WORD.TXT", words);
  return run_lorvex(dir);
}

}  // namespace tools_test
