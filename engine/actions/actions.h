// The steps of the action chain, one function each, grouped by the family that owns them.
// The chain table (engine/cycle/chain.cc) lists them in the order they run.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// ---- control/program.cc: the program sequencer, fetch, calls and returns --------------
void sequencer(State& s);      // 11
void callhld(State& s);        // 32
void gotohld(State& s);        // 33
void exec(State& s);           // 34
void prelacc_clear(State& s);  // 55
void prelacc(State& s);        // 56
void ppush(State& s);          // 61
void ppop(State& s);           // 62

// ---- control/registers.cc: register moves, flag setters, clears, the register dump ----
void clrsum_weights(State& s);  // 13
void getsndpntr(State& s);      // 14
void setdsrc(State& s);         // 15
void setdrel(State& s);         // 16
void setddst(State& s);         // 17
void current_loaded(State& s);  // 18
void temp_loaded(State& s);     // 19
void atr_current(State& s);     // 20
void atr_temp(State& s);        // 21
void copyds(State& s);          // 22
void clrtmp(State& s);          // 24
void setds(State& s);           // 25
void settrel(State& s);         // 26
void settdst(State& s);         // 27
void getds(State& s);           // 29
void gettrel(State& s);         // 30
void gettdst(State& s);         // 31
void setplsrc(State& s);        // 36
void mark_plsrcset(State& s);   // 37
void setplrel(State& s);        // 38
void setpldst(State& s);        // 39
void setplout(State& s);        // 40
void getdsrc(State& s);         // 41
void getdrel(State& s);         // 42
void getddst(State& s);         // 43
void getplsrc(State& s);        // 44
void getplrel(State& s);        // 45
void getpldst(State& s);        // 46
void getplout(State& s);        // 47
void grablact_clear(State& s);  // 48
void crdat_clear(State& s);     // 49
void setplkeep(State& s);       // 50
void register_dump(State& s);   // 51
void tdstacc_trace(State& s);   // 52
void clear_marks(State& s);     // 59

// ---- control/search.cc: data-line searches, the level update, learned control chains --
void linesearch(State& s);  // 54: datfind, tdstnext, entmpo, tdstacc
void newpnpl(State& s);     // level update of a found node (also used by the selection)
void plread(State& s);      // 57
void plwrite(State& s);     // 58

// ---- control/words.cc: word input and phrase recall -----------------------------------
void exthld(State& s);  // 12

// ---- attributes/entry.cc: attribute lists and entry ----------------------------------
void blocksum(State& s);          // 64
void setcur1(State& s);           // 65
void clrcur1(State& s);           // 66
void wdintron(State& s);          // 67
void wdintroff(State& s);         // 68
void visintron(State& s);         // 69
void visintroff(State& s);        // 70
void setsubr(State& s);           // 71
void sumatr_flag(State& s);       // 72
void selmax_flag(State& s);       // 73
void datlrnatr_cur(State& s);     // 75
void datlrnatr_cur1(State& s);    // 76
void sumatr_weight(State& s);     // 77
void sumatr(State& s);            // 78
void grablact_relearn(State& s);  // 79
void grablact_mark(State& s);     // 80

// ---- attributes/sumpass.cc -----------------------------------------------------------
void sumpass(State& s);  // 81

// ---- attributes/select.cc ------------------------------------------------------------
void select_reset(State& s);   // 82, every idea
void select_node(State& s);    // 82, selmax and selrnd
void select_result(State& s);  // 83
void selage(State& s);         // 84

// ---- attributes/lrnatrs.cc -----------------------------------------------------------
void lrnatrs(State& s);  // 85

// ---- learning/tempo.cc: attribute-list stepping and the fit test ----------------------
void fit_reset(State& s);      // 86
void fitsrc(State& s);         // 87
void entmpo_flag(State& s);    // 103
void entmpo(State& s);         // 123
void tempo_restart(State& s);  // 124
void tempo_count(State& s);    // 125
void clrtempo(State& s);       // 127
void tempo_active(State& s);   // 128
void tempo_timeout(State& s);  // 129

// ---- learning/sound.cc: sound sequences -----------------------------------------------
void sndnext_reset(State& s);  // 90
void sndnext(State& s);        // 92
void sndstart(State& s);       // 96
void sndmatch(State& s);       // 100
void inphrase(State& s);       // 102
void sndnew(State& s);         // 108
void sndseqhld(State& s);      // 114
void sndlearn(State& s);       // 115
void sndset(State& s);         // 116

// ---- learning/ctlseq.cc: control sequences, data-line learning, memory check ----------
void crdat(State& s);          // 104
void alloc_gate(State& s);     // 105
void gate_getanode(State& s);  // 106
void cractl(State& s);         // 109
void exec_restore(State& s);   // 110
void strtctl(State& s);        // 111
void ctlstrthld(State& s);     // 113
void ctlcnst(State& s);        // 117
void datlrn(State& s);         // 118
void memcheck(State& s);       // 119

// ---- learning/condition.cc: age, fatigue, level and goal -------------------------------
void checkage(State& s);    // 122
void tsttired(State& s);    // 134
void setpl(State& s);       // 135
void plhld(State& s);       // 136
void rstpsrc(State& s);     // 137
void curgoalhld(State& s);  // 139
void pnintroff(State& s);   // 140

// ---- learning/visual.cc: the visual pointer, printing and reading ---------------------
void pntrmove(State& s);  // 130
void print(State& s);     // 131
void readpl1(State& s);   // 132
void readbk1(State& s);   // 133

// ---- learning/autoctl.cc ---------------------------------------------------------------
void autoctllrn(State& s);  // 141

}  // namespace tarnix
