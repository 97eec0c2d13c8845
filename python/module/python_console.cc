#include "python/module/python_console.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace tarnix_python {

PythonConsole::PythonConsole(std::string start_line) : start_line_(std::move(start_line)) {
  fd_ = ::memfd_create("tarnix-console", MFD_CLOEXEC);
  out_.attach(fd_, "the console text");  // a failed memfd: the writer reports it at the end
}

PythonConsole::~PythonConsole() {
  out_.close();
  if (fd_ >= 0) ::close(fd_);
}

std::string PythonConsole::text() {
  out_.flush();
  std::string text(out_.written(), '\0');
  size_t got = 0;
  while (fd_ >= 0 && got < text.size()) {
    const ssize_t n = ::pread(fd_, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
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
