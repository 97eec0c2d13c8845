/*
 * Turns a replay script into cycle-tagged lines and hands them out as console input. parse_script
 * splits the text on newlines, drops a trailing CR and skips empty lines. Each kept line must be a
 * decimal cycle, then one blank, then the text, and cycles may not go down. load_script reads the
 * whole file and passes it to parse_script. ScriptConsole's key_waiting and read_line consume
 * lines_ in order through next_. A stop request or an exhausted script makes a key wait at once
 * and read "$".
 */
#include "tools/replay/script.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "engine/cycle/signals.h"

namespace tarnix {

bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
  out.clear();
  size_t pos = 0;
  int lineno = 0;
  int64_t last = -1;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t i = 0;
    int64_t cycle = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      // Digits are still consumed once the value reaches 2^40 but no longer added, so a very long
      // number stops growing instead of overflowing int64_t.
      if (cycle < (int64_t{1} << 40)) cycle = cycle * 10 + (line[i] - '0');
      ++i;
    }
    const std::string where = "SCRIPT line " + std::to_string(lineno) + ": ";
    if (i == 0) {
      error = where + "does not start with a cycle number";
      return false;
    }
    // A line of digits alone passes and gives an empty text.
    if (i < line.size() && line[i] != ' ') {
      error = where + "the cycle number must be followed by one blank";
      return false;
    }
    // Equal cycles are allowed: 5 then 5 passes, 5 then 3 fails.
    if (cycle < last) {
      error =
          where + "cycle " + std::to_string(cycle) + " comes after cycle " + std::to_string(last);
      return false;
    }
    last = cycle;
    out.push_back({cycle, i < line.size() ? line.substr(i + 1) : std::string()});
  }
  return true;
}

bool load_script(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
  struct stat st;
  std::ifstream in(path, std::ios::binary);
  // stat rejects a folder, which an ifstream can still open.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !in) {
    error = "cannot read script file " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read script file " + path;
    return false;
  }
  return parse_script(text, out, error);
}

bool ScriptConsole::key_waiting(int32_t cyccnt) {
  return stop_requested() || next_ >= lines_.size() || lines_[next_].cycle <= cyccnt;
}

int ScriptConsole::read_line(char* buf) {
  if (stop_requested() || next_ >= lines_.size()) {
    buf[0] = '$';
    return 1;
  }
  const std::string& t = lines_[next_++].text;
  // Text longer than kKeyLineMax is cut to it. buf gets no terminator: the returned count is the
  // line's only length.
  const int n = t.size() < kKeyLineMax ? static_cast<int>(t.size()) : kKeyLineMax;
  t.copy(buf, static_cast<size_t>(n));
  return n;
}

}  // namespace tarnix
