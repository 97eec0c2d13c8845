#include "fuzz/harness.h"

#include <unistd.h>

#include <fstream>

namespace fuzz {

std::vector<std::string> split(const uint8_t* data, size_t size, size_t parts) {
  static const std::string kSep = "\n====\n";
  std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> out;
  size_t pos = 0;
  while (out.size() + 1 < parts) {
    size_t at = all.find(kSep, pos);
    if (at == std::string::npos) break;
    out.push_back(all.substr(pos, at - pos + 1));  // keep the line end of the last line
    pos = at + kSep.size();
  }
  out.push_back(all.substr(pos));
  out.resize(parts);
  return out;
}

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("tarnix-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return dir;
}

void put(const std::string& name, const std::string& bytes) {
  std::ofstream out(scratch() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
