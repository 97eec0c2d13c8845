// The input folder of the start-up benchmarks: a full table of 27990 link lines in LRN.TXT,
// 19000 names in LOG.TXT, 1990 words, the picture, the page and parameters that end the run
// at the first cycle (or keep every trace window open).
#pragma once

#include <cstdio>
#include <string>

#include "bench/support/scratch.h"
#include "formats/limits.h"

namespace bench_support {

constexpr int kStartupLines = 27990;
constexpr int kStartupNames = 19000;
constexpr int kStartupWords = 1990;

inline std::string startup_lrn_text() {
  std::string t;
  char line[96];
  for (int i = 0; i < kStartupLines; ++i) {
    const int src = 10 + i % kStartupNames;
    const int rel = 10 + (i * 13 + 5) % kStartupNames;
    const int dst =
        i % 2 ? tarnix::kWordBase + 1 + i % kStartupWords : 10 + (i * 3) % kStartupNames;
    const int n = std::snprintf(line, sizeof line, "%d %d %d %d %d\n", 1 + i % 4, src, rel, dst,
                                i % 3 ? 1 : 10 + (i * 7) % kStartupNames);
    t.append(line, static_cast<size_t>(n));
  }
  return t;
}

inline std::string startup_log_text() {
  std::string t;
  char line[64];
  for (int n = 10; n < 10 + kStartupNames; ++n) {
    const int k = std::snprintf(line, sizeof line, " %d node%-10d \n", n, n);
    t.append(line, static_cast<size_t>(k));
  }
  return t;
}

inline std::string startup_word_text() {
  std::string t;
  for (int i = 1; i <= kStartupWords; ++i) t += "w" + std::to_string(i) + "\n";
  return t;
}

inline std::string startup_field_text() {
  std::string t;
  for (int r = 0; r < 20; ++r) t += std::string(40, r % 2 ? ' ' : '.') + "\n";
  return t;
}

// Closed trace windows, no prompt, one cycle.
inline constexpr char kOneCycleParams[] =
    "2000000000 very simple output\n2000000000 simple output\n2000000000 full output\n"
    "0 end of full output\n0 slowdown\n2 regression run\n401 start state\n13 pn trigger\n"
    "1000000 redraw period\n1 sound sequences\n";

// Every trace window open for the whole run.
inline constexpr char kTracedParams[] =
    "0 very simple output\n0 simple output\n0 full output\n2000000000 end of full output\n"
    "0 slowdown\n2 regression run\n401 start state\n13 pn trigger\n1000000 redraw period\n"
    "1 sound sequences\n";

// Writes the input files of the full table into `dir`, with `params` as PARAM.TXT.
inline void write_startup_folder(const ScratchDir& dir, const char* params) {
  dir.write("LRN.TXT", startup_lrn_text());
  dir.write("LOG.TXT", startup_log_text());
  dir.write("WORD.TXT", startup_word_text());
  dir.write("VIS.TXT", startup_field_text());
  dir.write("VIS1.TXT", startup_field_text());
  dir.write("PARAM.TXT", params);
}

}  // namespace bench_support
