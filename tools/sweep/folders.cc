#include "tools/sweep/folders.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/cycle/params.h"
#include "formats/atomic_file.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "formats/textin.h"
#include "host/script_console.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// A name for the compiled copy of an engram folder: its own name and a hash of its path, so
// two folders of the same name stay apart and every process of a sweep agrees on it.
std::string engram_name(const fs::path& dir) {
  uint32_t h = 2166136261u;
  for (const char c : dir.string()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return dir.filename().string() + "-" + hex;
}

fs::path compiled_dir(const Layout& layout, const fs::path& engram) {
  return layout.out / "engrams" / engram_name(engram);
}

// A scratch folder beside `target`, unique to this process.
fs::path scratch_beside(const fs::path& target) {
  return target.parent_path() /
         ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
}

std::runtime_error cannot_write(const fs::path& file, const std::error_code& ec) {
  return std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

void compile_engram(const fs::path& engram, const Layout& layout) {
  const fs::path target = compiled_dir(layout, engram);
  if (fs::exists(target)) return;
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

void compile_engrams(const Plan& plan, const Layout& layout) {
  for (const Run& run : plan.runs) compile_engram(run.engram_dir, layout);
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
  // Start-up asks for Enter before the first cycle when the regression-run flag is 0.
  tarnix::TextIn in;
  in.open_text(param);
  for (int32_t tarnix::State::*field : tarnix::kParamFields) {
    int32_t v = 1;
    tarnix::read_param(in, v);
    if (field == &tarnix::State::run && v == 0) out += "0 \n";
  }
  for (const tarnix::ScriptLine& l : lines) {
    if (l.cycle >= run.cycles) break;
    out += std::to_string(l.cycle) + " " + l.text + "\n";
  }
  return out + std::to_string(run.cycles) + " $\n";
}

void prepare_run(const Plan&, const Run& run, const Layout& layout) {
  const fs::path dir = run_dir(layout, run);
  if (fs::exists(dir / kScriptFile)) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw cannot_write(dir, ec);
  const fs::path engram = compiled_dir(layout, run.engram_dir);
  for (const char* file : {"LRN.TXT", "LOG.TXT", "WORD.TXT", "VIS.TXT", "VIS1.TXT"}) {
    if (fs::exists(engram / file))
      fs::copy_file(engram / file, dir / file, fs::copy_options::overwrite_existing, ec);
    if (ec) throw cannot_write(dir / file, ec);
  }
  const std::string param = param_text(read_text(engram / "PARAM.TXT"), run);
  write_text(dir / "PARAM.TXT", param);
  // SCRIPT last: a folder that has it is ready.
  write_text(dir / kScriptFile, script_text(read_text(run.script_path), param, run));
}

}  // namespace sweep
