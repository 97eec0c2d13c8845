#include "engine/store/load.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "engine/store/console.h"

namespace tarnix {

void load_names(State& s) {
  for (int n = 0; n <= kBlankNames; ++n) s.names[static_cast<size_t>(n)].fill(' ');
  int k = 9;
  if (s.log.is_open()) {
    char* line = s.line_.data();
    int offset = 0;
    while (!s.log.eof()) {
      // A failing read at the end leaves the last line in the buffer, so a file that ends
      // with a line end gives its last line twice.
      s.log.get_line(line, kLineBuf);
      if (line[2] == ' ') continue;  // echo lines and the names of nodes 1..9
      for (int p = 3; p <= 6; ++p) {
        if (line[p] == ' ') {
          offset = p + 1;
          break;
        }
      }
      if (k >= kNameCount - 1) continue;  // no entry beyond node 19999
      ++k;
      std::memcpy(s.names[static_cast<size_t>(k)].data(), line + offset, kNameWidth);
    }
  }
  s.trace.f(" last ld value k=%d\n", k);
}

namespace {

enum class Read { kLine, kEnd, kBad };

// Reads the next token of LRN.TXT as an integer: an optional sign and digits within 32 bits.
class LinkReader {
 public:
  explicit LinkReader(TextIn& in) : in_(in) {}

  Read next(Line& l) {
    int32_t v[5];
    for (int f = 0; f < 5; ++f) {
      std::string_view tok;
      if (!in_.scan_word(tok)) return f == 0 ? Read::kEnd : Read::kBad;
      if (!to_int(tok, v[f]) || (f > 0 && v[f] < 0)) return Read::kBad;
    }
    l = {v[0], v[1], v[2], v[3], v[4]};
    return Read::kLine;
  }

 private:
  // The whole token must be the number; a leading '+' is allowed, but not "+-".
  static bool to_int(std::string_view t, int32_t& v) {
    const char* p = t.data();
    const char* end = p + t.size();
    if (p != end && *p == '+') {
      ++p;
      if (p == end || *p == '-') return false;
    }
    const auto r = std::from_chars(p, end, v);
    return r.ec == std::errc() && r.ptr == end;
  }

  TextIn& in_;
};

}  // namespace

bool load_lines(State& s) {
  int32_t ndata = 0, nctl = 0, nsnd = 0, ncnst = 0;
  s.lineno = 0;
  s.max = 0;
  s.memlrn = 0;
  s.wordbase = kWordBase;
  LinkReader reader(s.lrn);
  for (;;) {
    Line l{};
    Read r = reader.next(l);
    if (r == Read::kBad) {
      s.console->say(" error: engram file line %d is not five node numbers - exiting\n", s.lineno);
      s.trace.f(" error: engram file line %d is not five node numbers - exiting\n", s.lineno);
      return false;
    }
    // The read that meets the end of the file leaves its entry as it was (all 0) and still
    // runs the tests below: the table is one entry longer than the file, and lineno ends
    // two above the last line before the correction after the loop.
    if (r == Read::kLine) s.set_line(s.lineno, l);
    switch (l.typea) {
      case 1:
        ++ndata;
        break;
      case 2:
        ++nctl;
        break;
      case 3:
        ++nsnd;
        break;
      case 4:
        ++ncnst;
        break;
      default:
        break;
    }
    for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
      if (v > s.max) s.max = v;
    }
    for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
      if (v > s.memlrn && v < s.wordbase) s.memlrn = v;
    }
    if (s.lineno > kMaxLoadLineNo) {
      s.console->say(" error: engram file too large\n");
      s.console->say(" error: number of links exceeds 27900 - exiting\n");
      s.trace.f(" error: engram file max node\n");
      s.trace.f(" error: number of links exceeds 27990 - exiting\n");
      return false;
    }
    if (s.max > kMaxLoadNode) {
      s.console->say(" error: engram file max node exceeds 26800 - exiting\n");
      s.trace.f(" error: engram file max node exceeds 26800 - exiting\n");
      return false;
    }
    s.lineno++;
    if (r == Read::kEnd) break;
  }
  s.nodelimit = s.wordbase - 10;
  s.memlrn += 100;
  s.lineno -= 2;
  s.trace.f(" lineno=%d\n", s.lineno);
  s.trace.f(" total data links=%d\n", ndata);
  s.trace.f(" total control (non constant) links=%d\n", nctl);
  s.trace.f(" total constant links=%d\n", ncnst);
  s.trace.f(" total control + constant links=%d\n", nctl + ncnst);
  s.trace.f(" total sound links=%d\n", nsnd);
  s.trace.f(" start of new lines=%d\n", s.lineno);
  s.trace.f(" the max node number is %d memlrn is %d\n", s.max, s.memlrn);
  return true;
}

void set_node_start_values(State& s) {
  for (int n = 0; n <= s.wordbase && n < kNodeCount; ++n) {
    s.inuse[n] = 0;
    s.sum[n] = 0;
    s.sumw[n] = 0;
    s.rcllev[n] = 9;
    s.sndmark[n] = 0;
    s.lastuse[n] = kNeverUsed;
    s.usecnt[n] = 1;
  }
}

}  // namespace tarnix
