// Loading the engram at start-up: node names from LOG.TXT, link lines from LRN.TXT, read as
// formats/engram_files.h reads them; here the State is filled and the load's lines are written.
#pragma once

#include "engine/store/state.h"

namespace tarnix {

// Fills the name table: blanks first, then the names of LOG.TXT from node 10 upwards.
void load_names(State& s);

// Reads LRN.TXT into the line table and writes the load statistics to the trace. Returns
// false when the engram is refused; the messages are then written and lineno is the number
// of the line that failed.
bool load_lines(State& s);

// Start values of the node table for nodes 0..wordbase.
void set_node_start_values(State& s);

}  // namespace tarnix
