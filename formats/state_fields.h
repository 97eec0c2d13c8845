// The engine's registers: every scalar int32_t field of the state (registers, run parameters,
// counters and flags), declared once. The state's fields, the register table (which the saved
// state, the per-cycle record, the debugger and the tools read), the ranges a saved state's
// values must lie in, which registers hold a node and which ones the record carries are all
// generated from this list. A list only: it knows no state.
#pragma once

#include <cstdint>

#include "formats/limits.h"

namespace tarnix {

// What a register's value is: a plain number, or a node (shown with its name).
enum class FieldKind : uint8_t { kValue, kNode };

// X(name, lo, hi, kind, cycle, key, totals, "meaning"): one row per register, in the order of
// the register table, which is the order of the saved state's records and of the debugger's
// listing.
//   name    the field of the state, and the register's name everywhere
//   lo, hi  the range a saved state's value must lie in: what the engine itself can reach,
//           for a register that indexes a list or drives a loop; the whole 32-bit range for
//           the others, where any value is safe
//   kind    Value or Node (FieldKind)
//   cycle   its place among the values of the record's line for each cycle (1 first; place 2
//           is the record's own count of learned nodes in use), or 0 when that line lacks it
//   key     its key in that line (_ when cycle is 0)
//   totals  its place among the registers of the record's totals line, or 0
// clang-format off
#define TARNIX_STATE_REGISTERS(X) \
  /* The line table */ \
  X(lineno,        INT32_MIN,   INT32_MAX,         Value, 1, lineno,  1, "last line in use of the line table") \
  /* The idea lists */ \
  X(idnum,         0,           kIdeasCarried,     Value, 0, _,       0, "entries of the current idea list") \
  X(idnum1,        0,           kIdeaLast,         Value, 0, _,       0, "entries of the next idea list") \
  X(acn,           INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "the idea being executed") \
  X(acnnum,        0,           kIdeasCarried + 1, Value, 0, _,       0, "position of acn in the current idea list") \
  /* The short lists */ \
  X(stkpntr,       0,           kStackDepth,       Value, 5, stkpntr, 0, "top of the program stack (0: empty)") \
  X(phraselen,     0,           kPhraseLen,        Value, 0, _,       0, "words in the phrase list") \
  X(atrpntr,       -1000,       1000,              Value, 0, _,       0, "entries of the attribute list") \
  X(atrpntr_tmp,   -1000,       1000,              Value, 0, _,       0, "entries of the temporary list") \
  X(atrpntr_cur,   -1000,       1000,              Value, 0, _,       0, "entries of the current list") \
  X(atrpntr_cur1,  -1000,       1000,              Value, 0, _,       0, "entries of the second current list") \
  /* The cycle and interrupts */ \
  X(cyccnt,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "cycle count") \
  X(cycrnd,        0,           99,                Value, 0, _,       0, "pseudo-random value 0..99 of this cycle") \
  X(statflg,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "result of the last test: the condition control lines are matched against") \
  X(locfind,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "a search or selection of this idea found something") \
  X(hold,          INT32_MIN,   INT32_MAX,         Node,  7, hold,    0, "the held node: the operand of the current idea") \
  X(nxthold,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "the node hold takes at the end of the cycle") \
  X(intrvec,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "vector of the pending interrupt") \
  X(intrflg,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "an interrupt is pending") \
  X(intract,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "an interrupt routine is running") \
  X(newintr,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "an interrupt started this cycle") \
  X(intrsav,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "registers were saved at the last interrupt") \
  X(savhold,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "hold saved at an interrupt") \
  X(savpsrc,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "psrc saved at an interrupt") \
  X(savdsrc,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "dsrc saved at an interrupt") \
  X(savdrel,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "curdrel saved at an interrupt") \
  X(savddst,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "curddst saved at an interrupt") \
  X(savds,         INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "ds saved at an interrupt") \
  X(savtrel,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "tmprel saved at an interrupt") \
  X(savtdst,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "tmpdst saved at an interrupt") \
  X(pl,            INT32_MIN,   INT32_MAX,         Value, 3, pl,      0, "priority level") \
  X(prevpl,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "pl at the last level check") \
  X(pnintren,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "pn interrupts enabled") \
  X(pnreen,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "cycle at which pn interrupts are enabled again") \
  X(pnlrn,         INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "program learning: the pn interrupt goes to 308") \
  X(ppopcyc,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "cycle of the last ppop on an empty stack while learning") \
  X(throb,         INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "input pressure: a '#' line sets 100, it falls by 10 a cycle; above 80 it raises the pn interrupt") \
  X(fatigue,       0,           1000,              Value, 4, fatigue, 0, "fatigue, raised by exec and lowered at rest") \
  X(rndcnt,        -1000000000, 1000000000,        Value, 0, _,       0, "ideas run outside interrupt routines since the last level step") \
  X(hkcnt,         0,           100001,            Value, 0, _,       0, "cycles since the last periodic line repair") \
  X(keyflag,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "a typed line waits to be read") \
  X(caretkey,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "'^' was typed") \
  X(atkey,         INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "'@' was typed") \
  X(lastvis,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "character last seen under the visual pointer") \
  X(goalhit,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the held node was the current goal") \
  X(fullout,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "full trace output this cycle") \
  X(vsimpout,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "very simple trace output this cycle") \
  /* Run parameters (PARAM.TXT) */ \
  X(vsimpmin,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "first cycle of very simple trace output") \
  X(simpmin,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "first cycle of simple trace output") \
  X(fullmin,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "first cycle of full trace output") \
  X(fullmax,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "last cycle of full trace output") \
  X(factor,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "busy-wait rounds between ideas, less one") \
  X(run,           INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "run mode: 1 is a regression run that reads the page") \
  X(pntrig,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "level at which the pn interrupt fires") \
  X(frequency,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "cycles between pn interrupts") \
  X(sequence,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "learn sound sequences") \
  /* Program execution */ \
  X(psrc,          INT32_MIN,   INT32_MAX,         Node,  6, psrc,    0, "program source: the node whose control lines are fetched") \
  X(pdst,          INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "destination of the control line taken") \
  X(pout,          INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "output of the control line taken") \
  X(prel,          INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "relation of the control line taken") \
  X(ctlstate,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "state of the control-state sequencer") \
  X(nxtctlstate,   INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the sequencer's next state") \
  X(ctlidea,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "idea the sequencer appends") \
  X(execflg,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "exec ran and no search has found since") \
  X(curgoalhld,    INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "the current goal") \
  X(pmove,         INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "prelacc's move flag: a line was taken") \
  /* Data and program learning */ \
  X(dsrc,          INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "source of the current triple") \
  X(curdrel,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "relation of the current triple") \
  X(curddst,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "destination of the current triple") \
  X(ds,            INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "source of the temporary triple") \
  X(tmprel,        INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "relation of the temporary triple") \
  X(tmpdst,        INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "destination of the temporary triple") \
  X(dflg,          INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the temporary triple was loaded last") \
  X(atrdflg,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "attributes go to the temporary list") \
  X(plsrc,         INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "source of the control step to learn") \
  X(plrel,         INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "relation of the control step to learn") \
  X(pldst,         INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "destination of the control step to learn") \
  X(plout,         INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "output of the control step to learn") \
  X(tl,            INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "type of the line to learn") \
  X(plkeep,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "keep the learned step's output") \
  X(plsrcset,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "plsrc was set by setplsrc") \
  X(plline,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "line plread found or autoctllrn wrote") \
  X(pllineno,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "line autoctllrn writes") \
  X(goodgoal,      INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "source of the line being learned or searched") \
  X(goodrel,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "relation of the line being learned or searched") \
  X(gooddst,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "destination of the line being learned or searched") \
  X(goodout,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "output of the line being learned") \
  /* Engram bounds and allocation */ \
  X(max,           INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "highest node in use") \
  X(memlrn,        0,           kNodeCount,        Value, 0, _,       2, "first node free for learning at load") \
  X(wordbase,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "node of word 0 of the word list") \
  X(nodelimit,     0,           kNodeCount,        Value, 0, _,       3, "last node getanode may hand out") \
  X(newnode,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "node handed out last by getanode") \
  /* The visual pointer and word input */ \
  X(xpntr,         -1000000,    1000000,           Value, 8, x,       0, "visual pointer column") \
  X(ypntr,         -1000000,    1000000,           Value, 9, y,       0, "visual pointer row") \
  X(ypntr1,        -1000000,    1000000,           Value, 0, _,       0, "row of the reading page read last") \
  X(visintren,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "visual interrupts enabled") \
  X(wordpos,       0,           kLineBuf,          Value, 0, _,       0, "column of the next word in the work line") \
  X(readend,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the last word read was a line end") \
  X(word,          INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "node of the word read last") \
  X(extinp,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "word expected by the phrase match") \
  /* Attributes, summing and selection */ \
  X(weight,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "weight of the next attribute entered") \
  X(weightrel,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "relation of the last attribute entered") \
  X(sumreqflg,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "a sum pass is pending") \
  X(sumatrcnt,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "attributes entered") \
  X(savsumatrcnt,  INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "sumatrcnt saved at attribute entry, restored by the sum pass") \
  X(sumatrdflg,    INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the entered attributes are temporary ones") \
  X(subrflg,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the next selection lowers recently used nodes") \
  X(sumatrflg,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "sumatr set the flags of the coming selection") \
  X(atrcur1flg,    INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "current-list entries go to the second current list") \
  X(wdintren,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "word interrupts enabled") \
  X(rellrnpntr,    -1000,       1000,              Value, 0, _,       0, "first temporary entry whose relation grablact relearns") \
  X(lrnnewflg,     INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "lrnatrs learns into a new node") \
  X(selcnt,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "selections made") \
  X(localsum,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "score of the node being considered") \
  X(max1,          INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "best score so far") \
  X(max2,          INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "last use of the best node so far") \
  X(count,         -1000000,    1000000,           Value, 0, _,       0, "candidates of equal best score") \
  X(itemnum1,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the equal candidate selrnd takes") \
  X(ageflg,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the last winner is old") \
  /* Control-sequence learning and sound */ \
  X(ctlstrt,       INT32_MIN,   INT32_MAX,         Node,  0, _,       0, "start node of the current control sequence") \
  X(ctlstp,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "steps of the current control sequence") \
  X(lastexec,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "cycle of the last setpldst") \
  X(savcsentence,  INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "node of the current sentence (the last new data node)") \
  X(temp1,         INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the memory check's line limit") \
  X(gateopen,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "the allocation gate of this idea is open") \
  X(sndpntr,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "position in a sound sequence") \
  X(sndseq,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "start node of the current sound sequence") \
  X(sndtail,       INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "last node of the current sound sequence") \
  X(sndcnt,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "words in the current sound sequence") \
  X(sndfound,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "sndnext found a next link") \
  /* Attribute-list stepping and the fit test */ \
  X(atr_cur_pntr,  INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "entmpo's position in the current list") \
  X(atr_cur1_pntr, INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "entmpo's position in the second current list") \
  X(atr_tmp_pntr,  INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "entmpo's position in the temporary list") \
  X(ddstaccflg,    INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "an entmpo walk runs: the selection matches exactly") \
  X(tempoflg,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "entmpo stepping is active") \
  X(tempoact,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "entmpo ran this idea") \
  X(tempocnt,      INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "ideas since the last entmpo") \
  X(fitflg,        INT32_MIN,   INT32_MAX,         Value, 0, _,       0, "fitsrc found its line") \
  /* Saving and resuming */ \
  X(at_key_test,   0,           1,                 Value, 0, _,       0, "the run stands at this cycle's key test (a run saved as it ended), not at a cycle's top")
// clang-format on

}  // namespace tarnix
