// A run folder as the graph and the report see it: the engram's lines (as compiled, and as
// the run left them), the node names of LOG.TXT, the words of WORD.TXT, the start state, and
// the label a person reads for any node number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engram_model {

struct LinkLine {
  int32_t type = 0, src = 0, rel = 0, dst = 0, out = 0;
  bool operator==(const LinkLine& o) const {
    return type == o.type && src == o.src && rel == o.rel && dst == o.dst && out == o.out;
  }
};

constexpr int32_t kWordBase = 19500;  // word k of WORD.TXT (k from 1) is node kWordBase + k
constexpr int32_t kNodeLimit = kWordBase - 10;
constexpr int32_t kInterruptSource = 1;  // control lines from node 1 are interrupt vectors

struct RunFolder {
  std::filesystem::path dir;
  std::map<int32_t, std::string> names;         // LOG.TXT's listing, as written (15 characters)
  std::vector<std::string> words;               // words[k - 1] is node kWordBase + k
  std::vector<LinkLine> lrn;                    // LRN.TXT
  std::optional<std::vector<LinkLine>> engout;  // ENGOUT.TXT: the line table the run left
  std::optional<int32_t> start_state;           // PARAM.TXT's seventh number
  int32_t memlrn = 0;                           // first learned node, as the engine finds it
  int32_t nodelimit = kNodeLimit;

  bool learned_node(int32_t n) const { return n >= memlrn && n <= nodelimit; }
  // What a person reads for node n: the word of a word node, l and the number for a learned
  // node, otherwise the name every tool gives it (formats/node_label: the LOG.TXT name, else the
  // built-in list's); a node with neither says so with its number.
  std::string label(int32_t n) const;
  // The name alone when the node has one (word, learned, LOG.TXT, built-in), else "".
  std::string plain_name(int32_t n) const;
};

// Reads the folder's LOG.TXT, WORD.TXT, LRN.TXT, ENGOUT.TXT and PARAM.TXT; a missing file
// leaves its part empty. False (with `error`) only when LRN.TXT is missing or not link lines.
bool load_run_folder(const std::filesystem::path& dir, RunFolder& folder, std::string& error);

// Parsers of the single files, on their text.
std::map<int32_t, std::string> parse_log_names(const std::string& text);
std::vector<std::string> parse_words(const std::string& text);
// Lines of `fields` integers each (the first five kept); false on anything else.
bool parse_link_lines(const std::string& text, int fields, std::vector<LinkLine>& lines);
std::optional<int32_t> parse_start_state(const std::string& text);
// The first learned node the engine derives from the compiled lines.
int32_t first_learned_node(const std::vector<LinkLine>& lines);

// A file's bytes, or nullopt when it cannot be read.
std::optional<std::string> read_bytes(const std::filesystem::path& p);

}  // namespace engram_model
