// The format texts of the engine's lines: conversions, the stray percent sign, the integer
// conversion at its edges, and the writer's buffer boundary.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/store/writer.h"
#include "tests/support/support.h"

namespace {

using tarnix::LineFormat;

template <typename... Args>
std::string formatted(LineFormat<Args...> fmt, Args... args) {
  const int32_t a[sizeof...(Args) + 1] = {static_cast<int32_t>(args)...};
  std::string out(fmt.bound(), '\0');
  out.resize(fmt.put(out.data(), a));
  return out;
}

TEST(Format, TextsAsTheEngineWritesThem) {
  EXPECT_EQ(formatted(" Vannic Code\n"), " Vannic Code\n");
  EXPECT_EQ(formatted(""), "");
  EXPECT_EQ(formatted("%d", 0), "0");
  EXPECT_EQ(formatted(" a=%d b=%d\n", 12, -7), " a=12 b=-7\n");
  EXPECT_EQ(formatted("%d%d%d", 1, 22, 333), "122333");
  // %c prints the low byte of its argument.
  EXPECT_EQ(formatted(" input pt %d %c \n", 3, ' '), " input pt 3   \n");
  EXPECT_EQ(formatted("[%c]", 0x141), "[A]");
  // A stray percent sign is dropped, %% is one percent sign, a final one stays.
  EXPECT_EQ(formatted(" # %vischange idea=%d\n", 249), " # vischange idea=249\n");
  EXPECT_EQ(formatted("100%% of %d", 5), "100% of 5");
  EXPECT_EQ(formatted("%d%", 5), "5%");
  EXPECT_EQ(formatted("%x%y"), "xy");
}

TEST(Format, IntegersAtEveryWidth) {
  const struct {
    int32_t v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {999, "999"},
      {1000, "1000"},
      {9999, "9999"},
      {10000, "10000"},
      {27990, "27990"},
      {99999, "99999"},
      {100000, "100000"},
      {1000000, "1000000"},
      {123456789, "123456789"},
      {999999999, "999999999"},
      {1000000000, "1000000000"},
      {INT32_MAX, "2147483647"},
      {-1, "-1"},
      {-10, "-10"},
      {-12000, "-12000"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    char buf[tarnix::kIntWidth + 1] = {};
    const size_t n = tarnix::put_int(buf, c.v);
    EXPECT_EQ(std::string(buf, n), c.text) << c.v;
  }
}

// The bound leaves room for the widest value of every conversion.
TEST(Format, BoundHoldsTheWidestLine) {
  constexpr LineFormat<int32_t, int32_t> fmt(" %d %d\n");
  EXPECT_EQ(fmt.bound(), 3 + 2 * tarnix::kIntWidth);
  const std::string widest = formatted(fmt, INT32_MIN, INT32_MIN);
  EXPECT_EQ(widest.size(), fmt.bound());
}

// Lines that straddle the writer's buffer reach the file whole and in order.
TEST(Writer, LinesAcrossTheBufferReachTheFile) {
  test_support::TempDir dir;
  const std::string path = (dir.path() / "writer_test.txt").string();
  std::ostringstream expected;
  {
    tarnix::Writer w;
    ASSERT_TRUE(w.open(path, "writer_test.txt"));
    for (int32_t i = 0; i < 20000; ++i) {
      w.f(" line %d of %d%c\n", i, -i, 'x');
      expected << " line " << i << " of " << -i << "x\n";
      if (i % 997 == 0) w.write(std::string(70000, 'z'));
      if (i % 997 == 0) expected << std::string(70000, 'z');
    }
    w.close();
    EXPECT_FALSE(w.failed());
  }
  EXPECT_EQ(test_support::read_file(path), expected.str());
}

}  // namespace
