// Sound sequences: chains of position nodes joined by sound links (type 3, relation 270),
// each link carrying the word that follows its source position. Word input learns them;
// sndstart, sndmatch and sndnext recognise and replay them.
#include "engine/actions/actions.h"
#include "engine/store/learn.h"
#include "engine/store/scan.h"

namespace tarnix {

void sndnext_reset(State& s) {
  s.sndfound = 0;
  s.max1 = kNeverUsed;
}

void sndnext(State& s) {
  // Every line examined before the first link found answers "not found".
  if (s.sndfound == 0 && s.last_line() >= 0) {
    s.nxthold = node::kNotFound;
    s.statflg = node::kNotFound;
  }
  // Only links from the current position can match; the position moves with each one found.
  for (int j = next_line_from(s, s.sndpntr, 0); j <= s.last_line();
       j = next_line_from(s, s.sndpntr, j + 1)) {
    if (s.typea[j] != 3) continue;
    const int32_t n = s.src[j];
    if (s.sndmark.get(n) != 1 || s.lastuse.get(n) <= s.max1) continue;
    s.trace.f(" j %d if n5 %d lastuse[n5] %d max1 %d\n", j, n, s.lastuse.get(n), s.max1);
    s.max1 = s.lastuse.get(n);
    s.sndmark.set(n, 0);
    s.sndfound = 1;
    // The pass goes on: a later link from the new position may move the pointer again.
    s.sndpntr = s.dst[j];
    if (s.out[j] == s.extinp) append_status(s, node::kMatched);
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

void sndstart(State& s) {
  s.trace.f("sndstart max %d\n", s.max);
  for (int n = 0; n <= s.max && n < kNodeCount; ++n) s.sndmark[n] = 0;
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.typea[j] == 3 && s.out[j] == node::kSndfirst) s.sndmark.set(s.dst[j], 1);
  }
  s.trace.f("sndstart pdst %d\n", s.pdst);
  s.sndpntr = s.pdst;
  s.trace.f(" sndstart phraselen=0\n");
  s.phraselen = 0;
}

void sndmatch(State& s) {
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.typea[j] != 3 || s.sndmark.get(s.src[j]) != 1) continue;
    s.sndmark.set(s.src[j], 0);
    if (s.out[j] == s.hold) {
      s.statflg = node::kMatched;
      s.sndpntr = s.dst[j];
      s.sndmark.set(s.dst[j], 2);  // advanced: not a candidate again in this pass
    }
  }
  for (int n = 0; n <= s.max && n < kNodeCount; ++n) {
    if (s.sndmark[n] == 2) s.sndmark[n] = 1;
  }
}

void inphrase(State& s) {
  const int32_t last = s.phraselen - 1 < 1 ? 1 : s.phraselen - 1;
  for (int32_t k = 1; k <= last && k <= kPhraseLen; ++k) {
    if (s.phrase[static_cast<size_t>(k)] == s.hold) {
      append_status(s, node::kMatched);
      return;
    }
  }
  s.statflg = node::kNotFound;
}

void sndnew(State& s) {
  s.goodgoal = s.newnode;  // the first position, allocated by the gate
  s.goodrel = node::kSndnext;
  getanode(s);
  s.gooddst = s.newnode;
  s.sndtail = s.newnode;
  s.sndseq = s.newnode;
  s.goodout = node::kSndfirst;
  learn(s);
  s.sndpntr = s.newnode;
  s.sndcnt = 0;
}

void sndseqhld(State& s) { s.nxthold = s.sndseq; }

void sndlearn(State& s) {
  if (s.sequence == 1) {
    getanode(s);
    s.gooddst = s.newnode;
    s.goodrel = node::kSndnext;
    s.goodgoal = s.sndtail;
    s.goodout = s.extinp;
    learn(s);
    s.sndtail = s.newnode;
    s.sndcnt = add32(s.sndcnt, 1);
  }
  if (s.fullout) s.trace.f(" # sndlearn extinp=%d\n", s.extinp);
}

void sndset(State& s) {
  s.sndpntr = s.hold;
  s.sndmark.set(s.hold, 1);
}

}  // namespace tarnix
