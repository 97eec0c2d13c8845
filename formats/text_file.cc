/*
 * Reads whole files into memory through POSIX calls and turns CR LF pairs into single line ends.
 * read_text_file calls read_file, which opens through open_for_reading, and then compacts the
 * bytes with crlf_to_lf; split_lines then cuts the text at line ends.
 */
#include "formats/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnix {

int open_for_reading(const char* path, struct stat& st) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || S_ISDIR(st.st_mode)) {
    // errno is saved before close, which may change it.
    const int error = stated ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  struct stat st;
  const int fd = open_for_reading(path.c_str(), st);
  if (fd < 0) return std::nullopt;
  // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
  std::string bytes(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 4096, '\0');
  size_t got = 0;
  for (;;) {
    // The buffer doubles whenever it is full. A 10-byte file fills its 10 bytes, then grows to 20
    // so that the next read can return 0.
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

size_t crlf_to_lf(char* text, size_t len) {
  const void* cr = std::memchr(text, '\r', len);
  if (cr == nullptr) return len;
  // Copying starts at the first CR; the bytes before it stay where they are.
  size_t out = static_cast<size_t>(static_cast<const char*>(cr) - text);
  for (size_t i = out; i < len; ++i) {
    // "a\r\nb" (4 bytes) becomes "a\nb" and returns 3. A CR as the last byte stays.
    if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') continue;
    text[out++] = text[i];
  }
  return out;
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  std::optional<std::string> text = read_file(path);
  if (text) text->resize(crlf_to_lf(text->data(), text->size()));
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    // "a\n\nb" gives "a", "" and "b".
    start = end + 1;
  }
  return lines;
}

}  // namespace tarnix
