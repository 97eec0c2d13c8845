#include "engine/store/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/store/console.h"
#include "engine/store/registers.h"
#include "formats/checksum.h"
#include "formats/text_file.h"

namespace tarnix {

namespace {

// The header: magic, format, CRC-32 of the payload, payload length. The magic's first byte
// has its high bit set and its last is a line end, so a file that passed through a text or
// 7-bit channel is seen as foreign rather than read wrongly.
constexpr char kMagic[8] = {'\x89', 'T', 'A', 'R', 'N', 'I', 'X', '\n'};
constexpr size_t kHeaderSize = 24;

void put_le(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint64_t get_le(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// The registers that index a list or drive a loop, with the range a loaded value must lie in:
// what the engine itself can reach. Any value of the others is safe.
struct Range {
  const char* name;
  int32_t lo, hi;
};

const Range kRanges[] = {
    {"idnum", 0, kIdeasCarried},
    {"idnum1", 0, kIdeaLast},
    {"stkpntr", 0, kStackDepth},
    {"phraselen", 0, kPhraseLen},
    {"cycrnd", 0, 99},
    {"fatigue", 0, 1000},
    {"hkcnt", 0, 100001},
    {"memlrn", 0, kNodeCount},
    {"nodelimit", 0, kNodeCount},
    {"wordpos", 0, kLineBuf},
    {"at_key_test", 0, 1},
    // List pointers that drive loops, and registers stepped by one or multiplied: held far
    // from the ends of the 32-bit range, wider than any run reaches.
    {"atrpntr", -1000, 1000},
    {"atrpntr_tmp", -1000, 1000},
    {"atrpntr_cur", -1000, 1000},
    {"atrpntr_cur1", -1000, 1000},
    {"rellrnpntr", -1000, 1000},
    {"xpntr", -1000000, 1000000},
    {"ypntr", -1000000, 1000000},
    {"ypntr1", -1000000, 1000000},
    {"count", -1000000, 1000000},
    {"rndcnt", -1000000000, 1000000000},
};

Range range_of(const char* name) {
  for (const Range& r : kRanges) {
    if (std::strcmp(r.name, name) == 0) return r;
  }
  return {name, INT32_MIN, INT32_MAX};
}

// Every field of the state, in file order, handed to a visitor that writes, checks or reads.
template <typename V>
void visit_state(State& s, V& v) {
  size_t count = 0;
  const Register* regs = registers(count);
  for (size_t i = 0; i < count; ++i) {
    v.reg("reg." + std::string(regs[i].name), s.*(regs[i].field), range_of(regs[i].name));
  }
  struct NodeTable {
    const char* name;
    NodeField State::*field;
  };
  static const NodeTable kNodes[] = {
      {"node.lastuse", &State::lastuse},
      {"node.usecnt", &State::usecnt},
      {"node.inuse", &State::inuse},
      {"node.rcllev", &State::rcllev},
      {"node.sndmark", &State::sndmark},
      {"node.sum", &State::sum},
      {"node.sumw", &State::sumw},
      {"node.cursum", &State::cursum},
      {"node.total_atrs", &State::total_atrs},
  };
  for (const NodeTable& t : kNodes) v.ints(t.name, &(s.*(t.field))[0], kNodeCount);
  v.chars("names", s.names[0].data(), sizeof s.names);
  struct LineTable {
    const char* name;
    LineField State::*field;
  };
  static const LineTable kLines[] = {
      {"line.typea", &State::typea}, {"line.src", &State::src}, {"line.rel", &State::rel},
      {"line.dst", &State::dst},     {"line.out", &State::out}, {"line.drelflg", &State::drelflg},
  };
  for (const LineTable& t : kLines) v.ints(t.name, (s.*(t.field)).data(), kLineCount);
  v.ints("list.ideas", s.ideas.data(), s.ideas.size());
  v.ints("list.nextideas", s.nextideas.data(), s.nextideas.size());
  v.ints("list.stack", s.stack.data(), s.stack.size());
  v.ints("list.phrase", s.phrase.data(), s.phrase.size());
  using AttrList = std::array<int32_t, kAttrSlots>;
  struct AttrTable {
    const char* name;
    AttrList State::*list;
  };
  static const AttrTable kAttrs[] = {
      {"attr.atrr", &State::atrr},           {"attr.atrd", &State::atrd},
      {"attr.atrw", &State::atrw},           {"attr.atrr_tmp", &State::atrr_tmp},
      {"attr.atrd_tmp", &State::atrd_tmp},   {"attr.atrw_tmp", &State::atrw_tmp},
      {"attr.atrr_cur", &State::atrr_cur},   {"attr.atrd_cur", &State::atrd_cur},
      {"attr.atrr_cur1", &State::atrr_cur1}, {"attr.atrd_cur1", &State::atrd_cur1},
  };
  for (const AttrTable& t : kAttrs) v.ints(t.name, (s.*(t.list)).data(), kAttrSlots);
  static_assert(sizeof s.vis == kVisRows * kVisCols, "the visual field is one block");
  v.chars("area.vis", s.vis[0].data(), sizeof s.vis);
  v.chars("area.vis1", s.vis1[0].data(), sizeof s.vis1);
  v.chars("area.inp", s.inp.data(), s.inp.size());
  v.chars("area.line", s.line_.data(), s.line_.size());
  v.chars("area.letters", s.letters.data(), s.letters.size());
  v.text("printword", s.printword);
  v.words("words", s.words);
}

// Appends records: a 2-byte name length, the name, an 8-byte value length, the value.
struct Encoder {
  std::string& out;

  void record(const std::string& name, const std::string& value) {
    begin(name, value.size());
    out += value;
  }
  void begin(const std::string& name, uint64_t length) {
    put_le(out, name.size(), 2);
    out += name;
    put_le(out, length, 8);
  }
  void u64(const std::string& name, uint64_t v) {
    begin(name, 8);
    put_le(out, v, 8);
  }
  void reg(const std::string& name, int32_t& v, const Range&) { ints(name, &v, 1); }
  void ints(const std::string& name, const int32_t* p, size_t n) {
    begin(name, 4 * n);
    const size_t at = out.size();
    out.resize(at + 4 * n);
    char* q = &out[at];
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(q, p, 4 * n);
      return;
    }
    for (size_t i = 0; i < n; ++i) {
      const auto v = static_cast<uint32_t>(p[i]);
      q[4 * i] = static_cast<char>(v & 0xff);
      q[4 * i + 1] = static_cast<char>((v >> 8) & 0xff);
      q[4 * i + 2] = static_cast<char>((v >> 16) & 0xff);
      q[4 * i + 3] = static_cast<char>(v >> 24);
    }
  }
  void chars(const std::string& name, const char* p, size_t n) {
    begin(name, n);
    out.append(p, n);
  }
  void text(const std::string& name, const std::string& t) { record(name, t); }
  void words(const std::string& name, const WordList& w) {
    uint64_t length = 8;
    for (const std::string& word : w.words()) length += 4 + word.size();
    begin(name, length);
    put_le(out, static_cast<uint32_t>(w.attempts()), 4);
    put_le(out, w.words().size(), 4);
    for (const std::string& word : w.words()) {
      put_le(out, word.size(), 4);
      out += word;
    }
  }
};

// The records of a payload, by name.
class Records {
 public:
  bool parse(const std::string& payload, std::string& error) {
    size_t pos = 0;
    while (pos < payload.size()) {
      if (payload.size() - pos < 2) return damaged("a record is cut short", error);
      const size_t name_len = get_le(payload.data() + pos, 2);
      pos += 2;
      if (payload.size() - pos < name_len + 8) return damaged("a record is cut short", error);
      std::string name = payload.substr(pos, name_len);
      pos += name_len;
      const uint64_t len = get_le(payload.data() + pos, 8);
      pos += 8;
      if (len > payload.size() - pos) return damaged("record " + name + " is cut short", error);
      if (!index_.emplace(name, std::make_pair(pos, static_cast<size_t>(len))).second) {
        return damaged("record " + name + " appears twice", error);
      }
      pos += static_cast<size_t>(len);
    }
    payload_ = &payload;
    return true;
  }
  // The value of record `name`, or nullptr.
  const char* find(const std::string& name, size_t& len) const {
    auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    len = it->second.second;
    return payload_->data() + it->second.first;
  }
  bool has(const std::string& name) const { return index_.count(name) != 0; }
  static bool damaged(const std::string& what, std::string& error) {
    error = "damaged: " + what;
    return false;
  }

 private:
  const std::string* payload_ = nullptr;
  std::map<std::string, std::pair<size_t, size_t>> index_;
};

// Reads records into the state; with `apply` false it only checks that every record is there
// with its size and every register lies in its range, changing nothing.
struct Decoder {
  const Records& recs;
  bool apply;
  std::string error;

  const char* need(const std::string& name, size_t want) {
    if (!error.empty()) return nullptr;
    size_t len = 0;
    const char* p = recs.find(name, len);
    if (p == nullptr) {
      Records::damaged("record " + name + " is missing", error);
    } else if (len != want) {
      Records::damaged(
          "record " + name + " has " + std::to_string(len) + " bytes, not " + std::to_string(want),
          error);
      p = nullptr;
    }
    return p;
  }
  void reg(const std::string& name, int32_t& v, const Range& r) {
    const char* p = need(name, 4);
    if (p == nullptr) return;
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(get_le(p, 4)));
    if (x < r.lo || x > r.hi) {
      Records::damaged(name + " = " + std::to_string(x) + " is out of range", error);
    } else if (apply) {
      v = x;
    }
  }
  void ints(const std::string& name, int32_t* out, size_t n) {
    const char* p = need(name, 4 * n);
    if (p == nullptr || !apply) return;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, p, 4 * n);
      return;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i, b += 4) {
      out[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 |
                                    static_cast<uint32_t>(b[3]) << 24);
    }
  }
  void chars(const std::string& name, char* out, size_t n) {
    const char* p = need(name, n);
    if (p != nullptr && apply) std::memcpy(out, p, n);
  }
  void text(const std::string& name, std::string& t) {
    size_t len = 0;
    const char* p = recs.find(name, len);
    if (p == nullptr) {
      if (error.empty()) Records::damaged("record " + name + " is missing", error);
      return;
    }
    if (apply && error.empty()) t.assign(p, len);
  }
  void words(const std::string& name, WordList& w) {
    size_t len = 0;
    const char* p = recs.find(name, len);
    if (!error.empty()) return;
    if (p == nullptr || len < 8) {
      Records::damaged("record " + name + " is missing or cut short", error);
      return;
    }
    const uint64_t attempts = get_le(p, 4);
    const uint64_t count = get_le(p + 4, 4);
    std::vector<std::string> list;
    size_t pos = 8;
    for (uint64_t i = 0; i < count; ++i) {
      if (len - pos < 4 || len - pos - 4 < get_le(p + pos, 4)) {
        Records::damaged("record " + name + " is cut short", error);
        return;
      }
      const size_t wl = get_le(p + pos, 4);
      if (apply) list.emplace_back(p + pos + 4, wl);
      pos += 4 + wl;
    }
    if (pos != len || attempts > count + 1 || count > INT32_MAX - 1) {
      Records::damaged("record " + name + " does not hold a word list", error);
      return;
    }
    if (apply) w.assign(std::move(list), static_cast<int>(attempts));
  }
};

