// The compiled half of the `tarnix` package: one class, Engine, over EngineRun. The Python
// half (tarnix/__init__.py) gives it Python's shapes: properties, named tuples, checks of
// the arguments, the context manager. Long calls run their cycles with the interpreter's lock
// released, and let it deliver signals every few milliseconds.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "engine/store/registers.h"
#include "formats/limits.h"
#include "python/module/engine_run.h"

namespace py = pybind11;
using tarnix_python::EngineRun;

namespace {

// One call at a time per run: a second thread that calls in while the cycles of a long call
// run (the lock is released then) is told so instead of racing the engine.
class Busy {
 public:
  explicit Busy(std::atomic<bool>& flag) : flag_(flag) {
    if (flag_.exchange(true)) throw std::runtime_error("the run is busy in another thread");
  }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// Between the cycles of a long call, every few milliseconds: takes the interpreter's lock for
// a moment and lets it run its signal handlers, as long-running extension code does. A
// handler that raises (Ctrl-C's KeyboardInterrupt) stops the call at that cycle's end; its
// exception waits in the interpreter until the call has taken the lock back.
class SignalCheck : public tarnix_python::StopCheck {
 public:
  bool stop() override {
    py::gil_scoped_acquire lock;
    raised_ = PyErr_CheckSignals() != 0;
    return raised_;
  }
  bool raised() const { return raised_; }

 private:
  bool raised_ = false;
};

// The files a run could not write, as an OSError naming them (the first one's path and
// error number; an error number the system did not give reads as None).
[[noreturn]] void raise_failures(const std::vector<tarnix_python::WriteFailure>& failures) {
  const tarnix_python::WriteFailure& first = failures.front();
  std::string message = "cannot write ";
  for (const auto& f : failures) message += (&f == &first ? "" : ", ") + f.name;
  if (first.error != 0) message += std::string(" (") + std::strerror(first.error) + ")";
  const py::object number = first.error != 0 ? py::object(py::int_(first.error)) : py::none();
  PyErr_SetObject(PyExc_OSError, py::make_tuple(number, message, first.path).ptr());
  throw py::error_already_set();
}

struct Engine {
  explicit Engine(const tarnix_python::Settings& settings) : run(settings) {}

  // The engine's work, one call at a time. A long call (run, end) lets other threads have the
  // interpreter's lock meanwhile; one cycle or one idea, about a microsecond, keeps it:
  // releasing and taking it back would cost a third as much again.
  template <typename F>
  auto released(F f) {
    Busy busy(busy_flag);
    py::gil_scoped_release release;
    return f();
  }
  template <typename F>
  auto held(F f) {
    Busy busy(busy_flag);
    return f();
  }
  void check_open() const {
    if (run.ended()) throw std::runtime_error("the run has ended");
  }
  // After a call that may have ended the run: when a file could not be written, that call
  // raises OSError (once; a later end() returns the status).
  void check_end() {
    if (!run.ended() || end_checked) return;
    end_checked = true;
    const auto failures = run.failures();
    if (!failures.empty()) raise_failures(failures);
  }

