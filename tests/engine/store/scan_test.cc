// The column-first searches against the line-by-line passes they replace. The passes are
// kept here, literally, as the reference: randomized tables (marks, rewrites, appends,
// compress) go through both, and the lines, the trace and the state must come out the same.
#include "engine/store/scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/store/learn.h"
#include "tests/engine/fixture.h"

namespace {

using engine_test::StateFixture;
using tarnix::State;
namespace node = tarnix::node;

// ---- The reference passes -------------------------------------------------------------

void ref_prelacc(State& s) {
  // locfind is cleared at the start so that only a match found in this pass counts.
  s.locfind = 0;
  const int32_t psrc = s.psrc;
  for (int j = 0; j <= s.last_line(); ++j) {
    const int32_t r = s.rel[j];
    // A line matches on kAlways, on the relation in hold, or on statflg when statflg is nonzero.
    const bool accepted = r == node::kAlways || r == s.hold || (s.statflg != 0 && r == s.statflg);
    if (s.src[j] != psrc || !accepted || (s.typea[j] != 2 && s.typea[j] != 4)) continue;
    s.locfind = 1;
    // The count is capped at 1000 before the increment, so it never exceeds 1001 here.
    if (s.usecnt.get(psrc) > 1000) s.usecnt.set(psrc, 1000);
    s.usecnt.add(psrc, 1);
    s.lastuse.set(psrc, s.cyccnt);
    s.pdst = s.dst[j];
    s.pout = s.out[j];
    const bool constant = s.typea[j] == 4;
    // Outputs 200 to 400, or any constant (type-4) line, cause a move. Only outputs below 400 from
    // non-constant lines are queued as an idea.
    if ((s.pout >= 200 && s.pout <= 400) || constant) {
      if (constant) s.nxthold = s.out[j];
      s.pmove = 1;
      tarnix::append_idea(s, 267);
      if (!constant && s.pout < 400) tarnix::append_idea(s, s.pout);
    } else {
      tarnix::append_idea(s, 268);
    }
    // A kAlways line lets the pass go on to further lines, while the first match on any other
    // relation ends it.
    if (r != node::kAlways) break;
  }
  // This tests pmove as it stands, which may have been set before the pass.
  if (s.pmove == 1) {
    if (s.fullout) s.trace.f(" PSTATE MOVE psrc=%d newpsrc=%d\n", s.psrc, s.pdst);
    s.psrc = s.pdst;
    s.statflg = 0;
  }
  // With no match, 271 is queued and prel falls back to kAlways.
  if (s.locfind == 0) {
    tarnix::append_idea(s, 271);
    s.prel = node::kAlways;
  }
}

// Returns the first unmarked data line that matches. A zero source, relation or destination
// matches anything. by_dst compares destinations and otherwise relations, and -1 means none.
int ref_find_data_line(const State& s, int32_t src, int32_t rel, int32_t dst, bool by_dst) {
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.typea[j] != 1 || s.drelflg[static_cast<size_t>(j)] != 0) continue;
    if (src != 0 && s.src[j] != src) continue;
    if (by_dst ? (dst == 0 || s.dst[j] == dst) : (rel == 0 || s.rel[j] == rel)) return j;
  }
  return -1;
}

// The engine serves each search idea by its own row; this picks the row the idea runs.
void fast_linesearch(State& s) {
  // The random acn covers 270..274. The three named ideas get their own routines and the rest go
  // to datfind.
  switch (s.acn) {
    case tarnix::node::kTdstnext:
      tarnix::tdstnext(s);
      break;
    case tarnix::node::kEntmpo:
      tarnix::entmpo_search(s);
      break;
    case tarnix::node::kTdstacc:
      tarnix::tdstacc(s);
      break;
    default:
      tarnix::datfind(s);
      break;
  }
}

