#include "engine/store/registers.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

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

}  // namespace
}  // namespace tarnix
