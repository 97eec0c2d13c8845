// tarnix running an arbitrary loadable engram with arbitrary typed lines for a few hundred
// cycles. The first part of the input chooses the link lines (five bytes a line, each byte
// picking a node from the numbers the engine gives a meaning to); the second part is a
// script of typed lines; the third a picture; every trace window is open.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/engine.h"
#include "host/script_console.h"

namespace {

constexpr int kCycles = 300;

const std::vector<int32_t>& nodes() {
  static const std::vector<int32_t> n = [] {
    std::vector<int32_t> v = {0,   1,   2,    100,  384,  385,   386,
                              400, 422, 1500, 1534, 1771, 18155, 26800};
    for (int32_t a = 201; a <= 319; ++a) v.push_back(a);
    for (int32_t e = 401; e <= 440; ++e) v.push_back(e);
    for (int32_t w = 19501; w <= 19512; ++w) v.push_back(w);
    return v;
  }();
  return n;
}

std::string engram(const std::string& bytes) {
  std::string lrn;
  const auto& n = nodes();
  for (size_t i = 0; i + 5 <= bytes.size(); i += 5) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    lrn += std::to_string(1 + b(0) % 4);
    for (size_t k = 1; k < 5; ++k) lrn += " " + std::to_string(n[b(k) % n.size()]);
    lrn += "\n";
  }
  return lrn;
}

std::vector<tarnix::ScriptLine> script(const std::string& text) {
  std::vector<tarnix::ScriptLine> lines;
  int64_t cycle = 0;
  size_t pos = 0;
  while (pos < text.size() && lines.size() < 60) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    cycle += 1 + (line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 16);
    lines.push_back({cycle, line.empty() ? line : line.substr(1)});
  }
  lines.push_back({kCycles, "$"});
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::split(data, size, 3);
  const std::string& lines = parts[0];
  const unsigned char p0 = lines.empty() ? 0 : static_cast<unsigned char>(lines[0]);
  fuzz::put("LRN.TXT", engram(lines.empty() ? lines : lines.substr(1)));
  fuzz::put("LOG.TXT", " 401 start          \n 402 other          \n");
  fuzz::put("WORD.TXT", "cat\nsat\nmat\nthe\non\nA\nred\nsun\nZ\nbird\nwing\n");
  fuzz::put("VIS.TXT", parts[2]);
  fuzz::put("VIS1.TXT", "the cat sat on the mat\nred sun\nbird wing\n");
  // Windows open, run mode, start node, trigger level and sound switch from the first byte.
  fuzz::put("PARAM.TXT", "0\n0\n0\n100000\n0\n" + std::to_string(p0 % 3) + "\n" +
                             std::to_string(p0 & 8 ? 1 : 401) + "\n" + std::to_string(5 + p0 % 11) +
                             "\n7\n" + std::to_string((p0 >> 4) & 1) + "\n");
  static const int devnull = open("/dev/null", O_WRONLY);
  tarnix::Writer out;
  out.attach(devnull, "console");
  tarnix::ScriptConsole console(script(parts[1]), out);
  tarnix::run_engine(fuzz::scratch().string(), console);
  return 0;
}
