/*
 * Reads a whole file into memory, turns each CR LF into LF, then parses the text through one
 * cursor, pos_. open goes through read_file and to_text into open_text, which also takes text that
 * came from no file and resets the cursor. Each reader sets eof_ once it looks past the last byte,
 * so a loop testing eof() stops after the read that reached the end.
 */
#include "engine/store/textin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarnix {

namespace {

// A CR LF pair becomes one line end, as a text-mode read gives it; done in place.
void to_text(std::string& text) {
  // Text without a CR is left untouched; otherwise bytes are compacted from the first CR on,
  // dropping a CR only when LF follows it: "a\r\nb\rc" becomes "a\nb\rc".
  const size_t first = text.find('\r');
  if (first == std::string::npos) return;
  size_t out = first;
  for (size_t i = first; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
}

// The whole file in one buffer, read in as few reads as its size allows.
bool read_file(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || S_ISDIR(st.st_mode)) {
    const int error = stated ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return false;
  }
  // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
  text.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
  size_t len = 0;
  for (;;) {
    // The buffer was sized one past the file size so the read that returns 0 still finds room
    // without a doubling; a file reporting size 0 starts at 4096 and grows here by doubling.
    if (len == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, &text[len], text.size() - len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    len += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(len);
  return true;
}

}  // namespace

bool TextIn::open(const std::string& path) {
  // Cleared first so that a failed read leaves the reader closed.
  open_ = false;
  std::string text;
  if (!read_file(path, text)) return false;
  to_text(text);
  open_text(std::move(text));
  return true;
}

void TextIn::open_text(std::string text) {
  text_ = std::move(text);
  pos_ = 0;
  eof_ = false;
  open_ = true;
}

int TextIn::get() {
  int c = peek();
  if (c < 0) {
    eof_ = true;
    return -1;
  }
  ++pos_;
  return c;
}

void TextIn::skip_space() {
  while (is_space(peek())) ++pos_;
}

TextIn::IntRead TextIn::read_int(int32_t& v) {
  skip_space();
  if (peek() < 0) {
    eof_ = true;
    return IntRead::kEnd;
  }
  bool neg = false;
  if (peek() == '+' || peek() == '-') {
    neg = peek() == '-';
    ++pos_;
  }
  int64_t mag = 0;
  int digits = 0;
  bool too_big = false;
  while (peek() >= '0' && peek() <= '9') {
    mag = mag * 10 + (peek() - '0');
    // The magnitude is pinned at 2^32 once past 2^31, so no run of digits overflows; exactly 2^31
    // still passes, letting "-2147483648" give INT32_MIN while "2147483648" is out of range.
    if (mag > (int64_t{1} << 31)) {
      too_big = true;
      mag = int64_t{1} << 32;  // keep it from growing further
    }
    ++digits;
    ++pos_;
  }
  if (peek() < 0) eof_ = true;  // the number ran into the end of the file
  if (digits == 0) return IntRead::kNotANumber;
  const int64_t val = neg ? -mag : mag;
  if (too_big || val > INT32_MAX || val < INT32_MIN) return IntRead::kOutOfRange;
  v = static_cast<int32_t>(val);
  return IntRead::kValue;
}

bool TextIn::scan_word(std::string_view& w) {
  skip_space();
  if (peek() < 0) {
    eof_ = true;
    return false;
  }
  size_t start = pos_;
  while (peek() >= 0 && !is_space(peek())) ++pos_;
  if (peek() < 0) eof_ = true;
  // The view points into text_ and stays valid only until open or open_text replaces it.
  w = std::string_view(text_).substr(start, pos_ - start);
  return true;
}

bool TextIn::scan_word(std::string& w) {
  std::string_view v;
  if (!scan_word(v)) return false;
  w.assign(v);
  return true;
}

bool TextIn::get_line(char* buf, int cap) {
  if (peek() < 0) {
    eof_ = true;
    return false;
  }
  int n = 0;
  // At most cap - 1 bytes, the line end included, are copied; a longer line is split and its rest
  // comes with the next call.
  while (n < cap - 1) {
    int c = peek();
    if (c < 0) {
      eof_ = true;
      break;
    }
    ++pos_;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return true;
}

void TextIn::skip_line() {
  for (;;) {
    int c = get();
    if (c < 0 || c == '\n') return;
  }
}

}  // namespace tarnix
