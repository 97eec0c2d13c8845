#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lorvex {

// lorvex's own text reading; fennick's text_lines.h is its twin, as the three programs
// share no code.
// Reads a whole file as text, each "\r\n" turned into "\n". Returns false when the file
// cannot be opened or read.
bool read_text(const std::filesystem::path& path, std::string& text);

// Splits text into lines at "\n"; a last line without a line end still counts, and the end
// of the file after a line end adds no line.
std::vector<std::string> split_lines(const std::string& text);

// White space as the C library's formatted input sees it.
inline bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace lorvex
