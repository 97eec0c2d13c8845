/*
 * Builds a Graphviz DOT text from a run folder's link lines. program_graph takes LRN.TXT, or
 * ENGOUT.TXT with learned, and hands the lines to one DotWriter. The writer draws control and
 * constant lines as edges between state boxes, lines from node 1 as edges from vector nodes, and
 * data and sound lines, unless only programs are wanted, in a dashed cluster. Its sets draw each
 * state, vector and data node once however many lines name it. graph_line_count makes the same
 * choice of lines and types to count edges without writing any.
 */
#include "tools/graph/graph.h"

#include <set>
#include <sstream>

namespace engram_model {

namespace {

// Values of a line's typea: lines of type 2 and 4 become program edges, 1 and 3 data-cluster
// edges, and a line of any other type is neither drawn nor counted.
constexpr int kControl = 2;
constexpr int kConstant = 4;
constexpr int kData = 1;
constexpr int kSound = 3;

// A DOT string: quotes and backslashes escaped; bytes outside printable ASCII shown as \xNN
// text, so a stray byte of a name never reaches the picture raw.
std::string quoted(const std::string& s) {
  static const char kHex[] = "0123456789abcdef";
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // The literal writes two backslashes, which DOT shows as one, so byte 0xE9 appears in the
      // picture as the text \xe9.
      q += "\\\\x";
      q += kHex[c >> 4];
      q += kHex[c & 15];
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

class DotWriter {
 public:
  DotWriter(const RunFolder& f, const GraphOptions& o) : f_(f), o_(o) {}

  std::string write(const std::vector<LinkLine>& lines) {
    out_ << "digraph engram {\n";
    out_ << "  graph [rankdir=LR, fontname=\"Helvetica\", fontsize=12, nodesep=0.3];\n";
    out_ << "  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11];\n";
    out_ << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
    // The start state is drawn before any line and unmarked, so it keeps its double border and
    // never turns red, even when a changed line touches it.
    if (f_.start_state) {
      out_ << "  start [shape=circle, style=filled, fillcolor=black, fontcolor=white, "
              "fontsize=9, width=0.45, fixedsize=true, label=\"start\"];\n";
      state(*f_.start_state, false);
      out_ << "  start -> s" << *f_.start_state << ";\n";
    }
    for (size_t j = 0; j < lines.size(); ++j) {
      const LinkLine& l = lines[j];
      // Program lines go out in table order; j lets changed find the LRN.TXT line at the same
      // index.
      if (l.typea == kControl || l.typea == kConstant) program_line(l, changed(lines, j));
    }
    if (!o_.programs) data_cluster(lines);
    out_ << "}\n";
    return out_.str();
  }

 private:
  // With --learned: a line the run wrote, that is, past the compiled lines or unlike the
  // compiled line of the same number.
  bool changed(const std::vector<LinkLine>& lines, size_t j) const {
    return o_.learned && (j >= f_.lrn.size() || !(lines[j] == f_.lrn[j]));
  }

  std::string action(int32_t n) const { return f_.label(n); }

  static const char* mark(bool changed) {
    return changed ? ", color=\"#c0392b\", fontcolor=\"#c0392b\", penwidth=2" : "";
  }

  void state(int32_t n, bool changed) {
    // A state already drawn is skipped, so the first line that names it decides whether it is
    // marked.
    if (!states_.insert(n).second) return;
    out_ << "  s" << n << " [label=" << quoted(f_.label(n));
    if (f_.start_state && n == *f_.start_state) out_ << ", peripheries=2";
    out_ << mark(changed) << "];\n";
  }

  void program_line(const LinkLine& l, bool changed) {
    const std::string cond = action(l.rel);
    // A constant line shows its out node after "= "; a control line shows that node as the action.
    const std::string what = l.typea == kConstant ? "= " + f_.label(l.out) : action(l.out);
    std::string from;
    // Interrupt entries are keyed by rel: lines from node 1 with the same rel share one vector
    // node v<rel>, and node 1 itself gets no box.
    if (l.src == kInterruptSource) {
      // An interrupt vector: the entry is the vector node, drawn once.
      from = "v" + std::to_string(l.rel);
      if (vectors_.insert(l.rel).second) {
        out_ << "  " << from
             << " [shape=cds, style=filled, fillcolor=\"#fdebd0\", label=" << quoted(cond)
             << "];\n";
      }
      state(l.dst, changed);
      out_ << "  " << from << " -> s" << l.dst << " [label=" << quoted(what) << mark(changed)
           << "];\n";
      return;
    }
    state(l.src, changed);
    state(l.dst, changed);
    out_ << "  s" << l.src << " -> s" << l.dst << " [label=" << quoted(cond + " / " + what);
    if (l.typea == kConstant) out_ << ", style=dashed";
    out_ << mark(changed) << "];\n";
  }

  void data_cluster(const std::vector<LinkLine>& lines) {
    std::ostringstream body;
    // Data nodes take the prefix d, not s, so a number that is both a state and a data node gets
    // two separate boxes.
    std::set<int32_t> nodes;
    auto node = [&](int32_t n) {
      if (nodes.insert(n).second) {
        body << "    d" << n << " [shape=ellipse, label=" << quoted(f_.label(n)) << "];\n";
      }
    };
    bool any = false;
    for (size_t j = 0; j < lines.size(); ++j) {
      const LinkLine& l = lines[j];
      if (l.typea != kData && l.typea != kSound) continue;
      any = true;
      node(l.src);
      node(l.dst);
      std::string label = f_.label(l.rel);
      // A sound line adds its out node to the label; a data line shows the relation alone.
      if (l.typea == kSound) label += " / " + f_.label(l.out);
      body << "    d" << l.src << " -> d" << l.dst << " [label=" << quoted(label)
           << mark(changed(lines, j)) << "];\n";
    }
    // The body is gathered first so that no empty cluster is written when no data or sound line
    // exists.
    if (!any) return;
    out_ << "  subgraph cluster_data {\n";
    out_ << "    label=\"data\"; style=dashed; color=gray50;\n";
    out_ << body.str();
    out_ << "  }\n";
  }

  const RunFolder& f_;
  const GraphOptions& o_;
  std::ostringstream out_;
  std::set<int32_t> states_, vectors_;
};

}  // namespace

size_t graph_line_count(const RunFolder& f, const GraphOptions& options) {
  // Unlike program_graph, learned without an ENGOUT.TXT falls back to counting LRN.TXT instead of
  // failing.
  const auto& lines = options.learned && f.engout ? *f.engout : f.lrn;
  size_t n = 0;
  for (const LinkLine& l : lines) {
    const bool program = l.typea == kControl || l.typea == kConstant;
    const bool data = l.typea == kData || l.typea == kSound;
    // Each qualifying line counts once, duplicates and interrupt lines included, so this is the
    // number of edges drawn, not of nodes.
    if (program || (data && !options.programs)) ++n;
  }
  return n;
}

bool program_graph(const RunFolder& f, const GraphOptions& options, std::string& dot,
                   std::string& error) {
  if (options.learned && !f.engout) {
    error = "cannot read " + (f.dir / "ENGOUT.TXT").string() + " (the run's line table)";
    return false;
  }
  DotWriter w(f, options);
  dot = w.write(options.learned ? *f.engout : f.lrn);
  return true;
}

}  // namespace engram_model
