/*
 * Finds a record's totals line, reads the run's end cycle from it, and compares the dumps it names
 * with the files in a folder. totals_of looks only at the last non-blank line, and end_cycle_of
 * and check_record both rely on its null result for a record without totals. check_record walks
 * kDumpNames in order and returns at the first dump that fails, so at most one problem is
 * reported.
 */
#include "formats/record_identity.h"

#include <cstdint>
#include <optional>
#include <system_error>

#include "formats/checksum.h"
#include "formats/record_reader.h"
#include "formats/text_file.h"

namespace tarnix_record {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kAgain = ": record the run again with --record";

// The dump's bytes when it is a file there; a missing dump, or one that is no file (a device
// it was sent to), shows nothing and is not checked.
std::optional<std::string> dump_bytes(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return tarnix::read_file(path);
}

// Whether `bytes` are what the totals' entry `mark` names.
bool matches(const json& mark, const std::string& bytes) {
  const auto length = mark.find("bytes"), crc = mark.find("crc32");
  if (length == mark.end() || crc == mark.end() || !length->is_number_unsigned() ||
      !crc->is_number_unsigned()) {
    return false;
  }
  return length->get<uint64_t>() == bytes.size() &&
         crc->get<uint64_t>() == tarnix::crc32_update(0, bytes.data(), bytes.size());
}

}  // namespace

json totals_of(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.empty() || !is_totals(lines.back())) return nullptr;
  // Exceptions are off, so malformed JSON yields a discarded value instead of throwing, and a
  // cut-off last line counts as no totals.
  json j = json::parse(lines.back().begin(), lines.back().end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j["totals"].is_object()) return nullptr;
  return std::move(j["totals"]);
}

std::optional<int64_t> end_cycle_of(std::string_view text) {
  const json totals = totals_of(text);
  if (totals.is_null()) return std::nullopt;
  // A totals object without an integer end_cycle falls back to the last parsable cycle line plus
  // one; a last cycle line with cycle 41 gives 42.
  if (const auto end = totals.find("end_cycle"); end != totals.end() && end->is_number_integer())
    return end->get<int64_t>();
  const auto lines = lines_of(text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const CycleLine c = parse_cycle(*line);
    if (c.valid) return c.cycle + 1;
  }
  return std::nullopt;
}

Belonging check_record(std::string_view text, const fs::path& dir, const std::string& record,
                       const fs::path& shown_dir) {
  auto shown = [&shown_dir](const char* name) {
    return (shown_dir / name).lexically_normal().string();
  };
  const json totals = totals_of(text);
  if (totals.is_null()) {
    // Only these three dumps are tested here; REGRESSION.TXT is not, since a cut-short run may
    // still have written it.
    for (const char* name : {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT"}) {
      const auto bytes = dump_bytes(dir / name);
      // An empty dump is what a cut-short run leaves, so only a non-empty one turns the missing
      // totals into a refusal.
      if (!bytes || bytes->empty()) continue;
      return {false, record + " has no totals line, so it cannot be checked against " +
                         shown(name) + ", which a run that ended wrote" + kAgain};
    }
    return {};
  }
  const auto dumps = totals.find("dumps");
  // A missing dumps key is accepted with a note; once the key is present, its contents decide the
  // check below.
  if (dumps == totals.end()) {
    return {true, record +
                      " was written before records named their run's dumps: it is not "
                      "checked against them"};
  }
  for (const char* name : kDumpNames) {
    const auto mark = dumps->find(name);  // none when `dumps` is no object
    // A failed mark refuses the record even when the dump file is absent, because this test comes
    // before the file is read.
    if (mark != dumps->end() && mark->is_object() && mark->contains("failed")) {
      return {false, record + " is of a run that could not write " + shown(name) + kAgain};
    }
    const auto bytes = dump_bytes(dir / name);
    // A dump absent from the folder is skipped, whether or not the totals name it.
    if (!bytes) continue;
    // A dump that exists but has no object entry, or whose length or CRC-32 differs, ends the
    // check at that name.
    if (mark == dumps->end() || !mark->is_object() || !matches(*mark, *bytes)) {
      return {false, record + " is from another run than " + shown(name) + kAgain};
    }
  }
  return {};
}

}  // namespace tarnix_record
