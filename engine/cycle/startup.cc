// Start-up and the end of the run: open the files in their fixed order, load the engram,
// read the picture, the page and the parameters, run the cycles, write the final dumps.
#include "engine/cycle/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/cycle/checkpoints.h"
#include "engine/cycle/driver.h"
#include "engine/cycle/engine.h"
#include "engine/cycle/params.h"
#include "engine/cycle/record.h"
#include "engine/store/dump.h"
#include "engine/store/load.h"
#include "engine/store/snapshot.h"

namespace tarnix {

void set_start_values(State& s) {
  s.cyccnt = 0;
  s.pl = 8;
  s.pnintren = 1;
  s.pnlrn = 1;
  s.cycrnd = 2;
  s.curgoalhld = 100;
  s.lastexec = -1000;
  s.sndcnt = 10;
  s.plrel = node::kAlways;
  s.tl = 2;
  s.sndtail = s.memlrn - 2;
  s.plsrc = s.memlrn - 1;
  s.ctlstrt = s.memlrn - 1;
}

namespace {

std::string path_in(const std::string& dir, const char* name) {
  return dir.empty() ? std::string(name) : dir + "/" + name;
}

// Reads the picture (or the page) in units of 41 characters per row, echoing each cell to the
// console. The end of the file is seen only by a read that fails, so the row after the last
// one is echoed too, with what it held already.
template <typename Echo>
void read_rows(State& s, TextIn& in, std::array<std::array<char, kVisCols>, kVisRows>& area,
               int last_row, Echo echo) {
  int r = 0;
  while (!in.eof()) {
    if (r < last_row) ++r;
    if (r < 10) {
      s.console->say("  %d ", r);
    } else {
      s.console->say(" %d ", r);
    }
    auto& row = area[static_cast<size_t>(r)];
    for (int c = 1; c <= kShownCols + 1; ++c) {
      const int ch = in.get();
      if (ch >= 0) row[static_cast<size_t>(c)] = static_cast<char>(ch);
      s.console->write(&row[static_cast<size_t>(c)], 1);
      echo(row[static_cast<size_t>(c)]);
    }
  }
}

// The trace line that echoes parameter i.
void trace_param(State& s, int i, int32_t v) {
  switch (i) {
    case 0:
      s.trace.f(" min cyccnt for very simple output: %d \n", v);
      break;
    case 1:
      s.trace.f(" min cyccnt for simple output: %d \n", v);
      break;
    case 2:
      s.trace.f(" min cyccnt for full output: %d \n", v);
      break;
    case 3:
      s.trace.f(" max cyccnt for full output: %d \n", v);
      break;
    case 4:
      s.trace.f(" slowdown factor: %d \n", v);
      break;
    case 5:
      s.trace.f(" regression run: %d \n", v);
      break;
    case 6:
      s.trace.f(" start state: %d \n", v);
      break;
    case 7:
      s.trace.f(" pn intr trig level : %d \n", v);
      break;
    case 8:
      s.trace.f(" output frequency : %d \n", v);
      break;
    default:
      s.trace.f(" learn sound sequence : %d \n", v);
      break;
  }
}

// Ten integers, one at the start of each line; the rest of each line is free text.
bool read_params(State& s) {
  int i = 0;
  for (int32_t State::*reg : kParamFields) {
    if (i == kStartStateParam) {
      if (s.run == 0) {
        s.console->say(" hit <enter> to run, type $<enter> to stop\n");
        char typed[kKeyLineMax + 1];
        const int n = s.console->typed_line(typed);
        for (int k = 0; k < n; ++k) s.line_[static_cast<size_t>(k)] = typed[k];
        s.line_[static_cast<size_t>(n)] = '\0';
      }
      s.console->say("\n");
      s.console->say("\n");
      s.console->say("\n");
      s.ctlstate = ctl::kExecGoal;
      s.phraselen = 0;
    }
    int32_t v = 0;
    if (read_param(s.param, v).how != TextIn::IntRead::kValue) {
      s.console->say(" error: param.TXT needs ten numbers\n");
      return false;
    }
    s.*reg = v;
    trace_param(s, i, v);
    if (i == kStartStateParam) s.hold = s.nxthold;
    ++i;
  }
  return true;
}

// Start-up up to the first cycle; false when the run ends before it.
bool start(State& s, const std::string& dir) {
  Console& con = *s.console;
  s.trace.open(path_in(dir, "TRACE.TXT"), "TRACE.TXT");
  s.trace.f(" Vannic Code\n");
  s.trace.f(" Revision 0, size 16k\n");
  s.visout.open(path_in(dir, "VISOUT.TXT"), "VISOUT.TXT");
  s.engout.open(path_in(dir, "ENGOUT.TXT"), "ENGOUT.TXT");
  s.engout1.open(path_in(dir, "ENGOUT1.TXT"), "ENGOUT1.TXT");
  s.regression.open(path_in(dir, "REGRESSION.TXT"), "REGRESSION.TXT");
  if (!s.vis_in.open(path_in(dir, "VIS.TXT"))) {
    con.say(" error: cannot find file vis.TXT\n");
    return false;
  }
  if (!s.vis1_in.open(path_in(dir, "VIS1.TXT"))) {
    con.say(" error: cannot find file vis1.TXT\n");
    return false;
  }
  if (!s.param.open(path_in(dir, "PARAM.TXT"))) {
    con.say(" error: cannot find file param.TXT\n");
    return false;
  }
  load_names(s);
  if (!load_lines(s)) return false;
  read_rows(s, s.vis_in, s.vis, kVisRows - 1, [](char) {});
  s.ypntr = 10;
  s.xpntr = 1;
  s.ypntr1 = 0;
  con.clear_screen();  // the picture echo goes away
  con.say(" Solvane Code    Revision 0\n");
  read_rows(s, s.vis1_in, s.vis1, kShownRows + 1, [&s](char c) { s.regression.put(c); });
  con.say(" \n");
  s.ypntr1 = 0;
  TextIn word_in;
  if (!word_in.open(path_in(dir, "WORD.TXT"))) {
    con.say(" error: cannot find file word.TXT\n");
    return false;
  }
  s.words.load(word_in);
  set_start_values(s);
  set_node_start_values(s);
  s.trace.f(" sumw[14472] %d \n", s.sumw[node::kProbeSumw]);  // probe of a fixed node
  if (!read_params(s)) return false;
  s.trace.f(" plsrc=%d\n", s.plsrc);
  s.keyflag = 0;
  return true;
}

// A file that could not be created or written is named on the console; the run then
// reports failure.
int close_files(State& s) {
  int status = 0;
  for (Writer* w : {&s.trace, &s.visout, &s.engout, &s.engout1, &s.regression}) {
    w->close();
    if (w->failed()) {
      s.console->say(" error: cannot write file ");
      s.console->write(w->name().data(), w->name().size());
      s.console->say("\n");
      status = 1;
    }
  }
  return status;
}

// A console whose own text could not be written cannot say so itself: standard error does,
// naming the program, and the run reports failure.
int check_console(const Console& console, int status) {
  const Writer* out = console.output();
  if (out == nullptr || !out->failed()) return status;
  const std::string reason =
      out->error() != 0 ? std::string(": ") + std::strerror(out->error()) : "";
  std::fprintf(stderr, "%s: cannot write %s%s\n", program_invocation_short_name,
               out->name().c_str(), reason.c_str());
  return 1;
}

void say_error(const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
}

// The cycles, saved where the options ask. Returns 1 when a checkpoint could not be written.
int run_saved_cycles(State& s, const RunOptions& options) {
  FileCheckpoints checkpoints(options.checkpoint, options.every);
  if (!options.checkpoint.empty()) s.checkpoints = &checkpoints;
  run_cycles(s);
  s.checkpoints = nullptr;
  return checkpoints.status();
}

// A run continued from a saved state: no input file is read and no start page written.
int resume_run(State& s, const std::string& dir, const RunOptions& options) {
  std::string error;
  std::unique_ptr<Record> record = resumed_record(s, options.record);
  if (!restore_state(s, options.resume, dir, options.new_trace, error)) {
    say_error(error);
    return 1;
  }
  const int saved = run_saved_cycles(s, options);
  write_dumps(s);
  int status = close_files(s);
  if (record && !record->finish(s)) status = 1;
  s.console->flush();
  return check_console(*s.console, status | saved);
}

}  // namespace

int run_engine(const std::string& dir, Console& console, const RunOptions& options, Hooks* hooks) {
  auto state = std::make_unique<State>();
  State& s = *state;
  s.console = &console;
  // A saved state holds the checksum of the trace it continues; a run that saves none need
  // not pay for it on every byte.
  if (!options.checkpoint.empty() || options.may_save) s.trace.keep_checksum();
  std::string error;
  if (!check_output_paths(options, error)) {
    say_error(error);
    return 1;
  }
  if (!options.resume.empty()) return resume_run(s, dir, options);
  s.acn = node::kNull;
  s.dsrc = node::kNull;
  s.curdrel = node::kNull;
  s.curddst = node::kNull;
  s.sumreqflg = 1;
  if (!s.lrn.open(path_in(dir, "LRN.TXT"))) {
    console.say(" error: cannot find file lrn.TXT\n");
    console.flush();
    return check_console(console, 1);
  }
  if (!s.log.open(path_in(dir, "LOG.TXT"))) console.say(" error: cannot find file log.TXT\n");
  std::unique_ptr<Record> record;
  int saved = 0;
  const bool started = start(s, dir);
  if (started) {
    record = start_record(s, options.record);
    if (hooks) s.hooks = hooks;  // one observer: a debugger takes the record's place
    if (s.hooks) s.hooks->on_start(s);
    saved = run_saved_cycles(s, options);
  }
  write_dumps(s);
  int status = close_files(s);
  if (record && !record->finish(s)) status = 1;
  if (!started) status = 1;  // start-up ended the run: the dumps are written, but it failed
  console.flush();
  return check_console(console, status | saved);
}

}  // namespace tarnix
