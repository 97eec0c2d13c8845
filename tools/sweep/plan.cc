#include "tools/sweep/plan.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>

#include "formats/limits.h"
#include "formats/param_file.h"
#include "formats/textin.h"
#include "host/cli/near_names.h"
#include "host/param_names.h"
#include "host/script_console.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const toml::source_region& at, const std::string& what) {
  throw PlanError(what, static_cast<int>(at.begin.line), static_cast<int>(at.begin.column));
}

// The mistakes found so far. A check that fails leaves its value out and the reading goes on,
// so that one reading names every mistake a plan holds.
struct Mistakes {
  std::vector<PlanError> found;

  void note(const toml::source_region& at, const std::string& what) {
    found.emplace_back(what, static_cast<int>(at.begin.line), static_cast<int>(at.begin.column));
  }
  // Runs `checked`; false, with the mistake it threw noted, when it failed.
  template <class F>
  bool check(F&& checked) {
    try {
      checked();
      return true;
    } catch (const PlanError& e) {
      found.push_back(e);
      return false;
    }
  }
};

// Entries of a table in the order the file writes them: toml++ keeps them sorted by key.
std::vector<std::pair<std::string, const toml::node*>> in_file_order(const toml::table& t) {
  std::vector<std::pair<std::string, const toml::node*>> entries;
  std::vector<toml::source_position> at;
  for (auto&& [key, node] : t) entries.emplace_back(std::string(key.str()), &node);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const auto pa = a.second->source().begin, pb = b.second->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return entries;
}

// ": did you mean NAME?" for a PARAM.TXT number's name the plan does not know, or "" when
// none is close; an older name (a test case's start) means the number's own.
std::string near_param(const std::string& typed) {
  if (const char* now = tarnix::param_for_old_name(typed)) {
    return std::string(": did you mean ") + now + "?";
  }
  return tarnix_cli::did_you_mean(typed, param_names());
}

// The keys a plan takes, and those a [[run]] table takes.
const std::vector<std::string> kPlanKeys = {"engrams", "scripts", "cycles", "param", "run"};
const std::vector<std::string> kRunKeys = {"engram", "script", "cycles", "param"};

// The key of `t` that is none of `known` (said as such), with a did-you-mean that names
// `key`: `key` missing is then not said a second time.
bool misspelt(const toml::table& t, const std::string& key, const std::vector<std::string>& known) {
  for (auto&& [k, v] : t) {
    const std::string typed(k.str());
    if (std::find(known.begin(), known.end(), typed) != known.end()) continue;
    const std::string* near = tarnix_cli::nearest_name(typed, known);
    if (near != nullptr && *near == key) return true;
  }
  return false;
}

std::string known_names() {
  std::string list;
  for (const std::string& n : param_names()) list += (list.empty() ? "" : ", ") + n;
  return list;
}

int32_t int32_of(const toml::node& n, const std::string& what) {
  const auto v = n.value<int64_t>();
  if (!n.is_integer() || !v) fail(n.source(), what + " must be a whole number");
  if (*v < INT32_MIN || *v > INT32_MAX) fail(n.source(), what + " does not fit 32 bits");
  return static_cast<int32_t>(*v);
}

std::string string_of(const toml::node& n, const std::string& what) {
  const auto v = n.value<std::string>();
  if (!n.is_string() || !v) fail(n.source(), what + " must be a string");
  return *v;
}

// The engram folder named by `n`, checked: its inputs there and its PARAM.TXT one start-up
// takes. Returns the ten numbers of its PARAM.TXT.
std::array<int32_t, tarnix::kParamCount> check_engram(const toml::node& n, const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) fail(n.source(), "no engram folder " + dir.string());
  const bool source = fs::exists(dir / "ENGRAM.TXT", ec);
  for (const char* file : {"VIS.TXT", "VIS1.TXT", "PARAM.TXT"}) {
    if (!fs::exists(dir / file, ec)) fail(n.source(), dir.string() + " has no " + file);
  }
  if (source && !fs::exists(dir / "ARY.TXT", ec))
    fail(n.source(), dir.string() + " has ENGRAM.TXT but no ARY.TXT");
  if (!source && !fs::exists(dir / "LRN.TXT", ec))
    fail(n.source(), dir.string() + " has neither ENGRAM.TXT nor a compiled LRN.TXT");
  tarnix::TextIn in;
  if (!in.open((dir / "PARAM.TXT").string()))
    fail(n.source(), "cannot read " + (dir / "PARAM.TXT").string());
  std::array<int32_t, tarnix::kParamCount> values{};
  for (int32_t& v : values) {
    if (tarnix::read_param(in, v).how != tarnix::TextIn::IntRead::kValue)
      fail(n.source(), (dir / "PARAM.TXT").string() +
                           " does not hold the ten numbers start-up "
                           "reads (tarnix-lint says where)");
  }
  return values;
}