uint64_t u64_of(const Records& recs, const std::string& name, uint64_t fallback = 0) {
  size_t len = 0;
  const char* p = recs.find(name, len);
  return p != nullptr && len == 8 ? get_le(p, 8) : fallback;
}

// The records a saved run has beside the state's fields.
const char* const kRunRecords[] = {"trace.length", "trace.crc32", "console.length", "script.lines",
                                   "script.crc32"};

bool read_whole(const std::string& path, std::string& bytes, std::string& error) {
  std::optional<std::string> read = read_file(path);
  if (!read) {
    error = errno == EISDIR ? "is a folder" : std::strerror(errno);
    return false;
  }
  bytes = std::move(*read);
  return true;
}

// Checks the header and the payload's checksum, then indexes the records.
bool parse_file(const std::string& bytes, std::string& payload, Records& recs, std::string& error) {
  const size_t magic_seen = bytes.size() < sizeof kMagic ? bytes.size() : sizeof kMagic;
  if (std::memcmp(bytes.data(), kMagic, magic_seen) != 0 || bytes.empty()) {
    error = "not a saved tarnix state";
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    error = "truncated (" + std::to_string(bytes.size()) + " bytes, shorter than the header)";
    return false;
  }
  const uint64_t format = get_le(bytes.data() + 8, 4);
  if (format > kStateFormat) {
    error = "saved by a newer version (format " + std::to_string(format) +
            "; this program reads format " + std::to_string(kStateFormat) + ")";
    return false;
  }
  if (format < 1) {
    error = "damaged: format 0";
    return false;
  }
  const uint64_t length = get_le(bytes.data() + 16, 8);
  const uint64_t have = bytes.size() - kHeaderSize;
  if (have < length) {
    error = "truncated (" + std::to_string(bytes.size()) + " of " +
            std::to_string(length + kHeaderSize) + " bytes)";
    return false;
  }
  if (have > length) {
    error = "damaged: " + std::to_string(have - length) + " bytes after its end";
    return false;
  }
  const auto crc = static_cast<uint32_t>(get_le(bytes.data() + 12, 4));
  if (crc32_update(0, bytes.data() + kHeaderSize, length) != crc) {
    error = "damaged: the checksum does not match";
    return false;
  }
  payload.assign(bytes, kHeaderSize, std::string::npos);
  if (!recs.parse(payload, error)) return false;
  for (const char* name : kRunRecords) {
    size_t len = 0;
    if (recs.find(name, len) == nullptr || len != 8) {
      return Records::damaged(std::string("record ") + name + " is missing", error);
    }
  }
  if (!recs.has("regression")) return Records::damaged("record regression is missing", error);
  return true;
}

