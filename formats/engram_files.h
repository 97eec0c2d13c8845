// The files of an engram folder that hold numbers and names, read and written in one place:
// LRN.TXT (the link lines), LOG.TXT (the compiler's echo of each line and its name listing),
// WORD.TXT (formats/wordlist.h), PARAM.TXT (formats/param_file.h), VIS.TXT and VIS1.TXT.
// The engine's load, the compiler, the export and every tool that looks at a run folder use
// these, so that all of them see the same engram.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/limits.h"
#include "formats/textin.h"

namespace tarnix {

// One link line: its type (1 data, 2 control, 3 sound, 4 constant) and its four nodes.
struct Line {
  int32_t typea, src, rel, dst, out;
  bool operator==(const Line& o) const {
    return typea == o.typea && src == o.src && rel == o.rel && dst == o.dst && out == o.out;
  }
};

// ---- LRN.TXT

enum class LinkRead { kLine, kEnd, kBad };

// Reads the next five numbers of LRN.TXT into `l`, as the load always has: blank-separated
// tokens, line ends being no different from blanks; each token wholly a number within 32
// bits (a leading '+' allowed, "+-" not); the four nodes not negative. kEnd when the file
// ends before the first token, kBad for anything else that is not a line (`l` then partly
// unset).
LinkRead read_link_line(TextIn& in, Line& l);

// Learned nodes start this far above the highest node the engram uses below the words.
constexpr int32_t kLearnedRoom = 100;

// What the load counts of the lines it reads.
struct LinkTally {
  int32_t data = 0, control = 0, sound = 0, constant = 0;  // lines of types 1, 2, 3, 4
  int32_t max = 0;          // the largest node number of any line (0 at least)
  int32_t below_words = 0;  // the largest node number below the word base (0 at least)

  void add(const Line& l, int32_t wordbase);
  // The first learned node: room above the engram's own nodes.
  int32_t memlrn() const { return below_words + kLearnedRoom; }
};

// Why the load refuses an engram.
enum class LinkRefusal { kNone, kNotFiveNumbers, kTooManyLines, kNodeTooLarge };

// The result of loading LRN.TXT: the tally, and the number the line counter ends on (the line
// that failed, or the count of entries when the load takes the file).
struct LinkLoad {
  LinkTally tally;
  int32_t lineno = 0;
  LinkRefusal refusal = LinkRefusal::kNone;
};

// Loads the link lines of `in` as the engine does, giving each entry to `store(j, line)`.
// The read that meets the end of the file still makes an entry (all 0) and still counts: the
// table is one entry longer than the file, and `lineno` ends one above that entry (the engine
// corrects it after). Stops at the first refusal, with `lineno` the entry that failed.
template <class Store>
LinkLoad load_link_lines(TextIn& in, int32_t wordbase, Store&& store) {
  LinkLoad load;
  for (;;) {
    Line l{};
    const LinkRead r = read_link_line(in, l);
    if (r == LinkRead::kBad) {
      load.refusal = LinkRefusal::kNotFiveNumbers;
      return load;
    }
    if (r == LinkRead::kLine) store(load.lineno, l);
    load.tally.add(l, wordbase);
    if (load.lineno > kMaxLoadLineNo) {
      load.refusal = LinkRefusal::kTooManyLines;
      return load;
    }
    if (load.tally.max > kMaxLoadNode) {
      load.refusal = LinkRefusal::kNodeTooLarge;
      return load;
    }
    ++load.lineno;
    if (r == LinkRead::kEnd) return load;
  }
}

// ---- LOG.TXT

// One entry of the name table: kNameEntryWidth characters, not NUL-terminated.
using NameEntry = std::array<char, kNameEntryWidth>;

// Fills `names` (kNameCount entries) as the load does: nodes 0..kBlankNames get blanks (the
// rest are left as they are: NULs in a fresh table), then LOG.TXT's names from node 10 up, one
// a line, in the order of the lines, whatever numbers the lines carry. Lines whose third
// character is a blank (echo lines, the names of nodes 1..9) are passed by. `line` is the
// buffer each line is read into (kLineBuf characters): a failing read at the end of the file
// leaves the last line in it, so a file that ends with a line end gives its last line twice.
// `log` may be closed (no names then). Returns the last node named (9 when none).
int read_log_names(TextIn* log, NameEntry* names, char* line);

// The name listing at the end of LOG.TXT, by the numbers the lines carry: " number name", the
// name in a field of kNameEntryWidth characters (shorter when the line is). The echo lines
// before it are far longer, and are passed by. For a LOG.TXT the compiler or the export wrote
// this gives the same names as read_log_names; tools read a listing this way, so that a
// partial listing still names the nodes it lists.
std::map<int32_t, std::string> parse_log_listing(std::string_view text);

// ---- Writing LRN.TXT, LOG.TXT and WORD.TXT

// "type src rel dst out" and a line end.
void append_link_line(std::string& out, const Line& l);
// The echo of a compiled line in LOG.TXT: " type", then for each node its name in a field of
// kNameFieldWidth characters directly followed by its number, each after a blank.
void append_log_echo(std::string& out, const Line& l, const std::array<std::string_view, 4>& names);
// One line of LOG.TXT's listing: " number name", the name blank-padded to kNameEntryWidth.
void append_log_name(std::string& out, int32_t n, std::string_view name);
// WORD.TXT with `words` one a line, ending as a file that gave `attempts` read attempts did:
// without a last line end when the attempts equal the words (see WordList::attempts).
std::string word_file_text(const std::vector<std::string>& words, int attempts);

// ---- A folder read whole

// An engram folder's numeric files as the tools see them. Every part is empty when its file
// is missing, except the link lines: without them there is no engram.
struct EngramFolder {
  std::vector<Line> lrn;                 // LRN.TXT's lines, the load's extra entry not among them
  LinkTally tally;                       // as the load counts them
  std::map<int32_t, std::string> names;  // LOG.TXT's listing (parse_log_listing)
  std::vector<std::string> words;        // WORD.TXT: words[k - 1] is node kWordBase + k
  int word_attempts = 0;                 // WORD.TXT's read attempts (WordList::attempts)
  std::optional<int32_t> start_state;    // PARAM.TXT's start state, when start-up takes it
  std::optional<std::string> vis, vis1;  // VIS.TXT, VIS1.TXT as text
};

// Reads the engram files of `dir`. False (with `error`) when LRN.TXT cannot be read (with the
// system's reason and, for a folder not compiled, formats/folder_hints.h's compile_hint) or
// the engine's load refuses it.
bool read_engram_folder(const std::filesystem::path& dir, EngramFolder& folder, std::string& error);

// The start state PARAM.TXT gives start-up, or nullopt when start-up refuses the file before it.
std::optional<int32_t> start_state_of(std::string_view param_text);

}  // namespace tarnix
