#include "tools/debug/history.h"

#include <algorithm>

#include "engine/store/snapshot.h"

namespace tarnix {

namespace {

// The longest gap between kept states: running on from a kept state takes at most this many
// cycles (some tens of milliseconds).
constexpr int64_t kLongestInterval = 1 << 14;
// Keeping a state may take at most 1/kCostShare of the time the run spent since the last one;
// when it takes more, states are kept half as often.
constexpr int64_t kCostShare = 40;

}  // namespace

void History::keep(State& s, uint64_t at, bool start, const DebugConsole::Place& console) {
  if (!on()) return;
  const auto began = std::chrono::steady_clock::now();
  Kept k;
  if (!spare_.empty()) {
    k.fields = std::move(spare_.back());
    spare_.pop_back();
  }
  if (k.fields.capacity() < size_) k.fields.reserve(size_);
  encode_fields(s, k.fields);
  if (k.fields.capacity() > k.fields.size() + k.fields.size() / 8) k.fields.shrink_to_fit();
  size_ = k.fields.size();
  k.at = at;
  k.cycle = s.cyccnt;
  k.start = start;
  k.trace_length = s.trace.written();
  k.trace_crc = s.trace.checksum();
  k.console = console;
  k.hand_set = s.hand_set;
  for (SavedPart* part : s.saved_parts) k.parts.push_back(part->save(s));
  kept_.push_back(std::move(k));
  if (bytes() > budget_ && kept_.size() > 2) thin_out();
  const auto ended = std::chrono::steady_clock::now();
  if (last_kept_.time_since_epoch().count() != 0 && interval_ < kLongestInterval &&
      (ended - began) * kCostShare > began - last_kept_) {
    interval_ *= 2;
  }
  last_kept_ = ended;
}

// Every other state goes, the first and the last staying.
void History::thin_out() {
  std::vector<Kept> kept;
  for (size_t i = 0; i < kept_.size(); ++i) {
    if (i % 2 == 0 || i + 1 == kept_.size()) {
      kept.push_back(std::move(kept_[i]));
    } else {
      spare_.push_back(std::move(kept_[i].fields));
    }
  }
  kept_ = std::move(kept);
  if (interval_ < kLongestInterval) interval_ *= 2;
  // The buffers kept for reuse count against the budget too: only one is needed at a time.
  if (spare_.size() > 1) spare_.resize(1);
}

void History::put_back(size_t i, State& s) const {
  const Kept& k = kept_[i];
  std::string error;
  decode_fields(k.fields, s, error);  // written by encode_fields: always whole
  s.trace.cut_to(k.trace_length, k.trace_crc);
  s.hand_set = k.hand_set;
  for (size_t p = 0; p < k.parts.size() && p < s.saved_parts.size(); ++p) {
    s.saved_parts[p]->restore(s, &k.parts[p]);
  }
}

size_t History::latest_before(uint64_t at, bool or_at) const {
  for (size_t i = kept_.size(); i-- > 0;) {
    if (kept_[i].at < at || (or_at && kept_[i].at == at)) return i;
  }
  return npos;
}

size_t History::latest_by_cycle(int32_t cycle) const {
  for (size_t i = kept_.size(); i-- > 0;) {
    if (kept_[i].cycle <= cycle) return i;
  }
  return npos;
}

void History::drop_after(uint64_t at) {
  while (!kept_.empty() && kept_.back().at > at) {
    spare_.push_back(std::move(kept_.back().fields));
    kept_.pop_back();
  }
  if (spare_.size() > 1) spare_.resize(1);
}

void History::clear() {
  kept_.clear();
  spare_.clear();
}

uint64_t History::bytes() const {
  uint64_t n = 0;
  for (const Kept& k : kept_) n += k.fields.capacity();
  for (const std::string& f : spare_) n += f.capacity();
  return n;
}

}  // namespace tarnix
