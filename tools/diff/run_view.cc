/*
 * Builds a RunView from a run folder or a saved state file, and renders nodes, lines and texts in
 * words. load_run resets the view and dispatches. A folder goes to load_folder, which reads the
 * engram's files, the final field, the inputs, the console, the optional run.state and then the
 * record. A lone file goes to read_state with whole set, so the state supplies the folder data
 * too. Order matters: read_state fills the table and field only where the folder left them empty,
 * and read_record runs last so the record's end cycle and totals replace those read before.
 */
#include "tools/diff/run_view.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/store/registers.h"
#include "engine/store/state.h"
#include "formats/limits.h"
#include "formats/record_identity.h"
#include "formats/text_file.h"
#include "host/state_files.h"
#include "tools/diff/record_lines.h"
#include "tools/report/page.h"

namespace run_diff {

namespace fs = std::filesystem;

namespace {

// Lets table() return a reference when no line table was read.
const std::vector<engram_model::LinkLine> kNoLines;

// The final picture rows 1..20, columns 1..40, as the dumps write them.
std::vector<std::string> field_of(const tarnix::State& s) {
  std::vector<std::string> rows;
  // Rows and columns count from 1, so index 0 of each is never shown; NUL cells become blanks to
  // match the dumps' text.
  for (int r = 1; r <= tarnix::kShownRows; ++r) {
    std::string row;
    for (int c = 1; c <= tarnix::kShownCols; ++c) {
      const char ch = s.vis[static_cast<size_t>(r)][static_cast<size_t>(c)];
      row.push_back(ch == '\0' ? ' ' : ch);
    }
    rows.push_back(row);
  }
  return rows;
}

// Names, words, the learned range and the line table of a saved state, as a run folder's
// files would give them.
void folder_of(const tarnix::State& s, engram_model::RunFolder& f) {
  for (int32_t n = 0; n < tarnix::kNameCount; ++n) {
    const auto& entry = s.names[static_cast<size_t>(n)];
    if (entry[0] == '\0') continue;
    // A fixed kNameEntryWidth - 1 bytes are copied, whatever follows the name within its entry.
    f.names[n] = std::string(entry.data(), tarnix::kNameEntryWidth - 1);
  }
  f.words = s.words.words();
  f.memlrn = s.memlrn;
  f.nodelimit = s.nodelimit;
  std::vector<engram_model::LinkLine> lines;
  for (int j = 0; j <= s.last_line(); ++j) {
    lines.push_back(s.line(j));
  }
  f.engout = std::move(lines);
}

// Registers, the end cycle and (when the folder gave none) the table and field of a state.
bool read_state(const fs::path& path, RunView& run, bool whole, std::string& error) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun saved;
  if (!tarnix::load_state(path.string(), *s, saved, error)) return false;
  size_t count = 0;
  const tarnix::Register* regs = tarnix::registers(count);
  // Each register is read from the state through its pointer to member and stored by its name.
  for (size_t i = 0; i < count; ++i) run.registers[regs[i].name] = (*s).*(regs[i].field);
  run.end_cycle = s->cyccnt;
  // A lone state stands for the whole folder, with dir set to the state file; beside a folder, it
  // supplies only the line table the folder lacked.
  if (whole || !run.folder.engout) {
    engram_model::RunFolder from_state;
    folder_of(*s, from_state);
    if (whole) {
      from_state.dir = path;
      run.folder = std::move(from_state);
    } else {
      run.folder.engout = std::move(from_state.engout);
    }
  }
  if (whole || run.field.empty()) run.field = field_of(*s);
  return true;
}

// The folder's record, unless it is of another run than the dumps beside it.
void read_record(const fs::path& dir, RunView& run) {
  const fs::path path = dir / "RECORD.jsonl";
  auto read = tarnix::read_file(path);
  if (!read) return;
  const auto belonging =
      tarnix_record::check_record(*read, dir, path.lexically_normal().string(), dir);
  run.record_note = belonging.note;
  if (!belonging.belongs) {
    run.record_left_out = true;
    return;
  }
  // Shared ownership keeps the bytes alive while any copy of the view holds string_views into
  // them.
  const auto text = std::make_shared<const std::string>(std::move(*read));
  run.has_record = true;
  run.record_text = text;
  run.record = cycle_lines(*text);
  // The engine's own learned range, from the totals line, when the run ended.
  nlohmann::json totals = tarnix_record::totals_of(*text);
  if (totals.is_object()) {
    if (totals["memlrn"].is_number_integer()) run.folder.memlrn = totals["memlrn"].get<int32_t>();
    if (totals["nodelimit"].is_number_integer())
      run.folder.nodelimit = totals["nodelimit"].get<int32_t>();
  }
  // Where the run ended, as its record says; a state saved at the end says the same.
  if (const auto end = tarnix_record::end_cycle_of(*text)) run.end_cycle = end;
}

bool load_folder(const fs::path& dir, RunView& run, std::string& error, bool with_state) {
  if (!engram_model::load_run_folder(dir, run.folder, error)) return false;
  // Counted before a state or the record is read, so it is the table as compiled.
  run.compiled_lines = run.folder.lrn.size();
  std::string source;
  run.field = run_report::final_field(tarnix::read_file(dir / "REGRESSION.TXT").value_or(""),
                                      tarnix::read_file(dir / "VISOUT.TXT").value_or(""), source);
  for (const char* name : kInputNames) {
    if (auto text = tarnix::read_file(dir / name)) run.inputs[name] = std::move(*text);
  }
  // The first name found wins: CONSOLE.TXT before console.txt.
  for (const char* name : kConsoleNames) {
    if (auto text = tarnix::read_file(dir / name)) {
      run.console = std::move(*text);
      break;
    }
  }
  // A missing run.state is no error, but one that cannot be loaded fails the whole folder.
  if (with_state && fs::exists(dir / kStateName) &&
      !read_state(dir / kStateName, run, false, error)) {
    return false;
  }
  read_record(dir, run);
  return true;
}

}  // namespace

