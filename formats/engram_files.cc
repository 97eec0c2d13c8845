/*
 * Reads and writes the text files of a compiled engram folder. read_engram_folder requires
 * LRN.TXT, whose link lines come through read_link_line and load_link_lines together with their
 * tally; LOG.TXT, WORD.TXT, PARAM.TXT and the VIS files are optional. The append_ functions build
 * text lines: link lines of five numbers, echo lines with padded name fields, and name lines in
 * the layout parse_log_listing reads back.
 */
#include "formats/engram_files.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "formats/folder_hints.h"
#include "formats/param_file.h"
#include "formats/text_file.h"
#include "formats/wordlist.h"

namespace tarnix {

namespace {

// The whole token must be the number; a leading '+' is allowed, but not "+-".
bool to_int(std::string_view t, int32_t& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  // from_chars takes no '+', so it is stripped here; a '-' right after it is refused, since
  // from_chars would then read "+-5" as -5.
  if (p != end && *p == '+') {
    ++p;
    if (p == end || *p == '-') return false;
  }
  const auto r = std::from_chars(p, end, v);
  // Trailing characters make the token bad: "12x" is not 12.
  return r.ec == std::errc() && r.ptr == end;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void append_field(std::string& out, std::string_view name, size_t width) {
  const size_t start = out.size();
  out.append(name.substr(0, width));
  // Cuts the name to width and pads it with spaces: "CAT" in width 5 becomes "CAT  ".
  out.append(width - (out.size() - start), ' ');
}

const char* refusal_text(LinkRefusal r) {
  switch (r) {
    case LinkRefusal::kNotFiveNumbers:
      return " is not lines of five node numbers";
    case LinkRefusal::kTooManyLines:
      return " has more lines than the engine loads";
    case LinkRefusal::kNodeTooLarge:
      return " holds a node number above the largest the engine loads";
    case LinkRefusal::kNone:
      break;
  }
  return "";
}

}  // namespace

LinkRead read_link_line(TextIn& in, Line& l) {
  int32_t v[5];
  for (int f = 0; f < 5; ++f) {
    std::string_view tok;
    // Running out before the first field is a clean end; running out inside a line makes it a bad
    // line.
    if (!in.scan_word(tok)) return f == 0 ? LinkRead::kEnd : LinkRead::kBad;
    // Only the first field may be negative.
    if (!to_int(tok, v[f]) || (f > 0 && v[f] < 0)) return LinkRead::kBad;
  }
  l = {v[0], v[1], v[2], v[3], v[4]};
  return LinkRead::kLine;
}

void LinkTally::add(const Line& l, int32_t wordbase) {
  switch (l.typea) {
    case 1:
      ++data;
      break;
    case 2:
      ++control;
      break;
    case 3:
      ++sound;
      break;
    case 4:
      ++constant;
      break;
    default:
      break;
  }
  // max becomes the largest node number seen, below_words the largest that stays under wordbase.
  for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
    if (v > max) max = v;
    if (v > below_words && v < wordbase) below_words = v;
  }
}

int read_log_names(TextIn* log, NameEntry* names, char* line) {
  // Only nodes 0..16500 get blank names; 16501..19999 keep NUL characters, and the dumps
  // write those NULs for them. The reference dumps hold these bytes, so do not blank them.
  for (int n = 0; n <= kBlankNames; ++n) names[n].fill(' ');
  // Names fill from node 10 on; k is the last entry filled and is what the function returns.
  int k = 9;
  if (log == nullptr || !log->is_open()) return k;
  int offset = 0;
  while (!log->eof()) {
    log->get_line(line, kLineBuf);
    if (line[2] == ' ') continue;  // echo lines and the names of nodes 1..9
    // The name starts after the first blank at index 3 to 6; a line with none there reuses the
    // previous line's offset.
    for (int p = 3; p <= 6; ++p) {
      if (line[p] == ' ') {
        offset = p + 1;
        break;
      }
    }
    if (k >= kNameCount - 1) continue;  // no entry beyond node 19999
    ++k;
    std::memcpy(names[k].data(), line + offset, kNameEntryWidth);
  }
  return k;
}

std::map<int32_t, std::string> parse_log_listing(std::string_view text) {
  std::map<int32_t, std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // A name line is a blank, one to five digits, a blank and the name: " 10 DOG" maps 10 to
    // "DOG", and a later line for the same number replaces it.
    if (line.size() < 3 || line[0] != ' ') continue;
    const size_t blank = line.find(' ', 1);
    if (blank == std::string_view::npos || blank > 6) continue;
    const std::string_view number = line.substr(1, blank - 1);
    if (!all_digits(number)) continue;
    const std::string_view name = line.substr(blank + 1);
    if (name.size() > kNameEntryWidth + 1) continue;  // an echo line
    names[std::stoi(std::string(number))] = std::string(name.substr(0, kNameEntryWidth));
  }
  return names;
}

