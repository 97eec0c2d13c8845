// The files of an engram folder, as the checker reads them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lint {

struct Sources {
  std::optional<std::vector<std::string>> engram;  // ENGRAM.TXT's lines, without line ends
  std::optional<std::string> ary;                  // ARY.TXT
  std::optional<std::string> words;                // WORD.TXT
  std::optional<std::string> param;                // PARAM.TXT
  std::optional<std::string> vis;                  // VIS.TXT, the picture
  std::optional<std::string> vis1;                 // VIS1.TXT, the page
  bool words_absent = false;  // no WORD.TXT at all: the folder was never compiled
};

// Reads the six files of `dir`; a file that cannot be read stays empty.
Sources read_sources(const std::filesystem::path& dir);

}  // namespace lint