void ref_linesearch(State& s) {
  const int32_t a = s.acn;
  // 272 and 274 search the temporary triple, and 273 and 274 compare destinations.
  const bool temporary = a == 272 || a == 274;
  const bool by_dst = a == 273 || a == 274;
  if (temporary) {
    s.ddstaccflg = 0;
    s.goodgoal = s.ds;
    s.goodrel = s.tmprel;
    s.gooddst = s.tmpdst;
  } else {
    s.goodgoal = s.dsrc;
    s.goodrel = s.curdrel;
    s.gooddst = s.curddst;
  }
  s.locfind = 0;
  const int j = ref_find_data_line(s, s.goodgoal, s.goodrel, s.gooddst, by_dst);
  if (j >= 0) {
    // Only 272 marks the line it finds, so later searches skip it.
    if (a == 272) {
      s.drelflg[static_cast<size_t>(j)] = 1;
      s.trace.f(" tdstacc drel set = %d\n", j);
    }
    // A zero in the searched triple is filled from the line found.
    if (s.goodgoal == 0) s.goodgoal = s.src[j];
    if (s.goodrel == 0) s.goodrel = s.rel[j];
    s.locfind = 1;
    // A search by destination yields the line's relation, and any other search yields its
    // destination.
    s.nxthold = by_dst ? s.rel[j] : s.dst[j];
    if (s.dst[j] > 400) tarnix::append_idea(s, s.dst[j]);
  }
  const int32_t result = j >= 0 ? node::kFound : node::kNotFound;
  tarnix::append_idea(s, result);
  // newpnpl is skipped only for the control start relation while tempoflg is set.
  if (j >= 0 && !(s.tmprel == node::kCtlStartRel && s.tempoflg != 0)) tarnix::newpnpl(s);
  s.statflg = result;
  if (s.fullout) s.trace.f(" #  locfind  idnum1=%d locfind=%d\n", s.idnum1, s.locfind);
}

void ref_plread(State& s) {
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.src[j] != s.plsrc || s.rel[j] != s.plrel) continue;
    // The first line with plsrc and plrel wins. plsrc follows its destination only when plsrcset
    // was clear, and plsrcset is cleared in every case.
    s.plline = j;
    if (s.plsrcset == 0) s.plsrc = s.dst[j];
    s.plout = s.out[j];
    s.nxthold = s.plout;
    break;
  }
  s.plsrcset = 0;
}

void ref_learn(State& s) {
  int state = 0;
  int32_t p = 0;
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.typea[j] != 1 || s.src[j] != s.goodgoal) continue;
    if (s.dst[j] == s.gooddst) tarnix::append_idea(s, node::kDdmatch);
    if (s.rel[j] == s.goodrel) {
      if (s.vsimpout) s.trace.f(" dlearn match ");
      tarnix::append_status(s, node::kDlmatch);
      state = 1;
      if (s.dst[j] == s.gooddst) {
        if (s.intract == 0) s.pl = tarnix::add32(s.pl, 1);
        s.trace.f(" pnpl+1 %d\n", s.pl);
        state = 2;
      }
      // The cap applies after every relation match, not only after a raise.
      if (s.pl > 15) s.pl = 15;
      p = j;
    }
  }
  // state holds the outcome of the last matching line: 2 means an exact line, 1 means the same
  // relation with another destination.
  if (state == 0 || (state == 1 && (s.acn == 310 || s.acn == 236))) {
    if (s.pl < 1) s.pl = 1;
    s.lineno = tarnix::add32(s.lineno, 1);
    p = s.lineno;
  }
  if (s.vsimpout) {
    s.trace.f(" # learn %d %d %d %d %d %d\n", p, s.goodgoal, s.goodrel, s.gooddst, 0, s.cyccnt);
  }
  const bool sound = s.goodrel == node::kSndnext;
  s.set_line(p, {sound ? 3 : 1, s.goodgoal, s.goodrel, s.gooddst, sound ? s.goodout : 0});
  s.usecnt.set(s.goodgoal, 1);
  s.lastuse.set(s.goodgoal, s.cyccnt);
  if (s.vsimpout && (s.gooddst == 222 || s.gooddst == 247 || s.goodrel == 386)) {
    s.trace.f(" goodgoal=%d\n", s.goodgoal);
  }
}

