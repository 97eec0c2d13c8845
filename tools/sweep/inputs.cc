/*
 * Writes and reads INPUTS.TXT, the record of what a run folder was made from, and compares two
 * such records. recorded_inputs falls back to checksumming the folder's own files when that record
 * cannot be read or parsed. input_changes puts the differences into words, and as_made overlays a
 * folder's own values on the plan's run.
 */
#include "tools/sweep/inputs.h"

#include <charconv>
#include <cstdio>

#include "formats/checksum.h"
#include "formats/param_file.h"
#include "formats/text_file.h"
#include "host/script_console.h"
#include "tools/sweep/folders.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// Doubles each backslash and turns a line end into \n, so a name stays on its one line of the
// record.
std::string escaped(const std::string& name) {
  std::string out;
  for (const char c : name) out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  return out;
}

// Reverses escaped: a backslash takes the next character as written, except that \n becomes a line
// end. A lone backslash at the very end stays.
std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[++i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// True only when all of `text` is read as a number. An empty text, a sign that does not fit T or
// trailing characters all give false.
template <typename T>
bool number_of(std::string_view text, T& v, int base = 10) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// The cycle of a script's last line: a run's SCRIPT ends with `CYCLES $`.
int64_t last_cycle(const std::string& script) {
  std::vector<tarnix::ScriptLine> lines;
  std::string error;
  // A script that does not parse or has no lines gives 0.
  if (!tarnix::parse_script(script, lines, error) || lines.empty()) return 0;
  return lines.back().cycle;
}

const InputFile* find_file(const Inputs& inputs, const std::string& name) {
  for (const InputFile& f : inputs.files) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool same_file(const Inputs& a, const Inputs& b, const std::string& name) {
  const InputFile* fa = find_file(a, name);
  const InputFile* fb = find_file(b, name);
  // Two absent files count as the same, and one absent file differs from any present one.
  return fa == nullptr || fb == nullptr ? fa == fb : *fa == *fb;
}

std::string read_or_empty(const fs::path& p) { return tarnix::read_file(p).value_or(""); }

}  // namespace

InputFile input_file(const std::string& name, const std::string& bytes) {
  return {name, tarnix::crc32_update(0, bytes.data(), bytes.size()), bytes.size()};
}

std::string inputs_text(const Inputs& inputs) {
  std::string text = "engram " + escaped(inputs.engram) + "\nscript " + escaped(inputs.script) +
                     "\ncycles " + std::to_string(inputs.cycles) + "\n";
  for (const InputFile& f : inputs.files) {
    char crc[9];
    // Eight hex digits plus the terminating NUL fill the nine bytes.
    std::snprintf(crc, sizeof crc, "%08x", f.crc);
    text += f.name + " " + crc + " " + std::to_string(f.size) + "\n";
  }
  return text;
}

bool parse_inputs(const std::string& text, Inputs& inputs) {
  inputs = {};
  // Counts the engram, script and cycles lines. The record is accepted only when that count is 3.
  int keys = 0;
  for (const std::string& line : tarnix::split_lines(text)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    const std::string key = line.substr(0, space), rest = line.substr(space + 1);
    if (key == "engram" || key == "script") {
      (key == "engram" ? inputs.engram : inputs.script) = unescaped(rest);
      ++keys;
    } else if (key == "cycles") {
      if (!number_of(rest, inputs.cycles)) return false;
      ++keys;
    } else {
      // Any other key is a file line, `NAME CRC SIZE`, with the CRC in hex. For example, `LRN.TXT
      // 0000abcd 12` gives crc 0xabcd and size 12.
      InputFile f{key, 0, 0};
      const size_t second = rest.find(' ');
      if (second == std::string::npos || !number_of(rest.substr(0, second), f.crc, 16) ||
          !number_of(rest.substr(second + 1), f.size))
        return false;
      inputs.files.push_back(std::move(f));
    }
  }
  return keys == 3;
}

Inputs recorded_inputs(const fs::path& dir) {
  Inputs inputs;
  if (const auto text = tarnix::read_file(dir / kInputsFile); text && parse_inputs(*text, inputs))
    return inputs;
  // The unparsed record may have filled part of `inputs`, so it starts over.
  inputs = {};
  std::error_code ec;
  for (const char* name : kEngramFiles) {
    if (fs::exists(dir / name, ec)) inputs.files.push_back(input_file(name, read_text(dir / name)));
  }
  // Files are added in the order inputs_text would list them, since same_as compares the file
  // lists in order. A missing PARAM.TXT is checksummed as empty bytes.
  inputs.files.push_back(input_file("PARAM.TXT", read_or_empty(dir / "PARAM.TXT")));
  const std::string script = read_or_empty(dir / kScriptFile);
  inputs.files.push_back(input_file(kScriptFile, script));
  inputs.cycles = last_cycle(script);
  return inputs;
}

std::string input_changes(const Inputs& had, const Inputs& wants, const std::string& had_param,
                          const std::string& wants_param, const InputFile& script_then) {
  std::vector<std::string> said;
  std::string engram_files;
  for (const char* name : kEngramFiles) {
    if (!same_file(had, wants, name))
      engram_files += (engram_files.empty() ? "" : ", ") + std::string(name);
  }
  if (!engram_files.empty()) {
    // A changed engram name is told as a rename. With no name recorded, it is told as an edit
    // listing the files that differ.
    said.push_back(!had.engram.empty() && had.engram != wants.engram
                       ? "engram " + had.engram + " -> " + wants.engram
                       : "engram " + wants.engram + " edited (" + engram_files + ")");
  }
  if (!same_file(had, wants, "PARAM.TXT")) {
    const auto before = tarnix::param_numbers(had_param), now = tarnix::param_numbers(wants_param);
    const std::vector<std::string> names = param_names();
    const size_t count = said.size();
    for (size_t i = 0; before && now && i < names.size(); ++i) {
      if ((*before)[i] != (*now)[i])
        said.push_back(names[i] + " " + std::to_string((*before)[i]) + " -> " +
                       std::to_string((*now)[i]));
    }
    // Nothing was named when either PARAM.TXT does not give numbers, or when they match and only
    // the text differs.
    if (said.size() == count) said.push_back("PARAM.TXT's text");
  }
  if (had.cycles != wants.cycles)
    said.push_back("cycles " + std::to_string(had.cycles) + " -> " + std::to_string(wants.cycles));
  const InputFile* script = find_file(had, kScriptFile);
  // The folder's SCRIPT is compared with `script_then`, not with the plan's current one. A script
  // only run further therefore adds nothing here, and the cycles line tells it.
  if (script == nullptr || !(*script == script_then)) {
    said.push_back(!had.script.empty() && had.script != wants.script
                       ? "script " + had.script + " -> " + wants.script
                       : "script " + wants.script + " edited");
  }
  std::string text;
  for (const std::string& s : said) text += (text.empty() ? "" : ", ") + s;
  return text.empty() ? "its input files" : text;
}

Run as_made(const Run& planned, const fs::path& dir) {
  std::error_code ec;
  // Without SCRIPT the folder has not been made, so the plan's run stands.
  if (!fs::exists(dir / kScriptFile, ec)) return planned;
  Run run = planned;
  const Inputs had = recorded_inputs(dir);
  if (!had.engram.empty()) run.engram = had.engram;
  if (!had.script.empty()) run.script = had.script;
  if (had.cycles > 0) run.cycles = had.cycles;
  if (const auto numbers = tarnix::param_numbers(read_or_empty(dir / "PARAM.TXT"))) {
    // Each parameter takes the number at its own index in the folder's PARAM.TXT.
    for (ParamValue& p : run.params) p.value = (*numbers)[static_cast<size_t>(p.index)];
  }
  return run;
}

}  // namespace sweep