void check_script(const toml::node& n, const fs::path& path) {
  std::vector<tarnix::ScriptLine> lines;
  std::string error;
  if (!tarnix::load_script(path.string(), lines, error)) fail(n.source(), error);
}

// A parameter's value the engine cannot start from: a start node outside the node table reads
// as node 0, and the run ends quietly having done nothing, which no result would show.
void check_value(const toml::node& n, const std::string& name, int32_t value) {
  if (name == "nxthold" && (value < 0 || value >= tarnix::kNodeCount))
    fail(n.source(), "nxthold " + std::to_string(value) +
                         " is no node: the start node is one of 0 to " +
                         std::to_string(tarnix::kNodeCount - 1));
}

// A value or a list of values: the list swept, a single value fixed.
struct Axis {
  std::string name;
  int index;
  std::vector<int32_t> values;
  bool swept;
};

// The parameters a [param] table sets; an entry with a mistake is noted and left out.
std::vector<Axis> read_params(const toml::node* node, bool lists_allowed, Mistakes& m) {
  std::vector<Axis> axes;
  if (node == nullptr) return axes;
  const toml::table* t = node->as_table();
  if (t == nullptr) {
    m.note(node->source(), "[param] must be a table of PARAM.TXT values by name");
    return axes;
  }
  for (const auto& entry : in_file_order(*t)) {
    // Named apart: the checks' lambdas take them.
    const std::string& name = entry.first;
    const toml::node* value = entry.second;
    const int index = tarnix::param_index(name);
    if (index < 0) {
      const std::string near = near_param(name);
      m.note(value->source(), "no PARAM.TXT number is called " + name +
                                  (near.empty() ? " (they are " + known_names() + ")" : near));
      continue;
    }
    Axis axis{name, index, {}, false};
    bool whole = true;
    if (const toml::array* list = value->as_array()) {
      if (!lists_allowed) {
        m.note(value->source(), "a list of values sweeps only without [[run]] tables: give " +
                                    name + " one value here");
        continue;
      }
      if (list->empty()) whole = m.check([&] { fail(value->source(), name + " lists no value"); });
      for (const toml::node& v : *list)
        whole = m.check([&] {
          axis.values.push_back(int32_of(v, name));
          check_value(v, name, axis.values.back());
        }) && whole;
      axis.swept = true;
    } else {
      whole = m.check([&] {
        axis.values.push_back(int32_of(*value, name));
        check_value(*value, name, axis.values.back());
      });
    }
    if (whole) axes.push_back(std::move(axis));
  }
  return axes;
}

// The entries of a list of paths that are strings; the mistakes noted.
std::vector<const toml::node*> string_list(const toml::node& n, const std::string& what,
                                           Mistakes& m) {
  std::vector<const toml::node*> entries;
  const toml::array* list = n.as_array();
  if (list == nullptr || list->empty()) {
    m.note(n.source(), what + " must be a list of paths");
    return entries;
  }
  for (const toml::node& v : *list) {
    if (m.check([&] { string_of(v, what + "'s entries"); })) entries.push_back(&v);
  }
  return entries;
}

int64_t read_cycles(const toml::node& n) {
  const auto v = n.value<int64_t>();
  if (!n.is_integer() || !v || *v < 1 || *v > INT32_MAX)
    fail(n.source(), "cycles must be a whole number from 1 on");
  return *v;
}

// Every run needs the engine's own value of each parameter the plan names, for its row.
struct Builder {
  Plan& plan;
  fs::path base;
  std::map<std::string, std::array<int32_t, tarnix::kParamCount>> engram_params;
  Mistakes mistakes;

