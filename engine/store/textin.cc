#include "engine/store/textin.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace tarnix {

namespace {

// A CR LF pair becomes one line end, as a text-mode read gives it.
std::string to_text(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out.push_back(raw[i]);
  }
  return out;
}

}  // namespace

bool TextIn::open(const std::string& path) {
  open_ = false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  open_text(to_text(raw));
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

int TextIn::scan_int(int32_t& v) {
  skip_space();
  if (peek() < 0) {
    eof_ = true;
    return -1;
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
    if (mag > (int64_t{1} << 31)) {
      too_big = true;
      mag = int64_t{1} << 32;  // keep it from growing further
    }
    ++digits;
    ++pos_;
  }
  if (peek() < 0) eof_ = true;  // the number ran into the end of the file
  if (digits == 0 || too_big) return 0;
  int64_t val = neg ? -mag : mag;
  if (val > INT32_MAX || val < INT32_MIN) return 0;
  v = static_cast<int32_t>(val);
  return 1;
}

bool TextIn::scan_word(std::string& w) {
  skip_space();
  if (peek() < 0) {
    eof_ = true;
    return false;
  }
  size_t start = pos_;
  while (peek() >= 0 && !is_space(peek())) ++pos_;
  if (peek() < 0) eof_ = true;
  w.assign(text_, start, pos_ - start);
  return true;
}

bool TextIn::get_line(char* buf, int cap) {
  if (peek() < 0) {
    eof_ = true;
    return false;
  }
  int n = 0;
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
