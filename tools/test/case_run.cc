#include "tools/test/case_run.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/store/state.h"
#include "formats/atomic_file.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "host/param_names.h"
#include "host/run_options.h"
#include "host/spawn.h"
#include "host/state_files.h"
#include "tools/diff/run_view.h"
#include "tools/export/export.h"

namespace engram_test {

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) { return tarnix::read_file(p).value_or(""); }

// A scratch file; false with "cannot write FILE: the reason".
bool write_text(const fs::path& p, const std::string& text, std::string& error) {
  if (tarnix::write_file_in_place(p.string(), text, error)) return true;
  error = "cannot write " + p.string() + ": " + error;
  return false;
}

// Runs `exe` with `args` in `dir`, standard input from /dev/null, standard output into `out`
// (into `said` when `out` is empty) and standard error into `said`: what it says is kept in
// memory, where a full disk cannot lose it. The engine names `dir` in its messages. Its exit
// status, 128 + a signal, or 127 when it cannot start (the reason added to `said`).
int spawn_and_wait(const std::string& exe, const std::vector<std::string>& args,
                   const fs::path& dir, const fs::path& out, std::string& said) {
  std::string error;
  const int status = tarnix_process::run_keeping_messages(
      {.program = exe,
       .args = args,
       .dir = dir,
       .out = out.empty() ? fs::path() : fs::absolute(out),
       .environment = {std::string(tarnix::kFolderVariable) + "=" + dir.string()}},
      said, error);
  if (!error.empty()) said += error + "\n";
  return status;
}

// The regular files of `from` (not its folders: approved/ and the like stay), except `skip`.
// False with "cannot write FILE: the reason" (or "cannot read FOLDER: ...").
bool copy_files(const fs::path& from, const fs::path& to, std::string& error,
                const std::vector<std::string>& skip = {}) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    error = "cannot write " + to.string() + ": " + ec.message();
    return false;
  }
  fs::directory_iterator entry(from, ec);
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    if (!entry->is_regular_file(ec)) continue;
    const std::string name = entry->path().filename().string();
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    fs::copy_file(entry->path(), to / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot write " + (to / name).string() + ": " + ec.message();
      return false;
    }
  }
  if (ec) error = "cannot read " + from.string() + ": " + ec.message();
  return !ec;
}

// The lines of the checker's output with the scratch copy's name replaced by the folder's
// name as the user gave it, so the findings point at the user's files.
std::string as_user_sees(const std::string& findings, const std::string& scratch,
                         const fs::path& user_dir) {
  const std::string user = user_dir == "." ? "" : user_dir.string() + "/";
  std::istringstream in(findings);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find(": error: ") == std::string::npos) continue;  // the errors stop the compile
    if (line.rfind(scratch + "/", 0) == 0) line = user + line.substr(scratch.size() + 1);
    out += line + "\n";
  }
  return out;
}

// Writes what the saved state of `from_dir` learned into `dir` as its engram. A state that
// cannot be read is the case's trouble; files that cannot be written, `unwritten`.
bool export_from(const fs::path& from_dir, const fs::path& dir, CaseRun& r, const Case& c) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun saved;
  std::string error;
  if (!tarnix::load_state((from_dir / run_diff::kStateName).string(), *s, saved, error)) {
    r.trouble = "cannot start from case \"" + c.from + "\": " + error;
    return false;
  }
  tarnix_export::Exported done;
  return tarnix_export::export_run(*s, dir.string(), done, r.unwritten);
}

}  // namespace

Engram prepare_engram(const fs::path& bin, const Suite& suite, const fs::path& base) {
  Engram e;
  e.base = base;
  if (!copy_files(suite.dir, base, e.unwritten)) return e;
  if (!fs::exists(base / "ENGRAM.TXT")) return e;
  const fs::path scratch = base.parent_path();
  const std::string name = base.filename().string();
  std::string said;
  auto step = [&](const std::string& program, const std::vector<std::string>& args,
                  const fs::path& where) {
    said.clear();
    return spawn_and_wait((bin / program).string(), args, where, {}, said);
  };
  // A step that could not write the copy's files says so: that is no fault of the engram.
  auto failed = [&](const std::string& program) {
    const std::string unwritten = tarnix_process::write_failure(said);
    if (unwritten.empty()) {
      e.trouble = program + " failed: " + said;
    } else {
      e.unwritten = "compiling " + suite.dir.string() + " in " + base.string() + ": " + unwritten;
    }
  };
  if (step("fennick", {}, base) != 0) {
    failed("fennick");
    return e;
  }
  // The checker runs beside the copy and names it as the user named the folder.
  const int lint = step("tarnix-lint", {name}, scratch);
  if (lint != 0) {
    e.lint_errors = as_user_sees(said, name, suite.dir);
    if (e.lint_errors.empty())
      e.lint_errors = "tarnix-lint failed (exit status " + std::to_string(lint) + ")\n";
    return e;
  }
  if (step("lorvex", {}, base) != 0) failed("lorvex");
  return e;
}

