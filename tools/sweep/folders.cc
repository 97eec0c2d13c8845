#include "tools/sweep/folders.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/cycle/params.h"
#include "formats/atomic_file.h"
#include "formats/checksum.h"
#include "formats/record_identity.h"
#include "formats/record_reader.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "formats/textin.h"
#include "host/script_console.h"
#include "tools/sweep/inputs.h"
#include "tools/sweep/lock.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// A checksum of the engram files that compiling reads and a run gets, names and bytes: what
// the compiled copy is made from. Other files (a run's outputs left in the folder, its test
// cases) do not count, and are not read every time.
uint32_t sources_crc(const fs::path& dir) {
  uint32_t crc = 0;
  for (const char* name : {"ENGRAM.TXT", "ARY.TXT", "WORD.TXT", "LRN.TXT", "LOG.TXT", "VIS.TXT",
                           "VIS1.TXT", "PARAM.TXT"}) {
    if (!fs::is_regular_file(dir / name)) continue;
    const std::string bytes = read_text(dir / name);
    const uint64_t size = bytes.size();
    crc = tarnix::crc32_update(crc, name, std::strlen(name) + 1);
    crc = tarnix::crc32_update(crc, &size, sizeof size);
    crc = tarnix::crc32_update(crc, bytes.data(), bytes.size());
  }
  return crc;
}

// A name for the compiled copy of an engram folder: its own name and a hash of its path and
// its files, so two folders of the same name stay apart, every process of a sweep agrees on
// it, and an edited engram gets a copy of its own.
std::string engram_name(const fs::path& dir) {
  uint32_t h = 2166136261u;
  for (const char c : dir.string()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  const uint32_t sources = sources_crc(dir);
  for (int i = 0; i < 4; ++i) h = (h ^ ((sources >> (8 * i)) & 0xffu)) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return dir.filename().string() + "-" + hex;
}

// A scratch folder beside `target`, unique to this process.
fs::path scratch_beside(const fs::path& target) {
  return target.parent_path() /
         ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
}

std::runtime_error cannot_write(const fs::path& file, const std::error_code& ec) {
  return std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

// Compiles the engram unless this version of it is compiled already (fennick, tarnix-lint,
// lorvex in a scratch folder renamed into place, so two processes may race); returns the
// compiled folder. Throws std::runtime_error with the failing step's output, or with the
// file that could not be written.
fs::path compile_engram(const fs::path& engram, const Layout& layout) {
  const fs::path target = layout.out / "engrams" / engram_name(engram);
  if (fs::exists(target)) return target;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) throw cannot_write(target.parent_path(), ec);
  const fs::path tmp = scratch_beside(target);
  // The scratch copy goes on every way out: once renamed into place there is none.
  const RemovedAtEnd scratch{tmp};
  fs::remove_all(tmp, ec);
  fs::create_directory(tmp, ec);
  if (ec) throw cannot_write(target, ec);
  for (const auto& e : fs::directory_iterator(engram)) {
    if (!e.is_regular_file()) continue;
    fs::copy_file(e.path(), tmp / e.path().filename(), ec);
    if (ec) throw cannot_write(target / e.path().filename(), ec);
  }
  if (fs::exists(tmp / "ENGRAM.TXT")) {
    // What the steps say is kept in memory, where a full disk cannot lose it, then in
    // COMPILE.log.
    std::string said;
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"fennick"}, {"tarnix-lint", "."}, {"lorvex"}}) {
      const tarnix_process::Command c =
          child(layout.bin / step[0], {step.begin() + 1, step.end()}, tmp, {});
      std::string error;
      const int status = tarnix_process::run_keeping_messages(c, said, error);
      if (status != 0) {
        const std::string unwritten = tarnix_process::write_failure(said);
        if (!unwritten.empty()) {
          throw std::runtime_error("cannot compile " + engram.string() + " in " + target.string() +
                                   ": " + unwritten);
        }
        throw std::runtime_error("cannot compile " + engram.string() + ": " + step[0] +
                                 " failed (exit status " + std::to_string(status) + ")\n" +
                                 (error.empty() ? said : error + "\n"));
      }
    }
    write_text(tmp / "COMPILE.log", said);
  }
  // When another process compiled it first (theirs is the same), the scratch copy just goes.
  fs::rename(tmp, target, ec);
  return target;
}

// The compiled folder of each engram the runs name.
std::map<fs::path, fs::path> compile_engrams(const std::vector<Run>& runs, const Layout& layout) {
  std::map<fs::path, fs::path> compiled;
  for (const Run& run : runs) {
    if (!compiled.count(run.engram_dir))
      compiled[run.engram_dir] = compile_engram(run.engram_dir, layout);
  }
  return compiled;
}

