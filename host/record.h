// The per-cycle record: one JSON object per line for every completed cycle (the ideas run,
// the registers that tell how the run goes, the typed line, what was learned, forgotten and
// printed), then one line with the run's totals. It watches the run through the observer
// calls and writes through a buffered Writer; nothing is allocated once the run has begun.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/store/observer.h"
#include "engine/store/snapshot.h"
#include "engine/store/state.h"
#include "engine/store/writer.h"
#include "formats/limits.h"

namespace tarnix {

// The record's running totals: what a continued run needs to go on counting.
struct RecordTotals {
  static constexpr int kActionNodes = 401;  // ideas 0..400 are counted one by one

  uint64_t cycles = 0, ideas = 0, inputs = 0, learned = 0, forgotten = 0, printed = 0;
  int32_t learned_in_use = 0;  // nodes memlrn..nodelimit handed out and not forgotten
  std::array<uint64_t, kActionNodes> runs{};  // how often each node 0..400 ran as an idea

  // A fixed-size byte image, for a saved state's extras; from_bytes refuses a foreign size.
  std::string to_bytes() const;
  bool from_bytes(const std::string& bytes);
};

// A saved state carries the record's length and totals (part "record"): a resumed run with
// --record cuts the file there and goes on, as TRACE.TXT does.
class Record : public Observer, public SavedPart {
 public:
  // Per cycle, at most this many learned lines, forgotten nodes and printed characters are
  // listed; the rest is counted (the line then says how many were left out).
  static constexpr int kEventCap = 256;

  Record() = default;
  explicit Record(std::string path) : path_(std::move(path)) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() override;

  // Creates or empties `path`; false (and failed()) when it cannot be created.
  bool open(const std::string& path);
  // Continues a record cut to `length` bytes, with the totals it had at that point.
  bool resume(const std::string& path, uint64_t length, const RecordTotals& totals);
  // Counts the learned nodes in use once, before the first cycle of a fresh run.
  void start(const State& s);
  // Writes the totals line and closes the file; false when writing failed (the console then
  // names the file, as for the engine's other output files, and standard error gives the
  // system's reason). The line ends with what names the run: its last cycle and each dump's
  // length and CRC-32 (or that it could not be written), so it is called once the dumps are
  // closed.
  bool finish(State& s);

  const RecordTotals& totals() const { return totals_; }
  uint64_t length() const { return length_; }
  void flush() override { out_.flush(); }
  bool failed() const { return out_.failed(); }
  // The system's error number of the first failure (0 when none was given).
  int error() const { return out_.error(); }

  // The saved part: length and totals; a resumed run checks the file holds that much, then
  // continues it (or, when the saved run had no record, starts one). A live run taken back
  // (the debugger going back, or loading a state) cuts its file to the saved length.
  std::string part_name() const override { return "record"; }
  std::string save(const State& s) override;
  bool check(const std::string* bytes, std::string& error) override;
  void restore(State& s, const std::string* bytes) override;

  void before_idea(State& s) override;
  void after_cycle(State& s) override;
  void on_learn(State& s, int32_t line) override;
  void on_allocate(State& s, int32_t node) override;
  void on_forget(State& s, int32_t node) override;
  void on_input(State& s, const char* text, int length) override;
  void on_print(State& s, char c) override;

 private:
  struct Learned {
    int32_t line;
    Line l;
  };
  // A line is composed in line_ and handed to the Writer whole, its bytes counted: the
  // record's length is what a continued run cuts the file to. The longest line (the totals,
  // with all 401 counted nodes and every name escaped) takes some 55 kB.
  static constexpr size_t kLineMax = size_t{1} << 17;
  template <size_t N>
  void lit(const char (&s)[N]) {
    std::memcpy(line_.data() + n_, s, N - 1);
    n_ += N - 1;
  }
  void put(char c) { line_[n_++] = c; }
  void key(std::string_view k);  // a key of the register list, as the record writes it
  void num(int64_t v);
  void text(const char* p, int n);  // a JSON string, quoted and escaped
  void end_line();
  void clear_cycle();  // forgets this cycle's events

  void write_cycle(const State& s);
  bool learned_node(const State& s, int32_t n) const {
    return n >= s.memlrn && n <= s.nodelimit && n >= 0 && n < kNodeCount;
  }

  std::array<char, kLineMax> line_;
  size_t n_ = 0;
  Writer out_;
  std::string path_;
  int resumed_fd_ = -1;  // the descriptor a continued record writes to
  uint64_t length_ = 0;
  RecordTotals totals_;
  std::array<bool, kNodeCount> in_use_{};  // the learned nodes this record counts as in use

  // This cycle's events.
  std::array<int32_t, kIdeaSlots> ideas_{};
  int nideas_ = 0;
  std::array<char, kKeyLineMax> input_{};
  int input_len_ = -1;  // -1: no line typed this cycle
  std::array<Learned, kEventCap> learned_{};
  int nlearned_ = 0;
  std::array<int32_t, kEventCap> forgotten_{};
  int nforgotten_ = 0;
  std::array<char, kEventCap> printed_{};
  int nprinted_ = 0;
  int dropped_ = 0;
};

// A record of the run at `path`, first among the state's observers, counting from its present
// learned nodes and saved with it; none when `path` is empty.
std::unique_ptr<Record> start_record(State& s, const std::string& path);
// Before a run: could the record be written at `path` (the file writable, or its folder)?
// False with the reason.
bool check_record_path(const std::string& path, std::string& error);
// A record at `path` that a resumed run restores (saved_parts) and then adds as an observer;
// none when `path` is empty.
std::unique_ptr<Record> resumed_record(State& s, const std::string& path);
// Takes `record` out of the state: no longer observing the run nor saved with it.
void drop_record(State& s, Record* record);

}  // namespace tarnix
