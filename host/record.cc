#include "host/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/store/console.h"
#include "formats/atomic_file.h"
#include "formats/nodes.h"
#include "formats/saved_state_codec.h"
#include "formats/state_fields.h"

namespace tarnix {

// ---- Totals as bytes: every field as 8 little-endian bytes, in declaration order ----------

std::string RecordTotals::to_bytes() const {
  std::string b;
  auto add = [&b](uint64_t v) { put_le(b, v, 8); };
  for (uint64_t v : {cycles, ideas, inputs, learned, forgotten, printed}) add(v);
  add(static_cast<uint32_t>(learned_in_use));
  for (uint64_t v : runs) add(v);
  return b;
}

bool RecordTotals::from_bytes(const std::string& bytes) {
  constexpr size_t kFields = 7 + kActionNodes;
  if (bytes.size() != kFields * 8) return false;
  size_t at = 0;
  auto get = [&bytes, &at]() {
    const uint64_t v = get_le(bytes.data() + at, 8);
    at += 8;
    return v;
  };
  for (uint64_t* f : {&cycles, &ideas, &inputs, &learned, &forgotten, &printed}) *f = get();
  learned_in_use = static_cast<int32_t>(static_cast<uint32_t>(get()));
  for (uint64_t& v : runs) v = get();
  return true;
}

// ---- The file ----------------------------------------------------------------------------

Record::~Record() {
  out_.close();
  if (resumed_fd_ >= 0) ::close(resumed_fd_);
}

bool Record::open(const std::string& path) {
  length_ = 0;
  path_ = path;
  const bool opened = out_.open(path, path);
  if (resumed_fd_ >= 0) {  // a continued record started anew: the old descriptor goes
    ::close(resumed_fd_);
    resumed_fd_ = -1;
  }
  return opened;
}

bool Record::resume(const std::string& path, uint64_t length, const RecordTotals& totals) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0 || static_cast<uint64_t>(size) < length ||
      ::ftruncate(fd, static_cast<off_t>(length)) != 0 ||
      ::lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0) {
    ::close(fd);
    return false;
  }
  resumed_fd_ = fd;
  path_ = path;
  out_.attach(fd, path);
  length_ = length;
  totals_ = totals;
  return true;
}

void Record::start(const State& s) {
  totals_.learned_in_use = 0;
  in_use_.fill(false);
  for (int32_t n = s.memlrn; n <= s.nodelimit; ++n) {
    if (learned_node(s, n) && s.inuse.get(n) != 0) {
      in_use_[static_cast<size_t>(n)] = true;
      ++totals_.learned_in_use;
    }
  }
}

// ---- Writing ------------------------------------------------------------------------------

