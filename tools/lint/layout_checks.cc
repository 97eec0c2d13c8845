#include "tools/lint/layout_checks.h"

#include <algorithm>

#include "formats/limits.h"
#include "tools/wordlist/paren_words.h"

namespace lint {
namespace {

constexpr char kFile[] = "ENGRAM.TXT";
constexpr int kFields = 4;
// Field 1 starts in column 3 (index 2).
constexpr size_t kFirstField = 2;
// The longest word whose ")" still stands inside its field.
constexpr size_t kLongestWord = tarnix::kNameFieldWidth - 2;
// Words start at a "(" in columns 2 to 89, as the word-list builder looks for them.
constexpr size_t kFirstParen = 1;
constexpr size_t kLastParen = 88;

const char* const kFieldNames[kFields] = {"source", "relation", "destination", "output"};

int column(size_t index) { return static_cast<int>(index) + 1; }

char at(const std::string& text, size_t index) { return index < text.size() ? text[index] : ' '; }

std::string field_text(const std::string& text, int field) {
  size_t start = kFirstField + field * tarnix::kNameFieldWidth;
  std::string got =
      start < text.size() ? text.substr(start, tarnix::kNameFieldWidth) : std::string();
  got.resize(tarnix::kNameFieldWidth, ' ');
  return got;
}

void check_type(const std::string& text, int line, Findings& out) {
  char type = text[0];
  if (type >= '0' && type <= '4') return;
  std::string shown = type == ' ' ? "a blank" : std::string("'") + type + "'";
  warning(out, kFile, line, 1,
          "unknown type digit " + shown +
              " (1 data, 2 control, 3 sound, 4 constant): the line keeps the type of the line "
              "before",
          "type-digit");
}

std::string trimmed(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// A "(" after a field's first column: fennick lists the word it opens, but lorvex reads the
// whole field as a node name, so the word list and the names part ways.
bool check_paren_inside(const std::string& field, int f, size_t start, int line, Findings& out) {
  const size_t paren = field.find('(');
  if (paren == std::string::npos) return false;
  error(out, kFile, line, column(start + paren),
        std::string("'(' inside the ") + kFieldNames[f] + " field: lorvex reads '" +
            trimmed(field) + "' as a node name; a word is written (word) from the field's " +
            "first column, column " + std::to_string(column(start)),
        "paren-in-field");
  return true;
}

// A word field holds the word alone, the rest blank: lorvex reads the word up to its ")" and
// ignores what follows it in the field, so a name or word written there, meant for a field
// of its own, is lost. A word not closed by ")" is the parenthesis check's.
bool check_after_word(const std::string& field, int f, size_t start, int line, Findings& out) {
  const size_t close = field.find_first_of(" ()", 1);
  if (close == std::string::npos || field[close] != ')') return false;
  const size_t rest = field.find_first_not_of(' ', close + 1);
  if (rest == std::string::npos) return false;
  const std::string word = field.substr(0, close + 1);
  const std::string after = trimmed(field.substr(rest));
  const std::string next =
      f + 1 < kFields ? std::string(" (the ") + kFieldNames[f + 1] + " field starts in column " +
                            std::to_string(column(start + tarnix::kNameFieldWidth)) + ")"
                      : std::string();
  error(out, kFile, line, column(start + rest),
        std::string("the ") + kFieldNames[f] + " field holds '" + trimmed(field) +
            "': lorvex reads the word " + word + " and ignores '" + after +
            "'; a field holds one word or one name, so write '" + after +
            "' in a field of its own" + next,
        "after-word");
  return true;
}

// A name that fills its field and goes on: lorvex cuts it after 14 columns and reads the rest
// as the start of the next field (whose text then has a blank inside), or ignores it after the
// last field.
bool check_long_name(const std::string& text, const std::string& field, int f, size_t start,
                     int line, Findings& out) {
  const size_t next = start + tarnix::kNameFieldWidth;
  if (field.back() == ' ' || at(text, next) == ' ') return false;
  const bool last_field = f + 1 == kFields;
  const std::string rest = last_field ? std::string() : trimmed(field_text(text, f + 1));
  if (!last_field && rest.find(' ') == std::string::npos) return false;
  const size_t end = text.find(' ', start);
  const std::string name = text.substr(start, end == std::string::npos ? end : end - start);
  error(
      out, kFile, line, column(start),
      "name '" + name + "' is longer than the " + kFieldNames[f] + " field's " +
          std::to_string(tarnix::kNameFieldWidth) + " columns: lorvex reads '" + field + "'" +
          (last_field ? std::string(" and ignores the rest")
                      : " as the name and '" + rest + "' as the " + kFieldNames[f + 1] + " field"),
      "long-name");
  return true;
}

// The fields end in column 58; lorvex ignores whatever stands after them.
void check_past_last_field(const std::string& text, int line, Findings& out) {
  const size_t end = kFirstField + kFields * tarnix::kNameFieldWidth;
  const size_t extra = end < text.size() ? text.find_first_not_of(' ', end) : std::string::npos;
  if (extra == std::string::npos) return;
  error(out, kFile, line, column(extra),
        "text past the output field, which ends in column " + std::to_string(column(end - 1)) +
            ": lorvex ignores '" + trimmed(text.substr(extra)) + "'",
        "past-last-field");
}

// A field's text must start in its first column and end before the next field begins;
// otherwise the compiler reads pieces of two names (a field "(sky)        c" and a field
// "olor") and numbers each as a new node. Only the first shift of a line is reported: every
// field after it is shifted too.
void check_fields(const std::string& text, int line, Findings& out) {
  if (at(text, 1) != ' ') {
    error(out, kFile, line, 2, "column 2 must be blank: the source field starts in column 3",
          "shifted-field");
    return;
  }
  for (int f = 0; f < kFields; ++f) {
    const std::string field = field_text(text, f);
    const size_t start = kFirstField + f * tarnix::kNameFieldWidth;
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) {
      warning(out, kFile, line, column(start),
              std::string("the ") + kFieldNames[f] + " field is empty: it names a node of blanks",
              "empty-field");
      continue;
    }
    if (first > 0) {
      error(out, kFile, line, column(start + first),
            std::string("the ") + kFieldNames[f] + " field's text starts after a blank: it " +
                "belongs in column " + std::to_string(column(start)),
            "shifted-field");
      return;
    }
    // Text, a gap, then more text up to the field's last column runs on into the next field.
    const size_t last = field.find_last_not_of(' ');
    const size_t gap = field.find(' ');
    const size_t next = start + tarnix::kNameFieldWidth;
    if (last == field.size() - 1 && gap < last && at(text, next) != ' ') {
      error(out, kFile, line, column(start + field.find_first_not_of(' ', gap)),
            std::string("text runs on from the ") + kFieldNames[f] + " field into " +
                (f + 1 < kFields ? std::string("the ") + kFieldNames[f + 1] + " field"
                                 : std::string("column 59, which is ignored")),
            "shifted-field");
      return;
    }
    if (field[0] == '(' ? check_after_word(field, f, start, line, out)
                        : (check_paren_inside(field, f, start, line, out) ||
                           check_long_name(text, field, f, start, line, out))) {
      return;
    }
  }
  check_past_last_field(text, line, out);
}

// What follows one "(": a closed word, a word too long for a field, a word with a blank
// inside, or no ")" at all.
void check_paren(const std::string& text, size_t paren, int line, Findings& out) {
  size_t end = paren + 1;
  while (end < text.size() && text[end] != ')' && text[end] != ' ' && text[end] != '(') ++end;
  const std::string word = text.substr(paren + 1, end - paren - 1);
  if (at(text, end) == ')') {
    if (word.empty()) {
      error(out, kFile, line, column(paren),
            "an empty word \"()\": WORD.TXT gets an empty line, which shifts every later word's "
            "number",
            "empty-word");
    } else if (word.size() > kLongestWord) {
      warning(out, kFile, line, column(paren),
              "word '" + word + "' has " + std::to_string(word.size()) + " characters: only " +
                  std::to_string(kLongestWord) + " fit in a field, so it never matches",
              "long-word");
    }
    return;
  }
  if (at(text, end) == ' ') {
    // A ")" further on, within the characters the word-list builder takes, closes a word that
    // has a blank inside.
    const size_t limit = std::min(text.size(), paren + 1 + fennick::kMaxWordLength);
    const size_t close = text.find(')', end);
    if (close != std::string::npos && close < limit && text.find('(', end) > close) {
      error(out, kFile, line, column(paren),
            "word '" + text.substr(paren + 1, close - paren - 1) +
                "' has a blank inside: WORD.TXT counts it as two words, which shifts every later "
                "word's number",
            "word-blank");
      return;
    }
  }
  error(
      out, kFile, line, column(paren),
      "'(' is not closed: write the word as (" + (word.empty() ? std::string("word") : word) + ")",
      "unclosed-paren");
}

void check_parens(const std::string& text, int line, Findings& out) {
  const size_t last = std::min(text.size(), kLastParen + 1);
  for (size_t i = kFirstParen; i < last; ++i) {
    if (text[i] == '(') check_paren(text, i, line, out);
  }
}

}  // namespace

bool skipped_line(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos || text[0] == '0';
}

void check_layout(const std::vector<std::string>& lines, Findings& out) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    const int line = static_cast<int>(i) + 1;
    if (skipped_line(text)) continue;
    check_type(text, line, out);
    const size_t tab = text.find('\t');
    if (tab != std::string::npos) {
      // Columns count characters: after a tab every field is read from the wrong place, so
      // the field checks would only repeat this one.
      error(out, kFile, line, column(tab), "a tab: fields are counted in columns, use blanks",
            "tab");
    } else {
      check_fields(text, line, out);
    }
    check_parens(text, line, out);
  }
}

}  // namespace lint
