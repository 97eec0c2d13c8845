/*
 * Reads DIR/TESTS.toml with toml++ into a Suite, turning each mistake into a Finding at its line
 * and column instead of stopping at the first. read_suite checks that the file exists, parses it
 * (a syntax error is the one finding then) and checks the top-level keys. It then hands the
 * [[case]] array to a Reader, which appends its findings straight into the suite's list. The
 * Reader reads each table key by key and afterwards checks names and from links across cases. The
 * remaining functions print the findings the way compilers do and turn case names into file names.
 */
#include "tools/test/cases.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <optional>

#include "engine/store/registers.h"
#include "host/cli/near_names.h"
#include "host/param_names.h"

namespace engram_test {

namespace {

// The line toml++ recorded for the start of `n`, which is what every expectation keeps for its
// failure message.
int line_of(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

// Joins with ", ": {"after", "text"} gives "after, text", and an empty list gives "".
std::string listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// "WHAT NAME WHERE: did you mean NEAR?", or with the names there are when none is close.
std::string unknown(const std::string& what, const std::string& name,
                    const std::vector<std::string>& known, const std::string& where = "") {
  // When did_you_mean finds no close name it returns "", and the message then lists every known
  // name: "unknown key txt in printed (after, text)".
  const std::string near = tarnix_cli::did_you_mean(name, known);
  return what + " " + name + where + (near.empty() ? " (" + listed(known) + ")" : near);
}

// tarnix::registers reports its length through `count`; the names are copied only to offer
// suggestions.
std::vector<std::string> register_names() {
  size_t count = 0;
  const tarnix::Register* regs = tarnix::registers(count);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) names.push_back(regs[i].name);
  return names;
}

// Where the text of string `n` begins (see TextAt): TOML writes it between two quotes, so
// when the file holds exactly two characters more than the text, it holds the text as it is.
TextAt text_at(const toml::node& n, const std::string& text) {
  // Worked example: "sky" written plainly spans 5 columns for 3 characters, so the column moves
  // past the quote onto s. "a\tb" is 3 characters written in 6 columns, so the position stays at
  // the quote. A text spanning lines fails the same-line test.
  const toml::source_region& s = n.source();
  TextAt at{static_cast<int>(s.begin.line), static_cast<int>(s.begin.column), false};
  if (s.begin.line == s.end.line && s.end.column - s.begin.column == text.size() + 2) {
    ++at.column;
    at.as_written = true;
  }
  return at;
}

// Reads the file's cases and notes every mistake, going on past each one: a wrong value is
// left out and the rest of its case is still read, so one reading names them all.
class Reader {
 public:
  // `out` is held by reference, so the vector (suite.findings in read_suite) must outlive the
  // Reader.
  explicit Reader(std::vector<Finding>& out) : out_(out) {}

  // A mistake in a value is placed where the value begins.
  void error(const toml::node& n, std::string text) { add(n, true, std::move(text)); }
  // A mistake in a key's name is said where the key is written, not at its value.
  void error(const toml::key& k, std::string text) { add(k.source(), true, std::move(text)); }

  // The caller has already checked that every entry is a table. Each case is pushed even when it
  // had mistakes, so case i stays table i, which check_names relies on to place its errors.
  std::vector<Case> read_cases(const toml::array& tables) {
    std::vector<Case> cases;
    for (const toml::node& c : tables) cases.push_back(read_case(*c.as_table()));
    check_names(tables, cases);
    return cases;
  }

 private:
  void add(const toml::node& n, bool is_error, std::string text) {
    add(n.source(), is_error, std::move(text));
  }
  // Notes (is_error false) go through here too, as the old parameter names do; only errors make
  // read_suite fail.
  void add(const toml::source_region& where, bool is_error, std::string text) {
    const toml::source_position at = where.begin;
    out_.push_back(
        {static_cast<int>(at.line), static_cast<int>(at.column), is_error, std::move(text)});
  }

  // On a wrong type the mistake is recorded and nullopt returned; most callers then fall back to
  // "" so the rest of the case is still read.
  std::optional<std::string> string_of(const toml::node& n, const std::string& key) {
    if (n.is_string()) return *n.value<std::string>();
    error(n, key + " must be a text in quotes");
    return std::nullopt;
  }

  // Only a TOML integer passes: 5.0 or "5" is an error.
  std::optional<int64_t> integer_of(const toml::node& n, const std::string& key) {
    if (const auto* v = n.as_integer()) return v->get();
    error(n, key + " must be a whole number");
    return std::nullopt;
  }