namespace {

// A register the record carries: its key as written (with the comma and colon around it).
struct Carried {
  std::string_view key;
  int32_t State::*field = nullptr;
};

// The line of each cycle: after the ideas, the registers of places 1.. of the register list's
// cycle column, with place kLearnedPlace the record's own count.
constexpr size_t kLearnedPlace = 2;
constexpr size_t kCyclePlaces = 9;
// The totals line: after the counts, the registers of the totals column.
constexpr size_t kTotalsPlaces = 3;

// Entry k holds the register of place k; entry 0 stays empty. A place given twice or beyond
// the last stops the compilation (throw is not a constant expression).
template <size_t N>
constexpr std::array<Carried, N + 1> places(bool totals) {
  std::array<Carried, N + 1> a{};
  auto take = [&a](size_t place, Carried c) {
    if (place == 0) return;
    if (place > N || a[place].field != nullptr) throw "a record place out of range or twice";
    a[place] = c;
  };
#define TARNIX_RECORD_PLACE(name, lo, hi, kind, cycle, key, total, meaning) \
  take(totals ? total : cycle, {totals ? ",\"" #name "\":" : ",\"" #key "\":", &State::name});
  TARNIX_STATE_REGISTERS(TARNIX_RECORD_PLACE)
#undef TARNIX_RECORD_PLACE
  return a;
}

// Every place but the record's own is taken.
template <size_t N>
constexpr bool all_taken(const std::array<Carried, N>& a, size_t own) {
  for (size_t i = 1; i < N; ++i) {
    if ((a[i].field == nullptr) != (i == own)) return false;
  }
  return true;
}

constexpr auto kCycleFields = places<kCyclePlaces>(false);
constexpr auto kTotalsFields = places<kTotalsPlaces>(true);
static_assert(all_taken(kCycleFields, kLearnedPlace), "a place of the cycle line is empty");
static_assert(all_taken(kTotalsFields, 0), "a place of the totals line is empty");

}  // namespace

void Record::key(std::string_view k) {
  std::memcpy(line_.data() + n_, k.data(), k.size());
  n_ += k.size();
}

// Two digits at a time: the record writes a dozen numbers a cycle.
void Record::num(int64_t v) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (v < 0) put('-');
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  while (u >= 100) {
    const size_t pair = static_cast<size_t>(u % 100) * 2;
    u /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (u >= 10) {
    *--p = kPairs[u * 2 + 1];
    *--p = kPairs[u * 2];
  } else {
    *--p = static_cast<char>('0' + u);
  }
  const size_t n = static_cast<size_t>(end - p);
  std::memcpy(line_.data() + n_, p, n);
  n_ += n;
}

void Record::end_line() {
  put('\n');
  out_.write(line_.data(), n_);
  length_ += n_;
  n_ = 0;
}

// Typed and printed characters are bytes of any value: everything that is not plain
// printable ASCII is written as \u00XX, so the record stays valid UTF-8 JSON.
void Record::text(const char* p, int n) {
  static const char kHex[] = "0123456789abcdef";
  put('"');
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\') {
      put('\\');
      put(static_cast<char>(c));
    } else if (c < 0x20 || c >= 0x7f) {
      lit("\\u00");
      put(kHex[c >> 4]);
      put(kHex[c & 15]);
    } else {
      put(static_cast<char>(c));
    }
  }
  put('"');
}

void Record::write_cycle(const State& s) {
  lit("{\"cycle\":");
  num(s.cyccnt);
  lit(",\"ideas\":[");
  for (int i = 0; i < nideas_; ++i) {
    if (i) put(',');
    num(ideas_[static_cast<size_t>(i)]);
  }
  put(']');
  for (size_t i = 1; i < kCycleFields.size(); ++i) {
    if (i == kLearnedPlace) {
      lit(",\"learned_in_use\":");
      num(totals_.learned_in_use);
    } else {
      key(kCycleFields[i].key);
      num(s.*kCycleFields[i].field);
    }
  }
  if (input_len_ >= 0) {
    lit(",\"input\":");
    text(input_.data(), input_len_);
  }
  if (nlearned_ > 0) {
    lit(",\"learn\":[");
    for (int i = 0; i < nlearned_; ++i) {
      const Learned& e = learned_[static_cast<size_t>(i)];
      if (i) put(',');
      lit("{\"line\":");
      num(e.line);
      lit(",\"type\":");
      num(e.l.typea);
      lit(",\"src\":");
      num(e.l.src);
      lit(",\"rel\":");
      num(e.l.rel);
      lit(",\"dst\":");
      num(e.l.dst);
      lit(",\"out\":");
      num(e.l.out);
      put('}');
    }
    put(']');
  }
  if (nforgotten_ > 0) {
    lit(",\"forget\":[");
    for (int i = 0; i < nforgotten_; ++i) {
      if (i) put(',');
      num(forgotten_[static_cast<size_t>(i)]);
    }
    put(']');
  }
  if (nprinted_ > 0) {
    lit(",\"print\":");
    text(printed_.data(), nprinted_);
  }
  if (dropped_ > 0) {
    lit(",\"left_out\":");
    num(dropped_);
  }
  put('}');
  end_line();
}