bool override_params(std::string& text, const std::vector<ParamOverride>& params,
                     std::string& error) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const ParamOverride& p : params) {
    int seen = -1;
    bool done = false;
    for (std::string& line : lines) {
      const size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos) continue;  // start-up skips blank lines
      if (++seen != p.index) continue;
      size_t end = start;
      if (end < line.size() && (line[end] == '-' || line[end] == '+')) ++end;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      line = line.substr(0, start) + std::to_string(p.value) + line.substr(end);
      done = true;
      break;
    }
    if (!done) {
      error = "PARAM.TXT has no line for " + tarnix::param_names()[static_cast<size_t>(p.index)];
      return false;
    }
  }
  text.clear();
  for (const std::string& line : lines) text += line + "\n";
  return true;
}

int64_t run_flag(const std::string& text) {
  std::istringstream in(text);
  int seen = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (++seen != kRunParam) continue;
    try {
      return std::stoll(line);
    } catch (...) {
      return 1;
    }
  }
  return 1;
}

std::string script_of(const Case& c, bool asks_for_enter) {
  std::string script = asks_for_enter ? "0 \n" : "";
  for (const std::string& line : c.typed) script += line + "\n";
  if (c.stop) script += std::to_string(*c.stop) + " $\n";
  return script;
}

CaseRun run_case(const fs::path& bin, const Engram& engram, const Suite& suite, const Case& c,
                 const fs::path& dir, const fs::path& from_dir, bool save_state) {
  CaseRun r;
  r.dir = dir;
  if (from_dir.empty()) {
    if (!copy_files(engram.base, dir, r.unwritten)) return r;
  } else {
    if (!copy_files(engram.base, dir, r.unwritten,
                    {"LRN.TXT", "LOG.TXT", "WORD.TXT", "ENGRAM.TXT"}) ||
        !export_from(from_dir, dir, r, c))
      return r;
  }
  std::string param = read_text(dir / "PARAM.TXT"), error;
  if (!override_params(param, c.params, error)) {
    r.trouble = error;
    return r;
  }
  if (!c.params.empty() && !write_text(dir / "PARAM.TXT", param, r.unwritten)) return r;
  std::string script;
  if (c.script.empty()) {
    script = script_of(c, run_flag(param) == 0);
  } else {
    const auto text = tarnix::read_file(suite.dir / c.script);
    if (!text) {
      r.trouble = "cannot read the script " + (suite.dir / c.script).string();
      return r;
    }
    script = *text;
    if (!script.empty() && script.back() != '\n') script += '\n';
    if (c.stop) script += std::to_string(*c.stop) + " $\n";
  }
  if (!write_text(dir / "SCRIPT", script, r.unwritten)) return r;
  // --quiet: the case's script answers the start prompt on purpose (script_of).
  std::vector<std::string> args{"--quiet", "--record", "RECORD.jsonl"};
  if (save_state) args.insert(args.end(), {"--checkpoint", run_diff::kStateName});
  args.push_back("SCRIPT");
  std::string said;
  r.status = spawn_and_wait((bin / "tarnix-replay").string(), args, dir, dir / "CONSOLE.TXT", said);
  // A run that could not write its files is no run of the case.
  r.unwritten = tarnix_process::write_failure(said);
  if (!r.unwritten.empty() || !write_text(dir / "STDERR.TXT", said, r.unwritten)) return r;
  if (r.status == 2 || r.status >= 126) {
    r.trouble = "tarnix-replay failed (exit status " + std::to_string(r.status) + "): " + said;
  }
  return r;
}

}  // namespace engram_test