  const toml::array* array_of(const toml::node& n, const std::string& key) {
    if (const auto* a = n.as_array()) return a;
    error(n, key + " must be a list in [ ]");
    return nullptr;
  }

  const toml::table* table_of(const toml::node& n, const std::string& key) {
    if (const auto* t = n.as_table()) return t;
    error(n, key + " must be a table in { }");
    return nullptr;
  }

  // An entry that is not a string is reported and dropped, and the others are still kept.
  std::vector<LineExpect> line_list(const toml::node& n, const std::string& key) {
    std::vector<LineExpect> out;
    const toml::array* list = array_of(n, key);
    if (list == nullptr) return out;
    for (const toml::node& item : *list) {
      if (auto text = string_of(item, key + "'s entries")) {
        out.push_back({line_of(item), *text, text_at(item, *text)});
      }
    }
    return out;
  }

  // A typed line as a script writes it: a cycle number, one blank, the text.
  bool typed_line_ok(const toml::node& n, const std::string& line) {
    // Counts leading digits, then needs 1 to 10 of them followed by the end or a blank: "50 sky"
    // and "50" pass, while "sky", " 50 sky" and an 11-digit cycle fail. Only the first character
    // after the digits is checked.
    size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i > 0 && i <= 10 && (i == line.size() || line[i] == ' ')) return true;
    error(n, "a typed line is \"CYCLE TEXT\": a cycle number, one blank, the text (\"50 sky\")");
    return false;
  }

  // An entry that is not a table is skipped. Any other entry is kept even without text, since the
  // recorded error already stops the suite from running. `after` stays unset when it is absent or
  // not a string.
  std::vector<Printed> printed_list(const toml::node& n) {
    std::vector<Printed> out;
    const toml::array* list = array_of(n, "printed");
    if (list == nullptr) return out;
    for (const toml::node& item : *list) {
      const toml::table* t = table_of(item, "each printed entry");
      if (t == nullptr) continue;
      Printed p;
      p.line = line_of(item);
      bool has_text = false;
      for (auto&& [k, v] : *t) {
        const std::string key(k.str());
        if (key == "after") {
          p.after = string_of(v, "after");
        } else if (key == "text") {
          p.text = string_of(v, "text").value_or("");
          has_text = true;
        } else {
          error(k, unknown("unknown key", key, {"after", "text"}, " in printed"));
        }
      }
      if (!has_text) error(item, "a printed entry needs text = \"...\"");
      out.push_back(std::move(p));
    }
    return out;
  }

  // Each row and text is checked on its own, so an entry with both wrong gets both errors. A row
  // outside 1..20 leaves f.row at 0.
  std::vector<FieldRow> field_list(const toml::node& n) {
    std::vector<FieldRow> out;
    const toml::array* list = array_of(n, "field");
    if (list == nullptr) return out;
    for (const toml::node& item : *list) {
      const toml::table* t = table_of(item, "each field entry");
      if (t == nullptr) continue;
      FieldRow f;
      f.line = line_of(item);
      bool has_row = false, has_text = false;
      for (auto&& [k, v] : *t) {
        const std::string key(k.str());
        if (key == "row") {
          has_row = true;
          const auto row = integer_of(v, "row");
          if (row && (*row < 1 || *row > 20)) {
            error(v, "row must be 1..20");
          } else if (row) {
            f.row = static_cast<int>(*row);
          }
        } else if (key == "text") {
          has_text = true;
          f.text = string_of(v, "text").value_or("");
          // Every row holds the empty text: such an entry could never fail.
          if (v.is_string() && f.text.empty()) error(v, "a field entry's text cannot be \"\"");
        } else {
          error(k, unknown("unknown key", key, {"row", "text"}, " in field"));
        }
      }
      if (!has_row || !has_text) error(item, "a field entry needs row = N and text = \"...\"");
      out.push_back(std::move(f));
    }
    return out;
  }

