/*
 * Turns a record's text into CycleLine values: lines_of splits the text, parse_cycle parses one
 * line without throwing, and cycle_of copies each field it knows while skipping entries of the
 * wrong type. Integer fields are stored at 64 bits and clamped to 32 only when read through value
 * or int_of, and strings go through bytes_of to get back the engine's single bytes.
 */
#include "formats/record_reader.h"

namespace tarnix_record {

namespace {

// Saturates rather than wraps: 3000000000 becomes INT32_MAX and -3000000000 becomes INT32_MIN.
int32_t clamped(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
}

}  // namespace

int32_t CycleLine::value(const std::string& key) const {
  const auto it = values.find(key);
  return it == values.end() ? 0 : clamped(it->second);
}

int64_t int64_of(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

int32_t int_of(const nlohmann::json& j, const char* key) { return clamped(int64_of(j, key)); }

std::string bytes_of(const nlohmann::json& j) {
  std::string out;
  if (!j.is_string()) return out;
  const std::string& utf8 = j.get_ref<const std::string&>();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A lead byte 0xc2 or 0xc3 with a byte after it is decoded as a two-byte UTF-8 code point up
    // to U+00FF; 0xc3 0xa9 gives (3 << 6) | 0x29 = 0xe9. Any other byte is copied unchanged.
    if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3f));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

CycleLine cycle_of(const nlohmann::json& j) {
  CycleLine c;
  c.valid = true;
  for (const auto& [key, value] : j.items()) {
    // Every integer field except cycle lands in values, so fields not named below can still be
    // read through value().
    if (key == "cycle" || !value.is_number_integer()) continue;
    c.values[key] = value.get<int64_t>();
  }
  const auto cycle = j.find("cycle");
  c.cycle = cycle != j.end() && cycle->is_number_integer() ? cycle->get<int64_t>() : 0;
  if (auto it = j.find("ideas"); it != j.end() && it->is_array()) {
    // ideas_listed counts every entry, while ideas keeps only the integer ones, so the two can
    // differ.
    c.ideas_listed = it->size();
    for (const auto& idea : *it) {
      if (idea.is_number_integer()) c.ideas.push_back(static_cast<int32_t>(idea.get<int64_t>()));
    }
  }
  if (auto it = j.find("input"); it != j.end()) {
    // typed marks that an input key is present even when its bytes come out empty or it is not a
    // string.
    c.typed = true;
    c.input = bytes_of(*it);
  }
  if (auto it = j.find("print"); it != j.end()) c.print = bytes_of(*it);
  if (auto it = j.find("learn"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      c.learned.push_back({int_of(e, "line"), int_of(e, "type"), int_of(e, "src"), int_of(e, "rel"),
                           int_of(e, "dst"), int_of(e, "out")});
    }
  }
  if (auto it = j.find("forget"); it != j.end() && it->is_array()) {
    for (const auto& n : *it) {
      if (n.is_number_integer()) c.forgotten.push_back(static_cast<int32_t>(n.get<int64_t>()));
    }
  }
  return c;
}

CycleLine parse_cycle(std::string_view raw) {
  const nlohmann::json j = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("cycle")) return {};
  return cycle_of(j);
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    // Empty segments, from consecutive newlines or a trailing one, are dropped; a line ending in
    // \r keeps that character.
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool is_totals(std::string_view line) { return line.starts_with("{\"totals\":"); }

}  // namespace tarnix_record
