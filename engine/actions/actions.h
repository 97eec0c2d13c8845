// The steps of the action chain, one function each, grouped by the family that owns them.
// The chain table (engine/cycle/chain.cc) lists them in the order they run.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// ---- control/program.cc: the program sequencer, fetch, calls and returns --------------
void sequencer(State& s);
void callhld(State& s);
void gotohld(State& s);
void exec(State& s);
void prelacc_clear(State& s);
void prelacc(State& s);
void ppush(State& s);
void exec_push(State& s);
void ppop(State& s);

// ---- control/registers.cc: register moves, flag setters, clears, the register dump ----
void clrsum_weights(State& s);
void getsndpntr(State& s);
void setdsrc(State& s);
void setdrel(State& s);
void setddst(State& s);
void current_loaded(State& s);
void temp_loaded(State& s);
void atr_current(State& s);
void atr_temp(State& s);
void copyds(State& s);
void clrtmp(State& s);
void setds(State& s);
void settrel(State& s);
void settdst(State& s);
void getds(State& s);
void gettrel(State& s);
void gettdst(State& s);
void setplsrc(State& s);
void mark_plsrcset(State& s);
void setplrel(State& s);
void setpldst(State& s);
void setplout(State& s);
void getdsrc(State& s);
void getdrel(State& s);
void getddst(State& s);
void getplsrc(State& s);
void getplrel(State& s);
void getpldst(State& s);
void getplout(State& s);
void grablact_clear(State& s);
void crdat_clear(State& s);
void setplkeep(State& s);
void register_dump(State& s);
void tdstacc_trace(State& s);
void clrsum(State& s);
void clear_line_marks(State& s);

// ---- control/search.cc: data-line searches, the level update, learned control chains --
void datfind(State& s);
void tdstnext(State& s);
void entmpo_search(State& s);
void tdstacc(State& s);
void newpnpl(State& s);  // level update of a found node (also used by the selection)
void plread(State& s);
void plwrite(State& s);

// ---- control/words.cc: word input and phrase recall -----------------------------------
void exthld(State& s);

// ---- attributes/entry.cc: attribute lists and entry ----------------------------------
void blocksum(State& s);
void setcur1(State& s);
void clrcur1(State& s);
void wdintron(State& s);
void wdintroff(State& s);
void visintron(State& s);
void visintroff(State& s);
void setsubr(State& s);
void sumatr_flag(State& s);
void selmax_flag(State& s);
void datlrnatr_cur(State& s);
void datlrnatr_cur1(State& s);
void sumatr_weight(State& s);
void sumatr(State& s);
void grablact_relearn(State& s);
void grablact_mark(State& s);

// ---- attributes/sumpass.cc -----------------------------------------------------------
void sumpass(State& s);

// ---- attributes/select.cc ------------------------------------------------------------
void select_reset(State& s);
void selmax(State& s);
void selrnd(State& s);
void select_result(State& s);
void selage(State& s);

// ---- attributes/lrnatrs.cc -----------------------------------------------------------
void lrnatrs(State& s);

// ---- learning/tempo.cc: attribute-list stepping and the fit test ----------------------
void fit_reset(State& s);
void fitsrc(State& s);
void entmpo_flag(State& s);
void entmpo(State& s);
void tempo_restart(State& s);
void tempo_count(State& s);
void clrtempo(State& s);
void tempo_active(State& s);
void tempo_timeout(State& s);

// ---- learning/sound.cc: sound sequences -----------------------------------------------
void sndnext_reset(State& s);
void sndnext(State& s);
void sndstart(State& s);
void sndmatch(State& s);
void inphrase(State& s);
void sndnew(State& s);
void sndseqhld(State& s);
void sndlearn(State& s);
void sndset(State& s);

// ---- learning/ctlseq.cc: control sequences, data-line learning, memory check ----------
void crdat(State& s);
void gate_close(State& s);
void gate_open(State& s);
void exec_gate(State& s);
void gate_getanode(State& s);
void cractl(State& s);
void exec_restore(State& s);
void strtctl(State& s);
void ctlstrthld(State& s);
void ctlcnst(State& s);
void datlrn(State& s);
void memcheck(State& s);

// ---- learning/condition.cc: age, fatigue, level and goal -------------------------------
void checkage(State& s);
void tsttired(State& s);
void tstvtired(State& s);
void setpl(State& s);
void plhld(State& s);
void rstpsrc(State& s);
void curgoalhld(State& s);
void pnintroff(State& s);

// ---- learning/visual.cc: the visual pointer, printing and reading ---------------------
void pntrup(State& s);
void pntrdn(State& s);
void pntrrt(State& s);
void pntrlt(State& s);
void print(State& s);
void readpl1(State& s);
void readbk1(State& s);

// ---- learning/autoctl.cc ---------------------------------------------------------------
void autoctllrn(State& s);

}  // namespace tarnix