// A run folder's inputs as the plan makes them now, and how the folder's own differ.
struct Making {
  const Run* run;
  fs::path engram;  // compiled
  std::string param, script;
  Inputs inputs;
  std::string changes;
};

// The compiled engram's files are summed once for all its runs.
using EngramSums = std::map<fs::path, std::vector<InputFile>>;

Making making(const Run& run, const fs::path& engram, EngramSums& sums) {
  Making m{&run,
           engram,
           param_text(read_text(engram / "PARAM.TXT"), run),
           "",
           Inputs{run.engram, run.script, run.cycles, {}},
           ""};
  m.script = script_text(read_text(run.script_path), m.param, run);
  auto it = sums.find(engram);
  if (it == sums.end()) {
    std::vector<InputFile> files;
    for (const char* name : kEngramFiles) {
      if (fs::exists(engram / name)) files.push_back(input_file(name, read_text(engram / name)));
    }
    it = sums.emplace(engram, std::move(files)).first;
  }
  m.inputs.files = it->second;
  m.inputs.files.push_back(input_file("PARAM.TXT", m.param));
  m.inputs.files.push_back(input_file(kScriptFile, m.script));
  return m;
}

// How the folder's inputs differ from `m`'s, in words.
std::string changes_of(const fs::path& dir, const Inputs& had, const Making& m) {
  const std::string had_param = read_text(dir / "PARAM.TXT");
  Run then = *m.run;
  then.cycles = had.cycles;
  const std::string text_then =
      had.cycles > 0 ? script_text(read_text(m.run->script_path), had_param, then) : "";
  InputFile script_then = had.cycles > 0 ? input_file(kScriptFile, text_then) : InputFile{};
  // Sweeps before this one typed the Enter line of a script that had its own twice: the
  // script is the same, its run is not.
  const InputFile doubled = input_file(kScriptFile, "0 \n" + text_then);
  const bool was_doubled =
      had.cycles > 0 && text_then.starts_with("0 ") &&
      std::find(had.files.begin(), had.files.end(), doubled) != had.files.end();
  if (was_doubled) script_then = doubled;
  const std::string changes = input_changes(had, m.inputs, had_param, m.param, script_then);
  if (!was_doubled) return changes;
  const std::string enter = "its script's Enter line typed twice (once now)";
  return changes == "its input files" ? enter : changes + ", " + enter;
}

// A run that has begun has results of its folder's inputs.
bool begun(const fs::path& dir) {
  for (const char* file : {kStatusFile, kRecordFile, kStateFile, kConsoleFile}) {
    if (fs::exists(dir / file)) return true;
  }
  return false;
}

// Everything of a run but its lock, which the task that empties it holds.
void empty_run_folder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() != kLockFile) fs::remove_all(e.path());
  }
}

void write_run_folder(const fs::path& dir, const Making& m) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw cannot_write(dir, ec);
  // SCRIPT first: a folder without it is not ready.
  for (const char* file : {kScriptFile, kInputsFile, "PARAM.TXT"}) fs::remove(dir / file);
  for (const char* file : kEngramFiles) {
    fs::remove(dir / file);
    if (fs::exists(m.engram / file)) fs::copy_file(m.engram / file, dir / file, ec);
    if (ec) throw cannot_write(dir / file, ec);
  }
  write_text(dir / "PARAM.TXT", m.param);
  write_text(dir / kInputsFile, inputs_text(m.inputs));
  // SCRIPT last: a folder that has it is ready.
  write_text(dir / kScriptFile, m.script);
}

std::string refusal(const std::vector<Making>& changed) {
  // Past a screenful the list tells no more: every run changed the same way, most likely.
  constexpr size_t kListed = 20;
  std::string text;
  for (size_t i = 0; i < changed.size() && i < kListed; ++i) {
    text += "tarnix-sweep: run " + changed[i].run->id +
            " ran with other inputs than the plan asks for: " + changed[i].changes + "\n";
  }
  if (changed.size() > kListed)
    text += "tarnix-sweep: and " + std::to_string(changed.size() - kListed) + " more runs\n";
  return text + "tarnix-sweep: nothing was run; to go on, run " +
         (changed.size() == 1 ? "it" : "them") +
         " again from the start with --rerun-changed, or give the changed plan another output "
         "folder (-o)\n";
}

}  // namespace

