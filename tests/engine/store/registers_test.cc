#include "engine/store/registers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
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

// Every scalar int32_t field State declares is listed: the saved state would lose one that
// is not.
TEST(Registers, EveryScalarFieldOfTheStateIsListed) {
  std::ifstream in(STATE_HEADER);
  ASSERT_TRUE(in) << STATE_HEADER;
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  const size_t begin = src.find("struct State {");
  ASSERT_NE(begin, std::string::npos);
  // Field declarations of State: "  int32_t a = 0, b = 0;" at the struct's indent.
  const std::regex decl(R"(\n  int32_t ([^;(]*);)");
  const std::regex name(R"(([a-z_0-9]+) = )");
  size_t seen = 0;
  for (std::sregex_iterator d(src.begin() + static_cast<long>(begin), src.end(), decl), end;
       d != end; ++d) {
    const std::string list = (*d)[1];
    for (std::sregex_iterator n(list.begin(), list.end(), name); n != end; ++n) {
      EXPECT_NE(find_register((*n)[1].str()), nullptr) << "not listed: " << (*n)[1];
      ++seen;
    }
  }
  size_t count = 0;
  registers(count);
  EXPECT_EQ(seen, count);
}

}  // namespace
}  // namespace tarnix
