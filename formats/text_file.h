// Whole files read into memory: every program reads its input files here, as bytes or as text
// (a CR LF pair is one line end, as the engine's reads see it).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnix {

// The file's bytes, or nullopt when it cannot be opened or read (a folder cannot), with errno
// saying why.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Opens `path` for reading and gives its descriptor and status; -1 with errno set (EISDIR for
// a folder) when it cannot be read as a file.
int open_for_reading(const char* path, struct stat& st);

// The file as text: each CR LF pair turned into one line end.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Turns each CR LF pair of `text` into a line end, in place; returns the new length. A CR not
// followed by a line end stays.
size_t crlf_to_lf(char* text, size_t len);

// Splits text into lines at each line end; a last line without one still counts, and the end
// of the text after a line end adds no line.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace tarnix