bool Record::finish(State& s) {
  lit("{\"totals\":{\"cycles\":");
  num(static_cast<int64_t>(totals_.cycles));
  lit(",\"ideas\":");
  num(static_cast<int64_t>(totals_.ideas));
  lit(",\"inputs\":");
  num(static_cast<int64_t>(totals_.inputs));
  lit(",\"learned\":");
  num(static_cast<int64_t>(totals_.learned));
  lit(",\"forgotten\":");
  num(static_cast<int64_t>(totals_.forgotten));
  lit(",\"printed\":");
  num(static_cast<int64_t>(totals_.printed));
  for (size_t i = 1; i < kTotalsFields.size(); ++i) {
    key(kTotalsFields[i].key);
    num(s.*kTotalsFields[i].field);
  }
  lit(",\"learned_in_use\":");
  num(totals_.learned_in_use);
  // The built-in nodes that ran, by the engine's own names; ideas of any other node are
  // counted together.
  lit(",\"actions\":[");
  size_t count = 0;
  const BuiltinNode* builtins = builtin_nodes(count);
  uint64_t builtin_runs = 0;
  bool first = true;
  for (size_t i = 0; i < count; ++i) {
    const BuiltinNode& b = builtins[i];
    if (b.number < 0 || b.number >= RecordTotals::kActionNodes) continue;
    const uint64_t runs = totals_.runs[static_cast<size_t>(b.number)];
    if (runs == 0) continue;
    builtin_runs += runs;
    if (!first) put(',');
    first = false;
    lit("{\"node\":");
    num(b.number);
    lit(",\"name\":");
    text(b.name, static_cast<int>(std::strlen(b.name)));
    lit(",\"family\":");
    const char* family = family_name(b.family);
    text(family, static_cast<int>(std::strlen(family)));
    lit(",\"runs\":");
    num(static_cast<int64_t>(runs));
    put('}');
  }
  lit("],\"other_ideas\":");
  num(static_cast<int64_t>(totals_.ideas - builtin_runs));
  // What the run ended with: the cycle, and each dump by its length and CRC-32 (the dumps
  // are closed by now), so that a tool can tell this run's dumps from another's.
  lit(",\"end_cycle\":");
  num(s.cyccnt);
  lit(",\"dumps\":{");
  first = true;
  for (const Writer* w : {&s.engout, &s.engout1, &s.visout, &s.regression}) {
    if (w->name().empty()) continue;  // never opened: a state run without its files
    if (!first) put(',');
    first = false;
    text(w->name().data(), static_cast<int>(w->name().size()));
    if (w->failed()) {
      lit(":{\"failed\":true}");  // the file does not hold what the run gave it
      continue;
    }
    lit(":{\"bytes\":");
    num(static_cast<int64_t>(w->written()));
    lit(",\"crc32\":");
    num(w->checksum());
    put('}');
  }
  lit("}}}");
  end_line();
  out_.close();
  if (resumed_fd_ >= 0) {
    ::close(resumed_fd_);
    resumed_fd_ = -1;
  }
  if (!out_.failed()) return true;
  if (s.console) {
    s.console->say(" error: cannot write file ");
    s.console->write(path_.data(), path_.size());
    s.console->say("\n");
  }
  const int error = out_.error();
  std::fprintf(stderr, "%s: cannot write the record to %s%s%s\n", program_invocation_short_name,
               path_.c_str(), error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  return false;
}

std::unique_ptr<Record> start_record(State& s, const std::string& path) {
  if (path.empty()) return nullptr;
  auto record = std::make_unique<Record>(path);
  record->open(path);
  record->start(s);
  s.observers.add(record.get());
  s.saved_parts.push_back(record.get());
  return record;
}

bool check_record_path(const std::string& path, std::string& error) {
  // The record is written in place (a resumed run continues it).
  if (check_writable(path, WriteMode::kInPlace, error)) return true;
  error = "cannot write the record to " + path + ": " + error;
  return false;
}

std::unique_ptr<Record> resumed_record(State& s, const std::string& path) {
  if (path.empty()) return nullptr;
  auto record = std::make_unique<Record>(path);
  s.saved_parts.push_back(record.get());
  return record;
}

void drop_record(State& s, Record* record) {
  if (record == nullptr) return;
  s.observers.remove(record);
  std::erase(s.saved_parts, static_cast<SavedPart*>(record));
}

// ---- The saved part: 8 bytes of length, then the totals -----------------------------------

namespace {

uint64_t saved_length(const std::string& bytes) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return v;
}

}  // namespace

