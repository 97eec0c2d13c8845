#include "tools/lint/sources.h"

#include "formats/text_file.h"

namespace lint {
namespace {

std::optional<std::string> read_optional(const std::filesystem::path& path) {
  return tarnix::read_text_file(path);
}

}  // namespace

Sources read_sources(const std::filesystem::path& dir) {
  Sources sources;
  // Lines as the compiler splits them, so that line numbers agree with its listing.
  if (auto engram = read_optional(dir / "ENGRAM.TXT"))
    sources.engram = tarnix::split_lines(*engram);
  sources.ary = read_optional(dir / "ARY.TXT");
  sources.words = read_optional(dir / "WORD.TXT");
  sources.param = read_optional(dir / "PARAM.TXT");
  sources.vis = read_optional(dir / "VIS.TXT");
  sources.vis1 = read_optional(dir / "VIS1.TXT");
  std::error_code ec;
  sources.words_absent = !sources.words && !std::filesystem::exists(dir / "WORD.TXT", ec) && !ec;
  return sources;
}

}  // namespace lint
