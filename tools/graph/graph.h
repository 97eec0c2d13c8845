// The engram's programs as a Graphviz DOT description: program states as nodes, control
// lines as edges labelled with their condition and action, constant lines with their constant,
// the interrupt vectors of node 1 as entries, the start state marked, and the data lines in a
// cluster of their own.
#pragma once

#include <string>

#include "formats/run_folder.h"

namespace engram_model {

struct GraphOptions {
  bool learned = false;   // draw ENGOUT.TXT's lines and mark what the run changed
  bool programs = false;  // leave the data lines out
};

// The DOT text; with `learned`, false (and `error`) when the folder has no ENGOUT.TXT.
bool program_graph(const RunFolder& f, const GraphOptions& options, std::string& dot,
                   std::string& error);

// How many lines the graph would draw (for a caller that refuses to lay out a huge one).
size_t graph_line_count(const RunFolder& f, const GraphOptions& options);

}  // namespace engram_model
