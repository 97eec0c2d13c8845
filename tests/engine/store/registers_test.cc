#include "engine/store/registers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/store/snapshot.h"

namespace tarnix {
namespace {

TEST(Registers, NamesAndFieldsAreUniqueAndFoundBothWays) {
  size_t count = 0;
  const Register* all = registers(count);
  ASSERT_GT(count, 0u);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(all[i].name);
    EXPECT_TRUE(names.insert(all[i].name).second);
    EXPECT_EQ(find_register(all[i].name), &all[i]);
    EXPECT_NE(std::string(all[i].meaning), "");
    for (size_t k = 0; k < i; ++k) EXPECT_NE(all[k].field, all[i].field) << all[k].name;
  }
  EXPECT_EQ(find_register(""), nullptr);
  EXPECT_EQ(find_register("Hold"), nullptr);
  EXPECT_EQ(find_register("names"), nullptr);  // a table, not a register
}

// Writing through the list reaches the field of that name, and only it.
TEST(Registers, FieldsAreTheStateFieldsOfTheirNames) {
  auto s = std::make_unique<State>();
  s->hold = 11;
  s->psrc = 22;
  s->cyccnt = 33;
  EXPECT_EQ(s.get()->*find_register("hold")->field, 11);
  EXPECT_EQ(s.get()->*find_register("psrc")->field, 22);
  s.get()->*find_register("fatigue")->field = 44;
  EXPECT_EQ(s->fatigue, 44);
  EXPECT_EQ(s->cyccnt, 33);
}

// Every register the list gives a range narrower than 32 bits: in the state's records both
// ends of the range load, and a value one past either end is refused by name, leaving the
// state as it was.
TEST(Registers, EveryRangeHoldsAtBothEndsInTheStateRecords) {
  size_t count = 0;
  const Register* regs = registers(count);
  auto s = std::make_unique<State>();
  auto into = std::make_unique<State>();
  std::string bytes, error;
  size_t ranged = 0;
  for (size_t i = 0; i < count; ++i) {
    const Register& r = regs[i];
    if (r.lo == INT32_MIN && r.hi == INT32_MAX) continue;
    ++ranged;
    SCOPED_TRACE(r.name);
    for (int64_t v : {int64_t{r.lo}, int64_t{r.hi}, int64_t{r.lo} - 1, int64_t{r.hi} + 1}) {
      if (v < INT32_MIN || v > INT32_MAX) continue;
      s.get()->*r.field = static_cast<int32_t>(v);
      encode_fields(*s, bytes);
      into.get()->*r.field = 7;
      const bool inside = v >= r.lo && v <= r.hi;
      EXPECT_EQ(decode_fields(bytes, *into, error), inside) << v;
      EXPECT_EQ(into.get()->*r.field, inside ? v : 7);
      if (!inside) {
        EXPECT_EQ(error, "damaged: reg." + std::string(r.name) + " = " + std::to_string(v) +
                             " is out of range");
      }
    }
    s.get()->*r.field = 0;
  }
  // The lists' counts and positions, the loop bounds and the flag of the resumption.
  EXPECT_GE(ranged, 22u);
}

}  // namespace
}  // namespace tarnix
