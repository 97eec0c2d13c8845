#include "tools/lint/word_list_check.h"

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

}  // namespace

std::string check_word_list(const std::vector<std::string>& lines, const std::string* words,
                            Findings& out) {
  const std::vector<ListedWord> expected = expected_words(lines);
  std::string list;
  for (const ListedWord& word : expected) list += word.text + '\n';
  if (words == nullptr) return list;
  const std::vector<std::string> have = tarnix::split_lines(*words);
  for (size_t k = 0; k < expected.size(); ++k) {
    if (k < have.size() && have[k] == expected[k].text) continue;
    std::string text = "WORD.TXT is out of date: word '" + expected[k].text + "' ";
    text += k < have.size() ? "should be word " + std::to_string(k + 1) + ", not '" + have[k] + "'"
                            : std::string("is missing");
    error(out, "ENGRAM.TXT", expected[k].line, expected[k].column, text + ": run fennick again",
          "word-list");
    return list;
  }
  if (have.size() > expected.size()) {
    error(out, "WORD.TXT", static_cast<int>(expected.size()) + 1, 1,
          "WORD.TXT is out of date: word '" + have[expected.size()] +
              "' is no longer in ENGRAM.TXT: run fennick again",
          "word-list");
  }
  return list;
}

}  // namespace lint
