#include "tools/compiler/compiler.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "formats/atomic_file.h"
#include "formats/engram_files.h"
#include "formats/folder_hints.h"
#include "formats/limits.h"
#include "formats/text_file.h"
#include "tools/compiler/name_records.h"
#include "tools/compiler/name_table.h"
#include "tools/compiler/source_line.h"
#include "tools/compiler/word_index.h"

namespace lorvex {
namespace {

using Nodes = std::array<int, 4>;

// The console, and the two files' texts, written whole at the end.
struct Outputs {
  std::ostream& console;
  std::string lrn;
  std::string log;
};

bool is_word(const std::string& field) { return field[0] == '('; }

// The nodes the name table gives the fields; a new name gets the next number. A word field
// that equals no name stays 0 until its word is looked up.
Nodes name_nodes(const SourceLine& line, NameTable& names) {
  Nodes nodes{};
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string& field = line.fields[i];
    nodes[i] = names.find(field);
    if (nodes[i] == 0 && !is_word(field)) nodes[i] = names.add(field);
  }
  return nodes;
}

void look_up_words(const SourceLine& line, const WordIndex& words, Nodes& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (is_word(line.fields[i])) nodes[i] = words.node_of(line.fields[i]);
  }
}

// The line to LRN.TXT, and its echo, with the source's name fields, to LOG.TXT.
void write_line(const SourceLine& line, const Nodes& nodes, Outputs& out) {
  const tarnix::Line l{line.type, nodes[0], nodes[1], nodes[2], nodes[3]};
  std::string lrn, log;
  tarnix::append_link_line(lrn, l);
  tarnix::append_log_echo(log, l, {line.fields[0], line.fields[1], line.fields[2], line.fields[3]});
  out.lrn += lrn;
  out.log += log;
}

// The overflow text for the state after a line, or nullptr when the run goes on.
const char* overflow(const NameTable& names, const Nodes& nodes) {
  if (names.highest() > tarnix::kCompiledNodeLimit) return " error node number overflow";
  // Only the destination and the output are tested: a word there is a node the engine
  // loads, while source and relation words only label the line.
  if (nodes[2] > tarnix::kWordLimit || nodes[3] > tarnix::kWordLimit)
    return " error word number overflow";
  return nullptr;
}

// Compiles the lines in order; false when an overflow ended the run.
bool compile(const std::vector<std::string>& lines, NameTable& names, const WordIndex& words,
             Outputs& out) {
  SourceLineReader reader;
  for (const std::string& text : lines) {
    std::optional<SourceLine> line = reader.read(text);
    if (!line) continue;
    Nodes nodes = name_nodes(*line, names);
    // The console shows the nodes before the words are looked up.
    out.console << ' ' << nodes[0] << ' ' << nodes[1] << ' ' << nodes[2] << ' ' << nodes[3] << '\n';
    look_up_words(*line, words, nodes);
    write_line(*line, nodes, out);
    if (const char* error = overflow(names, nodes)) {
      out.console << error;
      out.log += error;
      return false;
    }
  }
  return true;
}

void write_listing(const NameTable& names, std::string& log) {
  for (int i = 1; i <= names.highest(); ++i) tarnix::append_log_name(log, i, names.name(i));
}

// Writes both files; an output that could not be written fully is an error too, named on the
// console and, with the system's reason, on standard error.
int write_outputs(const std::filesystem::path& dir, const Outputs& out, int status) {
  const struct {
    const char* file;
    const char* shown;  // as the console names it
    const std::string& text;
  } files[] = {{"LRN.TXT", "lrn.TXT", out.lrn}, {"LOG.TXT", "log.TXT", out.log}};
  for (const auto& f : files) {
    std::string error;
    if (tarnix::write_file_in_place((dir / f.file).string(), f.text, error)) continue;
    out.console << " error: cannot write file " << f.shown << "\n";
    std::cerr << "lorvex: cannot write " << f.file << ": " << error << "\n";
    status = 1;
  }
  return status;
}

// An input that cannot be read: the console's line as it always was, then, on standard error,
// the file, its folder and the system's reason (errno as the failed read left it).
std::optional<std::string> read_input(const std::filesystem::path& dir, const char* file,
                                      const char* shown, std::ostream& console) {
  std::optional<std::string> text = tarnix::read_text_file(dir / file);
  if (text) return text;
  const int reason = errno;
  console << " error: cannot find file " << shown << "\n";
  std::cerr << "lorvex: cannot open " << file << " in " << tarnix::shown_folder(dir.string())
            << ": " << std::strerror(reason) << "\n";
  return std::nullopt;
}

int compile_files(const std::filesystem::path& dir, const std::string& ary,
                  const std::string& engram, std::ostream& console) {
  Outputs out{console, "", ""};
  // Both files are emptied before WORD.TXT is read: a missing word list leaves them empty.
  if (write_outputs(dir, out, 0) != 0) return 1;
  const std::optional<std::string> word_text = read_input(dir, "WORD.TXT", "word.TXT", console);
  if (!word_text) return 1;
  NameTable names(read_name_records(ary));
  WordIndex words(*word_text);
  if (!compile(tarnix::split_lines(engram), names, words, out)) return write_outputs(dir, out, 1);
  write_listing(names, out.log);
  return write_outputs(dir, out, 0);
}

}  // namespace

int run(const std::filesystem::path& dir, std::ostream& console) {
  console << " Lorvex Revision 0\n";
  const std::optional<std::string> ary = read_input(dir, "ARY.TXT", "ary.TXT", console);
  if (!ary) return 1;
  const std::optional<std::string> engram = read_input(dir, "ENGRAM.TXT", "engram.TXT", console);
  if (!engram) return 1;
  return compile_files(dir, *ary, *engram, console);
}

}  // namespace lorvex
