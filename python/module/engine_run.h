// One run of the engine for the Python module: a Session on a folder, its console, and the
// views the module shows (registers, lists, areas, nodes and lines in words). Plain C++: the
// bindings (bindings.cc) turn it into Python objects.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/session.h"
#include "python/module/python_console.h"

namespace tarnix_python {

// The engine refused to start (a missing file, a refused engram, a damaged state): the
// console's words, or the refusal's, and what to run when the engram was never compiled.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Settings {
  std::string folder;      // where the run reads and writes its files
  std::string record;      // the per-cycle record's file, or none
  bool trace = true;       // false: TRACE.TXT is not written
  std::string start_line;  // the answer to the start prompt
  std::string resume;      // a saved state to continue, or none
  bool new_trace = false;  // with resume: a new TRACE.TXT
  std::string console;     // the file of the whole console text, or "": only its tail is kept
  size_t console_tail = 1 << 16;  // bytes of the tail
};

// An output file that could not be written: as the run opened it, and the system's error
// number (0 when none was given).
struct WriteFailure {
  std::string name;  // as the console names it (TRACE.TXT, or the path of a file given)
  std::string path;
  int error;
};

// Asked between the cycles of a call that may run long, every few milliseconds: true stops the
// call at that cycle's end (the interpreter has a signal to deliver).
class StopCheck {
 public:
  virtual ~StopCheck() = default;
  virtual bool stop() = 0;
};

// A node as numbers and words.
struct NodeRef {
  int32_t number;
  std::string name;  // "" when the node has none
};

struct LineView {
  int32_t index, type;
  NodeRef src, rel, dst, out;
};

class EngineRun {
 public:
  enum class Stop { kIdea, kCycleEnd, kEnded };

  // Starts up; throws StartError when the engine refused.
  explicit EngineRun(const Settings& settings);

  // The cycles; each returns where it stopped. After the end every call is kEnded.
  Stop step(int32_t& idea);
  Stop cycle() { return to_stop(session_->cycles().cycle()); }
  // Up to `n` cycles; the number run (fewer when the run ended, or when `check` stopped it).
  int64_t run(int64_t n, StopCheck* check = nullptr);
  // Types "$" after the lines waiting and runs to the key test that takes it.
  void end();
  bool ended() const { return session_->finished(); }
  bool in_cycle() { return session_->cycles().in_cycle(); }
  int status() const { return status_; }

  // The files that could not be written, once the run has ended (in the order the console
  // names them, then the console text's own file).
  std::vector<WriteFailure> failures() const;
  // What start-up said beside the console (an input file it could not open) when the run
  // went on all the same.
  const std::vector<std::string>& messages() const { return session_->messages(); }

  void type(std::string text) { console_->type(std::move(text)); }
  size_t waiting() const { return console_->waiting(); }
  PythonConsole& console() { return *console_; }
  // false with the reason when the state could not be saved.
  bool save(const std::string& path, std::string& error);
  // The per-cycle record's text so far reaches its file.
  void flush_record();

  tarnix::State& state() { return session_->state(); }
  NodeRef ref(int32_t n) const;
  std::vector<NodeRef> ideas() const;
  std::vector<NodeRef> stack() const;
  using Area = std::array<std::array<char, tarnix::kVisCols>, tarnix::kVisRows>;
  // The 20 rows of 40 characters the console shows; an empty cell reads as a blank.
  static std::vector<std::string> rows(const Area& area);
  std::vector<LineView> lines(bool learned_only) const;
  LineView line(int j) const;
  // The node named by `name` (a number, a LOG.TXT name, a built-in's, "(word)", a learned
  // node's "l513", or a bare word "sky" when no node is called so); throws
  // std::invalid_argument naming what is wrong, with the nearest name when one is close.
  int32_t find(const std::string& name) const;

 private:
  Stop to_stop(tarnix::CycleStepper::Stop stop);

  std::unique_ptr<PythonConsole> console_;
  std::unique_ptr<tarnix::Session> session_;
  std::string record_;
  int status_ = 0;
};

}  // namespace tarnix_python
