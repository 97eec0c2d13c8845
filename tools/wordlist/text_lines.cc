/*
 * Reads a whole file in binary and cuts it into lines, appending them to the caller's vector
 * without clearing it.
 */
#include "tools/wordlist/text_lines.h"

#include <cstdio>
#include <memory>

namespace fennick {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool read_bytes(const std::filesystem::path& path, std::string& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
  // A directory opens on some systems but fails to read: that is no usable file either.
  return std::ferror(file.get()) == 0;
}

}  // namespace

bool read_text_lines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!read_bytes(path, bytes)) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    // A "\r" is dropped only before a "\n": a file ending in "ab\r" keeps it in its last line.
    if (end < bytes.size() && stop > start && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, start, stop - start);
    // Past a final "\n", start equals the size, so no empty line is added after it.
    start = end + 1;
  }
  return true;
}

}  // namespace fennick
