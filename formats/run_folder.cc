/*
 * Loads a run folder's engram through read_engram_folder into a RunFolder, adds ENGOUT.TXT when it
 * parses, and builds the labels a person reads for node numbers from the folder's names and words.
 * parse_table_lines is the strict reader of whitespace-separated integer rows used for ENGOUT.TXT,
 * and label falls back from plain_name to the number with a note on what the name entry holds.
 */
#include "formats/run_folder.h"

#include <sstream>

#include "formats/node_label.h"
#include "formats/text_file.h"

namespace engram_model {

namespace {

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

bool parse_table_lines(const std::string& text, int fields, std::vector<LinkLine>& lines) {
  lines.clear();
  std::istringstream in(text);
  std::string row;
  while (std::getline(in, row)) {
    std::istringstream cols(row);
    std::vector<long long> v;
    long long x = 0;
    while (cols >> x) v.push_back(x);
    // A row that is empty, or holds only spaces and carriage returns, is skipped instead of
    // failing the count.
    if (v.empty() && trim_right(row).empty()) continue;
    if (!cols.eof() || static_cast<int>(v.size()) != fields) return false;
    for (long long& n : v) {
      // Out-of-range values are refused before the casts below would truncate them.
      if (n < INT32_MIN || n > INT32_MAX) return false;
    }
    lines.push_back({static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                     static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                     static_cast<int32_t>(v[4])});
  }
  return true;
}

std::string RunFolder::plain_name(int32_t n) const {
  auto it = names.find(n);
  // A name holding a NUL is treated as unreadable and passed on as empty, so node_name falls back
  // to its other rules.
  const bool readable = it != names.end() && it->second.find('\0') == std::string::npos;
  return labels::node_name(n, readable ? trim_right(it->second) : std::string(),
                           {&words, tarnix::kWordBase, memlrn, nodelimit});
}

std::string RunFolder::label(int32_t n) const {
  const std::string plain = plain_name(n);
  if (!plain.empty()) return plain;
  auto it = names.find(n);
  // Unlisted nodes above the blanked range keep the NUL characters the name table starts with.
  const bool nul = (it != names.end() && it->second.find('\0') != std::string::npos) ||
                   (it == names.end() && n > tarnix::kBlankNames && n < tarnix::kNameCount);
  return std::to_string(n) + (nul ? " (NUL name)" : " (blank name)");
}

bool load_run_folder(const std::filesystem::path& dir, RunFolder& f, std::string& error) {
  tarnix::EngramFolder engram;
  if (!tarnix::read_engram_folder(dir, engram, error)) return false;
  // The folder is reset only after the engram read succeeds, so on failure `f` keeps what it held
  // before.
  f = RunFolder{};
  f.dir = dir;
  f.lrn = std::move(engram.lrn);
  f.memlrn = engram.tally.memlrn();
  f.names = std::move(engram.names);
  f.words = std::move(engram.words);
  f.start_state = engram.start_state;
  if (auto engout = tarnix::read_file(dir / "ENGOUT.TXT")) {
    std::vector<LinkLine> lines;
    // An ENGOUT.TXT that is missing or does not parse as eight-column rows leaves engout empty
    // instead of failing the load.
    if (parse_table_lines(*engout, 8, lines)) f.engout = std::move(lines);
  }
  return true;
}

}  // namespace engram_model