  const std::array<int32_t, tarnix::kParamCount>& engram(const toml::node& n, Run& run) {
    run.engram = string_of(n, "engram");
    run.engram_dir = (base / run.engram).lexically_normal();
    auto it = engram_params.find(run.engram_dir.string());
    if (it == engram_params.end())
      it = engram_params.emplace(run.engram_dir.string(), check_engram(n, run.engram_dir)).first;
    return it->second;
  }
  void script(const toml::node& n, Run& run) {
    run.script = string_of(n, "script");
    run.script_path = (base / run.script).lexically_normal();
    check_script(n, run.script_path);
  }
  // The run's value of every named parameter: the plan's, else its engram's own.
  void finish(Run& run, const std::array<int32_t, tarnix::kParamCount>& own,
              const std::map<std::string, int32_t>& set) {
    for (const std::string& name : plan.param_names) {
      const int index = tarnix::param_index(name);
      const auto it = set.find(name);
      run.params.push_back(
          {name, index, it != set.end() ? it->second : own[static_cast<size_t>(index)]});
    }
    plan.runs.push_back(std::move(run));
  }
};

void add_name(Plan& plan, const std::string& name) {
  if (std::find(plan.param_names.begin(), plan.param_names.end(), name) == plan.param_names.end())
    plan.param_names.push_back(name);
}

// Every combination: engram, then script, then each list in the plan's order, the last
// changing fastest.
void combinations(const toml::table& t, Builder& b) {
  Mistakes& m = b.mistakes;
  const toml::node* engrams = t.get("engrams");
  const toml::node* scripts = t.get("scripts");
  const toml::node* cycles = t.get("cycles");
  const auto missing = [&](const toml::node* n, const char* key, const char* what) {
    if (n == nullptr && !misspelt(t, key, kPlanKeys)) m.found.emplace_back(what, 1, 1);
  };
  missing(engrams, "engrams", "the plan names no engrams (engrams = [...])");
  missing(scripts, "scripts", "the plan names no scripts (scripts = [...])");
  missing(cycles, "cycles", "the plan gives no cycles (cycles = N)");
  int64_t end = 0;
  if (cycles != nullptr) m.check([&] { end = read_cycles(*cycles); });
  const std::vector<Axis> axes = read_params(t.get("param"), true, m);
  for (const Axis& a : axes) add_name(b.plan, a.name);
  std::vector<const toml::node*> engram_list, script_list;
  if (engrams != nullptr) engram_list = string_list(*engrams, "engrams", m);
  if (scripts != nullptr) script_list = string_list(*scripts, "scripts", m);
  // Each one checked once, before any run is made of them.
  for (const toml::node* e : engram_list) {
    Run probe;
    m.check([&] { b.engram(*e, probe); });
  }
  for (const toml::node* s : script_list) {
    Run probe;
    m.check([&] { b.script(*s, probe); });
  }
  if (!m.found.empty()) return;
  for (const toml::node* e : engram_list) {
    for (const toml::node* s : script_list) {
      std::vector<size_t> at(axes.size(), 0);
      for (bool more = true; more;) {
        Run run;
        const auto own = b.engram(*e, run);
        b.script(*s, run);
        run.cycles = end;
        std::map<std::string, int32_t> set;
        for (size_t i = 0; i < axes.size(); ++i) set[axes[i].name] = axes[i].values[at[i]];
        b.finish(run, own, set);
        more = false;
        for (size_t i = axes.size(); i-- > 0;) {
          if (++at[i] < axes[i].values.size()) {
            more = true;
            break;
          }
          at[i] = 0;
        }
      }
    }
  }
}

