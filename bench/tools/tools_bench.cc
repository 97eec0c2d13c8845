// Times fennick and lorvex on the largest engram the formats allow: 27990 lines using
// 19000 new names and 1990 words.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/compiler/compiler.h"
#include "tools/wordlist/fennick.h"

namespace {

constexpr int kLines = 27990;
constexpr int kNames = 19000;
constexpr int kWords = 1990;

std::string field(const std::string& text) {
  std::string padded = text;
  padded.resize(14, ' ');
  return padded;
}

std::string name(int i) { return field("node" + std::to_string(i)); }
std::string word(int i) { return field("(w" + std::to_string(i) + ")"); }

// Every name appears as a source in the first 19000 lines and every word as a destination;
// relations and outputs mix both, so lookups hit old and new entries alike.
std::string largest_engram() {
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    text += std::to_string(1 + i % 4) + ' ';
    text += name(i % kNames) + name((i * 13 + 5) % kNames) + word(i % kWords);
    text += (i % 2 ? word((i * 7) % kWords) : name((i * 3) % kNames)) + '\n';
  }
  return text;
}

std::string name_table() {
  const char* fixed[] = {"null", "yes", "no", "always"};
  const int numbers[] = {1, 204, 205, 218};
  std::string text;
  for (int i = 0; i < 4; ++i) text += std::to_string(numbers[i]) + "  " + field(fixed[i]) + " .\n";
  return text;
}

// The working folder with the inputs, made once and removed at exit.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tools-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    dir_ = pattern;
    std::ofstream(dir_ / "ENGRAM.TXT", std::ios::binary) << largest_engram();
    std::ofstream(dir_ / "ARY.TXT", std::ios::binary) << name_table();
    std::ostringstream console;
    if (fennick::run(dir_, console) != 0) throw std::runtime_error("fennick failed");
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

const Workspace& workspace() {
  static const Workspace instance;
  return instance;
}

void BM_Fennick(benchmark::State& state) {
  const std::filesystem::path& dir = workspace().dir();
  for (auto _ : state) {
    std::ostringstream console;
    if (fennick::run(dir, console) != 0) state.SkipWithError("fennick failed");
  }
}
BENCHMARK(BM_Fennick)->Unit(benchmark::kMillisecond);

void BM_Lorvex(benchmark::State& state) {
  const std::filesystem::path& dir = workspace().dir();
  for (auto _ : state) {
    std::ostringstream console;
    if (lorvex::run(dir, console) != 0) state.SkipWithError("lorvex failed");
  }
}
BENCHMARK(BM_Lorvex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
