#include "host/run_files.h"

namespace tarnix {

std::string path_in(const std::string& dir, const char* name) {
  return dir.empty() ? std::string(name) : dir + "/" + name;
}

void open_run_files(State& s, const std::string& dir) {
  // A record's totals name the dumps by length and CRC-32, so that the tools can tell the
  // dumps of its run from another's: each dump keeps its checksum from its first byte.
  for (Writer* w : {&s.visout, &s.engout, &s.engout1, &s.regression}) w->keep_checksum();
  s.visout.open(path_in(dir, "VISOUT.TXT"), "VISOUT.TXT");
  s.engout.open(path_in(dir, "ENGOUT.TXT"), "ENGOUT.TXT");
  s.engout1.open(path_in(dir, "ENGOUT1.TXT"), "ENGOUT1.TXT");
  s.regression.open(path_in(dir, "REGRESSION.TXT"), "REGRESSION.TXT");
}

}  // namespace tarnix
