// Running a case: the engram folder compiled once into a scratch copy, then each case run by
// tarnix-replay in a copy of its own, with its PARAM.TXT overrides and its script; the
// engram folder itself is never written. A scratch file that cannot be written (a full disk),
// by this program or by one it runs, is no result of the engram: it is said apart, as
// `unwritten`, never as a failure of the case.
#pragma once

#include <filesystem>
#include <string>

#include "tools/test/cases.h"

namespace engram_test {

struct Engram {
  std::filesystem::path base;  // the compiled copy every case starts from
  std::string lint_errors;     // tarnix-lint's findings when it found an error; "" else
  std::string trouble;         // fennick or lorvex failed: what they said; "" else
  std::string unwritten;       // the scratch copy could not be written: why; "" else
};

// Copies `suite.dir`'s files into `base` and compiles them there (fennick, tarnix-lint,
// lorvex), unless the folder holds no ENGRAM.TXT. The programs are taken from `bin`.
Engram prepare_engram(const std::filesystem::path& bin, const Suite& suite,
                      const std::filesystem::path& base);

struct CaseRun {
  std::filesystem::path dir;  // the case's scratch folder, its run's files in it
  int status = 0;             // tarnix-replay's exit status
  std::string trouble;        // the case could not be run as written: why; "" else
  std::string unwritten;      // the scratch folder could not be written: why; "" else
};

// Runs `c` in `dir` (created), from `engram`; `from_dir` is the folder of the case it starts
// from, whose saved state is exported into `dir` first (empty when none). `save_state` keeps
// the run's final state in run.state (for registers, and for cases that start from it).
CaseRun run_case(const std::filesystem::path& bin, const Engram& engram, const Suite& suite,
                 const Case& c, const std::filesystem::path& dir,
                 const std::filesystem::path& from_dir, bool save_state);

// PARAM.TXT's text with the overrides put in place of the numbers they name. False with the
// reason when the file lacks the line of one.
bool override_params(std::string& text, const std::vector<ParamOverride>& params,
                     std::string& error);

// The value of the regression-run flag in a PARAM.TXT text (1 when it cannot be read).
int64_t run_flag(const std::string& text);

// The script of a case with inline typed lines: the Enter start-up asks for when the run flag
// is 0, the typed lines, and $ at the stop cycle.
std::string script_of(const Case& c, bool asks_for_enter);

}  // namespace engram_test
