// tarnix-graph [DIR] [--learned] [--programs]: the engram's programs as Graphviz DOT on
// standard output.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "host/cli/command_line.h"
#include "tools/graph/graph.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the programs of the engram in DIR as a Graphviz DOT graph to standard output:\n"
      "program states as boxes, control lines as edges labelled condition / action, constant\n"
      "lines dashed with their constant, interrupt vectors of node 1 as entries, data lines in\n"
      "a cluster. Draw it with: tarnix-graph | dot -Tsvg > graph.svg\n"
      "Reads:  LRN.TXT (ENGOUT.TXT with --learned), LOG.TXT, WORD.TXT, PARAM.TXT in DIR\n"
      "A folder with ENGRAM.TXT but no LRN.TXT was never compiled: tarnix-run DIR compiles it.\n"
      "Exit status: 0, 1 when LRN.TXT (or ENGOUT.TXT) cannot be read or standard output\n"
      "cannot be written (a full disk: named with the system's reason), 2 on a usage error.",
      "tarnix-graph"};
  // Defaulting to "." lets a bare tarnix-graph read the current folder.
  std::string dir = ".";
  engram_model::GraphOptions options;
  app.add_option("DIR", dir, "the run folder (default: the current directory)");
  app.add_flag("--learned", options.learned,
               "draw the line table the run left (ENGOUT.TXT) and mark in red every line that "
               "differs from LRN.TXT or lies past its end");
  app.add_flag("--programs", options.programs, "leave the data lines out");
  tarnix_cli::add_version(app);
  // A non-negative status ends the program before any file is read; a negative one goes on to
  // draw.
  if (const int status = tarnix_cli::parse(app, argc, argv); status >= 0) {
    return status;
  }
  engram_model::RunFolder folder;
  std::string error, dot;
  // Only a missing or malformed LRN.TXT fails here; a missing LOG.TXT, WORD.TXT or PARAM.TXT
  // leaves fallback labels and no start node.
  if (!engram_model::load_run_folder(dir, folder, error)) {
    std::fprintf(stderr, "tarnix-graph: %s\n", error.c_str());
    return 1;
  }
  // With --learned this also fails when ENGOUT.TXT exists but is not eight-number lines, since
  // load_run_folder drops it then, and the message calls it unreadable.
  if (!engram_model::program_graph(folder, options, dot, error)) {
    std::fprintf(stderr, "tarnix-graph: %s\n", error.c_str());
    return 1;
  }
  // The DOT text is built whole before any of it is written, so a failed load or graph leaves
  // standard output empty.
  std::cout << dot;
  return tarnix_cli::checked_output(0);
}
