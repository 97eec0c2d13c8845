#include "tools/report/run_record.h"

#include <fstream>

#include "formats/text_file.h"

namespace run_report {

namespace {

int32_t int_of(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return 0;
  const int64_t v = it->get<int64_t>();
  return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
}

// The record writes every byte outside printable ASCII as \u00XX: those are the bytes.
std::string bytes_of(const nlohmann::json& j) {
  std::string out;
  if (!j.is_string()) return out;
  const std::string utf8 = j.get<std::string>();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3f));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void add_cycle(const nlohmann::json& j, RunRecord& r) {
  const int64_t cycle = j["cycle"].is_number_integer() ? j["cycle"].get<int64_t>() : 0;
  r.cycle.push_back(cycle);
  r.lineno.push_back(int_of(j, "lineno"));
  r.learned_in_use.push_back(int_of(j, "learned_in_use"));
  r.pl.push_back(int_of(j, "pl"));
  r.fatigue.push_back(int_of(j, "fatigue"));
  int32_t ideas = 0;
  if (auto it = j.find("ideas"); it != j.end() && it->is_array()) {
    for (const auto& idea : *it) {
      ++ideas;
      if (idea.is_number_integer()) {
        const int64_t n = idea.get<int64_t>();
        if (n >= 0 && n < static_cast<int64_t>(r.idea_runs.size())) ++r.idea_runs[n];
      }
    }
  }
  r.ideas.push_back(ideas);
  if (auto it = j.find("input"); it != j.end()) r.typed.push_back({cycle, bytes_of(*it), ""});
  if (auto it = j.find("print"); it != j.end()) {
    (r.typed.empty() ? r.printed_first : r.typed.back().printed) += bytes_of(*it);
  }
  if (auto it = j.find("learn"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      r.learned.push_back({cycle,
                           int_of(e, "line"),
                           {int_of(e, "type"), int_of(e, "src"), int_of(e, "rel"), int_of(e, "dst"),
                            int_of(e, "out")}});
    }
  }
  if (auto it = j.find("forget"); it != j.end() && it->is_array()) {
    for (const auto& n : *it) {
      if (n.is_number_integer())
        r.forgotten.push_back({cycle, static_cast<int32_t>(n.get<int64_t>())});
    }
  }
}

}  // namespace

void parse_record(const std::string& text, RunRecord& r) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ++r.bad_lines;
    } else if (j.contains("totals")) {
      r.totals = j["totals"];
    } else if (j.contains("cycle")) {
      add_cycle(j, r);
    } else {
      ++r.bad_lines;
    }
  }
}

bool read_record(const std::filesystem::path& path, RunRecord& r, std::string& error) {
  const auto text = tarnix::read_file(path);
  if (!text) {
    error = "cannot read " + path.string();
    return false;
  }
  parse_record(*text, r);
  return true;
}

}  // namespace run_report
