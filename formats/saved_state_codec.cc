/*
 * Encodes and decodes a saved state: a 24-byte header (magic, format, CRC-32 of the payload,
 * payload length) and then a payload of named records, each a 2-byte name length, the name, an
 * 8-byte value length and the value, all little-endian. RecordWriter appends such records to
 * `out`. Records::parse indexes a payload by name as offsets into the caller's string, which must
 * outlive it unchanged. RecordReader pulls typed values from it, keeps only the first error, and
 * while apply is false checks everything without writing its outputs.
 */
#include "formats/saved_state_codec.h"

#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "formats/checksum.h"

namespace tarnix {

namespace {

// The magic's first byte has its high bit set and its last is a line end, so a file that
// passed through a text or 7-bit channel is seen as foreign rather than read wrongly.
constexpr char kMagic[8] = {'\x89', 'T', 'A', 'R', 'N', 'I', 'X', '\n'};
// Magic 8, format 4, CRC-32 4 and payload length 8: 8 + 4 + 4 + 8 = 24.
constexpr size_t kHeaderSize = 24;

}  // namespace

// Writes the low `bytes` bytes of v, least significant first; 0x0102 with 2 gives 0x02 0x01.
void put_le(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint64_t get_le(const char* p, int bytes) {
  uint64_t v = 0;
  // Builds from the last byte down so that the first byte ends up least significant, the inverse
  // of put_le.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

void RecordWriter::record(const std::string& name, const std::string& value) {
  begin(name, value.size());
  out += value;
}

void RecordWriter::begin(const std::string& name, uint64_t length) {
  put_le(out, name.size(), 2);
  out += name;
  put_le(out, length, 8);
}

void RecordWriter::u64(const std::string& name, uint64_t v) {
  begin(name, 8);
  put_le(out, v, 8);
}

void RecordWriter::ints(const std::string& name, const int32_t* p, size_t n) {
  begin(name, 4 * n);
  const size_t at = out.size();
  out.resize(at + 4 * n);
  char* q = &out[at];
  // On a little-endian host the in-memory layout already matches the file, so one copy does;
  // otherwise each value is split into bytes by hand.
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

void RecordWriter::chars(const std::string& name, const char* p, size_t n) {
  begin(name, n);
  out.append(p, n);
}

void RecordWriter::words(const std::string& name, const WordList& w) {
  // The body is 8 bytes of attempts and count plus, for each word, a 4-byte length and its bytes;
  // it is summed first because begin writes the length up front.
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

bool Records::parse(const std::string& payload, std::string& error) {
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
    // The length is compared with what remains rather than added to pos, so a huge 64-bit length
    // cannot wrap the sum.
    if (len > payload.size() - pos) return damaged("record " + name + " is cut short", error);
    // A duplicate name is refused, since the index could hold only one of them.
    if (!index_.emplace(name, std::make_pair(pos, static_cast<size_t>(len))).second) {
      return damaged("record " + name + " appears twice", error);
    }
    pos += static_cast<size_t>(len);
  }
  payload_ = &payload;
  return true;
}

const char* Records::find(const std::string& name, size_t& len) const {
  auto it = index_.find(name);
  if (it == index_.end()) return nullptr;
  len = it->second.second;
  return payload_->data() + it->second.first;
}

uint64_t Records::u64(const std::string& name, uint64_t fallback) const {
  size_t len = 0;
  const char* p = find(name, len);
  // A record of any length other than 8 reads as the fallback, like a missing one.
  return p != nullptr && len == 8 ? get_le(p, 8) : fallback;
}

bool Records::damaged(const std::string& what, std::string& error) {
  error = "damaged: " + what;
  return false;
}

const char* RecordReader::need(const std::string& name, size_t want) {
  // Once an error is set every later call returns null, so only the first problem is reported.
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

void RecordReader::reg(const std::string& name, int32_t& v, int32_t lo, int32_t hi) {
  const char* p = need(name, 4);
  if (p == nullptr) return;
  // The four bytes are read unsigned and then reinterpreted, so ff ff ff ff gives -1 before the
  // range check.
  const auto x = static_cast<int32_t>(static_cast<uint32_t>(get_le(p, 4)));
  if (x < lo || x > hi) {
    Records::damaged(name + " = " + std::to_string(x) + " is out of range", error);
  } else if (apply) {
    v = x;
  }
}

void RecordReader::ints(const std::string& name, int32_t* out, size_t n) {
  const char* p = need(name, 4 * n);
  // A missing or wrong-sized record, or a dry run, leaves `out` untouched.
  if (p == nullptr || !apply) return;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, p, 4 * n);
    return;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i, b += 4) {
    out[i] =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
}

void RecordReader::chars(const std::string& name, char* out, size_t n) {
  const char* p = need(name, n);
  if (p != nullptr && apply) std::memcpy(out, p, n);
}

void RecordReader::text(const std::string& name, std::string& t) {
  size_t len = 0;
  const char* p = recs.find(name, len);
  if (p == nullptr) {
    if (error.empty()) Records::damaged("record " + name + " is missing", error);
    return;
  }
  // Any length is accepted here, unlike need's exact size; the text is assigned only when no
  // earlier error is set.
  if (apply && error.empty()) t.assign(p, len);
}

void RecordReader::words(const std::string& name, WordList& w) {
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
    // Both tests use what remains after pos, so a word length running past the end is caught
    // without adding to pos.
    if (len - pos < 4 || len - pos - 4 < get_le(p + pos, 4)) {
      Records::damaged("record " + name + " is cut short", error);
      return;
    }
    const size_t wl = get_le(p + pos, 4);
    if (apply) list.emplace_back(p + pos + 4, wl);
    pos += 4 + wl;
  }
  // The record must end exactly after its last word, and attempts may exceed the count by at most
  // one; three words allow attempts from 0 to 4.
  if (pos != len || attempts > count + 1 || count > INT32_MAX - 1) {
    Records::damaged("record " + name + " does not hold a word list", error);
    return;
  }
  if (apply) w.assign(std::move(list), static_cast<int>(attempts));
}

std::string wrap_payload(const std::string& payload) {
  std::string file(kMagic, sizeof kMagic);
  file.reserve(kHeaderSize + payload.size());
  put_le(file, kStateFormat, 4);
  // The CRC covers the payload alone; the header fields are checked separately by unwrap_payload.
  put_le(file, crc32_update(0, payload.data(), payload.size()), 4);
  put_le(file, payload.size(), 8);
  file += payload;
  return file;
}

bool unwrap_payload(const std::string& bytes, std::string& payload, std::string& error) {
  // Comparing only as many magic bytes as the file has lets a short prefix of a real state be
  // reported as truncated rather than foreign.
  const size_t magic_seen = bytes.size() < sizeof kMagic ? bytes.size() : sizeof kMagic;
  if (std::memcmp(bytes.data(), kMagic, magic_seen) != 0 || bytes.empty()) {
    error = "not a saved tarnix state";
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    error = "truncated (" + std::to_string(bytes.size()) + " bytes, shorter than the header)";
    return false;
  }
  // Header offsets: format at 8, CRC at 12, payload length at 16.
  const uint64_t format = get_le(bytes.data() + 8, 4);
  if (format > kStateFormat) {
    error = "saved by a newer version (format " + std::to_string(format) +
            "; this program reads format " + std::to_string(kStateFormat) + ")";
    return false;
  }
  // Format 0 counts as damage, not as an older version.
  if (format < 1) {
    error = "damaged: format 0";
    return false;
  }
  const uint64_t length = get_le(bytes.data() + 16, 8);
  // bytes.size() is at least kHeaderSize here, so `have` cannot wrap below zero.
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
  // The checksum is tested only after the length matches exactly, so it covers the whole payload.
  if (crc32_update(0, bytes.data() + kHeaderSize, length) != crc) {
    error = "damaged: the checksum does not match";
    return false;
  }
  payload.assign(bytes, kHeaderSize, std::string::npos);
  return true;
}

}  // namespace tarnix