void ref_sndnext(State& s) {
  for (int j = 0; j <= s.last_line(); ++j) {
    // Until a link is found, each line resets nxthold and statflg to kNotFound. Once one is found,
    // the resets stop.
    if (s.sndfound == 0) {
      s.nxthold = node::kNotFound;
      s.statflg = node::kNotFound;
    }
    if (s.typea[j] != 3) continue;
    const int32_t n = s.src[j];
    // Only the line whose source is sndpntr, is marked, and was used later than max1 qualifies.
    // Advancing sndpntr to its destination lets later lines follow the chain in one pass.
    if (s.sndmark.get(n) != 1 || s.lastuse.get(n) <= s.max1 || n != s.sndpntr) continue;
    s.trace.f(" j %d if n5 %d lastuse[n5] %d max1 %d\n", j, n, s.lastuse.get(n), s.max1);
    s.max1 = s.lastuse.get(n);
    s.sndmark.set(n, 0);
    s.sndfound = 1;
    s.sndpntr = s.dst[j];
    // The output is reported as matched when it repeats the previous external input.
    if (s.out[j] == s.extinp) tarnix::append_status(s, node::kMatched);
    s.extinp = s.out[j];
    s.nxthold = s.out[j];
  }
  if (s.sndfound == 1) {
    s.sndmark.set(s.sndpntr, 1);
    s.usecnt.add(s.sndpntr, 1);
    s.lastuse.set(s.sndpntr, s.cyccnt);
    s.statflg = node::kFound;
  } else {
    s.statflg = node::kNotFound;
  }
  s.trace.f(" sndnext statflg %d\n", s.statflg);
}

constexpr int32_t kFitProbe = 16774;

void ref_fitsrc(State& s) {
  s.trace.f(" dflg=%d tmpsrc=%d tmprel=%d tmpdst=%d\n", s.dflg, s.ds, s.tmprel, s.tmpdst);
  s.trace.f(" dflg=%d curdsrc=%d curdrel=%d hold=%d\n", s.dflg, s.dsrc, s.curdrel, s.hold);
  for (int j = 1; j <= s.last_line(); ++j) {
    // Every line whose source is the probe node is traced, whether or not it fits.
    if (s.src[j] == kFitProbe) s.trace.f(" fitsrc %d  %d  %d\n", j, s.rel[j], s.dst[j]);
    if (s.dst[j] != s.hold) continue;
    if (s.dflg == 0 && s.src[j] == s.dsrc && s.rel[j] == s.curdrel) {
      s.fitflg = 1;
      s.trace.f(" dflg 0 here at fitsrc fit\n");
    }
    if (s.dflg == 1 && s.src[j] == s.ds && s.rel[j] == s.tmprel) {
      s.fitflg = 1;
      s.trace.f(" dflg 1 here at fitsrc fit\n");
    }
  }
  if (s.fitflg == 0) s.nxthold = node::kNoFit;
}

void ref_compress(State& s) {
  s.trace.f(" COMPRESS - forget\n");
  int32_t bestcnt = 1000;
  // For example, at cyccnt 500 the bound falls to -500 and is raised to 1.
  int32_t bestuse = tarnix::sub32(s.cyccnt, 1000);
  if (bestuse < 1) bestuse = 1;
  for (int32_t n = s.memlrn; n <= s.nodelimit; ++n) {
    if (s.vsimpout) {
      s.trace.f(" %d %d %d %d %d\n", n, s.inuse.get(n), s.newnode, s.usecnt.get(n),
                s.lastuse.get(n));
    }
    if (s.inuse.get(n) == 1 && s.usecnt.get(n) <= bestcnt && s.lastuse.get(n) < bestuse) {
      bestcnt = s.usecnt.get(n);
      bestuse = s.lastuse.get(n);
      s.newnode = n;
    }
  }
  s.trace.f(" nn=%d\n", s.newnode);
  // A choice outside the learned range leaves every line and flag as it was.
  if (s.newnode < s.memlrn || s.newnode > s.nodelimit) return;
  s.inuse.set(s.newnode, 0);
  s.trace.f(" strt compress lineno=%d\n", s.lineno);
  const int32_t gone = s.newnode;
  int k = -1;
  // Kept lines move down in order, and k ends as the index of the last kept line.
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.src[j] == gone || s.rel[j] == gone || s.dst[j] == gone || s.out[j] == gone) continue;
    ++k;
    s.set_line(k, s.line(j));
  }
  s.lineno = k;
  s.trace.f(" new lineno=%d\n", s.lineno);
}

// ---- Random tables and steps ----------------------------------------------------------

// Few nodes, so that sources repeat and searches meet many lines, the probe node included.
int32_t pick_node(std::mt19937& rng) {
  // Seventeen nodes, 0 included, so wildcards and repeated sources are frequent.
  static constexpr int32_t kNodes[] = {0,   1,   218, 222, 260, 300, 401, 402,      403,
                                       404, 405, 501, 502, 503, 601, 602, kFitProbe};
  return kNodes[rng() % std::size(kNodes)];
}

