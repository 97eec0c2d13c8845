// The saved-state loader on damaged files, then a few cycles of whatever it accepted. An
// input is either a whole file (it starts with the file's magic) or a list of edits to a
// sound saved state: 4 bytes of offset, then 4 bytes written there, repeated. Either way the
// payload's length and checksum are set afterwards to match, so that damage reaches the
// decoder instead of stopping at the checksum.
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/cycle/driver.h"
#include "engine/store/console.h"
#include "formats/checksum.h"
#include "fuzz/harness.h"
#include "host/state_files.h"

namespace {

constexpr size_t kHeader = 24;

// A console that ends the run at its third key test.
class ShortConsole : public tarnix::Console {
 public:
  bool key_waiting(int32_t) override { return ++tests_ >= 3; }
  int read_line(char* buf) override {
    buf[0] = '$';
    return 1;
  }
  void write(const char*, size_t) override {}
  bool cursor_home() override { return true; }
  void flush() override {}
  bool paced() const override { return false; }

 private:
  int tests_ = 0;
};

// A sound saved state: a fresh state with the start values a run has.
const std::string& base_state() {
  static const std::string bytes = [] {
    auto s = std::make_unique<tarnix::State>();
    s->memlrn = 500;
    s->nodelimit = tarnix::kNodeLimit;
    s->wordbase = tarnix::kWordBase;
    s->lineno = -1;
    const std::string path = (fuzz::scratch() / "base.state").string();
    std::string error;
    tarnix::save_state(*s, path, error);
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put_le(std::string& s, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file;
  if (size >= 8 && std::memcmp(data, "\x89TARNIX\n", 8) == 0) {
    file.assign(reinterpret_cast<const char*>(data), size);
  } else {
    file = base_state();
    for (size_t i = 0; i + 8 <= size; i += 8) {
      const size_t at = get32(data + i) % file.size();
      for (size_t k = 0; k < 4 && at + k < file.size(); ++k)
        file[at + k] = static_cast<char>(data[i + 4 + k]);
    }
  }
  if (file.size() >= kHeader) {
    put_le(file, 16, file.size() - kHeader, 8);
    put_le(file, 12, tarnix::crc32_update(0, file.data() + kHeader, file.size() - kHeader), 4);
  }
  std::string error;
  if (!tarnix::check_state_bytes(file, error)) return 0;

  fuzz::put("in.state", file);
  auto s = std::make_unique<tarnix::State>();
  ShortConsole console;
  s->console = &console;
  if (!tarnix::restore_state(*s, (fuzz::scratch() / "in.state").string(), fuzz::scratch().string(),
                             true, error)) {
    return 0;
  }
  tarnix::run_cycles(*s);
  return 0;
}