  EngineRun run;
  std::atomic<bool> busy_flag{false};
  bool end_checked = false;
};

// Engram text is bytes: a name that is not UTF-8 still reads, its odd bytes as U+FFFD.
py::str text(const std::string& s) {
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

py::list byte_rows(const std::vector<std::string>& rows) {
  py::list out;
  for (const std::string& r : rows) out.append(py::bytes(r));
  return out;
}

py::tuple node_tuple(const tarnix_python::NodeRef& n) {
  return py::make_tuple(n.number, text(n.name));
}

py::list node_list(const std::vector<tarnix_python::NodeRef>& nodes) {
  py::list out;
  for (const auto& n : nodes) out.append(node_tuple(n));
  return out;
}

py::tuple line_tuple(const tarnix_python::LineView& l) {
  return py::make_tuple(l.index, l.type, node_tuple(l.src), node_tuple(l.rel), node_tuple(l.dst),
                        node_tuple(l.out));
}

// run.cycle() called in a loop is the hot path of a run driven from Python: a method of the C
// API bound to its run, without pybind11's handling of arguments (which took twice as long
// as a cycle of the demo). The capsule holds the Engine and keeps its Python object alive.
constexpr const char* kCapsuleName = "tarnix.Engine";

PyObject* cycle_once(PyObject* capsule, PyObject*) {
  auto* e = static_cast<Engine*>(PyCapsule_GetPointer(capsule, kCapsuleName));
  if (e == nullptr) return nullptr;
  try {
    e->check_open();
    const auto stop = e->held([e] { return e->run.cycle(); });
    e->check_end();
    return PyBool_FromLong(stop != EngineRun::Stop::kEnded);
  } catch (py::error_already_set& err) {
    err.restore();
  } catch (const std::exception& err) {
    PyErr_SetString(PyExc_RuntimeError, err.what());
  }
  return nullptr;
}

PyMethodDef cycle_def = {"cycle", cycle_once, METH_NOARGS,
                         "Runs to the end of the cycle under way (or of the next one); False "
                         "when the run ended instead."};

py::object cycle_function(py::object engine) {
  PyObject* capsule = PyCapsule_New(&engine.cast<Engine&>(), kCapsuleName, [](PyObject* c) {
    Py_XDECREF(static_cast<PyObject*>(PyCapsule_GetContext(c)));
  });
  if (capsule == nullptr) throw py::error_already_set();
  PyCapsule_SetContext(capsule, engine.inc_ref().ptr());
  PyObject* f = PyCFunction_New(&cycle_def, capsule);
  Py_DECREF(capsule);
  if (f == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(f);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The engine, compiled; use the tarnix package rather than this module.";
  py::register_exception<tarnix_python::StartError>(m, "StartError");
  m.attr("NODE_COUNT") = tarnix::kNodeCount;

  py::class_<Engine>(m, "Engine")
      .def(py::init([](const std::string& folder, const std::string& record, bool trace,
                       const std::string& start_line, const std::string& resume, bool new_trace,
                       const std::string& console, size_t console_tail) {
             tarnix_python::Settings settings{folder, record,    trace,   start_line,
                                              resume, new_trace, console, console_tail};
             py::gil_scoped_release release;
             return std::make_unique<Engine>(settings);
           }),
           py::arg("folder"), py::arg("record"), py::arg("trace"), py::arg("start_line"),
           py::arg("resume"), py::arg("new_trace"), py::arg("console"), py::arg("console_tail"))
      .def("step",
           [](Engine& e) {
             e.check_open();
             int32_t idea = 0;
             const auto stop = e.held([&] { return e.run.step(idea); });
             e.check_end();
             return py::make_tuple(static_cast<int>(stop), idea);
           })
      .def("cycle_function", &cycle_function)
      .def("run",
           [](Engine& e, int64_t n) {
             e.check_open();
             SignalCheck signals;
             const int64_t done = e.released([&] { return e.run.run(n, &signals); });
             if (signals.raised()) throw py::error_already_set();
             e.check_end();
             return done;
           })
      .def("end",
           [](Engine& e) {
             e.released([&] {
               e.run.end();
               return 0;
             });
             e.check_end();
             return e.run.status();
           })
      .def("messages",
           [](Engine& e) {
             py::list out;
             for (const std::string& m : e.run.messages()) out.append(text(m));
             return out;
           })
      .def_property_readonly("ended", [](const Engine& e) { return e.run.ended(); })
      .def_property_readonly("status", [](const Engine& e) { return e.run.status(); })
      .def_property_readonly("in_cycle", [](Engine& e) { return e.run.in_cycle(); })
      .def_property_readonly("waiting", [](const Engine& e) { return e.run.waiting(); })
      .def("type",
           [](Engine& e, const std::string& text) {
             e.check_open();
             e.held([&] {  // the queue is the engine's while its cycles run
               e.run.type(text);
               return 0;
             });
           })
      // Reading the text flushes the console's writer: not while the cycles write to it.
      .def("console_text",
           [](Engine& e) {
             Busy busy(e.busy_flag);
             return py::bytes(e.run.console().text());
           })
      .def("console_last",
           [](Engine& e, size_t n) {
             Busy busy(e.busy_flag);
             return py::bytes(e.run.console().last(n));
           })
      .def_property_readonly("console_written", [](Engine& e) { return e.run.console().written(); })
      .def("save",
           [](Engine& e, const std::string& path) {
             e.check_open();  // an ended run has closed its trace
             std::string error;
             bool ok = false;
             {
               Busy busy(e.busy_flag);
               ok = e.run.save(path, error);
             }
             if (!ok) {
               PyErr_SetString(PyExc_OSError, error.c_str());
               throw py::error_already_set();
             }
           })
      .def("flush_record",
           [](Engine& e) {
             Busy busy(e.busy_flag);  // not while the cycles write to the record
             e.run.flush_record();
           })
      .def("register",
           [](Engine& e, const std::string& name) -> py::object {
             const tarnix::Register* r = tarnix::find_register(name);
             if (r == nullptr) return py::none();
             return py::int_(e.run.state().*(r->field));
           })
      .def_static("register_names",
                  [] {
                    size_t count = 0;
                    const tarnix::Register* all = tarnix::registers(count);
                    std::vector<std::pair<std::string, std::string>> out;
                    for (size_t i = 0; i < count; ++i)
                      out.emplace_back(all[i].name, all[i].meaning);
                    return out;
                  })
      .def_property_readonly("cycle_count", [](Engine& e) { return e.run.state().cyccnt; })
      .def("ideas", [](Engine& e) { return node_list(e.run.ideas()); })
      .def("stack", [](Engine& e) { return node_list(e.run.stack()); })
      .def("field", [](Engine& e) { return byte_rows(EngineRun::rows(e.run.state().vis)); })
      .def("page", [](Engine& e) { return byte_rows(EngineRun::rows(e.run.state().vis1)); })
      .def("name", [](Engine& e, int32_t n) { return text(e.run.ref(n).name); })
      .def("lines",
           [](Engine& e, bool learned) {
             py::list out;
             for (const auto& l : e.run.lines(learned)) out.append(line_tuple(l));
             return out;
           })
      .def("find",
           [](Engine& e, const std::string& name) {
             try {
               return e.run.find(name);
             } catch (const std::invalid_argument& err) {
               throw py::value_error(err.what());
             }
           })
      .def("node", [](Engine& e, int32_t n) {
        const tarnix::State& s = e.run.state();
        py::dict fields;
        fields["usecnt"] = s.usecnt.get(n);
        fields["lastuse"] = s.lastuse.get(n);
        fields["inuse"] = s.inuse.get(n);
        fields["rcllev"] = s.rcllev.get(n);
        fields["sndmark"] = s.sndmark.get(n);
        fields["sum"] = s.sum.get(n);
        fields["sumw"] = s.sumw.get(n);
        fields["cursum"] = s.cursum.get(n);
        fields["total_atrs"] = s.total_atrs.get(n);
        py::list from, to;
        for (int j = 0; j <= s.last_line(); ++j) {
          const size_t k = static_cast<size_t>(j);
          if (s.src[k] == n) from.append(line_tuple(e.run.line(j)));
          if (s.dst[k] == n) to.append(line_tuple(e.run.line(j)));
        }
        return py::make_tuple(node_tuple(e.run.ref(n)), fields, from, to);
      });
}