tarnix::Line random_line(std::mt19937& rng) {
  return {static_cast<int32_t>(1 + rng() % 4), pick_node(rng), pick_node(rng), pick_node(rng),
          pick_node(rng)};
}

// Registers every search reads, set alike in both states.
void random_registers(State& s, std::mt19937& rng) {
  // One register in five is set to 0 so that the wildcard paths run.
  for (int32_t* r : {&s.psrc, &s.hold, &s.statflg, &s.dsrc, &s.curdrel, &s.curddst, &s.ds,
                     &s.tmprel, &s.tmpdst, &s.plsrc, &s.plrel, &s.goodgoal, &s.goodrel, &s.gooddst,
                     &s.goodout, &s.sndpntr, &s.extinp}) {
    *r = rng() % 5 == 0 ? 0 : pick_node(rng);
  }
  s.plsrcset = static_cast<int32_t>(rng() % 2);
  s.dflg = static_cast<int32_t>(rng() % 2);
  s.sndfound = static_cast<int32_t>(rng() % 3 == 0);
  // max1 sits just at or above kNeverUsed, so the chain test in sndnext can pass or fail.
  s.max1 = tarnix::kNeverUsed + static_cast<int32_t>(rng() % 3);
  s.fitflg = 0;
  s.pmove = static_cast<int32_t>(rng() % 2);
  s.tempoflg = static_cast<int32_t>(rng() % 2);
  s.intract = static_cast<int32_t>(rng() % 2);
  s.fullout = s.vsimpout = 1;
  s.cyccnt = static_cast<int32_t>(rng() % 20000);
  s.acn = 270 + static_cast<int32_t>(rng() % 5);
  // Last uses run from -10000 to 9999, on both sides of max1 and of compress's bound.
  for (int32_t n : {401, 402, 403, 404, 405, 501, 502, 601}) {
    s.sndmark.set(n, static_cast<int32_t>(rng() % 2));
    s.lastuse.set(n, static_cast<int32_t>(rng() % 20000) - 10000);
  }
}

// Two fixtures with memlrn 300. both applies one step to the fast state and then to the reference
// state.
struct Pair {
  StateFixture fast{300};
  StateFixture ref{300};
  void both(const std::function<void(State&)>& f) {
    f(fast.s());
    f(ref.s());
  }
};

// ASSERT stops at the first difference, so the message names the exact table, step and action.
void expect_same(Pair& p, const std::string& what) {
  State& a = p.fast.s();
  State& b = p.ref.s();
  ASSERT_EQ(p.fast.trace(), p.ref.trace()) << what;
  ASSERT_EQ(p.fast.next_ideas(), p.ref.next_ideas()) << what;
  ASSERT_EQ(a.lineno, b.lineno) << what;
  for (int j = 0; j <= a.last_line(); ++j) {
    const tarnix::Line x = a.line(j), y = b.line(j);
    ASSERT_TRUE(x.typea == y.typea && x.src == y.src && x.rel == y.rel && x.dst == y.dst &&
                x.out == y.out && a.drelflg[j] == b.drelflg[j])
        << what << " line " << j;
  }
  const int32_t State::*regs[] = {
      &State::locfind, &State::psrc,      &State::pdst,    &State::pout,     &State::prel,
      &State::pmove,   &State::nxthold,   &State::statflg, &State::goodgoal, &State::goodrel,
      &State::pl,      &State::plline,    &State::plsrc,   &State::plout,    &State::plsrcset,
      &State::max1,    &State::sndfound,  &State::sndpntr, &State::extinp,   &State::fitflg,
      &State::execflg, &State::ddstaccflg};
  for (size_t k = 0; k < std::size(regs); ++k)
    ASSERT_EQ(a.*regs[k], b.*regs[k]) << what << " register " << k;
  for (int32_t n : {0, 1, 218, 300, 401, 402, 403, 404, 405, 501, 502, 601, 602, kFitProbe}) {
    ASSERT_EQ(a.usecnt.get(n), b.usecnt.get(n)) << what << " usecnt " << n;
    ASSERT_EQ(a.lastuse.get(n), b.lastuse.get(n)) << what << " lastuse " << n;
    ASSERT_EQ(a.sndmark.get(n), b.sndmark.get(n)) << what << " sndmark " << n;
  }
}