tarnix_process::Command child(const fs::path& program, std::vector<std::string> args,
                              const fs::path& dir, const fs::path& out, const fs::path& errors) {
  return {.program = program,
          .args = std::move(args),
          .dir = dir,
          .out = out,
          .errors = errors,
          .append = true,
          .own_group = true};
}

std::string read_text(const fs::path& p) {
  std::optional<std::string> text = tarnix::read_file(p);
  if (!text) throw std::runtime_error("cannot read " + p.string());
  return std::move(*text);
}

void write_text(const fs::path& p, const std::string& text) {
  std::string error;
  if (!tarnix::write_file_atomically(p.string(), text, error)) {
    throw std::runtime_error("cannot write " + p.string() + ": " + error);
  }
}

fs::path run_dir(const Layout& layout, const Run& run) { return layout.out / "runs" / run.id; }

bool finished(const fs::path& dir) { return fs::exists(dir / kStatusFile); }

bool cut_short(const fs::path& dir) { return !finished(dir) && fs::exists(dir / kRecordFile); }

bool failed(const fs::path& dir) {
  if (!finished(dir)) return false;
  const nlohmann::json status = nlohmann::json::parse(read_text(dir / kStatusFile), nullptr, false);
  if (status.is_object() && tarnix_record::int64_of(status, "exit_status") != 0) return true;
  const auto record = tarnix::read_file(dir / kRecordFile);
  return record && !tarnix_record::check_record(*record, dir, kRecordFile, dir).belongs;
}

std::string param_text(const std::string& original, const Run& run) {
  tarnix::TextIn in;
  in.open_text(original);
  std::string out;
  size_t copied = 0;
  for (int i = 0; i < tarnix::kParamCount; ++i) {
    int32_t v = 0;
    const tarnix::ParamRead read = tarnix::read_param(in, v);
    for (const ParamValue& p : run.params) {
      if (p.index != i) continue;
      out += original.substr(copied, read.begin - copied) + std::to_string(p.value);
      copied = read.end;
    }
  }
  return out + original.substr(copied);
}

std::string script_text(const std::string& script, const std::string& param, const Run& run) {
  std::vector<tarnix::ScriptLine> lines;
  std::string error;
  if (!tarnix::parse_script(script, lines, error)) throw std::runtime_error(error);
  std::string out;
  // Start-up asks for Enter before the first cycle when the regression-run flag is 0, and
  // takes the script's first line for it; a script whose first line is at cycle 0 has its
  // Enter already, as tarnix-replay runs it.
  tarnix::TextIn in;
  in.open_text(param);
  for (int32_t tarnix::State::*field : tarnix::kParamFields) {
    int32_t v = 1;
    tarnix::read_param(in, v);
    if (field == &tarnix::State::run && v == 0 && (lines.empty() || lines[0].cycle != 0))
      out += "0 \n";
  }
  for (const tarnix::ScriptLine& l : lines) {
    if (l.cycle >= run.cycles) break;
    out += std::to_string(l.cycle) + " " + l.text + "\n";
  }
  return out + std::to_string(run.cycles) + " $\n";
}

void make_run_folders(const std::vector<Run>& runs, const Layout& layout, Rerun rerun,
                      std::ostream& say) {
  const std::map<fs::path, fs::path> compiled = compile_engrams(runs, layout);
  EngramSums sums;
  std::vector<Making> to_write, changed, again;
  for (const Run& run : runs) {
    const fs::path dir = run_dir(layout, run);
    Making m = making(run, compiled.at(run.engram_dir), sums);
    if (fs::exists(dir / kScriptFile)) {
      const Inputs had = recorded_inputs(dir);
      if (had.same_as(m.inputs)) {
        // A folder made before sweeps kept the record gets it now, read from its files.
        if (!fs::exists(dir / kInputsFile)) write_text(dir / kInputsFile, inputs_text(m.inputs));
        if (rerun.failed && failed(dir)) {
          m.changes = "it failed";
          again.push_back(std::move(m));
        }
        continue;
      }
      if (begun(dir)) {
        m.changes = changes_of(dir, had, m);
        changed.push_back(std::move(m));
        continue;
      }
    }
    to_write.push_back(std::move(m));
  }
  if (!changed.empty() && !rerun.changed) throw ChangedRuns(refusal(changed));
  for (std::vector<Making>* list : {&changed, &again}) {
    for (Making& m : *list) {
      say << "tarnix-sweep: run " << m.run->id
          << " emptied, to run again from its start: " << m.changes << "\n";
      empty_run_folder(run_dir(layout, *m.run));
      to_write.push_back(std::move(m));
    }
  }
  for (const Making& m : to_write) write_run_folder(run_dir(layout, *m.run), m);
}

}  // namespace sweep
