// The files a run writes in its folder, named once for start-up and for a resumed run.
#pragma once

#include <string>

#include "engine/store/state.h"

namespace tarnix {

constexpr char kTraceFile[] = "TRACE.TXT";

// `name` in the run's folder `dir` ("" for the current folder).
std::string path_in(const std::string& dir, const char* name);

// Opens VISOUT.TXT, ENGOUT.TXT, ENGOUT1.TXT and REGRESSION.TXT in `dir`, each empty, in
// that order (after TRACE.TXT, which start-up and a resume open each their own way). Each
// keeps a checksum of what it is given (the record's totals name the dumps by it).
void open_run_files(State& s, const std::string& dir);

}  // namespace tarnix
