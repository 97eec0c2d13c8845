#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace tarnix_cli {
namespace {

int first_error = 0;
bool failed = false;
bool said = false;

void note_failure() {
  if (!failed) first_error = errno;
  failed = true;
}

// Hands std::cout's bytes to stdout as they come, as the standard library's own buffer for a
// stream in step with stdio does (printf and std::cout stay in order), and notes the reason of
// a write that failed while errno still holds it.
class WatchedBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (std::fputc(c, stdout) != EOF) return c;
    note_failure();
    return traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const size_t wrote = std::fwrite(s, 1, static_cast<size_t>(n), stdout);
    if (wrote < static_cast<size_t>(n)) note_failure();
    return static_cast<std::streamsize>(wrote);
  }
  int sync() override {
    if (std::fflush(stdout) == 0) return 0;
    note_failure();
    return -1;
  }
};

}  // namespace

void watch_standard_output() {
  // Never destroyed: std::cout is flushed once more after every static object is gone.
  static WatchedBuffer* const buffer = new WatchedBuffer;
  std::cout.rdbuf(buffer);
}

int checked_output(int status, int failure) {
  std::cout.flush();
  if (std::fflush(stdout) != 0) note_failure();
  if (!failed && std::ferror(stdout) == 0) return status;
  const int error = failed ? first_error : 0;
  if (!said) {
    std::fprintf(stderr, "%s: cannot write standard output%s%s\n", program_invocation_short_name,
                 error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  }
  said = true;
  return failure;
}

}  // namespace tarnix_cli