const std::vector<engram_model::LinkLine>& RunView::table() const {
  return folder.engout ? *folder.engout : kNoLines;
}

bool load_run(const fs::path& path, RunView& run, std::string& error, bool with_state) {
  // A reused view keeps nothing from an earlier load.
  run = RunView{};
  run.shown = path.string();
  std::error_code ec;
  // With error_code overloads, a failed check returns false instead of throwing, and falls through
  // to the "no such run" message.
  if (fs::is_directory(path, ec)) return load_folder(path, run, error, with_state);
  if (!fs::exists(path, ec)) {
    error = "no such run folder or saved state: " + path.string();
    return false;
  }
  return read_state(path, run, true, error);
}

std::string node_in_words(const engram_model::RunFolder& names, int32_t n) {
  const std::string plain = names.plain_name(n);
  return plain.empty() ? std::to_string(n) : plain;
}

std::string line_in_words(const engram_model::RunFolder& names, const engram_model::LinkLine& l) {
  return std::to_string(l.typea) + " " + node_in_words(names, l.src) + " " +
         node_in_words(names, l.rel) + " " + node_in_words(names, l.dst) + " " +
         node_in_words(names, l.out);
}

std::string shown_text(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // E.g. the bytes a, ", newline, tab are shown as "a\"\n\x09".
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

LineDifference first_line_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::istringstream ia(a), ib(b);
  std::string la, lb, last;
  // getline drops each line end, so lines compare without it.
  for (size_t line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la));
    const bool hb = static_cast<bool>(std::getline(ib, lb));
    if (ha && hb && la == lb) {
      last = la;
      continue;
    }
    if (ha || hb) return {line, ha ? shown_text(la) : "(ends)", hb ? shown_text(lb) : "(ends)"};
    // The same lines: only one text ends its last line.
    auto ended = [&last](const std::string& text) {
      return shown_text(last + (text.back() == '\n' ? "\n" : ""));
    };
    return {line - 1, ended(a), ended(b)};
  }
}

}  // namespace run_diff