// Checks every field of the state in `recs` without changing `s`, then, when all are sound,
// reads them into `s`.
bool decode_state(const Records& recs, State& s, std::string& error) {
  Decoder check{recs, false, {}};
  visit_state(s, check);
  if (!check.error.empty()) {
    error = check.error;
    return false;
  }
  Decoder read{recs, true, {}};
  visit_state(s, read);
  return true;
}

SavedRun run_of(const Records& recs, const State& s) {
  SavedRun r;
  r.cyccnt = s.cyccnt;
  r.at_key_test = s.at_key_test != 0;
  r.trace_length = u64_of(recs, "trace.length");
  r.trace_checksum = static_cast<uint32_t>(u64_of(recs, "trace.crc32"));
  r.console_length = u64_of(recs, "console.length");
  r.script_lines = u64_of(recs, "script.lines");
  r.hand_set = static_cast<uint32_t>(u64_of(recs, "run.hand_set"));
  return r;
}

// The first `length` bytes of the file at `path` (fewer when it is shorter).
std::string read_prefix(const std::string& path, uint64_t length) {
  std::string out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  out.resize(static_cast<size_t>(length));
  in.read(&out[0], static_cast<std::streamsize>(length));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

// Does TRACE.TXT begin with the `length` bytes of checksum `crc`? Read in pieces: a long run's
// trace may be large.
bool check_trace(const std::string& path, uint64_t length, uint32_t crc, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "TRACE.TXT is missing";
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) < length) {
    error = "TRACE.TXT is shorter than the saved run's (" + std::to_string(st.st_size) + " of " +
            std::to_string(length) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  uint32_t have = 0;
  uint64_t left = length;
  while (left > 0 && in) {
    const size_t take = left < buf.size() ? static_cast<size_t>(left) : buf.size();
    in.read(buf.data(), static_cast<std::streamsize>(take));
    const auto got = static_cast<size_t>(in.gcount());
    have = crc32_update(have, buf.data(), got);
    left -= got;
    if (got < take) break;
  }
  if (left != 0 || have != crc) {
    error = "TRACE.TXT holds another run's trace";
    return false;
  }
  return true;
}

