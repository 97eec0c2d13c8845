/*
 * Reads scripts of typed lines, each tagged with the cycle from which it may be typed, and plays
 * them to the engine as a console. parse_script turns the text into ScriptLine entries in
 * non-descending cycle order, and load_script adds the file's name to any error. ScriptConsole
 * gives the next line once the engine's cycle count reaches it, and it gives "$" after a stop or
 * at the end of the script. A CRC over the lines given lets a resumed run check that the script
 * begins with the same lines, then skip them.
 */
#include "host/script_console.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "formats/checksum.h"
#include "formats/text_file.h"
#include "host/line_queue.h"
#include "host/signals.h"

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
    // A CR before the LF is dropped, so CRLF files parse the same way as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t i = 0;
    int64_t cycle = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      // Accumulation stops growing at 2^40, so a long run of digits cannot overflow int64 yet
      // still lands above INT32_MAX and is refused below.
      if (cycle < (int64_t{1} << 40)) cycle = cycle * 10 + (line[i] - '0');
      ++i;
    }
    const std::string where = "line " + std::to_string(lineno) + ": ";
    if (i == 0) {
      error = where + "does not start with a cycle number";
      return false;
    }
    // A line of digits alone is accepted and gives an empty typed text.
    if (i < line.size() && line[i] != ' ') {
      error = where + "the cycle number must be followed by one blank";
      return false;
    }
    if (cycle > INT32_MAX) {  // the engine's cycle count never gets there: a run without end
      error = where + "cycle " + line.substr(0, i) + " is beyond the last cycle a run counts (" +
              std::to_string(INT32_MAX) + ")";
      return false;
    }
    // Equal cycles are allowed. `last` starts at -1, so any first cycle passes.
    if (cycle < last) {
      error =
          where + "cycle " + std::to_string(cycle) + " comes after cycle " + std::to_string(last);
      return false;
    }
    last = cycle;
    // Everything after the single blank is kept, including any further blanks.
    out.push_back({cycle, i < line.size() ? line.substr(i + 1) : std::string()});
  }
  return true;
}

bool load_script(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
  // The file's name and the system's reason, as a user needs them to mend the call.
  const auto cannot_read = [&](const char* reason) {
    error = "cannot read script " + path + ": " + reason;
    return false;
  };
  // errno is cleared first, so a read that fails without setting errno reports EIO instead of a
  // stale error.
  errno = 0;
  const std::optional<std::string> text = read_file(path);
  if (!text) return cannot_read(std::strerror(errno != 0 ? errno : EIO));
  if (!parse_script(*text, out, error)) {
    error = "script " + path + ", " + error;
    return false;
  }
  return true;
}

bool ScriptConsole::key_waiting(int32_t cyccnt) {
  // This is true once stopped or exhausted, so the engine reads "$" instead of waiting for a line
  // that never comes.
  return stop_requested() || next_ >= lines_.size() || lines_[next_].cycle <= cyccnt;
}

int ScriptConsole::read_line(char* buf) {
  if (stop_requested() || next_ >= lines_.size()) {
    // "$" does not consume a script line: next_ stays where it is.
    buf[0] = '$';
    return 1;
  }
  return give_line(lines_[next_++].text, buf);
}

uint32_t script_checksum(const std::vector<ScriptLine>& lines, uint64_t count) {
  uint32_t crc = 0;
  // The checksum stops at the shorter of `count` and the script's length.
  for (uint64_t i = 0; i < count && i < lines.size(); ++i)
    crc = line_checksum(crc, lines[i].cycle, lines[i].text);
  return crc;
}

bool script_continues(const std::vector<ScriptLine>& lines, uint64_t count, uint32_t crc,
                      std::string& error) {
  // A longer count is refused first; otherwise the checksum would stop quietly at the script's
  // end.
  if (count > lines.size()) {
    error = "the saved run used " + std::to_string(count) + " script lines; this script has " +
            std::to_string(lines.size());
    return false;
  }
  if (script_checksum(lines, count) != crc) {
    error =
        "the script's first " + std::to_string(count) + " lines are not those the saved run used";
    return false;
  }
  return true;
}

uint32_t ScriptConsole::checksum_of(uint64_t count) const { return script_checksum(lines_, count); }

bool ScriptConsole::continue_after(uint64_t count, uint32_t crc, std::string& error) {
  if (!script_continues(lines_, count, crc, error)) return false;
  // next_ moves only after both checks pass, so a refusal leaves the console unchanged.
  next_ = static_cast<size_t>(count);
  return true;
}

}  // namespace tarnix
