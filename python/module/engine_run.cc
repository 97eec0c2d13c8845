#include "python/module/engine_run.h"

#include <time.h>

#include <algorithm>
#include <cstring>

#include "formats/node_label.h"
#include "host/cli/near_names.h"
#include "host/node_names.h"
#include "host/record.h"
#include "host/state_files.h"

namespace tarnix_python {

namespace {

tarnix::RunOptions options_of(const Settings& settings) {
  tarnix::RunOptions options;
  options.record = settings.record;
  options.resume = settings.resume;
  // A run without its trace has none to continue.
  options.new_trace = settings.new_trace || !settings.trace;
  options.trace = settings.trace;
  options.quiet = true;  // a library prints nothing: the messages go to Python
  // run.save() may come at any cycle's end; it reads the trace back for its checksum
  // rather than the run keeping one as it goes (may_save).
  return options;
}

// How often a long call asks its StopCheck: every few milliseconds, judged by a clock read
// every few cycles (a cycle of the demo takes well under a microsecond, and reading even the
// coarse clock costs a few percent of that). The coarse clock moves in ticks of a few
// milliseconds; where its ticks are longer, the fine clock is read instead.
class Pace {
 public:
  Pace() : last_(now()) {}

  bool due() {
    if (++cycles_ % kStride != 0) return false;
    const int64_t t = now();
    if (t - last_ < chosen_clock().wait) return false;
    last_ = t;
    return true;
  }

 private:
  static constexpr int kStride = 16;
  // The check comes within this plus one tick of the clock (and kStride cycles).
  static constexpr int64_t kTarget = 6'000'000;

  struct Clock {
    clockid_t id;
    int64_t wait;  // nanoseconds on that clock between two checks
  };
  static const Clock& chosen_clock() {
    static const Clock chosen = [] {
      timespec res{};
      if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) == 0 && res.tv_sec == 0 &&
          res.tv_nsec <= kTarget / 2) {
        return Clock{CLOCK_MONOTONIC_COARSE, kTarget - res.tv_nsec};
      }
      return Clock{CLOCK_MONOTONIC, kTarget};
    }();
    return chosen;
  }
  static int64_t now() {
    timespec t{};
    clock_gettime(chosen_clock().id, &t);
    return t.tv_sec * int64_t{1'000'000'000} + t.tv_nsec;
  }

  int64_t last_;
  uint32_t cycles_ = 0;
};

// The last line of a console text, without its blanks.
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const size_t cut = text.rfind('\n');
  std::string line = cut == std::string::npos ? text : text.substr(cut + 1);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

}  // namespace

EngineRun::EngineRun(const Settings& settings)
    : console_(std::make_unique<PythonConsole>(settings.start_line, settings.console,
                                               settings.console_tail)),
      session_(std::make_unique<tarnix::Session>(settings.folder, *console_, options_of(settings))),
      record_(settings.record) {
  if (console_->failed()) {
    throw StartError("cannot write " + settings.console + ": " +
                     std::strerror(console_->output()->error()));
  }
  using Start = tarnix::Session::Start;
  const Start start = session_->start();
  if (start == Start::kStarted) return;
  status_ = session_->finish();
  if (!session_->error().empty()) throw StartError(session_->error());
  // The messages name the file and the reason; else the console's last line says why.
  std::string why;
  for (const std::string& m : session_->messages()) why += (why.empty() ? "" : "; ") + m;
  if (why.empty()) why = last_line(console_->last(4096));
  if (why.empty()) why = "the engine did not start";
  // The start-up's message already says how to compile a folder that was not.
  throw StartError(why);
}

EngineRun::Stop EngineRun::to_stop(tarnix::CycleStepper::Stop stop) {
  if (stop != tarnix::CycleStepper::Stop::kEnded) {
    return stop == tarnix::CycleStepper::Stop::kIdea ? Stop::kIdea : Stop::kCycleEnd;
  }
  // The run ended at a '$': its dumps are written at once, as the programs write them.
  if (!session_->finished()) status_ = session_->finish();
  return Stop::kEnded;
}

EngineRun::Stop EngineRun::step(int32_t& idea) {
  const Stop stop = to_stop(session_->cycles().step());
  idea = 0;
  if (stop == Stop::kIdea) {
    // The idea that ran is entry acnnum - 1 of the current list (the stepper has moved on).
    const tarnix::State& s = session_->state();
    const int32_t k = std::clamp<int32_t>(s.acnnum - 1, 1, tarnix::kIdeaLast);
    idea = s.ideas[static_cast<size_t>(k)];
  }
  return stop;
}

