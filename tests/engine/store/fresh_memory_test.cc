// The memory a run starts from: a state from new_state() holds what a value-initialised
// State holds, even when its memory was another state's before; a file is read whole into
// its own pages, also when its size is not known in advance.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/store/registers.h"
#include "engine/store/state.h"
#include "formats/textin.h"
#include "tests/support/support.h"

namespace tarnix {
namespace {

template <typename Table>
bool all_zero(const Table& t) {
  const auto* p = reinterpret_cast<const unsigned char*>(&t);
  for (size_t i = 0; i < sizeof t; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// Every field a fresh run relies on, as a value-initialised State has it.
void expect_fresh(const State& s) {
  const auto reference = std::make_unique<State>();
  size_t count = 0;
  const Register* regs = registers(count);
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(s.*regs[i].field, reference.get()->*regs[i].field) << regs[i].name;
  for (const NodeField* f : {&s.lastuse, &s.usecnt, &s.inuse, &s.rcllev, &s.sndmark, &s.sum,
                             &s.sumw, &s.cursum, &s.total_atrs})
    EXPECT_TRUE(all_zero(*f));
  EXPECT_TRUE(all_zero(s.names));
  for (const LineField* f : {&s.typea, &s.src, &s.rel, &s.dst, &s.out, &s.drelflg})
    EXPECT_TRUE(all_zero(*f));
  EXPECT_TRUE(all_zero(s.ideas));
  EXPECT_TRUE(all_zero(s.vis));
  EXPECT_FALSE(s.lrn.is_open());
  EXPECT_EQ(s.console, nullptr);
}

// A run in one process after another (the Python module, the benchmarks): the second state
// may come from the memory the first one left, which held every table written over.
TEST(FreshState, IsZeroAlsoInMemoryAnotherStateUsed) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    StatePtr s = new_state();
    expect_fresh(*s);
    s->lastuse.fill(-1);
    s->total_atrs.fill(7);
    for (auto& n : s->names) n.fill('x');
    for (int j = 0; j < kLineCount; ++j) s->set_line(j, {1, 2, 3, 4, 5});
    s->drelflg.fill(1);
    s->hold = 99;
    s->ideas.fill(3);
  }
}

// A file whose size the system does not know ahead (a pipe) outgrows the pages first mapped
// for it; it is read whole, CR LF pairs made line ends.
TEST(FreshText, PipeLargerThanFirstGuessIsReadWhole) {
  test_support::TempDir dir;
  const std::string fifo = (dir.path() / "PIPE.TXT").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string line = "12 34 56 78 90\r\n";
  std::string sent;
  while (sent.size() < 3 * 4096 + 100) sent += line;
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << sent; });
  TextIn in;
  const bool opened = in.open(fifo);
  writer.join();
  ASSERT_TRUE(opened);
  std::string got;
  for (int c = in.get(); c >= 0; c = in.get()) got += static_cast<char>(c);
  std::string expected;
  for (size_t i = 0; i < sent.size() / line.size(); ++i) expected += "12 34 56 78 90\n";
  EXPECT_EQ(got, expected);
}

// Opening another file replaces the text; a file that cannot be read leaves the reader
// closed.
TEST(FreshText, ReopenReplacesTheTextAndAMissingFileCloses) {
  test_support::TempDir dir;
  dir.write("A.TXT", "first\n");
  dir.write("B.TXT", "second");
  TextIn in;
  ASSERT_TRUE(in.open((dir.path() / "A.TXT").string()));
  ASSERT_TRUE(in.open((dir.path() / "B.TXT").string()));
  std::string w;
  ASSERT_TRUE(in.scan_word(w));
  EXPECT_EQ(w, "second");
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.open((dir.path() / "NONE.TXT").string()));
  EXPECT_FALSE(in.is_open());
  EXPECT_FALSE(in.open(dir.str()));  // a folder
  in.open_text("third\r\n");
  ASSERT_TRUE(in.scan_word(w));
  EXPECT_EQ(w, "third");
}

}  // namespace
}  // namespace tarnix
