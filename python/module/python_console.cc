/*
 * Sends the engine's output either to a file through the Writer or into an in-memory TextTail.
 * Typed lines reach the engine only after a key test has seen one waiting. Each line given adds to
 * a count and to a running checksum over the line and the cycle it came at, and continue_after
 * sets both to saved values.
 */
#include "python/module/python_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarnix_python {

PythonConsole::PythonConsole(std::string start_line, const std::string& file, size_t tail)
    : start_line_(std::move(start_line)), to_file_(!file.empty()), tail_(to_file_ ? 0 : tail) {
  if (to_file_) out_.open(file, file);
}

std::string PythonConsole::text() { return to_file_ ? read_back(0) : tail_.text(); }

std::string PythonConsole::last(size_t n) {
  // Starts n bytes before the end of what was written, or at 0 when less than n was written.
  if (to_file_) return read_back(out_.written() > n ? out_.written() - n : 0);
  std::string text = tail_.text();
  return text.size() > n ? text.substr(text.size() - n) : text;
}

std::string PythonConsole::read_back(uint64_t from) {
  // Flushed first, so the file holds every byte that written() counts.
  out_.flush();
  const int fd = ::open(out_.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(out_.written() - from, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    // A failed or short read ends the loop, and the text is cut to the bytes actually read.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

bool PythonConsole::key_waiting(int32_t cyccnt) {
  cycle_ = cyccnt;
  at_key_test_ = !queue_.empty();
  return at_key_test_;
}

int PythonConsole::read_line(char* buf) {
  std::string text;
  // A line is taken only when a key test announced it; any other read is the start prompt,
  // answered with start_line at cycle 0.
  if (at_key_test_ && !queue_.empty()) {
    text = queue_.take();
  } else {
    text = start_line_;  // the start prompt: no key test came before it
    cycle_ = 0;
  }
  at_key_test_ = false;
  crc_ = tarnix::line_checksum(crc_, cycle_, text);
  ++given_;
  return tarnix::give_line(text, buf);
}

bool PythonConsole::continue_after(uint64_t count, uint32_t crc, std::string&) {
  given_ = count;
  crc_ = crc;
  return true;
}

}  // namespace tarnix_python
