// The console and trace texts that start-up and the redraw produce for the default inputs, a
// console that types lines at given cycles for runs of the cycle loop on a fixture state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/console.h"
#include "tests/engine/fixture.h"

namespace engine_test {

// Parameters that leave in the trace only the lines written whatever the switches say: no
// full or very simple output, no cycle status line.
Params quiet();

// `s` padded with blanks (or cut) to 40 characters.
std::string row40(std::string s);
// The row number as the picture and page echo write it: "  %d " below 10, else " %d ".
std::string echo_label(int r);
// The echo of a picture or page file of 20 full rows: each row with its number and its line
// end, then row 21, read at the end of the file, still all NUL characters.
std::string echo20(const std::vector<std::string>& rows);
// Everything start-up writes to the console when all files are there and hold 20 full rows.
std::string startup_console(const std::vector<std::string>& picture,
                            const std::vector<std::string>& page, bool prompt = false);
// The 20 numbered rows of the visual field as the redraw and REGRESSION.TXT show them.
std::string field_rows(const std::vector<std::string>& picture);
// One console redraw.
std::string redraw(const std::vector<std::string>& picture, int cyccnt, int psrc);
// The trace lines of the ten parameters.
std::string param_lines(const Params& p);
// The statistics lines of a loaded engram.
struct Stats {
  int lineno = -1, data = 0, control = 0, constant = 0, sound = 0, max = 0, memlrn = 100;
};
std::string stats_lines(const Stats& st);
// The first trace lines of a run: banners, names, statistics, sumw, parameters, plsrc.
std::string trace_head(int k, const Stats& st, const Params& p);
// The trace of the typed line `text` (no '$', '!'): its first lines up to the blanks.
std::string input_lines(const std::string& text);

// A fixture state with the parameters of a run (pntrig 13, a redraw every 1000 cycles, the
// start node 401 held, full output) ready for the cycle loop.
void ready_for_cycles(StateFixture& f);
// Runs the cycle loop on the fixture's state until a typed '$'; returns the console text.
std::string run_cycles_on(StateFixture& f, const std::vector<tarnix::ScriptLine>& lines);

using test_support::test_name;

// The files the engine writes.
extern const char* const kOutputs[5];

}  // namespace engine_test