// [[run]] tables: each names its engram, script and parameters; [param] and cycles at the top
// are every run's defaults.
void listed_runs(const toml::table& t, const toml::array& list, Builder& b) {
  Mistakes& m = b.mistakes;
  for (const char* key : {"engrams", "scripts"}) {
    if (const toml::node* n = t.get(key))
      m.note(n->source(), std::string(key) + " sweeps; with [[run]] tables each run names its own");
  }
  const toml::node* plan_cycles = t.get("cycles");
  int64_t default_cycles = 0;
  if (plan_cycles != nullptr) m.check([&] { default_cycles = read_cycles(*plan_cycles); });
  const std::vector<Axis> defaults = read_params(t.get("param"), false, m);
  for (const Axis& a : defaults) add_name(b.plan, a.name);
  std::vector<std::vector<Axis>> own_params;
  for (const toml::node& entry : list) {
    own_params.emplace_back();
    const toml::table* r = entry.as_table();
    if (r == nullptr) {
      m.note(entry.source(), "run must be a table");
      continue;
    }
    for (const auto& [key, value] : in_file_order(*r)) {
      if (std::find(kRunKeys.begin(), kRunKeys.end(), key) == kRunKeys.end())
        m.note(value->source(), "a run takes engram, script, cycles and param, not " + key +
                                    tarnix_cli::did_you_mean(key, kRunKeys));
    }
    own_params.back() = read_params(r->get("param"), false, m);
    for (const Axis& a : own_params.back()) add_name(b.plan, a.name);
  }
  size_t i = 0;
  for (const toml::node& entry : list) {
    const toml::table* r = entry.as_table();
    if (r == nullptr) {
      ++i;
      continue;
    }
    Run run;
    const toml::node* engram = r->get("engram");
    const toml::node* script = r->get("script");
    const toml::node* cycles = r->get("cycles");
    if (engram == nullptr && !misspelt(*r, "engram", kRunKeys))
      m.note(entry.source(), "this run names no engram");
    if (script == nullptr && !misspelt(*r, "script", kRunKeys))
      m.note(entry.source(), "this run names no script");
    if (cycles == nullptr && plan_cycles == nullptr && !misspelt(*r, "cycles", kRunKeys) &&
        !misspelt(t, "cycles", kPlanKeys))
      m.note(entry.source(), "this run gives no cycles, nor does the plan");
    std::array<int32_t, tarnix::kParamCount> own{};
    bool whole = engram != nullptr && script != nullptr;
    if (engram != nullptr) whole = m.check([&] { own = b.engram(*engram, run); }) && whole;
    if (script != nullptr) whole = m.check([&] { b.script(*script, run); }) && whole;
    run.cycles = default_cycles;
    if (cycles != nullptr) whole = m.check([&] { run.cycles = read_cycles(*cycles); }) && whole;
    if (whole && run.cycles > 0) {
      std::map<std::string, int32_t> set;
      for (const Axis& a : defaults) set[a.name] = a.values[0];
      for (const Axis& a : own_params[i]) set[a.name] = a.values[0];
      b.finish(run, own, set);
    }
    ++i;
  }
}

}  // namespace

std::vector<std::string> param_names() { return tarnix::param_names(); }

PlanErrors::PlanErrors(std::vector<PlanError> found)
    : std::runtime_error(found.empty() ? "" : found.front().what()), mistakes(std::move(found)) {
  std::stable_sort(mistakes.begin(), mistakes.end(), [](const PlanError& a, const PlanError& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

const Run* find_run(const Plan& plan, const std::string& id) {
  // Digits name a run by its number, with or without the leading zeros of its folder's name.
  const bool digits =
      !id.empty() && id.size() < 10 &&
      std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  for (const Run& run : plan.runs) {
    if (run.id == id || (digits && std::stoul(run.id) == std::stoul(id))) return &run;
  }
  return nullptr;
}

Plan read_plan(const fs::path& file) {
  Plan plan;
  plan.file = fs::absolute(file).lexically_normal();
  toml::table t;
  try {
    t = toml::parse_file(plan.file.string());
  } catch (const toml::parse_error& e) {
    const auto& at = e.source().begin;
    throw PlanErrors({PlanError(std::string(e.description()), static_cast<int>(at.line),
                                static_cast<int>(at.column))});
  }
  Builder b{plan, plan.file.parent_path(), {}, {}};
  for (const auto& [key, value] : in_file_order(t)) {
    if (std::find(kPlanKeys.begin(), kPlanKeys.end(), key) == kPlanKeys.end())
      b.mistakes.note(value->source(),
                      "a plan takes engrams, scripts, cycles, [param] and [[run]], not " + key +
                          tarnix_cli::did_you_mean(key, kPlanKeys));
  }
  if (const toml::node* runs = t.get("run")) {
    const toml::array* list = runs->as_array();
    if (list == nullptr || list->empty()) {
      b.mistakes.note(runs->source(), "run must be [[run]] tables");
    } else {
      listed_runs(t, *list, b);
    }
  } else {
    combinations(t, b);
  }
  if (!b.mistakes.found.empty()) throw PlanErrors(std::move(b.mistakes.found));
  const size_t width = std::max<size_t>(3, std::to_string(plan.runs.size()).size());
  for (size_t i = 0; i < plan.runs.size(); ++i) {
    std::string id = std::to_string(i + 1);
    plan.runs[i].id = std::string(width - id.size(), '0') + id;
  }
  return plan;
}

}  // namespace sweep
