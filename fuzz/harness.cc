#include "fuzz/harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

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

namespace {

// Made at first use and removed when the process ends (libFuzzer's runs end through exit()),
// so a test run leaves the temporary folder as it found it.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string name = (std::filesystem::temp_directory_path() / "tarnix-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
      throw std::filesystem::filesystem_error("cannot make a scratch folder", name,
                                              std::error_code(errno, std::generic_category()));
    dir = name;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

}  // namespace

const std::filesystem::path& scratch() {
  static const Scratch s;
  return s.dir;
}

void put(const std::string& name, const std::string& bytes) {
  std::ofstream out(scratch() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
