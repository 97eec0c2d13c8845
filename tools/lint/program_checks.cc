#include "tools/lint/program_checks.h"

#include <map>
#include <set>
#include <vector>

#include "formats/limits.h"
#include "formats/nodes.h"

namespace lint {
namespace {

constexpr char kFile[] = "ENGRAM.TXT";
constexpr int kNull = tarnix::node::kNull;  // interrupts hand over to the lines from node 1
constexpr int kActionFirst = tarnix::node::kActionFirst;
constexpr int kActionLast = tarnix::node::kActionLast;

bool is_control(const NumberedLine& l) { return l.type == 2 || l.type == 4; }

// A control line's output outside the actions is the first state of a sub-program it calls.
bool calls(const NumberedLine& l) {
  return l.type == 2 && (l.nodes[3] < kActionFirst || l.nodes[3] > kActionLast);
}

bool own_state(int node) { return node > tarnix::kFixedNodes; }

struct Graph {
  std::map<int, const NumberedLine*> first_from;  // a state's first control line
  std::map<int, const NumberedLine*> first_into;  // the first control line that leads there
  std::map<int, std::vector<int>> steps;          // state -> states after it, same program
  std::map<int, std::vector<int>> calls;          // state -> sub-programs it calls
};

Graph build(const Numbering& numbering) {
  Graph g;
  for (const NumberedLine& l : numbering.lines) {
    if (!is_control(l)) continue;
    g.first_from.emplace(l.nodes[0], &l);
    g.first_into.emplace(l.nodes[2], &l);
    g.steps[l.nodes[0]].push_back(l.nodes[2]);
    if (calls(l)) g.calls[l.nodes[0]].push_back(l.nodes[3]);
  }
  return g;
}

void visit(const std::map<int, std::vector<int>>& edges, int from, std::set<int>& seen) {
  std::vector<int> todo{from};
  while (!todo.empty()) {
    const int node = todo.back();
    todo.pop_back();
    if (!seen.insert(node).second) continue;
    auto next = edges.find(node);
    if (next != edges.end()) todo.insert(todo.end(), next->second.begin(), next->second.end());
  }
}

// Where programs begin: the start state, and each routine the lines from node 1 lead into;
// with `with_calls`, also the sub-programs those lines call.
std::vector<int> entries(const Numbering& numbering, std::optional<int> start, bool with_calls) {
  std::vector<int> found;
  if (start) found.push_back(*start);
  for (const NumberedLine& l : numbering.lines) {
    if (!is_control(l) || l.nodes[0] != kNull) continue;
    found.push_back(l.nodes[2]);
    if (with_calls && calls(l)) found.push_back(l.nodes[3]);
  }
  return found;
}

// A state with no line from it ends its program: inside a called sub-program that is the
// return, but in the outermost flow the stack is empty and the engine raises an interrupt.
void check_dead_ends(const Numbering& numbering, const Graph& g, std::optional<int> start,
                     Findings& out) {
  std::set<int> outer;
  for (int entry : entries(numbering, start, false)) visit(g.steps, entry, outer);
  for (int state : outer) {
    if (!own_state(state) || g.first_from.count(state) != 0) continue;
    auto into = g.first_into.find(state);
    if (into == g.first_into.end()) continue;  // the start state itself: reported below
    warning(out, kFile, into->second->line, 31,
            "program state '" + into->second->names[2] +
                "' has no way on: no control line starts there, so the program ends and the "
                "engine raises an interrupt",
            "dead-end");
  }
}

// States the engine may also take from held values: the constants of constant lines and the
// nodes of data and sound lines, which actions move into the held node and may execute.
void held_values(const Numbering& numbering, std::set<int>& reached,
                 const std::map<int, std::vector<int>>& edges) {
  for (const NumberedLine& l : numbering.lines) {
    if (l.type == 4) {
      visit(edges, l.nodes[3], reached);
    } else if (!is_control(l)) {
      for (int node : l.nodes) visit(edges, node, reached);
    }
  }
}

void check_unreached(const Numbering& numbering, const Graph& g, int start, Findings& out) {
  std::map<int, std::vector<int>> edges = g.steps;
  for (const auto& [state, called] : g.calls) {
    edges[state].insert(edges[state].end(), called.begin(), called.end());
  }
  std::set<int> reached;
  for (int entry : entries(numbering, start, true)) visit(edges, entry, reached);
  held_values(numbering, reached, edges);
  for (const auto& [state, line] : g.first_from) {
    if (!own_state(state) || reached.count(state) != 0) continue;
    warning(out, kFile, line->line, 3,
            "program state '" + line->names[0] +
                "' is never reached from the start state in PARAM.TXT or from the interrupt "
                "lines of node 1",
            "unreached-state");
  }
}

}  // namespace

void check_programs(const Numbering& numbering, std::optional<int> start, Findings& out) {
  const Graph g = build(numbering);
  check_dead_ends(numbering, g, start, out);
  if (start) check_unreached(numbering, g, *start, out);
}

}  // namespace lint