int64_t EngineRun::run(int64_t n, StopCheck* check) {
  using tarnix::CycleStepper;
  int64_t done = 0;
  CycleStepper& cycles = session_->cycles();
  if (check == nullptr) {
    while (done < n && cycles.cycle() != CycleStepper::Stop::kEnded) ++done;
  } else {
    Pace pace;
    while (done < n && !(pace.due() && check->stop()) &&
           cycles.cycle() != CycleStepper::Stop::kEnded) {
      ++done;
    }
  }
  if (cycles.ended()) to_stop(CycleStepper::Stop::kEnded);
  return done;
}

void EngineRun::end() {
  if (session_->finished()) return;
  console_->type("$");
  while (session_->cycles().cycle() != tarnix::CycleStepper::Stop::kEnded) {
  }
  to_stop(tarnix::CycleStepper::Stop::kEnded);
}

std::vector<WriteFailure> EngineRun::failures() const {
  std::vector<WriteFailure> out;
  if (!session_->finished()) return out;
  const tarnix::State& s = session_->state();
  for (const tarnix::Writer* w : {&s.trace, &s.visout, &s.engout, &s.engout1, &s.regression}) {
    if (w->failed()) out.push_back({w->name(), w->path(), w->error()});
  }
  if (const tarnix::Record* r = session_->record(); r != nullptr && r->failed()) {
    out.push_back({record_, record_, r->error()});
  }
  if (const tarnix::Writer* w = console_->output(); w != nullptr && w->failed()) {
    out.push_back({w->name(), w->path(), w->error()});
  }
  return out;
}

bool EngineRun::save(const std::string& path, std::string& error) {
  return tarnix::save_state(session_->state(), path, error);
}

void EngineRun::flush_record() {
  if (tarnix::Record* record = session_->record()) record->flush();
}

NodeRef EngineRun::ref(int32_t n) const { return {n, tarnix::node_name(session_->state(), n)}; }

std::vector<NodeRef> EngineRun::ideas() const {
  const tarnix::State& s = session_->state();
  std::vector<NodeRef> out;
  const int32_t count = std::clamp<int32_t>(s.idnum, 0, tarnix::kIdeaLast);
  for (int i = 1; i <= count; ++i) out.push_back(ref(s.ideas[static_cast<size_t>(i)]));
  return out;
}

std::vector<NodeRef> EngineRun::stack() const {
  const tarnix::State& s = session_->state();
  std::vector<NodeRef> out;
  const int32_t depth = std::clamp<int32_t>(s.stkpntr, 0, tarnix::kStackDepth);
  for (int i = 1; i <= depth; ++i) out.push_back(ref(s.stack[static_cast<size_t>(i)]));
  return out;
}

std::vector<std::string> EngineRun::rows(const Area& area) {
  std::vector<std::string> out;
  for (int r = 1; r <= tarnix::kShownRows; ++r) {
    std::string row(area[static_cast<size_t>(r)].data() + 1, tarnix::kShownCols);
    std::replace(row.begin(), row.end(), '\0', ' ');
    out.push_back(std::move(row));
  }
  return out;
}

LineView EngineRun::line(int j) const {
  const tarnix::State& s = session_->state();
  return {j,
          s.typea[static_cast<size_t>(j)],
          ref(s.src[static_cast<size_t>(j)]),
          ref(s.rel[static_cast<size_t>(j)]),
          ref(s.dst[static_cast<size_t>(j)]),
          ref(s.out[static_cast<size_t>(j)])};
}

std::vector<LineView> EngineRun::lines(bool learned_only) const {
  const tarnix::State& s = session_->state();
  const auto learned = [&s](int32_t n) { return n >= s.memlrn && n <= s.nodelimit; };
  std::vector<LineView> out;
  for (int j = 0; j <= s.last_line(); ++j) {
    const size_t k = static_cast<size_t>(j);
    if (learned_only && !learned(s.src[k]) && !learned(s.dst[k])) continue;
    out.push_back(line(j));
  }
  return out;
}

int32_t EngineRun::find(const std::string& name) const {
  const tarnix::State& s = session_->state();
  int32_t node = 0;
  std::string error;
  if (tarnix::find_node(s, name, node, error)) return node;
  // A bare word names the word's node when no node is called so: "sky" is "(sky)". A name
  // in parentheses, or a learned node's out of range, keeps what find_node said of it.
  const bool bare = !name.empty() && name.front() != '(' && name.find(' ') == std::string::npos;
  if (!bare || labels::learned_number(name)) throw std::invalid_argument(error);
  if (tarnix::find_node(s, "(" + name + ")", node, error)) return node;
  std::vector<std::string> names = tarnix::node_names(s);
  const std::vector<std::string>& words = s.words.words();
  names.insert(names.end(), words.begin(), words.end());
  const std::string* near = tarnix_cli::nearest_name(name, names);
  throw std::invalid_argument("no node named \"" + name + "\"" +
                              (near ? ": did you mean \"" + *near + "\"?" : ""));
}

}  // namespace tarnix_python
