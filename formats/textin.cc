#include "formats/textin.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "formats/text_file.h"

namespace tarnix {

namespace {

// Fresh private pages for `len` bytes, all mapped by one call (MAP_POPULATE): the read fills
// them without a page fault per page. nullptr when none are left.
char* map_pages(size_t len) {
  void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                   -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

// Reads the whole of `fd` into fresh pages, in as few reads as its size allows; `pages` and
// `cap` keep the pages (for munmap), `len` the bytes read. The size is a hint: a file that
// grows or shrinks meanwhile is read to its end.
bool read_all(int fd, size_t hint, char*& pages, size_t& cap, size_t& len) {
  cap = hint + 1;  // one byte more, so that the read reaching the end returns 0 at once
  pages = map_pages(cap);
  if (pages == nullptr) return false;
  len = 0;
  for (;;) {
    if (len == cap) {
      char* more = map_pages(cap * 2);
      if (more == nullptr) return false;
      std::memcpy(more, pages, len);
      ::munmap(pages, cap);
      pages = more;
      cap *= 2;
    }
    const ssize_t n = ::read(fd, pages + len, cap - len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    len += static_cast<size_t>(n);
  }
}

}  // namespace

TextIn::~TextIn() { release(); }

void TextIn::release() {
  if (pages_ != nullptr) ::munmap(pages_, pages_len_);
  pages_ = nullptr;
  pages_len_ = 0;
  owned_.clear();
  text_ = {};
}

bool TextIn::open(const std::string& path) {
  open_ = false;
  struct stat st;
  const int fd = open_for_reading(path.c_str(), st);
  if (fd < 0) return false;
  char* pages = nullptr;
  size_t cap = 0, len = 0;
  const bool read =
      read_all(fd, st.st_size > 0 ? static_cast<size_t>(st.st_size) : 4096, pages, cap, len);
  const int error = errno;
  ::close(fd);
  if (!read) {
    if (pages != nullptr) ::munmap(pages, cap);
    errno = error;
    return false;
  }
  release();
  pages_ = pages;
  pages_len_ = cap;
  text_ = std::string_view(pages_, crlf_to_lf(pages_, len));
  pos_ = 0;
  eof_ = false;
  open_ = true;
  return true;
}

void TextIn::open_text(std::string text) {
  release();
  owned_ = std::move(text);
  text_ = owned_;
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
  w = text_.substr(start, pos_ - start);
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
