// A run folder as the graph and the report see it: the engram's lines (as compiled, and as
// the run left them), the node names of LOG.TXT, the words of WORD.TXT, the start state, and
// the label a person reads for any node number. The engram files are read by
// formats/engram_files.h, as the engine's load reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/engram_files.h"
#include "formats/limits.h"

namespace engram_model {

using LinkLine = tarnix::Line;

constexpr int32_t kInterruptSource = 1;  // control lines from node 1 are interrupt vectors

struct RunFolder {
  std::filesystem::path dir;
  std::map<int32_t, std::string> names;         // LOG.TXT's listing, as written (15 characters)
  std::vector<std::string> words;               // words[k - 1] is node kWordBase + k
  std::vector<LinkLine> lrn;                    // LRN.TXT
  std::optional<std::vector<LinkLine>> engout;  // ENGOUT.TXT: the line table the run left
  std::optional<int32_t> start_state;           // PARAM.TXT's seventh number
  int32_t memlrn = 0;                           // first learned node, as the engine finds it
  int32_t nodelimit = tarnix::kNodeLimit;

  bool learned_node(int32_t n) const { return n >= memlrn && n <= nodelimit; }
  // What a person reads for node n: its name by the rule every tool shares (plain_name), or,
  // for a node without one, its number and what its name entry holds ("7 (blank name)").
  std::string label(int32_t n) const;
  // The node's name by formats/node_label's rule ("(rose)", "main", "ppop", "l513"), else "".
  std::string plain_name(int32_t n) const;
};

// Reads the folder's engram files (formats/engram_files.h) and ENGOUT.TXT; a missing file
// leaves its part empty. False (with `error`) only when LRN.TXT is missing or the engine's
// load refuses it.
bool load_run_folder(const std::filesystem::path& dir, RunFolder& folder, std::string& error);

// Lines of `fields` integers each (the first five kept); false on anything else. ENGOUT.TXT,
// the line table a run leaves, has eight.
bool parse_table_lines(const std::string& text, int fields, std::vector<LinkLine>& lines);

}  // namespace engram_model
