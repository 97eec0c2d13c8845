// The steps that open and close every idea's pass through the chain.
#include "engine/cycle/chain.h"
#include "engine/store/console.h"

namespace tarnix {

void idle_rounds(State& s) {
  // The only pacing of the engine: an empty loop per idea, skipped in scripted runs.
  if (!s.console->paced()) return;
  const int64_t rounds = int64_t{s.factor} + 1;
  for (volatile int64_t i = 0; i < rounds;) i = i + 1;
}

void clear_locfind(State& s) { s.locfind = 0; }

void clear_goalhit(State& s) { s.goalhit = 0; }

void pn_reenable(State& s) {
  if (s.pnreen == s.cyccnt) s.pnintren = 1;
}

void tstpnen(State& s) { s.statflg = s.pnintren == 1 ? node::kNotFound : node::kFound; }

void clear_newintr(State& s) { s.newintr = 0; }

void count_idea(State& s) {
  if (s.intract == 0) s.rndcnt++;
}

// The level rises by one every 600 ideas run outside interrupt routines.
void level_step(State& s) {
  if (s.rndcnt != 600) return;
  s.pl = add32(s.pl, 1);
  s.rndcnt = 1;
  s.trace.f(" rndcnt pn incr\n");
}

}  // namespace tarnix
