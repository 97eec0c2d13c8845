// Start-up and the end of the run: open the files in their fixed order, load the engram,
// read the picture, the page and the parameters, run the cycles, write the final dumps.
#include "host/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/cycle/driver.h"
#include "engine/cycle/params.h"
#include "engine/store/dump.h"
#include "engine/store/load.h"
#include "formats/folder_hints.h"
#include "host/checkpoints.h"
#include "host/engine.h"
#include "host/record.h"
#include "host/run_files.h"
#include "host/session.h"
#include "host/state_files.h"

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

// Where the run's messages beside the console go: standard error after the program's name,
// or, when `kept` is given, that list, for a caller that prints nothing itself.
void tell(std::vector<std::string>* kept, const std::string& text) {
  if (kept != nullptr) {
    kept->push_back(text);
  } else {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  }
}

// An input file that could not be read: the console's own line, then, beside the console,
// the file, its folder and the system's reason (errno as the failed open left it). For a file
// the compile steps make, in `compiled_in`, a missing one comes with the way to make it.
void say_missing(Console& con, const char* console_line, const char* file,
                 const std::string& folder, std::vector<std::string>* kept,
                 const std::string* compiled_in = nullptr) {
  const int error = errno;
  con.write(console_line, std::strlen(console_line));
  con.flush();
  std::string text =
      std::string("cannot open ") + file + " in " + folder + ": " + std::strerror(error);
  const std::string hint = compiled_in != nullptr && error == ENOENT
                               ? compile_hint(*compiled_in, folder)
                               : std::string();
  if (!hint.empty()) text += "; " + hint;
  tell(kept, text);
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
bool start(State& s, const std::string& dir, const std::string& folder,
           std::vector<std::string>* kept) {
  Console& con = *s.console;
  s.trace.open(path_in(dir, kTraceFile), kTraceFile);
  s.trace.f(" Vannic Code\n");
  s.trace.f(" Revision 0, size 16k\n");
  open_run_files(s, dir);
  if (!s.vis_in.open(path_in(dir, "VIS.TXT"))) {
    say_missing(con, " error: cannot find file vis.TXT\n", "VIS.TXT", folder, kept);
    return false;
  }
  if (!s.vis1_in.open(path_in(dir, "VIS1.TXT"))) {
    say_missing(con, " error: cannot find file vis1.TXT\n", "VIS1.TXT", folder, kept);
    return false;
  }
  if (!s.param.open(path_in(dir, "PARAM.TXT"))) {
    say_missing(con, " error: cannot find file param.TXT\n", "PARAM.TXT", folder, kept);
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
    say_missing(con, " error: cannot find file word.TXT\n", "WORD.TXT", folder, kept, &dir);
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

// The system's reason for a failed write, as standard error says it: ": reason", or nothing
// when the system gave none.
std::string reason_of(int error) {
  return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// A file that could not be created or written (a full disk) is named on the console, as
// the engine's own messages go, and on standard error with its folder and the system's
// reason; the run then reports failure.
int close_files(State& s, const std::string& folder, std::vector<std::string>* kept) {
  int status = 0;
  for (Writer* w : {&s.trace, &s.visout, &s.engout, &s.engout1, &s.regression}) {
    w->close();
    if (w->failed()) {
      s.console->say(" error: cannot write file ");
      s.console->write(w->name().data(), w->name().size());
      s.console->say("\n");
      tell(kept, "cannot write " + w->name() + " in " + folder + reason_of(w->error()));
      status = 1;
    }
  }
  return status;
}

// A console whose own text could not be written cannot say so itself: a message beside it
// does, and the run reports failure.
int check_console(const Console& console, int status, std::vector<std::string>* kept) {
  const Writer* out = console.output();
  if (out == nullptr || !out->failed()) return status;
  tell(kept, "cannot write " + out->name() + reason_of(out->error()));
  return 1;
}

}  // namespace

Session::Session(std::string dir, Console& console, RunOptions options)
    : Session(new_state(), nullptr, std::move(dir), console, std::move(options)) {}

Session::Session(State& state, std::string dir, Console& console, RunOptions options)
    : Session(nullptr, &state, std::move(dir), console, std::move(options)) {}

Session::Session(StatePtr owned, State* state, std::string dir, Console& console,
                 RunOptions options)
    : dir_(std::move(dir)),
      console_(console),
      options_(std::move(options)),
      owned_(std::move(owned)),
      state_(owned_ ? owned_.get() : state),
      cycles_(*state_),
      checkpoints_(options_.checkpoint, options_.every) {}

Session::~Session() {
  drop_record(*state_, record_.get());
  for (Observer* o : added_) state_->observers.remove(o);
}

Session::Start Session::start(std::initializer_list<Observer*> observers) {
  State& s = *state_;
  s.console = &console_;
  // A saved state holds the checksum of the trace it continues; a run that saves none need
  // not pay for it on every byte.
  if (!options_.checkpoint.empty() || options_.may_save) s.trace.keep_checksum();
  if (!options_.trace) s.trace.write_nowhere();
  if (!check_output_paths(options_, error_)) return started_ = Start::kRefused;
  if (!options_.resume.empty()) {
    // A run continued from a saved state: no input file is read and no start page written.
    record_ = resumed_record(s, options_.record);
    if (!restore_state(s, options_.resume, dir_, options_.new_trace, error_)) {
      drop_record(s, record_.get());
      record_.reset();
      return started_ = Start::kRefused;
    }
    if (record_) s.observers.add(record_.get());
  } else {
    s.acn = node::kNull;
    s.dsrc = node::kNull;
    s.curdrel = node::kNull;
    s.curddst = node::kNull;
    s.sumreqflg = 1;
    const std::string folder = shown_folder(dir_, options_);
    if (!s.lrn.open(path_in(dir_, "LRN.TXT"))) {
      say_missing(console_, " error: cannot find file lrn.TXT\n", "LRN.TXT", folder, kept(), &dir_);
      console_.flush();
      return started_ = Start::kRefused;
    }
    if (!s.log.open(path_in(dir_, "LOG.TXT"))) {
      say_missing(console_, " error: cannot find file log.TXT\n", "LOG.TXT", folder, kept());
    }
    if (!tarnix::start(s, dir_, folder, kept())) return started_ = Start::kFailed;
    record_ = start_record(s, options_.record);
  }
  size_t n = 0;
  for (Observer* o : observers) {
    if (n == added_.size() || !s.observers.add(o)) {
      error_ = "an observer given twice, or too many observers for one run";
      return started_ = Start::kRefused;
    }
    added_[n++] = o;
  }
  s.observers.on_start(s);
  if (!options_.checkpoint.empty()) s.checkpoints = &checkpoints_;
  return started_ = Start::kStarted;
}

int Session::finish() {
  if (finished_) return 1;
  finished_ = true;
  State& s = *state_;
  if (started_ == Start::kRefused) return check_console(console_, 1, kept());
  s.checkpoints = nullptr;
  write_dumps(s);
  int status = close_files(s, shown_folder(dir_, options_), kept());
  // After the dumps are closed: the record's totals name them as they were written.
  if (record_ && !record_->finish(s)) status = 1;
  if (started_ == Start::kFailed) status = 1;  // the dumps are written, but the run failed
  console_.flush();
  return check_console(console_, status | checkpoints_.status(), kept());
}

namespace {

int run_session(Session& run, std::initializer_list<Observer*> observers) {
  if (run.start(observers) == Session::Start::kStarted) {
    while (run.cycles().cycle() != CycleStepper::Stop::kEnded) {
    }
  } else if (!run.error().empty()) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, run.error().c_str());
    return 1;
  }
  return run.finish();
}

}  // namespace

int run_engine(const std::string& dir, Console& console, const RunOptions& options,
               std::initializer_list<Observer*> observers) {
  Session run(dir, console, options);
  return run_session(run, observers);
}

int run_engine(State& state, const std::string& dir, Console& console, const RunOptions& options,
               std::initializer_list<Observer*> observers) {
  Session run(state, dir, console, options);
  return run_session(run, observers);
}

void leave_to_exit(StatePtr state) {
  // volatile: the store stays, though nothing reads it, so the state stays reachable.
  [[maybe_unused]] static State* volatile left_at_exit = nullptr;
  left_at_exit = state.release();
}

}  // namespace tarnix
