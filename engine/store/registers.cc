#include "engine/store/registers.h"

#include <iterator>

namespace tarnix {

namespace {

#define TARNIX_REGISTER_ROW(name, lo, hi, kind, cycle, key, totals, meaning) \
  {#name, &State::name, meaning, lo, hi, FieldKind::k##kind == FieldKind::kNode},
constexpr Register kRegisters[] = {TARNIX_STATE_REGISTERS(TARNIX_REGISTER_ROW)};
#undef TARNIX_REGISTER_ROW

// A fresh state's 0 lies in every register's range: a state saved before its first cycle loads.
constexpr bool zero_in_every_range() {
  for (const Register& r : kRegisters) {
    if (r.lo > 0 || r.hi < 0) return false;
  }
  return true;
}
static_assert(zero_in_every_range(), "a register's range leaves out 0");

}  // namespace

const Register* registers(size_t& count) {
  count = std::size(kRegisters);
  return kRegisters;
}

const Register* find_register(std::string_view name) {
  for (const Register& r : kRegisters) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

}  // namespace tarnix
