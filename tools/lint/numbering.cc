/*
 * Numbers ENGRAM.TXT as lorvex does, using lorvex's own name table seeded from ARY.TXT, its line
 * reader and a word index built from the WORD.TXT text. Each of a line's four fields gets a node:
 * a known name keeps its number, an unknown name is added and recorded with its column, and a
 * parenthesised word takes its index number. Numbering stops at the first line that overflows the
 * node numbers or puts too high a word number in its destination or output. check_duplicates then
 * compares the numbered lines by type and node numbers.
 */
#include "tools/lint/numbering.h"

#include <map>
#include <optional>
#include <tuple>

#include "formats/limits.h"
#include "tools/compiler/name_records.h"
#include "tools/compiler/name_table.h"
#include "tools/compiler/source_line.h"
#include "tools/compiler/word_index.h"

namespace lint {
namespace {

constexpr char kFile[] = "ENGRAM.TXT";

// Only trailing blanks go; a field of blanks alone becomes the empty string.
std::string trimmed(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// The type digit sits in column 1 and fields start at column 3, each kNameFieldWidth wide: with
// width w, field 2 starts at column 3 + 2w.
int field_column(size_t field) { return 3 + static_cast<int>(field) * tarnix::kNameFieldWidth; }

bool is_word(const std::string& field) { return field[0] == '('; }

}  // namespace

Numbering number_lines(const std::vector<std::string>& lines, const std::string& ary,
                       const std::string& words, Findings& out) {
  Numbering numbering;
  lorvex::NameTable names(lorvex::read_name_records(ary));
  // The bound is inclusive, so `fixed` holds kFixedNodes + 1 entries and can be indexed by node
  // number from 0.
  for (int i = 0; i <= tarnix::kFixedNodes; ++i) numbering.fixed.push_back(trimmed(names.name(i)));
  const lorvex::WordIndex index(words);
  lorvex::SourceLineReader reader;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<lorvex::SourceLine> source = reader.read(lines[i]);
    if (!source) continue;
    // Lines the reader skips get no entry, but the others keep their 1-based place in the file.
    NumberedLine numbered{static_cast<int>(i) + 1, source->type, {}, {}};
    for (size_t f = 0; f < 4; ++f) {
      const std::string& field = source->fields[f];
      numbered.names[f] = trimmed(field);
      int node = names.find(field);
      // find gives 0 for an unknown text; a word is never added as a name, and the table keeps the
      // untrimmed field while new_names keeps the trimmed one.
      if (node == 0 && !is_word(field)) {
        node = names.add(field);
        numbering.new_names.push_back({numbered.names[f], numbered.line, field_column(f)});
      }
      if (is_word(field)) node = index.node_of(field);
      numbered.nodes[f] = node;
    }
    // The line is stored before the overflow test, so the line that overflows is still among the
    // numbered lines.
    numbering.lines.push_back(numbered);
    if (names.highest() > tarnix::kCompiledNodeLimit) {
      error(out, kFile, numbered.line, 1,
            "more than " + std::to_string(tarnix::kCompiledNodeLimit) +
                " node numbers in use: lorvex stops here (node number overflow)",
            "node-overflow");
      break;
    }
    // Like the compiler, only the destination and the output are tested.
    for (size_t f = 2; f < 4; ++f) {
      if (numbered.nodes[f] > tarnix::kWordLimit) {
        error(out, kFile, numbered.line, field_column(f),
              "word number " + std::to_string(numbered.nodes[f]) + " is above " +
                  std::to_string(tarnix::kWordLimit) + ": lorvex stops here (word number overflow)",
              "word-overflow");
        return numbering;
      }
    }
  }
  return numbering;
}

void check_duplicates(const Numbering& numbering, Findings& out) {
  std::map<std::tuple<int, int, int, int, int>, int> first;
  for (const NumberedLine& l : numbering.lines) {
    auto key = std::make_tuple(l.type, l.nodes[0], l.nodes[1], l.nodes[2], l.nodes[3]);
    auto [at, added] = first.emplace(key, l.line);
    if (!added) {
      warning(out, kFile, l.line, 1, "this link line repeats line " + std::to_string(at->second),
              "duplicate-line");
    }
  }
}

}  // namespace lint