// find_in_column returns the first index in from..last holding the value, treating a negative from
// as 0, and last+1 when there is none. Hits sit at the ends and on both sides of 32 and 128.
TEST(ColumnScan, FindsTheFirstMatchAtEveryPosition) {
  std::vector<int32_t> col(300, 7);
  for (int hit : {0, 1, 31, 32, 127, 128, 129, 255, 299}) {
    col[static_cast<size_t>(hit)] = 9;
    for (int from : {0, hit - 1, hit, hit + 1}) {
      for (int last : {hit - 1, hit, 299}) {
        // An empty or hitless range, such as from = hit+1 with last = hit, expects last+1.
        int expected = last + 1;
        for (int j = from < 0 ? 0 : from; j <= last; ++j) {
          if (col[static_cast<size_t>(j)] == 9) {
            expected = j;
            break;
          }
        }
        EXPECT_EQ(tarnix::find_in_column(col.data(), from, last, 9), expected)
            << "hit " << hit << " from " << from << " last " << last;
      }
    }
    col[static_cast<size_t>(hit)] = 7;
  }
}

TEST(ColumnScan, SearchesMatchTheLineByLinePasses) {
  // A fixed seed makes each table and step repeat exactly.
  std::mt19937 rng(20261213);
  for (int table = 0; table < 30; ++table) {
    Pair p;
    const int lines = 1 + static_cast<int>(rng() % 200);
    std::vector<tarnix::Line> start;
    for (int j = 0; j < lines; ++j) start.push_back(random_line(rng));
    p.fast.set_lines(start);
    p.ref.set_lines(start);
    for (int step = 0; step < 50; ++step) {
      // The seed is drawn once and each state reseeds its own generator, so both states get
      // identical registers.
      const unsigned seed = rng();
      p.both([seed](State& s) {
        std::mt19937 r(seed);
        random_registers(s, r);
      });
      const int what = static_cast<int>(rng() % 9);
      const int mark = static_cast<int>(rng() % (lines + 5));
      switch (what) {
        case 0:
          p.fast.s().acn = p.ref.s().acn;
          tarnix::prelacc(p.fast.s());
          ref_prelacc(p.ref.s());
          break;
        case 1:
          fast_linesearch(p.fast.s());
          ref_linesearch(p.ref.s());
          break;
        case 2:
          tarnix::plread(p.fast.s());
          ref_plread(p.ref.s());
          break;
        case 3:
          tarnix::learn(p.fast.s());
          ref_learn(p.ref.s());
          break;
        case 4:
          tarnix::sndnext(p.fast.s());
          ref_sndnext(p.ref.s());
          break;
        case 5:
          tarnix::fitsrc(p.fast.s());
          ref_fitsrc(p.ref.s());
          break;
        case 6:  // a mark of the marked search, and a rewrite of a control line
          p.both([mark](State& s) {
            // The mark is set only on a valid line. plline may still point past the table before
            // plwrite runs with tl 4.
            if (State::line_valid(mark)) s.drelflg[static_cast<size_t>(mark)] = 1;
            s.plline = mark;
            s.tl = 4;
            tarnix::plwrite(s);
          });
          break;
        case 7:  // an appended line
          p.both([&start, mark](State& s) {
            // The line is appended after lineno, taken from the starting table by index modulo its
            // size.
            s.lineno++;
            s.set_line(s.lineno, start[static_cast<size_t>(mark) % start.size()]);
          });
          break;
        default:  // forgetting a node, the oldest of 401..405: the table closes up
          p.both([seed](State& s) {
            std::mt19937 r(seed);
            // memlrn is 401 or 402 with nodelimit 405. With lastuse 0..4 at cyccnt 5000, an in-use
            // node qualifies whenever its count is at most 1000.
            s.memlrn = 401 + static_cast<int32_t>(r() % 2);
            s.nodelimit = 405;
            s.cyccnt = 5000;
            s.vsimpout = static_cast<int32_t>(r() % 2);  // the traced choice, or the quick one
            for (int32_t n = 401; n <= 405; ++n) {
              s.inuse.set(n, 1);
              s.lastuse.set(n, static_cast<int32_t>(r() % 5));
            }
          });
          tarnix::compress(p.fast.s());
          ref_compress(p.ref.s());
          break;
      }
      expect_same(p, "table " + std::to_string(table) + " step " + std::to_string(step) +
                         " action " + std::to_string(what));
    }
  }
}

}  // namespace
