// A finished run as tarnix-diff and tarnix-test read it: a run folder (its RECORD.jsonl, the
// dumps, the console text when it was kept, a saved state beside them) or a saved state
// alone. Node numbers are shown with the names of the run's own engram.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/run_folder.h"

namespace run_diff {

// The console text a run folder may keep, under the names tarnix-test and tarnix-debug give it.
inline constexpr const char* kConsoleNames[] = {"CONSOLE.TXT", "console.txt"};
// The saved state a run folder may keep (tarnix-test saves one for every case).
inline constexpr const char* kStateName = "run.state";
// The inputs a run folder may keep: the numbers, the typed lines (tarnix-test and tarnix-sweep
// write them as SCRIPT), the engram's source and compiled files, and the pictures.
inline constexpr const char* kInputNames[] = {"PARAM.TXT", "SCRIPT",  "ENGRAM.TXT",
                                              "ARY.TXT",   "LRN.TXT", "LOG.TXT",
                                              "WORD.TXT",  "VIS.TXT", "VIS1.TXT"};

struct RunView {
  std::string shown;                               // the folder or file, as named
  engram_model::RunFolder folder;                  // names, words, learned range, final line table
  std::shared_ptr<const std::string> record_text;  // RECORD.jsonl's bytes
  std::vector<std::string_view> record;            // its cycle lines, as written (into record_text)
  bool has_record = false;
  // A RECORD.jsonl of another run than the folder's dumps is left out (has_record stays
  // false); record_note says why, or what could not be checked of a record read.
  bool record_left_out = false;
  std::string record_note;
  std::vector<std::string> field;             // the final visual field, 20 rows of 40
  std::optional<std::string> console;         // the console text, when kept
  std::map<std::string, std::string> inputs;  // the input files the folder keeps, by name
  std::map<std::string, int32_t> registers;   // every register, when a saved state was read
  // The cycle at whose key test the run ended (the `$`): the record's end, else the cycle the
  // saved state stands at.
  std::optional<int64_t> end_cycle;
  size_t compiled_lines = 0;  // LRN.TXT's lines: the table before the run learned

  // The final line table (empty when neither ENGOUT.TXT nor a state was read).
  const std::vector<engram_model::LinkLine>& table() const;
};

// Reads `path`: a folder, or a saved state file. False with a one-line reason when it is
// neither, or nothing of a run can be read there.
// `with_state` false leaves a folder's run.state unread (its registers then stay unknown).
bool load_run(const std::filesystem::path& path, RunView& run, std::string& error,
              bool with_state = true);

// A node by the name every tool gives it ("(sky)", "color", "datfind", "l524"), or the number
// alone when it has none.
std::string node_in_words(const engram_model::RunFolder& names, int32_t n);

// A line of the table in words, as ENGRAM.TXT writes it: "1 (sky) color (blue) null".
std::string line_in_words(const engram_model::RunFolder& names, const engram_model::LinkLine& l);

// A text shown on one line: quoted, with bytes that are not printable as \xNN.
std::string shown_text(const std::string& bytes);

// The first line at which two texts differ: its number (from 1) and each text's line there,
// shown quoted, or "(ends)" for a text that ends before it. Line 0 when they are the same.
struct LineDifference {
  size_t line = 0;
  std::string a, b;
};
LineDifference first_line_difference(const std::string& a, const std::string& b);

}  // namespace run_diff
