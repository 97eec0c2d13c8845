#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fennick {

// fennick's own text reading; lorvex's text_file.h is its twin, as the three programs share
// no code.
// Reads a whole text file as lines. "\n" and "\r\n" both end a line; a last line without a
// line end still counts. Returns false when the file cannot be opened or read.
bool read_text_lines(const std::filesystem::path& path, std::vector<std::string>& lines);

}  // namespace fennick