std::string Record::save(const State&) {
  std::string b;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>((length_ >> (8 * i)) & 0xff));
  return b + totals_.to_bytes();
}

bool Record::check(const std::string* bytes, std::string& error) {
  if (bytes == nullptr) return true;  // the saved run kept no record: a new one starts
  RecordTotals totals;
  if (bytes->size() < 8 || !totals.from_bytes(bytes->substr(8))) {
    error = "the saved record totals are damaged";
    return false;
  }
  const uint64_t length = saved_length(*bytes);
  out_.flush();  // a live run's record (the debugger's load) holds what it has written
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_size) < length) {
    error = path_ + " is missing or shorter than the saved run's record (" +
            std::to_string(length) + " bytes)";
    return false;
  }
  return true;
}

void Record::restore(State& s, const std::string* bytes) {
  RecordTotals totals;
  const bool saved = bytes != nullptr && bytes->size() >= 8 && totals.from_bytes(bytes->substr(8));
  if (saved && out_.is_open()) {
    // A live run taken back: what was written after the saved point goes.
    length_ = saved_length(*bytes);
    out_.cut_to(length_);
    totals_ = totals;
  } else if (saved) {
    resume(path_, saved_length(*bytes), totals);
  } else {
    open(path_);
  }
  clear_cycle();
  start(s);
}

// ---- The observer calls -------------------------------------------------------------------

void Record::before_idea(State& s) {
  if (nideas_ < kIdeaSlots) ideas_[static_cast<size_t>(nideas_++)] = s.acn;
  if (s.acn >= 0 && s.acn < RecordTotals::kActionNodes) ++totals_.runs[static_cast<size_t>(s.acn)];
  ++totals_.ideas;
}

void Record::after_cycle(State& s) {
  write_cycle(s);
  ++totals_.cycles;
  clear_cycle();
}

void Record::clear_cycle() {
  nideas_ = 0;
  input_len_ = -1;
  nlearned_ = nforgotten_ = nprinted_ = dropped_ = 0;
}

void Record::on_learn(State& s, int32_t line) {
  ++totals_.learned;
  if (!State::line_valid(line)) return;
  if (nlearned_ == kEventCap) {
    ++dropped_;
    return;
  }
  learned_[static_cast<size_t>(nlearned_++)] = {line, s.line(line)};
}

// A node counts once however often it is handed out: when nothing older can be forgotten,
// the allocation hands out a node that is in use already.
void Record::on_allocate(State& s, int32_t node) {
  if (!learned_node(s, node) || in_use_[static_cast<size_t>(node)]) return;
  in_use_[static_cast<size_t>(node)] = true;
  ++totals_.learned_in_use;
}

void Record::on_forget(State& s, int32_t node) {
  ++totals_.forgotten;
  if (nforgotten_ == kEventCap) {
    ++dropped_;
  } else {
    forgotten_[static_cast<size_t>(nforgotten_++)] = node;
  }
  if (!learned_node(s, node) || !in_use_[static_cast<size_t>(node)]) return;
  in_use_[static_cast<size_t>(node)] = false;
  --totals_.learned_in_use;
}

void Record::on_input(State&, const char* text, int length) {
  ++totals_.inputs;
  if (length < 0) length = 0;
  if (length > kKeyLineMax) length = kKeyLineMax;
  std::memcpy(input_.data(), text, static_cast<size_t>(length));
  input_len_ = length;
}

void Record::on_print(State&, char c) {
  ++totals_.printed;
  if (nprinted_ == kEventCap) {
    ++dropped_;
    return;
  }
  printed_[static_cast<size_t>(nprinted_++)] = c;
}

}  // namespace tarnix