// The file a save to `path` replaces: a symbolic link is followed to the file it names, so the
// link stays in place and its file gets the state. Empty, with the reason, when `path` names
// something other than a file (a device, a folder): a rename would put a file in its place.
std::string save_target(const std::string& path, std::string& error) {
  std::string target = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return target;
    if (!S_ISLNK(st.st_mode)) {
      error = target + " is not a regular file";
      return "";
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) {
      error = std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return "";
    }
    std::string next(buf, static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    target = next;
  }
  error = std::strerror(ELOOP);
  return "";
}

bool write_atomically(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string target = save_target(path, error);
  if (target.empty()) return false;
  std::string tmp = target + ".XXXXXX";
  const int fd = ::mkstemp(&tmp[0]);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  size_t off = 0;
  bool ok = true;
  while (off < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    off += static_cast<size_t>(w);
  }
  if (!ok) error = std::strerror(errno != 0 ? errno : ENOSPC);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

std::string path_in(const std::string& dir, const char* name) {
  return dir.empty() ? std::string(name) : dir + "/" + name;
}

}  // namespace

bool save_state(State& s, const std::string& path, std::string& error) {
  s.trace.flush();
  s.regression.flush();
  if (s.console != nullptr) s.console->flush();
  for (SavedPart* part : s.saved_parts) part->flush();

  std::string payload;
  payload.reserve(3u << 20);
  Encoder enc{payload};
  visit_state(s, enc);
  enc.u64("trace.length", s.trace.written());
  enc.u64("trace.crc32", s.trace.checksum_now());
  enc.record("regression", s.regression.path().empty()
                               ? std::string()
                               : read_prefix(s.regression.path(), s.regression.written()));
  const Console* con = s.console;
  enc.u64("console.length", s.console_before + (con != nullptr ? con->written() : 0));
  enc.u64("script.lines", con != nullptr ? con->lines_given() : 0);
  enc.u64("script.crc32", con != nullptr ? con->lines_checksum() : 0);
  for (SavedPart* part : s.saved_parts) enc.record("part." + part->part_name(), part->save(s));
  // Only a run changed by hand has it: the engine's own runs save what they always saved.
  if (s.hand_set != 0) enc.u64("run.hand_set", s.hand_set);

  std::string file(kMagic, sizeof kMagic);
  put_le(file, kStateFormat, 4);
  put_le(file, crc32_update(0, payload.data(), payload.size()), 4);
  put_le(file, payload.size(), 8);
  file += payload;
  if (!write_atomically(path, file, error)) {
    error = "cannot save the state to " + path + ": " + error;
    return false;
  }
  return true;
}

