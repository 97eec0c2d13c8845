// The bytes of a saved state: a header (magic, format, CRC-32 of the payload, payload length)
// around a payload of named records, each a 2-byte name length, the name, an 8-byte value
// length and the value. Numbers are little-endian. What the records hold is the engine's
// business (engine/store/snapshot.h); this layer only writes, checks and finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "formats/wordlist.h"

namespace tarnix {

// The saved-state format this program writes and reads.
constexpr uint32_t kStateFormat = 1;

// Little-endian numbers of 1 to 8 bytes.
void put_le(std::string& out, uint64_t v, int bytes);
uint64_t get_le(const char* p, int bytes);

// Appends records to `out`.
struct RecordWriter {
  std::string& out;

  void record(const std::string& name, const std::string& value);
  void begin(const std::string& name, uint64_t length);
  void u64(const std::string& name, uint64_t v);
  // One register; its range is the reader's to check.
  void reg(const std::string& name, int32_t& v, int32_t /*lo*/, int32_t /*hi*/) {
    ints(name, &v, 1);
  }
  void ints(const std::string& name, const int32_t* p, size_t n);
  void chars(const std::string& name, const char* p, size_t n);
  void text(const std::string& name, const std::string& t) { record(name, t); }
  void words(const std::string& name, const WordList& w);
};

// The records of a payload, by name.
class Records {
 public:
  // Indexes `payload`, which must outlive this; false with the reason when it does not hold
  // whole records, each named once.
  bool parse(const std::string& payload, std::string& error);
  // The value of record `name`, or nullptr.
  const char* find(const std::string& name, size_t& len) const;
  bool has(const std::string& name) const { return index_.count(name) != 0; }
  // The 8-byte number of record `name`, or `fallback`.
  uint64_t u64(const std::string& name, uint64_t fallback = 0) const;
  // Sets `error` to "damaged: what" and returns false.
  static bool damaged(const std::string& what, std::string& error);

 private:
  const std::string* payload_ = nullptr;
  std::map<std::string, std::pair<size_t, size_t>> index_;
};

// Reads records into the fields a visitor hands it; with `apply` false it only checks that
// every record is there with its size and every register lies in its range, changing nothing.
// The first fault is kept in `error` and stops the rest.
struct RecordReader {
  const Records& recs;
  bool apply;
  std::string error;

  void reg(const std::string& name, int32_t& v, int32_t lo, int32_t hi);
  void ints(const std::string& name, int32_t* out, size_t n);
  void chars(const std::string& name, char* out, size_t n);
  void text(const std::string& name, std::string& t);
  void words(const std::string& name, WordList& w);

 private:
  const char* need(const std::string& name, size_t want);
};

// The file's bytes: the header, then `payload`.
std::string wrap_payload(const std::string& payload);
// Checks the header and the payload's checksum, and gives the payload. False with the reason
// ("not a saved tarnix state", "truncated (...)", "saved by a newer version (...)",
// "damaged: ...").
bool unwrap_payload(const std::string& bytes, std::string& payload, std::string& error);

}  // namespace tarnix
