/*
 * Fills the state from the engram files at start-up. load_names passes the log reader the name
 * table and the work line. load_lines resets the counters and streams each link line into the line
 * table through set_line. It then copies the loader's tally and either reports the refusal and
 * returns false, or sets the learned-node range and traces the statistics. set_node_start_values
 * reads the wordbase that load_lines sets, so it belongs after it.
 */
#include "engine/store/load.h"

#include "engine/store/console.h"
#include "formats/engram_files.h"

namespace tarnix {

void load_names(State& s) {
  const int k = read_log_names(&s.log, s.names.data(), s.line_.data());
  s.trace.f(" last ld value k=%d\n", k);
}

bool load_lines(State& s) {
  s.lineno = 0;
  s.max = 0;
  s.memlrn = 0;
  s.wordbase = kWordBase;
  const LinkLoad load =
      load_link_lines(s.lrn, s.wordbase, [&s](int32_t j, const Line& l) { s.set_line(j, l); });
  // Copied before the refusal check, so the five-numbers message names the line the loader had
  // reached.
  s.lineno = load.lineno;
  s.max = load.tally.max;
  s.memlrn = load.tally.below_words;
  switch (load.refusal) {
    case LinkRefusal::kNotFiveNumbers:
      s.console->say(" error: engram file line %d is not five node numbers - exiting\n", s.lineno);
      s.trace.f(" error: engram file line %d is not five node numbers - exiting\n", s.lineno);
      return false;
    case LinkRefusal::kTooManyLines:
      s.console->say(" error: engram file too large\n");
      // The console has always said 27900 where the limit and the trace say 27990; the
      // console text is compared byte for byte, so the figure stays.
      s.console->say(" error: number of links exceeds 27900 - exiting\n");
      s.trace.f(" error: engram file max node\n");
      s.trace.f(" error: number of links exceeds 27990 - exiting\n");
      return false;
    case LinkRefusal::kNodeTooLarge:
      s.console->say(" error: engram file max node exceeds 26800 - exiting\n");
      s.trace.f(" error: engram file max node exceeds 26800 - exiting\n");
      return false;
    case LinkRefusal::kNone:
      break;
  }
  const LinkTally& t = load.tally;
  // Learned nodes stop ten below the word base: getanode and compress only take nodes from memlrn
  // to nodelimit.
  s.nodelimit = s.wordbase - 10;
  s.memlrn = t.memlrn();
  // The entry the end of the file made, and the counter's last step, are taken back.
  s.lineno -= 2;
  s.trace.f(" lineno=%d\n", s.lineno);
  s.trace.f(" total data links=%d\n", t.data);
  s.trace.f(" total control (non constant) links=%d\n", t.control);
  s.trace.f(" total constant links=%d\n", t.constant);
  s.trace.f(" total control + constant links=%d\n", t.control + t.constant);
  s.trace.f(" total sound links=%d\n", t.sound);
  s.trace.f(" start of new lines=%d\n", s.lineno);
  s.trace.f(" the max node number is %d memlrn is %d\n", s.max, s.memlrn);
  return true;
}

void set_node_start_values(State& s) {
  // The loop stops at the end of the node table whatever wordbase holds, because the writes below
  // use unchecked indexing.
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
