// The engram grows and shrinks while the engine runs: getanode hands out learned nodes,
// learn writes one data line (or updates one), compress forgets the weakest learned node
// together with every line that mentions it.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// Hands out the lowest free node of memlrn..nodelimit into newnode, forgetting one first
// when none is free.
void getanode(State& s);

// Writes the line (goodgoal, goodrel, gooddst) — a sound link with output goodout when
// goodrel is the sound relation — replacing the value of that source and relation, or
// adding a further one when the acting node is 310 or 236.
void learn(State& s);

// Forgets one learned node and removes every line that mentions it, keeping the order of
// the others.
void compress(State& s);

}  // namespace tarnix
