#include "tools/export/export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "formats/atomic_file.h"
#include "formats/engram_files.h"
#include "formats/node_label.h"

namespace tarnix_export {

namespace {

using tarnix::State;

// The new number of every learned node a line mentions: dense from the old memlrn, in the
// order of the old numbers.
std::map<int32_t, int32_t> renumber(const State& s) {
  std::map<int32_t, int32_t> map;
  for (int j = 0; j <= s.last_line(); ++j) {
    for (int32_t v : {s.src[j], s.rel[j], s.dst[j], s.out[j]}) {
      if (v >= s.memlrn && v <= s.nodelimit) map[v] = 0;
    }
  }
  int32_t next = s.memlrn;
  for (auto& [old, now] : map) now = next++;
  return map;
}

// A line the engine's load takes: node numbers 0..the largest it accepts.
bool loadable(const tarnix::Line& l) {
  for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
    if (v < 0 || v > tarnix::kMaxLoadNode) return false;
  }
  return true;
}

// The name the new engram lists for node `n` (by its new number): l and that number for a
// learned node, otherwise the name the old run's engram gave it. The listing is the engram's
// own name table: it takes no name from the engine's list of built-in nodes.
std::string listed_name(const State& s, int32_t n, const std::map<int32_t, int32_t>& learned) {
  if (learned.count(n) != 0) return labels::learned_name(n);
  return labels::entry_name(std::string_view(s.name_of(n), tarnix::kNameEntryWidth));
}

// A node of an echo line, named as every tool names it in the new engram.
std::string shown_name(const State& s, int32_t n, const std::map<int32_t, int32_t>& learned) {
  return labels::node_name(n, listed_name(s, n, learned), {&s.words.words(), s.wordbase});
}

// The one place the export writes a file: each replaced whole, atomically.
bool write_file(const std::string& path, const std::string& text, std::string& error) {
  if (tarnix::write_file_atomically(path, text, error)) return true;
  error = "cannot write " + path + ": " + error;
  return false;
}

}  // namespace

bool export_run(const State& s, const std::string& dir, Exported& done, std::string& error) {
  const std::string lrn_path = dir + "/LRN.TXT";
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    error = dir + ": " + std::strerror(errno) + " (make the folder first)";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + " is not a folder";
    return false;
  }
  if (::stat(lrn_path.c_str(), &st) == 0) {
    error = lrn_path + " exists already: export into a folder without an engram";
    return false;
  }
  const std::map<int32_t, int32_t> old_to_new = renumber(s);
  std::map<int32_t, int32_t> learned;  // new number -> old
  for (const auto& [old, now] : old_to_new) learned[now] = old;
  auto map = [&](int32_t v) {
    auto it = old_to_new.find(v);
    return it == old_to_new.end() ? v : it->second;
  };

  // LRN.TXT, and the echo of each line with its names at the head of LOG.TXT.
  std::string lrn, log;
  int32_t highest = 9;
  for (int j = 0; j <= s.last_line(); ++j) {
    tarnix::Line l = s.line(j);
    if (!loadable(l)) {
      ++done.skipped;
      continue;
    }
    l = {l.typea, map(l.src), map(l.rel), map(l.dst), map(l.out)};
    tarnix::append_link_line(lrn, l);
    ++done.lines;
    // The load skips echo lines by the blank after a one-digit type.
    if (l.typea >= 0 && l.typea <= 9) {
      const std::string names[] = {shown_name(s, l.src, learned), shown_name(s, l.rel, learned),
                                   shown_name(s, l.dst, learned), shown_name(s, l.out, learned)};
      tarnix::append_log_echo(log, l, {names[0], names[1], names[2], names[3]});
    }
    for (int32_t v : {l.src, l.rel, l.dst, l.out}) {
      if (v < s.wordbase && v > highest) highest = v;
    }
  }
  done.learned = static_cast<int>(old_to_new.size());

  // The name listing: one line per node from 1 on, in order (the load counts the lines).
  for (int32_t n = 1; n <= highest && n < tarnix::kNameCount; ++n) {
    tarnix::append_log_name(log, n, listed_name(s, n, learned));
  }

  // The word list, ending as the old one did: its count of read attempts numbers unknown
  // words, and a file ending in a line end gives one attempt more than it has words.
  const std::string words = tarnix::word_file_text(s.words.words(), s.words.attempts());

  // LRN.TXT last: a folder holds an engram once it has one, and an export cut short (a full
  // disk) leaves none, so that it can be run again.
  return write_file(dir + "/LOG.TXT", log, error) && write_file(dir + "/WORD.TXT", words, error) &&
         write_file(lrn_path, lrn, error);
}

}  // namespace tarnix_export
