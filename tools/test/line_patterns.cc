/*
 * Reads a written line pattern into terms that are node numbers or placeholders, and searches
 * lists of engram lines for placeholder bindings. resolve_node tries, in order, a number, a
 * parenthesised word, a learned-node label, a name of the run folder and a built-in name, and on
 * failure suggests a near name. match_all is a depth-first search: each present pattern in turn
 * tries every line of its list under a copy of the bindings so far; once all are placed, every
 * absent pattern is tried against every line, and a hit sends the search back for other bindings.
 */
#include "tools/test/line_patterns.h"

#include <cctype>

#include "formats/node_label.h"
#include "formats/nodes.h"
#include "host/cli/near_names.h"

namespace engram_test {

namespace {

// At most 11 characters, enough for "-2147483648"; the value is built in 64 bits, so it cannot
// overflow before the range check. A bare "-" fails because nothing follows the sign.
bool number_of(const std::string& s, int32_t& v) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size() || s.size() > 11) return false;
  int64_t x = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    x = x * 10 + (s[i] - '0');
  }
  if (s[0] == '-') x = -x;
  if (x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int32_t>(x);
  return true;
}

std::string trimmed(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
  return s.substr(0, end);
}

// The words of a pattern and where each begins in it.
std::vector<std::pair<std::string, size_t>> words_of(const std::string& text) {
  std::vector<std::pair<std::string, size_t>> words;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return words;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    words.emplace_back(text.substr(start, i - start), start);
  }
}

// Every name a node can be written by, apart from numbers and words: LOG.TXT's, the built-in
// ones.
std::vector<std::string> node_names(const engram_model::RunFolder& names) {
  std::vector<std::string> out;
  for (const auto& [n, name] : names.names) {
    if (!trimmed(name).empty()) out.push_back(trimmed(name));
  }
  size_t count = 0;
  const tarnix::BuiltinNode* builtins = tarnix::builtin_nodes(count);
  for (size_t i = 0; i < count; ++i) out.emplace_back(builtins[i].name);
  return out;
}

bool term_matches(const Term& t, int32_t node, Bindings& b) {
  // A placeholder binds on its first use and must then meet the same node: ?x that bound 7 fails
  // against 9.
  if (t.var.empty()) return t.node == node;
  auto [it, fresh] = b.emplace(t.var, node);
  return fresh || it->second == node;
}

// Present patterns from `i` on, then the absent ones, under `b`.
bool search(const std::vector<PatternSet>& present, const std::vector<PatternSet>& absent, size_t i,
            const Bindings& b, MatchResult& r) {
  if (i == present.size()) {
    for (size_t k = 0; k < absent.size(); ++k) {
      const auto& lines = *absent[k].lines;
      for (size_t j = 0; j < lines.size(); ++j) {
        // Each try works on its own copy, so bindings one absent line makes never reach the next
        // line tried.
        Bindings probe = b;
        if (match_line(*absent[k].pattern, lines[j], probe)) {
          r.absent_hit = static_cast<int>(k);
          r.absent_line = j;
          return false;
        }
      }
    }
    r.ok = true;
    return true;
  }
  for (const auto& line : *present[i].lines) {
    Bindings next = b;
    if (match_line(*present[i].pattern, line, next) && search(present, absent, i + 1, next, r)) {
      return true;
    }
  }
  // The deepest pattern that found no line is the one to name.
  if (r.absent_hit < 0 && i >= r.failed_present) r.failed_present = i;
  return false;
}

}  // namespace

bool resolve_node(const engram_model::RunFolder& names, const std::string& token, int32_t& node,
                  std::string& error) {
  if (number_of(token, node)) return true;
  if (token.size() > 2 && token.front() == '(' && token.back() == ')') {
    const std::string word = token.substr(1, token.size() - 2);
    for (size_t k = 0; k < names.words.size(); ++k) {
      if (names.words[k] == word) {
        // Word k of the list is node kWordBase + k + 1, so the first word is kWordBase + 1.
        node = tarnix::kWordBase + static_cast<int32_t>(k) + 1;
        return true;
      }
    }
    const std::string* near = tarnix_cli::nearest_name(word, names.words);
    error = "no word " + token + " in WORD.TXT" + (near ? ": did you mean (" + *near + ")?" : "");
    return false;
  }
  // A learned label counts only when the folder has that learned node; otherwise the token is
  // tried as a name.
  if (const auto learned = labels::learned_number(token); learned && names.learned_node(*learned)) {
    node = *learned;
    return true;
  }
  for (const auto& [n, name] : names.names) {
    if (trimmed(name) == token) {
      node = n;
      return true;
    }
  }
  if (const tarnix::BuiltinNode* b = tarnix::find_builtin(token)) {
    node = b->number;
    return true;
  }
  // A word written without its parentheses is the likeliest slip of all.
  bool word = false;
  for (const std::string& w : names.words) word = word || w == token;
  error = "no node named " + token + " in the engram" +
          (word ? ": did you mean (" + token + ")?"
                : tarnix_cli::did_you_mean(token, node_names(names)));
  return false;
}

bool parse_pattern(const engram_model::RunFolder& names, const std::string& text,
                   LinePattern& pattern, std::string& error, size_t* at) {
  const auto words = words_of(text);
  std::vector<std::string> tokens;
  for (const auto& w : words) tokens.push_back(w.first);
  if (at != nullptr) *at = 0;
  pattern = LinePattern{};
  size_t first = 0;
  // A lone leading digit is a type only with 4 or 5 tokens, so "5 7 9" is three node numbers, not
  // a type and two terms.
  if ((tokens.size() == 4 || tokens.size() == 5) && tokens[0].size() == 1 && tokens[0][0] >= '0' &&
      tokens[0][0] <= '9') {
    pattern.type = tokens[0][0] - '0';
    first = 1;
  }
  const size_t count = tokens.size() - first;
  if (count != 3 && count != 4) {
    error = "\"" + text + "\" is not a line: write SRC REL DST [OUT], perhaps after a type digit";
    return false;
  }
  for (size_t i = first; i < tokens.size(); ++i) {
    Term t;
    if (tokens[i].size() > 1 && tokens[i][0] == '?') {
      t.var = tokens[i];
    } else if (!resolve_node(names, tokens[i], t.node, error)) {
      // Reports where the failing term begins in `text`, for the finding's column.
      if (at != nullptr) *at = words[i].second;
      return false;
    }
    pattern.terms.push_back(t);
  }
  return true;
}

bool match_line(const LinePattern& p, const engram_model::LinkLine& l, Bindings& b) {
  if (p.type && *p.type != l.typea) return false;
  // A three-term pattern checks only src, rel and dst, so the line's out is free.
  const int32_t nodes[] = {l.src, l.rel, l.dst, l.out};
  // Works on a copy so that a line which fails partway leaves `b` as it was.
  Bindings tried = b;
  for (size_t i = 0; i < p.terms.size(); ++i) {
    if (!term_matches(p.terms[i], nodes[i], tried)) return false;
  }
  b = std::move(tried);
  return true;
}

MatchResult match_all(const std::vector<PatternSet>& present,
                      const std::vector<PatternSet>& absent) {
  MatchResult r;
  search(present, absent, 0, {}, r);
  return r;
}

}  // namespace engram_test
