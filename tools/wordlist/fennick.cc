#include "tools/wordlist/fennick.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "formats/atomic_file.h"
#include "formats/folder_hints.h"
#include "formats/text_file.h"
#include "tools/wordlist/paren_words.h"
#include "tools/wordlist/written_words.h"

namespace fennick {
namespace {

// A line whose first character is this is left out of the engram.
constexpr char kSkipMark = '0';

std::string word_list(const std::vector<std::string>& lines) {
  WrittenWords list;
  std::string out;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == kSkipMark) continue;
    for (const ParenWord& word : paren_words(line)) {
      if (list.add(word)) out += word.text + '\n';
    }
  }
  return out;
}

}  // namespace

int run(const std::filesystem::path& dir, std::ostream& console) {
  console << " Fennick Revision 0\n";
  const std::optional<std::string> source = tarnix::read_text_file(dir / "ENGRAM.TXT");
  const int reason = errno;
  const bool have_source = source.has_value();
  const std::vector<std::string> lines =
      have_source ? tarnix::split_lines(*source) : std::vector<std::string>();
  if (!have_source) {
    // The console line says only that the file is missing; the reason goes beside it.
    console << " error: cannot find file engram.TXT\n";
    std::cerr << "fennick: cannot open ENGRAM.TXT in " << tarnix::shown_folder(dir.string()) << ": "
              << std::strerror(reason) << "\n";
  }
  // The list is rebuilt from scratch on every run, and left empty when there is no source.
  std::string error;
  if (!tarnix::write_file_in_place((dir / "WORD.TXT").string(), word_list(lines), error)) {
    console << " error: cannot write file word.TXT\n";
    std::cerr << "fennick: cannot write WORD.TXT: " << error << "\n";
    return 1;
  }
  return have_source ? 0 : 1;
}

}  // namespace fennick