  std::vector<ParamOverride> param_list(const toml::node& n) {
    std::vector<ParamOverride> out;
    const toml::table* t = table_of(n, "params");
    if (t == nullptr) return out;
    // Keyed by index rather than name, so a parameter given once by its older name and once by its
    // current one is caught as twice.
    std::map<int, std::string> set;  // each number once, whichever name it is given by
    for (auto&& [k, v] : *t) {
      const std::string key(k.str());
      // param_index gives a negative index for a name it does not know. An older name is
      // translated to its current index with a note rather than an error.
      int index = tarnix::param_index(key);
      if (const char* now = tarnix::param_for_old_name(key)) {
        index = tarnix::param_index(now);
        add(k.source(), false,
            key + " is an older name for " + now + ", the register it sets: write " + now);
      }
      if (index < 0) {
        error(k, unknown("unknown parameter", key, tarnix::param_names()));
        continue;
      }
      // The message names the parameter by its current name from param_names(), plus both
      // spellings used.
      if (auto [it, fresh] = set.emplace(index, key); !fresh) {
        error(k, tarnix::param_names()[static_cast<size_t>(index)] + " is given twice, as " +
                     it->second + " and as " + key);
        continue;
      }
      const auto value = integer_of(v, key);
      if (!value) continue;
      // PARAM.TXT's numbers are 32-bit, so 3000000000 is rejected here even though TOML held it as
      // int64.
      if (*value < INT32_MIN || *value > INT32_MAX) {
        error(v, key + " must fit in 32 bits");
        continue;
      }
      out.push_back({line_of(v), index, *value});
    }
    return out;
  }

  std::vector<RegisterExpect> register_list(const toml::node& n) {
    std::vector<RegisterExpect> out;
    const toml::table* t = table_of(n, "registers");
    if (t == nullptr) return out;
    for (auto&& [k, v] : *t) {
      RegisterExpect r{line_of(v), std::string(k.str()), "", {}};
      if (tarnix::find_register(r.name) == nullptr) {
        error(k, "no register " + r.name + tarnix_cli::did_you_mean(r.name, register_names()));
        continue;
      }
      // A number is stored as its decimal text, so every value is text and the checks resolve it
      // the same way as a node.
      if (const auto* i = v.as_integer()) {
        r.value = std::to_string(i->get());
      } else if (v.is_string()) {
        r.value = *v.value<std::string>();
        r.at = text_at(v, r.value);
      } else {
        error(v, "a register's value is a number or a node in quotes (\"(blue)\")");
        continue;
      }
      out.push_back(std::move(r));
    }
    return out;
  }

  // kKeys only feeds the suggestions for unknown keys, so it must list the same keys as the
  // branches below.
  Case read_case(const toml::table& t) {
    static const std::vector<std::string> kKeys = {
        "name",        "typed", "script", "stop",      "params",    "from", "printed", "learned",
        "not_learned", "holds", "field",  "registers", "end_cycle", "exit", "snapshot"};
    Case c;
    c.line = line_of(t);
    // These record that the key was present even when its value was wrong, so a bad name is not
    // reported a second time as missing.
    bool named = false, stops = false;
    for (auto&& [k, v] : t) {
      const std::string key(k.str());
      if (key == "name") {
        named = true;
        c.name = string_of(v, key).value_or("");
        // Only a real empty string is reported here; a value of the wrong type was already
        // reported by string_of.
        if (v.is_string() && c.name.empty()) error(v, "a case's name cannot be \"\"");
      } else if (key == "typed") {
        const toml::array* list = array_of(v, key);
        if (list == nullptr) continue;
        for (const toml::node& item : *list) {
          const auto line = string_of(item, "each typed line");
          if (line && typed_line_ok(item, *line)) c.typed.push_back(*line);
        }
      } else if (key == "script") {
        c.script = string_of(v, key).value_or("");
      } else if (key == "stop") {
        stops = true;
        c.stop = integer_of(v, key);
        // A stop below 0 or beyond INT32_MAX is reported and dropped, so the case counts as having
        // no valid stop.
        if (c.stop && (*c.stop < 0 || *c.stop > INT32_MAX)) {
          error(v, "stop must be a cycle, 0 or more");
          c.stop.reset();
        }
      } else if (key == "params") {
        c.params = param_list(v);
      } else if (key == "from") {
        c.from = string_of(v, key).value_or("");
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
        // The line is kept even when the value was wrong; the same holds for exit and snapshot.
        c.end_cycle_line = line_of(v);
      } else if (key == "exit") {
        if (const auto status = integer_of(v, key)) c.exit = static_cast<int>(*status);
        c.exit_line = line_of(v);
      } else if (key == "snapshot") {
        if (v.is_boolean()) {
          c.snapshot = *v.value<bool>();
        } else {
          error(v, "snapshot must be true or false");
        }
        c.snapshot_line = line_of(v);
      } else {
        error(k, unknown("unknown key", key, kKeys));
      }
    }
    // Checks that need the whole case. stop is required only without a script, so a case with
    // typed lines but no stop is an error.
    if (!named) error(t, "a case needs name = \"...\"");
    if (!c.typed.empty() && !c.script.empty()) error(t, "a case takes typed or script, not both");
    if (c.script.empty() && !stops) {
      error(t, "a case needs stop = CYCLE, the cycle at which $ ends the run");
    }
    return c;
  }

