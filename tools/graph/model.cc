/*
 * Reads a run folder's text files into a RunFolder and names its nodes for display.
 * load_run_folder requires LRN.TXT as five-number lines and derives memlrn from them. It then
 * fills names, words, the eight-number ENGOUT.TXT table and the start state from whichever other
 * files read and parse, leaving the rest empty. label and plain_name draw on all of these: word
 * nodes from WORD.TXT, learned nodes from memlrn, the rest from LOG.TXT's listing through
 * labels::node_name.
 */
#include "tools/graph/model.h"

#include <fstream>
#include <sstream>

#include "engine/cycle/params.h"
#include "formats/node_label.h"

namespace engram_model {

namespace {

constexpr size_t kNameWidth = 15;

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

std::optional<std::string> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The listing at the end of LOG.TXT: " number name", the name in a field of 15 characters.
// The echo lines of the engram before it are far longer, and are skipped.
std::map<int32_t, std::string> parse_log_names(const std::string& text) {
  std::map<int32_t, std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Example: " 123 go" has its blank at index 4, so the number is "123" and the name "go"; a
    // blank past index 6 means more than five digits, and the line is skipped.
    if (line.size() < 3 || line[0] != ' ') continue;
    const size_t blank = line.find(' ', 1);
    if (blank == std::string::npos || blank > 6) continue;
    const std::string number = line.substr(1, blank - 1);
    if (!all_digits(number)) continue;
    const std::string name = line.substr(blank + 1);
    // A name of 16 characters is kept and cut to 15; anything longer is taken for an echo line.
    if (name.size() > kNameWidth + 1) continue;  // an echo line
    // At most five digits reach stoi, so it cannot overflow; a number listed twice keeps its last
    // name.
    names[std::stoi(number)] = name.substr(0, kNameWidth);
  }
  return names;
}

std::vector<std::string> parse_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool parse_link_lines(const std::string& text, int fields, std::vector<LinkLine>& lines) {
  lines.clear();
  std::istringstream in(text);
  std::string row;
  while (std::getline(in, row)) {
    std::istringstream cols(row);
    std::vector<long long> v;
    long long x = 0;
    while (cols >> x) v.push_back(x);
    // Only rows of blanks and "\r" are skipped; a row of tabs reads no number and fails the count
    // check below.
    if (v.empty() && trim_right(row).empty()) continue;
    // Stopping before the end means a non-number, such as "1 2 x", and one such row rejects the
    // whole file, as does a wrong count.
    if (!cols.eof() || static_cast<int>(v.size()) != fields) return false;
    for (long long& n : v) {
      if (n < INT32_MIN || n > INT32_MAX) return false;
    }
    // For ENGOUT.TXT's eight fields, only the first five are kept.
    lines.push_back({static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                     static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                     static_cast<int32_t>(v[4])});
  }
  return true;
}

// Read as start-up reads it, so the graph starts where the engine does.
std::optional<int32_t> parse_start_state(const std::string& text) {
  tarnix::TextIn in;
  in.open_text(text);
  int32_t v = 0;
  // Reads kStartStateParam + 1 values through the engine's read_param and keeps the last; any read
  // that is not a value gives no start state.
  for (int i = 0; i <= tarnix::kStartStateParam; ++i) {
    if (tarnix::read_param(in, v).how != tarnix::TextIn::IntRead::kValue) return std::nullopt;
  }
  return v;
}

// The engine takes the highest node below the word range, over the compiled lines and the
// all-zero entry after them, and leaves 100 nodes of room above it.
int32_t first_learned_node(const std::vector<LinkLine>& lines) {
  int32_t top = 0;
  for (const LinkLine& l : lines) {
    for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
      // Example: if the highest node below 19500 named by any line is 250, memlrn is 350; negative
      // numbers and the type are ignored, and no lines give 100.
      if (v > top && v < kWordBase) top = v;
    }
  }
  return top + 100;
}

std::string RunFolder::plain_name(int32_t n) const {
  // Example: with 5 words, node 19503 is words[2]; node 19500 itself and numbers past the last
  // word fall through.
  if (n > kWordBase && static_cast<size_t>(n - kWordBase) <= words.size()) {
    return words[static_cast<size_t>(n - kWordBase - 1)];
  }
  if (learned_node(n)) return "l" + std::to_string(n);
  auto it = names.find(n);
  // A name holding a NUL byte is passed as empty, so node_name falls back to its own name for n.
  const bool readable = it != names.end() && it->second.find('\0') == std::string::npos;
  return labels::node_name(n, readable ? trim_right(it->second) : std::string());
}

std::string RunFolder::label(int32_t n) const {
  const std::string plain = plain_name(n);
  if (!plain.empty()) return plain;
  auto it = names.find(n);
  // With no name found, the suffix tells a NUL name from a blank one; an unlisted node between
  // 16500 and 20000, exclusive, counts as NUL.
  const bool nul = (it != names.end() && it->second.find('\0') != std::string::npos) ||
                   (it == names.end() && n > 16500 && n < 20000);
  return std::to_string(n) + (nul ? " (NUL name)" : " (blank name)");
}

bool load_run_folder(const std::filesystem::path& dir, RunFolder& f, std::string& error) {
  // Resetting first keeps nothing from an earlier load in a reused RunFolder.
  f = RunFolder{};
  f.dir = dir;
  const auto lrn = read_bytes(dir / "LRN.TXT");
  if (!lrn) {
    error = "cannot read " + (dir / "LRN.TXT").string();
    return false;
  }
  if (!parse_link_lines(*lrn, 5, f.lrn)) {
    error = (dir / "LRN.TXT").string() + " is not lines of five node numbers";
    return false;
  }
  f.memlrn = first_learned_node(f.lrn);
  if (auto log = read_bytes(dir / "LOG.TXT")) f.names = parse_log_names(*log);
  if (auto words = read_bytes(dir / "WORD.TXT")) f.words = parse_words(*words);
  if (auto engout = read_bytes(dir / "ENGOUT.TXT")) {
    std::vector<LinkLine> lines;
    // A malformed ENGOUT.TXT is dropped, just like a missing one, leaving engout empty.
    if (parse_link_lines(*engout, 8, lines)) f.engout = std::move(lines);
  }
  if (auto param = read_bytes(dir / "PARAM.TXT")) f.start_state = parse_start_state(*param);
  return true;
}

}  // namespace engram_model
