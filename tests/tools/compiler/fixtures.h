// A run of the compiler in a scratch folder, and what it left behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/engram_text.h"
#include "tests/support/support.h"

namespace tools_test {

// A fresh empty folder for one test, removed again at its end.
using ScratchDir = test_support::TempDir;

// What one run of the compiler left behind.
struct LorvexRun {
  int status;
  std::string console;
  std::string lrn;
  std::string log;
};

LorvexRun run_lorvex(const ScratchDir& dir);

// Writes ARY.TXT, ENGRAM.TXT and WORD.TXT to a fresh folder and compiles them.
LorvexRun compile(const std::string& ary_text, const std::string& engram, const std::string& words);

}  // namespace tools_test