void append_link_line(std::string& out, const Line& l) {
  for (int32_t v : {l.typea, l.src, l.rel, l.dst}) {
    out += std::to_string(v);
    out += ' ';
  }
  out += std::to_string(l.out);
  out += '\n';
}

void append_log_echo(std::string& out, const Line& l,
                     const std::array<std::string_view, 4>& names) {
  out += ' ';
  out += std::to_string(l.typea);
  const int32_t nodes[] = {l.src, l.rel, l.dst, l.out};
  for (size_t k = 0; k < 4; ++k) {
    out += ' ';
    append_field(out, names[k], kNameFieldWidth);
    out += std::to_string(nodes[k]);
  }
  out += '\n';
}

void append_log_name(std::string& out, int32_t n, std::string_view name) {
  out += ' ';
  out += std::to_string(n);
  out += ' ';
  append_field(out, name, kNameEntryWidth);
  out += '\n';
}

std::string word_file_text(const std::vector<std::string>& words, int attempts) {
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  // WordList counts one more attempt than words when the file ended in whitespace; equal counts
  // mean it ended right after the last word, so the final newline is dropped.
  if (attempts == static_cast<int>(words.size()) && !text.empty()) text.pop_back();
  return text;
}

std::optional<int32_t> start_state_of(std::string_view param_text) {
  TextIn in;
  in.open_text(std::string(param_text));
  int32_t v = 0;
  // Parameters are read in order from the first; the last one read, index kStartStateParam, is the
  // result, and any missing or non-numeric value gives none.
  for (int i = 0; i <= kStartStateParam; ++i) {
    if (read_param(in, v).how != TextIn::IntRead::kValue) return std::nullopt;
  }
  return v;
}

bool read_engram_folder(const std::filesystem::path& dir, EngramFolder& f, std::string& error) {
  f = EngramFolder{};
  const std::filesystem::path lrn_path = dir / "LRN.TXT";
  TextIn lrn;
  if (!lrn.open(lrn_path.string())) {
    // errno is saved before the message is built, since that work may change it.
    const int reason = errno;
    error = "cannot read " + lrn_path.string() + ": " + std::strerror(reason);
    // A folder never compiled is the usual cause: say how to compile it.
    const std::string hint = reason == ENOENT ? compile_hint(dir, dir.string()) : std::string();
    if (!hint.empty()) error += "; " + hint;
    return false;
  }
  const LinkLoad load =
      load_link_lines(lrn, kWordBase, [&](int32_t, const Line& l) { f.lrn.push_back(l); });
  if (load.refusal != LinkRefusal::kNone) {
    error = lrn_path.string() + refusal_text(load.refusal);
    return false;
  }
  f.tally = load.tally;
  // A missing optional file leaves its field at EngramFolder's default.
  if (auto log = read_text_file(dir / "LOG.TXT")) f.names = parse_log_listing(*log);
  TextIn words_in;
  if (words_in.open((dir / "WORD.TXT").string())) {
    WordList words;
    words.load(words_in);
    f.words = words.words();
    f.word_attempts = words.attempts();
  }
  if (auto param = read_text_file(dir / "PARAM.TXT")) f.start_state = start_state_of(*param);
  f.vis = read_text_file(dir / "VIS.TXT");
  f.vis1 = read_text_file(dir / "VIS1.TXT");
  return true;
}

}  // namespace tarnix
