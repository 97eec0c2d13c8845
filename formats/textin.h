// An input file read the way the engine has always read its files: as text (a CR LF pair
// is one line end), through formatted reads whose end-of-file flag is set only by a read that
// runs into the end. Loops "until the file is at its end" test the flag before each read,
// so a file whose last line ends with a line end gives one more, failing, read.
//
// The whole file is read into memory when it is opened; the file itself is not touched again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnix {

class TextIn {
 public:
  TextIn() = default;
  ~TextIn();
  // The text is viewed where it is kept; a copy or move would leave the view behind.
  TextIn(const TextIn&) = delete;
  TextIn& operator=(const TextIn&) = delete;

  // Reads `path`. Returns false (and stays closed) when it cannot be read, with errno saying
  // why (EISDIR for a folder).
  bool open(const std::string& path);
  // Uses `text` as the file's contents (already in text form).
  void open_text(std::string text);
  bool is_open() const { return open_; }

  bool eof() const { return eof_; }
  void rewind() {
    pos_ = 0;
    eof_ = false;
  }

  // One character, or -1 at the end (which sets the end flag).
  int get();

  // How a "%d" read ended: with a value, at the end of the file, at text that is no number,
  // or at a number that does not fit 32 bits.
  enum class IntRead { kValue, kEnd, kNotANumber, kOutOfRange };
  // Like a "%d" read: skips white space, then an optional sign and digits. Sets `v` only
  // when it returns kValue.
  IntRead read_int(int32_t& v);
  // Like a "%s" read: skips white space, then takes characters up to the next white space.
  bool scan_word(std::string& w);
  // The same, without a copy: `w` views the file's text and stays valid while it is open.
  bool scan_word(std::string_view& w);
  // Like a line read into a buffer of `cap` bytes: at most cap - 1 characters, up to and
  // including the line end, then a NUL. At the end of the file returns false and leaves
  // `buf` as it was.
  bool get_line(char* buf, int cap);
  // Skips the rest of the current line, its line end included.
  void skip_line();
  // Skips white space, line ends included.
  void skip_space();

  // Where the next read starts, in characters of the text.
  size_t offset() const { return pos_; }

 private:
  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }

  void release();

  std::string_view text_;  // the text: in pages_, or in owned_ (open_text)
  std::string owned_;
  // A file's text is read into pages of its own (mmap'ed, mapped in one call), not into a
  // zero-filled string: the run touches every byte of it anyway.
  char* pages_ = nullptr;
  size_t pages_len_ = 0;
  size_t pos_ = 0;
  bool eof_ = false;
  bool open_ = false;
};

// White space as formatted reads see it.
inline bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace tarnix
