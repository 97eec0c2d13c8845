#include "engine/cycle/driver.h"

#include "engine/cycle/chain.h"
#include "engine/store/console.h"
#include "engine/store/dump.h"
#include "engine/store/snapshot.h"

namespace tarnix {

namespace {

constexpr int32_t kRepairPeriod = 100000;

// The console as an output for the field rows that the dump writes the same way.
struct ConsoleOut {
  Console& con;
  template <typename... Args>
  void f(SayFormat<Args...> fmt, Args... args) {
    con.say(fmt, args...);
  }
  void write(const char* p, size_t n) { con.write(p, n); }
};

// Top of a cycle: counters, trace switches, the cycle status lines.
void start_cycle(State& s) {
  s.cyccnt = add32(s.cyccnt, 1);
  if (++s.cycrnd > 99) s.cycrnd = 1;
  if (--s.fatigue < 1) s.fatigue = 1;
  s.fullout = (s.fullmin < s.cyccnt && s.cyccnt < s.fullmax) ? 1 : 0;
  s.vsimpout = (s.vsimpmin < s.cyccnt && s.cyccnt < s.fullmax) ? 1 : 0;
  if (s.fullout) s.trace.f(" cyccnt is: %d  idnum1: %d\n", s.cyccnt, s.idnum1);
  if (s.cyccnt > s.simpmin) {
    s.trace.f(" cyccnt=%d psrc=%d hold=%d dsrc=%d lineno=%d pl=%d sp=%d %d\n", s.cyccnt, s.psrc,
              s.hold, s.dsrc, s.lineno, s.pl, s.stkpntr, s.ds);
  }
  s.caretkey = 0;
  s.atkey = 0;
  s.throb = 0;
}

// A typed line, when one is waiting. Returns false when it asks the run to end.
bool keyboard(State& s) {
  if (!s.console->key_waiting(s.cyccnt)) return true;
  char typed[kKeyLineMax + 1];
  const int length = s.console->typed_line(typed);
  // A run that ends here is saved as it stands before the line is taken, so that resuming it
  // re-enters this key test.
  if (s.checkpoints && (length > 0 ? typed[0] : s.inp[0]) == '$') s.checkpoints->at_end(s);
  s.keyflag = 1;
  for (int i = 0; i < length; ++i) s.inp[static_cast<size_t>(i)] = typed[i];
  s.observers.on_input(s, typed, length);
  s.inp[static_cast<size_t>(length)] = ' ';
  const char first = s.inp[0];
  // The format's line end comes before its closing parenthesis, which so starts the next line.
  s.trace.f(" here at input %c length=%d\n)", first, length);
  if (first == '$') return false;
  if (first == '^') s.caretkey = 1;
  if (first == '@') s.atkey = 1;
  if (first == '#') s.throb = 100;
  if (first == '!') {
    s.intrflg = 1;
    s.intrvec = node::kBangIntr;
  } else {
    append_status(s, node::kNewInput);
    s.trace.f(" new input line\n");
    for (int p = length + 1; p <= kShownCols; ++p) {
      s.inp[static_cast<size_t>(p)] = ' ';
      s.trace.f(" input pt %d %c \n", p, ' ');
    }
  }
  if (s.wdintren == 1) {
    s.intrflg = 1;
    s.intrvec = node::kNewInput;
    s.trace.f(" newwdintr\n");
  }
  s.wordpos = 0;
  return true;
}

void visual_change(State& s) {
  const int32_t c = s.pointer_char();
  if (c != s.lastvis) {
    append_idea(s, node::kVisChange);
    // The stray percent sign of this text has always printed as the plain letter.
    if (s.fullout) s.trace.f(" # %vischange idea=%d\n", node::kVisChange);
    s.statflg = node::kVisChange;
    if (s.visintren == 1) {
      s.intrvec = node::kVisIntr;
      s.intrflg = 1;
    }
  }
  s.lastvis = c;
}

// Idea acnnum of the current list, through the chain.
void run_idea(State& s) {
  s.acn = s.ideas[static_cast<size_t>(s.acnnum)];
  s.observers.before_idea(s);
  run_chain(s);
}

// Level, pn interrupt and the '^' and '@' commands, once after a non-empty list.
void end_of_list(State& s) {
  if (s.pl < 2 || (s.pl < s.prevpl && s.pl < 15 && s.ppopcyc < sub32(s.cyccnt, 10))) {
    s.trace.f(" pl set 5 %d %d\n", s.pl, s.prevpl);
    s.pl = 5;
    s.pnlrn = 1;
  }
  s.prevpl = s.pl;
  if (s.throb > 0) s.throb -= 10;
  if (s.throb > 80 || s.stkpntr > 19 || (s.pl > s.pntrig && s.pnintren == 1 && s.intract == 0)) {
    s.trace.f(" pn intr pntrig=%d throb=%d stkpntr=%d pnpllev=%d\n", s.pntrig, s.throb, s.stkpntr,
              s.sumatrcnt);
    s.stkpntr = 0;
    s.intrvec = s.pl == 15 ? node::kPn15Intr : node::kPnIntr;
    s.intrflg = 1;
    s.pnintren = 0;
    s.pnreen = add32(s.cyccnt, 20);
    if (s.pnlrn == 1) s.intrvec = node::kPnLrnIntr;
    s.pl = 7;
  }
  if (s.caretkey == 1) {
    append_idea(s, node::kPnIntr);
    s.intrvec = node::kPnIntr;
    s.intrflg = 1;
    s.pl = 20;
    s.caretkey = 0;
  }
  if (s.atkey == 1) {
    s.intrflg = 1;
    s.intrvec = node::kAtIntr;
    s.pl = 1;
    s.atkey = 0;
  }
  s.ctlstate = s.nxtctlstate;
}

void interrupt_handover(State& s) {
  s.intract = 1;
  s.savhold = s.hold;
  s.hold = s.intrvec;
  s.stkpntr = 0;
  s.intrsav = 1;
  s.savdsrc = s.dsrc;
  s.savdrel = s.curdrel;
  s.savddst = s.curddst;
  s.savds = s.ds;
  s.savtrel = s.tmprel;
  s.savtdst = s.tmpdst;
  s.trace.f(" * interrupt * %d\n", s.hold);
  s.savpsrc = s.psrc;
  s.plsrc = s.psrc;
  s.newintr = 1;
  s.psrc = node::kNull;
}

// Every 100001 cycles a line (x, 221, 2764) becomes (x, 221, 222); line 0 is not examined.
void repair_lines(State& s) {
  if (++s.hkcnt <= kRepairPeriod) return;
  s.hkcnt = 0;
  for (int j = 1; j <= s.last_line(); ++j) {
    if (s.rel[j] == node::kRepairRel && s.dst[j] == node::kRepairOld) s.dst[j] = node::kRepaired;
  }
}

void end_of_cycle(State& s) {
  if (s.idnum1 == 0 || s.nextideas[static_cast<size_t>(s.idnum1)] != node::kEndList) {
    append_idea(s, node::kEndList);
  }
  s.idnum = s.idnum1;
  if (s.idnum > kIdeaWarn) s.trace.f(" error: idea array overflow\n");
  if (s.idnum > kIdeasCarried) s.idnum = kIdeasCarried;
  for (int i = 1; i <= s.idnum; ++i)
    s.ideas[static_cast<size_t>(i)] = s.nextideas[static_cast<size_t>(i)];
  s.idnum1 = 0;
  const int32_t every = s.frequency < 1 ? 1 : s.frequency;
  if (s.cyccnt % every == 0) redraw(s);
  if (s.fullout) s.trace.f("-------------- end  nxthold=%d\n", s.nxthold);
  if (s.hold != s.nxthold) {
    if (s.usecnt.get(s.hold) > 1000) s.usecnt.set(s.hold, 1000);
    s.usecnt.add(s.hold, 1);
    if (s.intract == 0 && s.intrflg == 1 && s.intrvec == node::kPnIntr) s.rcllev.set(s.hold, 14);
    if (s.intrflg == 1 && s.intrvec == node::kAtIntr) s.rcllev.set(s.hold, 5);
  }
  if (s.psrc != node::kNull) s.hold = s.nxthold;
  if (s.intrflg == 1) interrupt_handover(s);
  s.intrflg = 0;
  repair_lines(s);
}

}  // namespace

void redraw(State& s) {
  Console& con = *s.console;
  con.start_redraw();
  if (!con.cursor_home()) con.say(" error\n");
  ConsoleOut out{con};
  write_field_rows(s, out);
  con.say(" cyccnt is: %d psrc= %d\n", s.cyccnt, s.psrc);
  con.say(" to stop running type $<enter> \n");
  con.flush();
}

CycleStepper::Stop CycleStepper::step() {
  State& s = s_;
  for (;;) {
    switch (phase_) {
      case Phase::kEnded:
        return Stop::kEnded;
      case Phase::kTop:
        // A run resumed (or loaded) at a key test has run the top of this cycle already.
        if (s.at_key_test) {
          s.at_key_test = 0;
        } else {
          start_cycle(s);
        }
        if (!keyboard(s)) {
          phase_ = Phase::kEnded;
          return Stop::kEnded;
        }
        visual_change(s);
        if (s.fullout) s.trace.f(" idnum=%d\n", s.idnum);
        if (s.idnum != 0) {
          s.acnnum = 1;
          phase_ = Phase::kIdeas;
        } else {
          phase_ = Phase::kEnd;
        }
        break;
      case Phase::kIdeas:
        if (s.acnnum <= s.idnum) {
          run_idea(s);
          ++s.acnnum;
          return Stop::kIdea;
        }
        end_of_list(s);
        phase_ = Phase::kEnd;
        break;
      case Phase::kEnd:
        end_of_cycle(s);
        s.observers.after_cycle(s);
        if (s.checkpoints) s.checkpoints->after_cycle(s);
        phase_ = Phase::kTop;
        return Stop::kCycleEnd;
    }
  }
}

CycleStepper::Stop CycleStepper::cycle() {
  Stop stop = step();
  while (stop == Stop::kIdea) stop = step();
  return stop;
}

void run_cycles(State& s) {
  CycleStepper cycles(s);
  while (cycles.cycle() != CycleStepper::Stop::kEnded) {
  }
}

}  // namespace tarnix
