// Line search: the four data-line searches put the missing member of a matching line into
// nxthold and answer 204 (found) or 205; newpnpl lowers the level for a node found after a
// long time. plread and plwrite walk and rewrite learned control chains.
#include "engine/actions/actions.h"

namespace tarnix {

namespace {

// The first data line from `src` with relation `rel` (or destination `dst` when `by_dst`),
// skipping lines taken by the marked search; 0 in a search value matches anything.
int find_data_line(const State& s, int32_t src, int32_t rel, int32_t dst, bool by_dst) {
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.typea[j] != 1 || s.drelflg[static_cast<size_t>(j)] != 0) continue;
    if (src != 0 && s.src[j] != src) continue;
    if (by_dst ? (dst == 0 || s.dst[j] == dst) : (rel == 0 || s.rel[j] == rel)) return j;
  }
  return -1;
}

// One search: of the temporary triple or the current one, by relation or by destination;
// the marked search takes its line out of later marked searches.
void linesearch(State& s, bool temporary, bool by_dst, bool marked) {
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
  const int j = find_data_line(s, s.goodgoal, s.goodrel, s.gooddst, by_dst);
  if (j >= 0) {
    if (marked) {
      s.drelflg[static_cast<size_t>(j)] = 1;
      s.trace.f(" tdstacc drel set = %d\n", j);
    }
    if (s.goodgoal == 0) s.goodgoal = s.src[j];
    if (s.goodrel == 0) s.goodrel = s.rel[j];
    s.locfind = 1;
    s.nxthold = by_dst ? s.rel[j] : s.dst[j];
    // An engram node found passes through the idea list.
    if (s.dst[j] > node::kActionLast) append_idea(s, s.dst[j]);
  }
  const int32_t result = j >= 0 ? node::kFound : node::kNotFound;
  append_idea(s, result);
  if (j >= 0 && !(s.tmprel == node::kCtlStartRel && s.tempoflg != 0)) newpnpl(s);
  s.statflg = result;
  if (s.fullout) s.trace.f(" #  locfind  idnum1=%d locfind=%d\n", s.idnum1, s.locfind);
}

}  // namespace

void datfind(State& s) { linesearch(s, false, false, false); }
void tdstnext(State& s) { linesearch(s, true, false, true); }
void entmpo_search(State& s) { linesearch(s, false, true, false); }
void tdstacc(State& s) { linesearch(s, true, true, false); }

void newpnpl(State& s) {
  const int32_t n = s.nxthold;
  if (s.vsimpout) {
    s.trace.f(" newpnpl %d %d %d %d %d\n", n, s.rcllev.get(n), s.lastuse.get(n), s.cyccnt,
              s.intract);
  }
  if (s.lastuse.get(n) < sub32(s.cyccnt, 5000) && s.intract == 0) {
    s.execflg = 0;
    s.trace.f(" pnpllev-1 at not recent find\n");
    s.pl = sub32(s.pl, 1);
    if (s.pl == 3) s.nxthold = node::kAtIntr;
    if (s.pl == sub32(s.pntrig, 1)) s.nxthold = node::kPnIntr;
  }
  if (s.curdrel != node::kNoAgeRel) s.lastuse.set(n, s.cyccnt);
}

void plread(State& s) {
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.src[j] != s.plsrc || s.rel[j] != s.plrel) continue;
    s.plline = j;
    if (s.plsrcset == 0) s.plsrc = s.dst[j];  // the walk advances
    s.plout = s.out[j];
    s.nxthold = s.plout;
    break;
  }
  s.plsrcset = 0;
}

void plwrite(State& s) {
  if (State::line_valid(s.plline)) {
    s.typea[static_cast<size_t>(s.plline)] = s.tl;
    s.out[static_cast<size_t>(s.plline)] = s.plout;
  }
  s.tl = 2;
}

}  // namespace tarnix
