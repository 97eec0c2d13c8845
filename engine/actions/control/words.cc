// Word input: exthld reads the next word of visual row 1, looks it up in WORD.TXT and holds
// its word node; with the visual interrupt switch on it recalls the next word of the phrase
// instead.
#include <string>

#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int kScanEnd = kShownCols;  // the scan reads row 1's 40 columns; beyond them, blanks

char at(const State& s, int p) { return p > kScanEnd ? ' ' : s.line_[static_cast<size_t>(p)]; }

// The word node of the first WORD.TXT word equal to `w` (compared byte for byte), or 0.
int32_t search_words(const State& s, const std::string& w) {
  const int k = s.words.find(w);
  return k > 0 ? s.wordbase + k : 0;
}

void recall(State& s) {
  if (s.phraselen < kPhraseLen) s.phraselen++;
  s.word = s.phrase[static_cast<size_t>(s.phraselen)];
  s.trace.f(" recall exthld phraselen %d phrase[phraselen] %d\n", s.phraselen, s.word);
  s.extinp = s.word;
  s.nxthold = s.word;
}

// Scans one word from wordpos; false when the line has ended.
bool scan_word(State& s, int& n) {
  n = 0;
  int p = s.wordpos;
  for (;;) {
    if (at(s, p) == ' ') s.trace.f(" space1\n");
    if (at(s, p + 1) == ' ') s.trace.f(" space plus1\n");
    if ((at(s, p) == ' ' || p == 0) && at(s, p + 1) == ' ') return false;
    s.readend = 0;
    s.wordpos++;
    const char c = at(s, s.wordpos);
    if (c == ' ') return true;  // wordpos stays on the blank after the word
    s.letters[static_cast<size_t>(n)] = c;
    s.trace.f(" word %d %d %c\n", n, s.wordpos, c);
    n++;
    p = s.wordpos;
  }
}

void read_word(State& s) {
  for (int p = 1; p <= kShownCols; ++p) {
    s.line_[static_cast<size_t>(p)] = s.vis[1][static_cast<size_t>(p)];
  }
  int n = 0;
  if (!scan_word(s, n)) {
    s.trace.f(" READEND\n");
    s.nxthold = node::kReadEnd;
    s.extinp = node::kReadEnd;
    if (s.readend == 1) s.pl = add32(s.pl, 1);  // two line ends in a row raise the level
    s.readend = 1;
    return;
  }
  // Pass 1 looks the word up as it stands, pass 2 with a lower-case first letter. An unknown
  // word gets the number after the last read attempt.
  std::string w(s.letters.data(), static_cast<size_t>(n));
  int32_t found = search_words(s, w);
  if (found == 0) {
    char& first = s.letters[0];
    s.trace.f(" word pass2 %d %d %c\n", 0, s.wordpos, first);
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    s.trace.f(" word pass2a %d %d %c\n", n, s.wordpos, first);
    if (n > 0) w[0] = first;
    found = search_words(s, w);
  }
  if (found != 0) {
    s.word = found;
    s.trace.f(" exthld len1=%d\n", n);
  } else {
    s.word = s.wordbase + s.words.attempts();
  }
  s.extinp = s.word;
  s.nxthold = s.word;
  if (s.phraselen < kPhraseLen) s.phraselen++;
  s.phrase[static_cast<size_t>(s.phraselen)] = s.word;
  s.trace.f(" learn exthld new word=%d\n", s.word);
}

}  // namespace

void exthld(State& s) {
  s.trace.f(" exthld visintren=%d \n", s.visintren);
  if (s.visintren == 1) {
    recall(s);
    return;
  }
  read_word(s);
  s.trace.f(" exit1\n");
}

}  // namespace tarnix
