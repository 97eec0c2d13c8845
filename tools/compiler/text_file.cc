/*
 * Reads a file's bytes whole, drops each carriage return that comes right before a line feed, and
 * cuts the text into lines at line feeds.
 */
#include "tools/compiler/text_file.h"

#include <cstdio>
#include <memory>

namespace lorvex {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool read_bytes(const std::filesystem::path& path, std::string& bytes) {
  // fclose runs on every return once fopen succeeded; unique_ptr never passes a null pointer to
  // it.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
  // A directory opens on some systems but fails to read: that is no usable file either.
  return std::ferror(file.get()) == 0;
}

}  // namespace

bool read_text(const std::filesystem::path& path, std::string& text) {
  std::string bytes;
  if (!read_bytes(path, bytes)) return false;
  // `text` is changed only after the read succeeded.
  text.clear();
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A lone "\r", or one at the very end, is kept.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return true;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    // "a\n\nb" gives three lines: "a", "" and "b".
    start = end + 1;
  }
  return lines;
}

}  // namespace lorvex
