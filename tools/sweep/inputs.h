// What a run folder was made from, kept in it as INPUTS.TXT: the names the plan gave its
// engram and script, its last cycle, and the checksum and size of each input file. A sweep
// compares it with what its plan asks for now, so that a run's results are never put under
// inputs it did not have, and the gather reads from it what each run really had.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sweep/plan.h"

namespace sweep {

inline constexpr const char* kInputsFile = "INPUTS.TXT";
// The compiled engram's files a run folder gets (those the engram has), in this order, then
// PARAM.TXT and SCRIPT.
inline constexpr const char* kEngramFiles[] = {"LRN.TXT", "LOG.TXT", "WORD.TXT", "VIS.TXT",
                                               "VIS1.TXT"};

struct InputFile {
  std::string name;
  uint32_t crc = 0;  // CRC-32 of its bytes
  uint64_t size = 0;
  bool operator==(const InputFile&) const = default;
};

struct Inputs {
  std::string engram, script;  // as the plan named them ("" when not known)
  int64_t cycles = 0;
  std::vector<InputFile> files;
  // The same inputs: the names only label them.
  bool same_as(const Inputs& o) const { return cycles == o.cycles && files == o.files; }
};

InputFile input_file(const std::string& name, const std::string& bytes);

// INPUTS.TXT: a line `engram NAME`, `script NAME`, `cycles N`, then `FILE CRC SIZE` for each
// file, the CRC in 8 hex digits (in a name a backslash and a line end are \\ and \n).
std::string inputs_text(const Inputs& inputs);
// False when `text` is not such a record.
bool parse_inputs(const std::string& text, Inputs& inputs);

// The record of the run folder `dir`, which has its SCRIPT: its INPUTS.TXT, or for a folder
// made before sweeps kept one (or whose record cannot be read) its input files as they stand,
// the last cycle from SCRIPT's last line, and no names.
Inputs recorded_inputs(const std::filesystem::path& dir);

// How the inputs a folder `had` differ from those it `wants`, in words: "pntrig 12 -> 5,
// cycles 2000 -> 3000". The PARAM.TXT texts name the numbers that differ; `script_then` is
// SCRIPT as the plan's script now makes it up to the folder's own last cycle, which tells an
// edited script from a moved last cycle.
std::string input_changes(const Inputs& had, const Inputs& wants, const std::string& had_param,
                          const std::string& wants_param, const InputFile& script_then);

// `planned` as its folder `dir` was made: names, last cycle and PARAM.TXT numbers from the
// folder's own record and PARAM.TXT once it is made, else the plan's.
Run as_made(const Run& planned, const std::filesystem::path& dir);

}  // namespace sweep
