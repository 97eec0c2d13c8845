#include "tools/lint/lint.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "formats/folder_hints.h"
#include "tools/lint/layout_checks.h"
#include "tools/lint/numbering.h"
#include "tools/lint/param_check.h"
#include "tools/lint/program_checks.h"
#include "tools/lint/word_list_check.h"

namespace lint {
namespace {

// The start state from PARAM.TXT. When there is none, a note says that the states never
// reached cannot be looked for: at the place PARAM.TXT is refused, or at its start.
std::optional<int> start_state(const std::optional<ParamValues>& params, Findings& out) {
  if (params && params->start_state()) return params->start_state();
  int line = 1, column = 1;
  for (const Finding& f : out) {
    if (f.check == "param") {
      line = f.line;
      column = f.column;
    }
  }
  const std::string missing = params ? "PARAM.TXT gives no start state (number " +
                                           std::to_string(tarnix::kStartStateParam + 1) + ")"
                                     : std::string("no PARAM.TXT");
  note(out, "PARAM.TXT", line, column,
       missing + ", so program states never reached from the start state are not looked for",
       "unreached-state");
  return std::nullopt;
}

// The files tarnix opens at start-up and refuses to start without; the picture and the page
// are read as they are, so only their absence is an error.
void check_engine_files(const Sources& sources, Findings& out) {
  const std::pair<const std::optional<std::string>*, const char*> kFiles[] = {
      {&sources.vis, "VIS.TXT: tarnix will not start without the picture it looks at"},
      {&sources.vis1, "VIS1.TXT: tarnix will not start without the page it reads"},
      {&sources.param, "PARAM.TXT: tarnix will not start without its ten numbers"},
  };
  for (const auto& [file, what] : kFiles) {
    if (*file) continue;
    const std::string text = what;
    error(out, text.substr(0, text.find(':')), 1, 1, "cannot read " + text, "missing-file");
  }
}

// A folder never compiled has no word list yet: the checks go on with the list fennick will
// write. A WORD.TXT that is there but cannot be read is an error.
const std::string* word_list(const Sources& sources, const std::string& rebuild, Findings& out) {
  if (sources.words) return &*sources.words;
  if (sources.words_absent) {
    note(out, "WORD.TXT", 1, 1,
         "no WORD.TXT: the folder was never compiled; run " + rebuild +
             " (the words are checked as it will list them)",
         "word-list");
  } else {
    error(out, "WORD.TXT", 1, 1, "cannot read WORD.TXT: run " + rebuild, "word-list");
  }
  return nullptr;
}

}  // namespace

Findings check(const Sources& sources, const std::string& named) {
  Findings out;
  check_engine_files(sources, out);
  std::optional<ParamValues> params;
  if (sources.param) params = check_params(*sources.param, out);
  if (!sources.engram) {
    error(out, "ENGRAM.TXT", 1, 1, "cannot read ENGRAM.TXT", "missing-file");
    sort_findings(out);
    return out;
  }
  const std::vector<std::string>& lines = *sources.engram;
  check_layout(lines, out);
  // Words are numbered by the list the builder writes now: a stale WORD.TXT is reported
  // once above, and the checks below then see what the compiler will after the builder.
  const std::string rebuild = tarnix::command_on("fennick", named);
  const std::string words = check_word_list(lines, word_list(sources, rebuild, out), rebuild, out);
  if (!sources.ary) {
    error(out, "ARY.TXT", 1, 1, "cannot read ARY.TXT: lorvex needs the names of the fixed nodes",
          "missing-file");
  } else {
    const Numbering numbering = number_lines(lines, *sources.ary, words, out);
    check_duplicates(numbering, out);
    check_blank_names(numbering, out);
    check_builtin_names(numbering, out);
    check_lone_names(numbering, out);
    check_programs(numbering, start_state(params, out), out);
  }
  sort_findings(out);
  return out;
}

int run(const std::filesystem::path& dir, bool werror, std::ostream& out) {
  const Findings findings = check(read_sources(dir), dir.string());
  for (const Finding& f : findings) out << format(f, dir) << '\n';
  const bool failed = std::any_of(findings.begin(), findings.end(), [werror](const Finding& f) {
    return f.severity == Severity::kError || (werror && f.severity == Severity::kWarning);
  });
  return failed ? 1 : 0;
}

}  // namespace lint
