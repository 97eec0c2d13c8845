#include "tools/lint/word_list_check.h"

#include <set>

#include "formats/text_file.h"
#include "tools/wordlist/paren_words.h"
#include "tools/wordlist/written_words.h"

namespace lint {
namespace {

// One line of the word list as the builder writes it, and where its word first stands.
struct ListedWord {
  std::string text;
  int line;
  int column;
};

// The builder's list, with positions: its words come from paren_words(), one per "(" in
// columns 2 to 89, so the n-th word of a line belongs to the n-th such "(".
std::vector<ListedWord> expected_words(const std::vector<std::string>& lines) {
  std::vector<ListedWord> listed;
  fennick::WrittenWords list;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (!text.empty() && text[0] == '0') continue;
    size_t paren = 0;
    for (const fennick::ParenWord& word : fennick::paren_words(text)) {
      paren = text.find('(', paren + 1);
      if (list.add(word)) {
        listed.push_back({word.text, static_cast<int>(i) + 1, static_cast<int>(paren) + 1});
      }
    }
  }
  return listed;
}

// "a, b, c", each word quoted.
std::string quoted_list(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "'" : ", '") + word + "'";
  return text;
}

std::string counted(size_t n) { return n == 1 ? "1 word" : std::to_string(n) + " words"; }

}  // namespace

std::string check_word_list(const std::vector<std::string>& lines, const std::string* words,
                            const std::string& rebuild, Findings& out) {
  const std::vector<ListedWord> expected = expected_words(lines);
  std::string list;
  for (const ListedWord& word : expected) list += word.text + '\n';
  if (words == nullptr) return list;
  const std::vector<std::string> have = tarnix::split_lines(*words);
  size_t k = 0;
  while (k < expected.size() && k < have.size() && have[k] == expected[k].text) ++k;
  if (k == expected.size() && k == have.size()) return list;

  // Every word the list lacks and every word it has in vain, said at once: one run of the
  // builder mends them all. The finding stands where the first one is.
  const std::set<std::string> listed(have.begin(), have.end());
  std::set<std::string> used;
  std::vector<std::string> missing, unused;
  const ListedWord* first_missing = nullptr;
  for (const ListedWord& word : expected) {
    // A word too long to match is listed once for each place it stands: named once here.
    if (!used.insert(word.text).second || listed.count(word.text) != 0) continue;
    if (first_missing == nullptr) first_missing = &word;
    missing.push_back(word.text);
  }
  int first_unused = 0;
  for (size_t i = 0; i < have.size(); ++i) {
    if (used.count(have[i]) != 0) continue;
    if (first_unused == 0) first_unused = static_cast<int>(i) + 1;
    unused.push_back(have[i]);
  }
  std::string text = "WORD.TXT is out of date: ";
  if (!missing.empty()) text += counted(missing.size()) + " missing, " + quoted_list(missing);
  if (!missing.empty() && !unused.empty()) text += "; ";
  if (!unused.empty()) {
    text += counted(unused.size()) + " no longer in ENGRAM.TXT, " + quoted_list(unused);
  }
  if (missing.empty() && unused.empty()) {
    // The same words in another order, or one listed twice: said where they first part.
    text += k < expected.size() ? "word '" + expected[k].text + "' should be word " +
                                      std::to_string(k + 1) + ", not '" + have[k] + "'"
                                : "word '" + have[k] + "' is listed twice";
  }
  text += ": run " + rebuild;
  if (first_missing != nullptr) {
    error(out, "ENGRAM.TXT", first_missing->line, first_missing->column, text, "word-list");
  } else if (first_unused != 0) {
    error(out, "WORD.TXT", first_unused, 1, text, "word-list");
  } else if (k < expected.size()) {
    error(out, "ENGRAM.TXT", expected[k].line, expected[k].column, text, "word-list");
  } else {
    error(out, "WORD.TXT", static_cast<int>(k) + 1, 1, text, "word-list");
  }
  return list;
}

}  // namespace lint