bool check_save_path(const std::string& path, std::string& error) {
  const std::string target = save_target(path, error);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  if (!target.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0) return true;
  if (!target.empty()) error = std::strerror(errno);
  error = "cannot save the state to " + path + ": " + error;
  return false;
}

void encode_fields(State& s, std::string& out) {
  out.clear();
  Encoder enc{out};
  visit_state(s, enc);
}

bool decode_fields(const std::string& bytes, State& s, std::string& error) {
  Records recs;
  return recs.parse(bytes, error) && decode_state(recs, s, error);
}

void register_range(const char* name, int32_t& lo, int32_t& hi) {
  const Range r = range_of(name);
  lo = r.lo;
  hi = r.hi;
}

bool check_state_bytes(const std::string& bytes, std::string& error) {
  std::string payload;
  Records recs;
  if (!parse_file(bytes, payload, recs, error)) return false;
  auto scratch = std::make_unique<State>();
  Decoder check{recs, false, {}};
  visit_state(*scratch, check);
  error = check.error;
  return error.empty();
}

bool load_state(const std::string& path, State& s, SavedRun& run, std::string& error) {
  std::string bytes, payload;
  Records recs;
  if (!read_whole(path, bytes, error) || !parse_file(bytes, payload, recs, error) ||
      !decode_state(recs, s, error)) {
    error = path + ": " + error;
    return false;
  }
  run = run_of(recs, s);
  s.hand_set = run.hand_set;
  return true;
}

