// Test fixtures for the engine: a single engine state to run actions on, and a folder of
// input files to run the whole engine in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/console.h"
#include "engine/store/state.h"
#include "formats/nodes.h"
#include "host/script_console.h"
#include "tests/support/support.h"

namespace engine_test {

// The built-in nodes by name: node::kDatfind and so on.
namespace node = tarnix::node;

using tarnix::Line;
using tarnix::State;

// One engine state with the start values of a run, as start-up leaves it before the first
// cycle: no engram (lineno -1, memlrn 500 unless lines are given), node start values set,
// the trace going to a scratch file.
class StateFixture {
 public:
  explicit StateFixture(int32_t memlrn = 500);

  State& s() { return *state_; }
  // The state's console: it keeps what the engine writes; its script is empty, so a read
  // gives "$".
  tarnix::ScriptConsole& console() { return console_; }

  // Puts `lines` into the line table as lines 0.. (lineno = count - 1).
  void set_lines(const std::vector<Line>& lines);
  // Runs one idea through the action chain.
  void idea(int32_t acn);
  // The ideas appended to the next idea list so far.
  std::vector<int32_t> next_ideas() const;
  // What was traced since the last call.
  std::string trace();
  // Gives the state a WORD.TXT of these words, one per line.
  void set_words(const std::vector<std::string>& words);

 private:
  test_support::TempDir dir_;
  std::unique_ptr<State> state_;
  tarnix::ScriptConsole console_;
  size_t trace_seen_ = 0;
};

// The ten values of PARAM.TXT.
struct Params {
  int32_t vsimpmin = 0, simpmin = 0, fullmin = 0, fullmax = 100000, factor = 0, run = 1;
  int32_t start = 401, pntrig = 13, frequency = 10, sequence = 0;
  std::string text() const;
};

// What one run of the engine left behind.
struct EngineRun {
  int status = 0;
  std::string console;
  std::string trace;
};

// A scratch folder with a complete set of engine inputs: by default an empty engram,
// blank picture and page, an empty word list and the Params above.
class EngineDir : public test_support::TempDir {
 public:
  EngineDir();
  void lines(const std::vector<Line>& lines);           // LRN.TXT
  void names(const std::map<int, std::string>& names);  // LOG.TXT name listing 1..highest
  void words(const std::vector<std::string>& words);    // WORD.TXT
  void params(const Params& p) { write("PARAM.TXT", p.text()); }
  void picture(const std::vector<std::string>& rows);  // VIS.TXT, rows padded to 40
  void page(const std::vector<std::string>& rows);     // VIS1.TXT, rows padded to 40

  // Runs the engine here with these typed lines (cycle, text); standard output in console.
  EngineRun run(const std::vector<tarnix::ScriptLine>& script = {});
};

// A text of `rows` rows of 40 characters (each padded with blanks) ended by line ends.
std::string rows_text(const std::vector<std::string>& rows, size_t count);

}  // namespace engine_test
