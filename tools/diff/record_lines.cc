#include "tools/diff/record_lines.h"

#include <nlohmann/json.hpp>

namespace run_diff {

namespace {

int32_t int_of(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return 0;
  const int64_t v = it->get<int64_t>();
  return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
}

// The record writes every byte outside printable ASCII as \u00XX, which JSON hands back as
// the UTF-8 of that code point: undo it to get the engine's bytes.
std::string bytes_of(const nlohmann::json& j) {
  std::string out;
  if (!j.is_string()) return out;
  const std::string& utf8 = j.get_ref<const std::string&>();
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

bool has_key(std::string_view raw, std::string_view quoted) {
  return raw.find(quoted) != std::string_view::npos;
}

}  // namespace

CycleLine parse_cycle(std::string_view raw) {
  CycleLine c;
  const nlohmann::json j = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("cycle")) return c;
  c.valid = true;
  for (const auto& [key, value] : j.items()) {
    if (key == "cycle" || !value.is_number_integer()) continue;
    c.values[key] = value.get<int64_t>();
  }
  c.cycle = j["cycle"].is_number_integer() ? j["cycle"].get<int64_t>() : 0;
  if (auto it = j.find("ideas"); it != j.end() && it->is_array()) {
    for (const auto& idea : *it) {
      if (idea.is_number_integer()) c.ideas.push_back(static_cast<int32_t>(idea.get<int64_t>()));
    }
  }
  if (auto it = j.find("input"); it != j.end()) {
    c.typed = true;
    c.input = bytes_of(*it);
  }
  if (auto it = j.find("print"); it != j.end()) c.print = bytes_of(*it);
  if (auto it = j.find("learn"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      c.learned.push_back({int_of(e, "line"),
                           {int_of(e, "type"), int_of(e, "src"), int_of(e, "rel"), int_of(e, "dst"),
                            int_of(e, "out")}});
    }
  }
  if (auto it = j.find("forget"); it != j.end() && it->is_array()) {
    for (const auto& n : *it) {
      if (n.is_number_integer()) c.forgotten.push_back(static_cast<int32_t>(n.get<int64_t>()));
    }
  }
  return c;
}

std::vector<TypedAndPrinted> typed_and_printed(const std::vector<std::string_view>& record) {
  std::vector<TypedAndPrinted> out(1);
  for (std::string_view raw : record) {
    if (!has_key(raw, "\"input\"") && !has_key(raw, "\"print\"")) continue;
    const CycleLine c = parse_cycle(raw);
    if (c.typed) out.push_back({c.cycle, c.input, "", -1});
    if (!c.print.empty()) {
      if (out.back().first_print_cycle < 0) out.back().first_print_cycle = c.cycle;
      out.back().printed += c.print;
    }
  }
  return out;
}

std::vector<LearnedAt> learned_events(const std::vector<std::string_view>& record) {
  std::vector<LearnedAt> out;
  for (std::string_view raw : record) {
    if (!has_key(raw, "\"learn\"")) continue;
    const CycleLine c = parse_cycle(raw);
    for (const LearnedEvent& e : c.learned) out.push_back({c.cycle, e});
  }
  return out;
}

std::vector<std::string_view> cycle_lines(const std::string& text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at && text.compare(at, 10, "{\"totals\":") != 0) {
      lines.emplace_back(text.data() + at, end - at);
    }
    at = end + 1;
  }
  return lines;
}

}  // namespace run_diff
