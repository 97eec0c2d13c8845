/*
 * Builds the two engine test fixtures. StateFixture holds one in-memory State with start-up values
 * and a scratch trace file, runs single ideas through the action chain, and hands back only the
 * trace text that is new since the last read. EngineDir writes a full set of input files into a
 * scratch folder: LRN, LOG, WORD, PARAM, VIS and VIS1. It then runs the whole engine there with a
 * scripted console. Params and rows_text turn values into the one-value-per-line and 40-column row
 * formats those files use.
 */
#include "tests/engine/fixture.h"

#include <unistd.h>

#include "engine/cycle/chain.h"
#include "engine/store/load.h"
#include "host/engine.h"
#include "host/startup.h"

namespace engine_test {

// Fields assigned before set_start_values and set_node_start_values are in place when those calls
// run. ypntr, xpntr, ctlstate and fullmax are assigned afterwards, so they override whatever those
// calls set.
StateFixture::StateFixture(int32_t memlrn) : state_(std::make_unique<State>()) {
  State& st = *state_;
  st.console = &console_;
  st.trace.open((dir_.path() / "TRACE.TXT").string(), "TRACE.TXT");
  st.acn = 1;
  st.dsrc = st.curdrel = st.curddst = 1;
  st.sumreqflg = 1;
  st.lineno = -1;
  st.wordbase = tarnix::kWordBase;
  st.nodelimit = tarnix::kNodeLimit;
  st.memlrn = memlrn;
  tarnix::set_start_values(st);
  tarnix::set_node_start_values(st);
  st.ypntr = 10;
  st.xpntr = 1;
  st.ctlstate = 405;
  st.fullmax = 100000;
  // Loads an empty word list, so the word table has been through a load even when a test never
  // calls set_words.
  set_words({});
}

void StateFixture::set_lines(const std::vector<Line>& lines) {
  State& st = *state_;
  for (size_t j = 0; j < lines.size(); ++j) st.set_line(static_cast<int64_t>(j), lines[j]);
  // lineno is the index of the last line, so an empty vector leaves -1, the constructor's value.
  st.lineno = static_cast<int32_t>(lines.size()) - 1;
  for (const Line& l : lines) {
    for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
      // max only grows: it becomes the largest node number in any field of any line, and a later
      // call with smaller numbers never lowers it.
      if (v > st.max) st.max = v;
    }
  }
}

void StateFixture::idea(int32_t acn) {
  state_->acn = acn;
  tarnix::run_chain(*state_);
}

std::vector<int32_t> StateFixture::next_ideas() const {
  // nextideas is used from index 1, and idnum1 counts the entries; with idnum1 = 2, elements 1 and
  // 2 are returned.
  return std::vector<int32_t>(state_->nextideas.begin() + 1,
                              state_->nextideas.begin() + 1 + state_->idnum1);
}

std::string StateFixture::trace() {
  // Flushing first makes everything traced so far reach the file before it is read.
  state_->trace.flush();
  std::string all = dir_.read("TRACE.TXT");
  // trace_seen_ is the length already returned, so the first call returns the whole file and later
  // calls only the tail.
  std::string fresh = all.substr(trace_seen_);
  trace_seen_ = all.size();
  return fresh;
}

void StateFixture::set_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  tarnix::TextIn in;
  in.open_text(text);
  state_->words.load(in);
}

std::string Params::text() const {
  std::string t;
  // One value per line, in PARAM.TXT order.
  for (int32_t v :
       {vsimpmin, simpmin, fullmin, fullmax, factor, run, start, pntrig, frequency, sequence}) {
    t += std::to_string(v) + "\n";
  }
  return t;
}

std::string rows_text(const std::vector<std::string>& rows, size_t count) {
  std::string t;
  for (size_t r = 0; r < count; ++r) {
    // Rows past the end of `rows` become blank; resize both pads short rows and cuts long ones to
    // 40.
    std::string row = r < rows.size() ? rows[r] : "";
    row.resize(40, ' ');
    t += row + "\n";
  }
  return t;
}

EngineDir::EngineDir() {
  lines({});
  names({});
  words({});
  params(Params{});
  picture({});
  page({});
}

void EngineDir::lines(const std::vector<Line>& lines) {
  std::string t;
  for (const Line& l : lines) {
    t += std::to_string(l.typea) + " " + std::to_string(l.src) + " " + std::to_string(l.rel) + " " +
         std::to_string(l.dst) + " " + std::to_string(l.out) + "\n";
  }
  write("LRN.TXT", t);
}

void EngineDir::names(const std::map<int, std::string>& names) {
  // The listing always covers 1..400; a key above 400 extends it, e.g. keys {401, 412} give 412
  // lines.
  const int highest = names.empty() ? 400 : std::max(400, names.rbegin()->first);
  std::string t;
  for (int i = 1; i <= highest; ++i) {
    auto it = names.find(i);
    std::string n = it == names.end() ? "" : it->second;
    // Each name is padded or cut to 14 characters, and numbers without a name get 14 blanks.
    n.resize(14, ' ');
    t += " " + std::to_string(i) + " " + n + " \n";
  }
  write("LOG.TXT", t);
}

void EngineDir::words(const std::vector<std::string>& words) {
  std::string t;
  for (const std::string& w : words) t += w + "\n";
  write("WORD.TXT", t);
}

void EngineDir::picture(const std::vector<std::string>& rows) {
  write("VIS.TXT", rows_text(rows, 20));
}

void EngineDir::page(const std::vector<std::string>& rows) {
  write("VIS1.TXT", rows_text(rows, 20));
}

EngineRun EngineDir::run(const std::vector<tarnix::ScriptLine>& script) {
  EngineRun r;
  const std::string out_path = (path() / "tarnix.console").string();
  {
    // The writer lives in this block, so it is closed and its file complete before the console
    // text is read below.
    tarnix::Writer out;
    out.open(out_path, "tarnix.console");
    tarnix::ScriptConsole console(script, out);
    r.status = tarnix::run_engine(str(), console);
    out.close();
  }
  r.console = read("tarnix.console");
  // TRACE.TXT is read only if the run created it; otherwise trace is empty.
  r.trace = exists("TRACE.TXT") ? read("TRACE.TXT") : "";
  return r;
}

}  // namespace engine_test