namespace {

// The first checks of a resume, which change nothing: the file is read and every field checked
// against `s` (which it would be loaded into), then the trace it continues, in `dir`. False
// with the reason.
bool check_saved_run(State& s, const std::string& path, const std::string& dir, bool new_trace,
                     std::string& bytes, std::string& payload, Records& recs, std::string& error) {
  if (!read_whole(path, bytes, error) || !parse_file(bytes, payload, recs, error)) return false;
  Decoder check{recs, false, {}};
  visit_state(s, check);
  if (!check.error.empty()) {
    error = check.error;
    return false;
  }
  if (s.trace.is_open()) s.trace.flush();
  if (!new_trace && !check_trace(path_in(dir, "TRACE.TXT"), u64_of(recs, "trace.length"),
                                 static_cast<uint32_t>(u64_of(recs, "trace.crc32")), error)) {
    error += " (--new-trace starts a new one)";
    return false;
  }
  return true;
}

}  // namespace

bool check_resume(const std::string& path, const std::string& dir, bool new_trace,
                  std::string& error) {
  std::string bytes, payload;
  Records recs;
  auto scratch = std::make_unique<State>();
  if (check_saved_run(*scratch, path, dir, new_trace, bytes, payload, recs, error)) return true;
  error = "cannot resume from " + path + ": " + error;
  return false;
}

bool restore_state(State& s, const std::string& path, const std::string& dir, bool new_trace,
                   std::string& error) {
  std::string bytes, payload;
  Records recs;
  auto refuse = [&](const std::string& why) {
    error = "cannot resume from " + path + ": " + why;
    return false;
  };
  if (!check_saved_run(s, path, dir, new_trace, bytes, payload, recs, error)) return refuse(error);
  const uint64_t trace_length = u64_of(recs, "trace.length");
  const auto trace_crc = static_cast<uint32_t>(u64_of(recs, "trace.crc32"));
  const std::string trace_path = path_in(dir, "TRACE.TXT");
  std::map<SavedPart*, std::string> parts;
  for (SavedPart* part : s.saved_parts) {
    size_t len = 0;
    const char* p = recs.find("part." + part->part_name(), len);
    const std::string* saved =
        p != nullptr ? &parts.emplace(part, std::string(p, len)).first->second : nullptr;
    if (!part->check(saved, error)) return refuse(error);
  }
  if (s.console != nullptr &&
      !s.console->continue_after(u64_of(recs, "script.lines"),
                                 static_cast<uint32_t>(u64_of(recs, "script.crc32")), error)) {
    return refuse(error);
  }

  Decoder read{recs, true, {}};
  visit_state(s, read);
  s.hand_set = static_cast<uint32_t>(u64_of(recs, "run.hand_set"));
  const uint64_t console_length = u64_of(recs, "console.length");
  const uint64_t console_now = s.console != nullptr ? s.console->written() : 0;
  s.console_before = console_length > console_now ? console_length - console_now : 0;

  if (new_trace) {
    s.trace.open(trace_path, "TRACE.TXT");
  } else {
    s.trace.open_at(trace_path, "TRACE.TXT", trace_length, trace_crc);
  }
  s.trace.keep_checksum();
  s.visout.open(path_in(dir, "VISOUT.TXT"), "VISOUT.TXT");
  s.engout.open(path_in(dir, "ENGOUT.TXT"), "ENGOUT.TXT");
  s.engout1.open(path_in(dir, "ENGOUT1.TXT"), "ENGOUT1.TXT");
  s.regression.open(path_in(dir, "REGRESSION.TXT"), "REGRESSION.TXT");
  size_t len = 0;
  const char* regression = recs.find("regression", len);
  s.regression.write(regression, len);
  for (SavedPart* part : s.saved_parts) {
    auto it = parts.find(part);
    part->restore(s, it != parts.end() ? &it->second : nullptr);
  }
  return true;
}

}  // namespace tarnix
