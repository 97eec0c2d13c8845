/*
 * Cuts an ENGRAM.TXT line into four fixed-width name fields after a two-column prefix, keeping the
 * line type across calls.
 */
#include "tools/compiler/source_line.h"

#include "formats/limits.h"

namespace lorvex {
namespace {

constexpr char kSkipMark = '0';
// Field 1 starts in column 3.
constexpr size_t kFirstFieldIndex = 2;

bool only_blanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

std::string field_at(const std::string& text, size_t start) {
  std::string field =
      start < text.size() ? text.substr(start, tarnix::kNameFieldWidth) : std::string();
  // Shorter or missing fields are padded with blanks.
  field.resize(tarnix::kNameFieldWidth, ' ');
  return field;
}

}  // namespace

std::optional<SourceLine> SourceLineReader::read(const std::string& text) {
  // The blank test comes first, so text[0] is read only on a non-empty line.
  if (only_blanks(text) || text[0] == kSkipMark) return std::nullopt;
  if (text[0] >= '1' && text[0] <= '4') type_ = text[0] - '0';
  SourceLine line{type_, {}};
  for (size_t i = 0; i < line.fields.size(); ++i) {
    // Fields start at columns 3, 17, 31 and 45.
    line.fields[i] = field_at(text, kFirstFieldIndex + i * tarnix::kNameFieldWidth);
  }
  return line;
}

}  // namespace lorvex
