#include "tools/test/cases.h"

#include <toml++/toml.h>

#include <map>
#include <set>

namespace engram_test {

namespace {

// A malformed case: the message and the place in TESTS.toml it names.
struct Bad {
  toml::source_position at;
  std::string what;
};

int line_of(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

[[noreturn]] void bad(const toml::node& n, const std::string& what) {
  throw Bad{n.source().begin, what};
}

std::string string_of(const toml::node& n, const std::string& key) {
  if (auto v = n.value<std::string>(); v && n.is_string()) return *v;
  bad(n, key + " must be a text in quotes");
}

int64_t integer_of(const toml::node& n, const std::string& key) {
  if (auto v = n.as_integer()) return v->get();
  bad(n, key + " must be a whole number");
}

const toml::array& array_of(const toml::node& n, const std::string& key) {
  if (auto a = n.as_array()) return *a;
  bad(n, key + " must be a list in [ ]");
}

const toml::table& table_of(const toml::node& n, const std::string& key) {
  if (auto t = n.as_table()) return *t;
  bad(n, key + " must be a table in { }");
}

std::vector<LineExpect> line_list(const toml::node& n, const std::string& key) {
  std::vector<LineExpect> out;
  for (const toml::node& item : array_of(n, key)) {
    out.push_back({line_of(item), string_of(item, key + "'s entries")});
  }
  return out;
}

// A typed line as a script writes it: a cycle number, one blank, the text.
void check_typed_line(const toml::node& n, const std::string& line) {
  size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 0 || i > 10 || (i < line.size() && line[i] != ' ')) {
    bad(n, "a typed line is \"CYCLE TEXT\": a cycle number, one blank, the text (\"50 sky\")");
  }
}

std::vector<Printed> printed_list(const toml::node& n) {
  std::vector<Printed> out;
  for (const toml::node& item : array_of(n, "printed")) {
    const toml::table& t = table_of(item, "each printed entry");
    Printed p;
    p.line = line_of(item);
    bool has_text = false;
    for (auto&& [k, v] : t) {
      const std::string key(k.str());
      if (key == "after") {
        p.after = string_of(v, "after");
      } else if (key == "text") {
        p.text = string_of(v, "text");
        has_text = true;
      } else {
        bad(v, "unknown key " + key + " in printed (after, text)");
      }
    }
    if (!has_text) bad(item, "a printed entry needs text = \"...\"");
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<FieldRow> field_list(const toml::node& n) {
  std::vector<FieldRow> out;
  for (const toml::node& item : array_of(n, "field")) {
    const toml::table& t = table_of(item, "each field entry");
    FieldRow f;
    f.line = line_of(item);
    for (auto&& [k, v] : t) {
      const std::string key(k.str());
      if (key == "row") {
        const int64_t row = integer_of(v, "row");
        if (row < 1 || row > 20) bad(v, "row must be 1..20");
        f.row = static_cast<int>(row);
      } else if (key == "text") {
        f.text = string_of(v, "text");
      } else {
        bad(v, "unknown key " + key + " in field (row, text)");
      }
    }
    if (f.row == 0 || f.text.empty()) bad(item, "a field entry needs row = N and text = \"...\"");
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<ParamOverride> param_list(const toml::node& n) {
  std::vector<ParamOverride> out;
  for (auto&& [k, v] : table_of(n, "params")) {
    const std::string key(k.str());
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(kParamNames)); ++i) {
      if (key == kParamNames[i]) index = i;
    }
    if (index < 0) {
      std::string names;
      for (const char* name : kParamNames) names += (names.empty() ? "" : ", ") + std::string(name);
      bad(v, "unknown parameter " + key + " (" + names + ")");
    }
    const int64_t value = integer_of(v, key);
    if (value < INT32_MIN || value > INT32_MAX) bad(v, key + " must fit in 32 bits");
    out.push_back({line_of(v), index, value});
  }
  return out;
}

std::vector<RegisterExpect> register_list(const toml::node& n) {
  std::vector<RegisterExpect> out;
  for (auto&& [k, v] : table_of(n, "registers")) {
    RegisterExpect r{line_of(v), std::string(k.str()), ""};
    if (auto i = v.as_integer()) {
      r.value = std::to_string(i->get());
    } else if (v.is_string()) {
      r.value = *v.value<std::string>();
    } else {
      bad(v, "a register's value is a number or a node in quotes (\"(blue)\")");
    }
    out.push_back(std::move(r));
  }
  return out;
}

Case read_case(const toml::table& t) {
  Case c;
  c.line = line_of(t);
  for (auto&& [k, v] : t) {
    const std::string key(k.str());
    if (key == "name") {
      c.name = string_of(v, key);
    } else if (key == "typed") {
      for (const toml::node& item : array_of(v, key)) {
        const std::string line = string_of(item, "each typed line");
        check_typed_line(item, line);
        c.typed.push_back(line);
      }
    } else if (key == "script") {
      c.script = string_of(v, key);
    } else if (key == "stop") {
      c.stop = integer_of(v, key);
      if (*c.stop < 0 || *c.stop > INT32_MAX) bad(v, "stop must be a cycle, 0 or more");
    } else if (key == "params") {
      c.params = param_list(v);
    } else if (key == "from") {
      c.from = string_of(v, key);
    } else if (key == "printed") {
      c.printed = printed_list(v);
    } else if (key == "learned") {
      c.learned = line_list(v, key);
    } else if (key == "not_learned") {
      c.not_learned = line_list(v, key);
    } else if (key == "holds") {
      c.holds = line_list(v, key);
    } else if (key == "field") {
      c.field = field_list(v);
    } else if (key == "registers") {
      c.registers = register_list(v);
    } else if (key == "end_cycle") {
      c.end_cycle = integer_of(v, key);
      c.end_cycle_line = line_of(v);
    } else if (key == "exit") {
      c.exit = static_cast<int>(integer_of(v, key));
      c.exit_line = line_of(v);
    } else if (key == "snapshot") {
      if (!v.is_boolean()) bad(v, "snapshot must be true or false");
      c.snapshot = *v.value<bool>();
      c.snapshot_line = line_of(v);
    } else {
      bad(v, "unknown key " + key +
                 " (name, typed, script, stop, params, from, printed, learned, not_learned, "
                 "holds, field, registers, end_cycle, exit, snapshot)");
    }
  }
  if (c.name.empty()) bad(t, "a case needs name = \"...\"");
  if (!c.typed.empty() && !c.script.empty()) bad(t, "a case takes typed or script, not both");
  if (c.script.empty() && !c.stop) {
    bad(t, "a case needs stop = CYCLE, the cycle at which $ ends the run");
  }
  return c;
}

void check_names(const toml::array& cases, const std::vector<Case>& read) {
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < read.size(); ++i) {
    if (!seen.emplace(read[i].name, i).second) {
      bad(*cases.get(i), "a second case named \"" + read[i].name + "\"");
    }
  }
  for (size_t i = 0; i < read.size(); ++i) {
    if (read[i].from.empty()) continue;
    // A case may start only from one listed before it, so the order of the file is an order
    // in which every case can run.
    auto it = seen.find(read[i].from);
    if (it == seen.end() || it->second >= i) {
      bad(*cases.get(i), "from = \"" + read[i].from + "\" names no case listed before this one");
    }
  }
}

}  // namespace

bool read_suite(const std::filesystem::path& dir, Suite& suite, std::string& error) {
  suite = Suite{dir, {}};
  const std::filesystem::path file = dir / "TESTS.toml";
  const std::string shown = file.string();
  auto where = [&shown](const toml::source_position& at) {
    return shown + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
  };
  try {
    if (!std::filesystem::is_regular_file(file)) {
      error = shown + ": no such file (the cases of an engram folder are kept in TESTS.toml)";
      return false;
    }
    const toml::table doc = toml::parse_file(file.string());
    for (auto&& [k, v] : doc) {
      if (k.str() != "case")
        bad(v, "unknown key " + std::string(k.str()) + " (write [[case]] tables)");
    }
    const toml::node* cases = doc.get("case");
    if (cases == nullptr || !cases->is_array_of_tables()) {
      error = shown + ": no [[case]] in it";
      return false;
    }
    for (const toml::node& c : *cases->as_array()) suite.cases.push_back(read_case(*c.as_table()));
    check_names(*cases->as_array(), suite.cases);
  } catch (const toml::parse_error& e) {
    error = where(e.source().begin) + std::string(e.description());
    return false;
  } catch (const Bad& b) {
    error = where(b.at) + b.what;
    return false;
  }
  return true;
}

std::string file_name_of(const std::string& case_name) {
  std::string out;
  for (char ch : case_name) {
    const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    out += keep ? ch : '_';
  }
  return out.empty() ? "_" : out;
}

}  // namespace engram_test