  // The first pass maps each name to its first index. Empty names are skipped because they were
  // already reported, and a repeat is reported at the second table.
  void check_names(const toml::array& tables, const std::vector<Case>& cases) {
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].name.empty()) continue;
      if (!seen.emplace(cases[i].name, i).second) {
        error(*tables.get(i), "a second case named \"" + cases[i].name + "\"");
      }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].from.empty()) continue;
      // A case may start only from one listed before it, so the order of the file is an order
      // in which every case can run.
      auto it = seen.find(cases[i].from);
      // `it->second >= i` rejects a case that names itself or a later one. For a repeated name,
      // the first case is the one that counts.
      if (it == seen.end() || it->second >= i) {
        error(*tables.get(i),
              "from = \"" + cases[i].from + "\" names no case listed before this one");
      }
    }
  }

  std::vector<Finding>& out_;
};

}  // namespace

// The suite is reset first, so findings from an earlier read never carry over. at_start places
// file-wide errors at 1:1.
bool read_suite(const std::filesystem::path& dir, Suite& suite) {
  suite = Suite{dir, {}, {}};
  const std::filesystem::path file = dir / "TESTS.toml";
  auto at_start = [&suite](const std::string& text) {
    suite.findings.push_back({1, 1, true, text});
    return false;
  };
  if (!std::filesystem::is_regular_file(file)) {
    return at_start("no such file (the cases of an engram folder are kept in TESTS.toml)");
  }
  toml::table doc;
  try {
    // toml++ raises parse_error here on the first syntax error, so no later mistake can be found.
    doc = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    const toml::source_position at = e.source().begin;
    suite.findings.push_back({static_cast<int>(at.line), static_cast<int>(at.column), true,
                              std::string(e.description())});
    return false;
  }
  Reader reader(suite.findings);
  // Unknown top-level keys are reported, but reading goes on so the cases are still checked.
  for (auto&& [k, v] : doc) {
    const std::string key(k.str());
    if (key != "case") {
      reader.error(k, "unknown key " + key + tarnix_cli::did_you_mean(key, {"case"}) +
                          " (write [[case]] tables)");
    }
  }
  const toml::node* cases = doc.get("case");
  if (cases == nullptr) {
    // at_start's false is not used here; the has_errors check at the end decides the result.
    at_start("no [[case]] in it");
  } else if (!cases->is_array_of_tables()) {
    reader.error(*cases, "case must be [[case]] tables");
  } else {
    suite.cases = reader.read_cases(*cases->as_array());
  }
  return !has_errors(suite);
}

bool has_errors(const Suite& suite) {
  return std::any_of(suite.findings.begin(), suite.findings.end(),
                     [](const Finding& f) { return f.error; });
}

std::string findings_text(const Suite& suite) {
  std::vector<Finding> sorted = suite.findings;
  // A stable sort keeps findings at the same line and column in the order they were found.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  const std::string file = shown_file(suite.dir.string());
  std::string text;
  for (const Finding& f : sorted) {
    text += file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) +
            (f.error ? ": error: " : ": note: ") + f.text + "\n";
  }
  return text;
}

std::string shown_file(const std::string& dir) {
  // "." shows as just TESTS.toml, "cases/" as "cases/TESTS.toml" and "cases" as
  // "cases/TESTS.toml".
  if (dir == ".") return "TESTS.toml";
  return dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + "TESTS.toml";
}

std::string file_name_of(const std::string& case_name) {
  std::string out;
  // Each byte outside ASCII letters, digits, - and _ becomes '_': "sky owns 2" gives "sky_owns_2",
  // and "" gives "_".
  for (char ch : case_name) {
    const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    out += keep ? ch : '_';
  }
  return out.empty() ? "_" : out;
}

}  // namespace engram_test
