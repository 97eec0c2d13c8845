#include "tools/test/case_run.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/store/state.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "host/spawn.h"
#include "host/state_files.h"
#include "tools/diff/run_view.h"
#include "tools/export/export.h"

namespace engram_test {

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) { return tarnix::read_file(p).value_or(""); }

bool write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Runs `exe` with `args` in `dir`, standard input from /dev/null, standard output and error
// into `out` and `err`. Its exit status, 128 + a signal, or 127 when it cannot start (the
// reason written to `err`).
int spawn_and_wait(const std::string& exe, const std::vector<std::string>& args,
                   const fs::path& dir, const fs::path& out, const fs::path& err) {
  std::string error;
  const int status = tarnix_process::run({.program = exe,
                                          .args = args,
                                          .dir = dir,
                                          .out = fs::absolute(out),
                                          .errors = fs::absolute(err)},
                                         error);
  if (!error.empty()) std::ofstream(err) << error << "\n";
  return status;
}

// The regular files of `from` (not its folders: approved/ and the like stay), except `skip`.
void copy_files(const fs::path& from, const fs::path& to,
                const std::vector<std::string>& skip = {}) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing);
  }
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

std::string step_output(const fs::path& dir, const std::string& step) {
  return read_text(dir / (step + ".out")) + read_text(dir / (step + ".err"));
}

// Writes what the saved state of `from_dir` learned into `dir` as its engram.
bool export_from(const fs::path& from_dir, const fs::path& dir, std::string& error) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun saved;
  if (!tarnix::load_state((from_dir / run_diff::kStateName).string(), *s, saved, error)) {
    return false;
  }
  tarnix_export::Exported done;
  return tarnix_export::export_run(*s, dir.string(), done, error);
}

}  // namespace

Engram prepare_engram(const fs::path& bin, const Suite& suite, const fs::path& base) {
  Engram e;
  e.base = base;
  copy_files(suite.dir, base);
  if (!fs::exists(base / "ENGRAM.TXT")) return e;
  const fs::path scratch = base.parent_path();
  const std::string name = base.filename().string();
  auto step = [&](const std::string& program, const std::vector<std::string>& args,
                  const fs::path& where) {
    return spawn_and_wait((bin / program).string(), args, where,
                          scratch / (name + "." + program + ".out"),
                          scratch / (name + "." + program + ".err"));
  };
  if (step("fennick", {}, base) != 0) {
    e.trouble = "fennick failed: " + step_output(scratch, name + ".fennick");
    return e;
  }
  // The checker runs beside the copy and names it as the user named the folder.
  const int lint = step("tarnix-lint", {name}, scratch);
  if (lint != 0) {
    e.lint_errors = as_user_sees(step_output(scratch, name + ".tarnix-lint"), name, suite.dir);
    if (e.lint_errors.empty())
      e.lint_errors = "tarnix-lint failed (exit status " + std::to_string(lint) + ")\n";
    return e;
  }
  if (step("lorvex", {}, base) != 0)
    e.trouble = "lorvex failed: " + step_output(scratch, name + ".lorvex");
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
      error = "PARAM.TXT has no line for " + std::string(kParamNames[p.index]);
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
  fs::create_directories(dir);
  if (from_dir.empty()) {
    copy_files(engram.base, dir);
  } else {
    copy_files(engram.base, dir, {"LRN.TXT", "LOG.TXT", "WORD.TXT", "ENGRAM.TXT"});
    std::string error;
    if (!export_from(from_dir, dir, error)) {
      r.trouble = "cannot start from case \"" + c.from + "\": " + error;
      return r;
    }
  }
  std::string param = read_text(dir / "PARAM.TXT"), error;
  if (!override_params(param, c.params, error)) {
    r.trouble = error;
    return r;
  }
  if (!c.params.empty()) write_text(dir / "PARAM.TXT", param);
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
  write_text(dir / "SCRIPT", script);
  std::vector<std::string> args{"--record", "RECORD.jsonl"};
  if (save_state) args.insert(args.end(), {"--checkpoint", run_diff::kStateName});
  args.push_back("SCRIPT");
  r.status = spawn_and_wait((bin / "tarnix-replay").string(), args, dir, dir / "CONSOLE.TXT",
                            dir / "STDERR.TXT");
  if (r.status == 2 || r.status >= 126) {
    r.trouble = "tarnix-replay failed (exit status " + std::to_string(r.status) +
                "): " + read_text(dir / "STDERR.TXT");
  }
  return r;
}

}  // namespace engram_test
