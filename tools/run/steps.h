// The steps of tarnix-run: the tools that prepare an engram folder, then the engine.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace run {

struct Plan {
  std::filesystem::path bin;  // the folder of the programs
  std::filesystem::path dir;  // the engram folder, where the steps run
  std::string script;         // the script for a scripted run, absolute; empty: terminal
  std::vector<std::string> engine_options;  // the engine's options, their files absolute
  std::string typed_dir;                    // the engram folder as the user named it
  std::string typed_script;                 // SCRIPT as the user named it
  std::vector<std::string> typed_options;   // the engine's options as the user typed them
  bool verbose = false;  // lorvex's console lines (the node numbers of each line) shown
  bool resumes = false;  // the engine continues a saved run: no compiled engram needed
};

// A preparation step: a program name and its arguments, run in the caller's folder on the
// engram folder as the user named it, so that its findings and messages name it as they do.
struct Step {
  std::vector<std::string> words;
  bool hide_numbers = false;  // lines of bare numbers on its standard output are not shown
};

// A console line of lorvex's that only lists node numbers (" 401 218 402 19501").
bool bare_numbers(const std::string& line);

// The preparation steps: fennick, tarnix-lint and lorvex, or none when the folder has no
// ENGRAM.TXT. lorvex's node numbers are hidden unless the plan is verbose.
std::vector<Step> compile_steps(const Plan& plan);

// The engine step: tarnix, or tarnix-replay SCRIPT, and the engine options; with `as_typed`,
// SCRIPT and the options as the user typed them (the step as said), else with their files
// absolute (the step as run, in the engram folder).
std::vector<std::string> engine_step(const Plan& plan, bool as_typed = false);

// Runs the plan, saying each step on `out`. The preparation steps run as child
// programs; the first that fails ends the run with its status. The engine then replaces this
// process, so signals reach it directly; the function returns only when that fails (127) or
// a step failed. A folder with neither ENGRAM.TXT nor LRN.TXT (and no saved run to resume) is
// said on standard error, exit status 1.
int run_plan(const Plan& plan, std::ostream& out);

}  // namespace run
