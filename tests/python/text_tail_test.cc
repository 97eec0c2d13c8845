// The console's tail: whatever the pieces it is written in, it holds the last bytes of their
// text, in order, however often the ring has turned.
#include "python/module/text_tail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(TextTail, KeepsTheLastBytesInOrder) {
  const struct {
    const char* what;
    size_t capacity;
    std::vector<std::string> pieces;
  } cases[] = {
      {"nothing written", 4, {}},
      {"less than the ring", 8, {"ab", "cde"}},
      {"the ring exactly", 5, {"ab", "cde"}},
      {"one byte over", 5, {"ab", "cdef"}},
      {"a piece across the ring's end", 5, {"abcd", "efg"}},
      {"turned many times", 3, {"ab", "cd", "ef", "g", "hi", "jklm", "n"}},
      {"a piece longer than the ring", 4, {"ab", "cdefghij"}},
      {"a piece of the ring's size", 4, {"abc", "defg"}},
      {"empty pieces", 3, {"", "ab", "", "cd", ""}},
      {"no ring at all", 0, {"abc"}},
  };
  for (const auto& c : cases) {
    tarnix_python::TextTail tail(c.capacity);
    std::string all;
    for (const std::string& p : c.pieces) {
      tail.write(p.data(), p.size());
      all += p;
    }
    const size_t kept = std::min(all.size(), c.capacity);
    EXPECT_EQ(tail.text(), all.substr(all.size() - kept)) << c.what;
    EXPECT_EQ(tail.written(), all.size()) << c.what;
  }
}

}  // namespace
