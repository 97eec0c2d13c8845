// The saved-state file on its own: every field survives a save and a load, a value that would
// index outside a list is refused, and the writer's length and checksum continue across a
// reopened file.
#include "host/state_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/store/registers.h"
#include "formats/checksum.h"
#include "tests/support/support.h"

namespace tarnix {
namespace {

std::string saved(State& s, const test_support::TempDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(save_state(s, (dir.path() / name).string(), error)) << error;
  return dir.read(name);
}

// A state with something different in every kind of field.
std::unique_ptr<State> varied_state() {
  auto s = std::make_unique<State>();
  size_t count = 0;
  const Register* regs = registers(count);
  // 0 and 1 lie in every register's range.
  for (size_t i = 0; i < count; ++i) s.get()->*regs[i].field = static_cast<int32_t>(i % 2);
  s->memlrn = 529;
  s->nodelimit = kNodeLimit;
  s->lastuse.set(27999, -12000);
  s->total_atrs.set(5, 1 << 30);
  s->names[19999][3] = 'q';
  s->set_line(27999, {1, 2, 3, 4, 5});
  s->drelflg[7] = 1;
  s->nextideas[kIdeaLast] = 228;
  s->stack[kStackDepth] = 99;
  s->atrd_cur1[kAttrSlots - 1] = -3;
  s->vis[24][44] = '#';
  s->inp[0] = '^';
  s->letters[55] = 'z';
  s->printword = "grass";
  TextIn words;
  words.open_text("the small\nhas ");
  s->words.load(words);
  return s;
}

TEST(Snapshot, EveryFieldSurvivesSaveAndLoad) {
  test_support::TempDir dir;
  auto s = varied_state();
  const std::string first = saved(*s, dir, "a");
  auto t = std::make_unique<State>();
  SavedRun run;
  std::string error;
  ASSERT_TRUE(load_state((dir.path() / "a").string(), *t, run, error)) << error;
  // Saved again, the loaded state gives the same bytes: no field was left behind.
  EXPECT_TRUE(first == saved(*t, dir, "b"));
  EXPECT_EQ(t->line(27999).out, 5);
  EXPECT_EQ(t->names[19999][3], 'q');
  EXPECT_EQ(t->printword, "grass");
  EXPECT_EQ(t->words.find("has"), 3);
  EXPECT_EQ(t->words.attempts(), s->words.attempts());
  EXPECT_EQ(run.cyccnt, s->cyccnt);
}

TEST(Snapshot, RefusesARegisterThatWouldIndexOutsideItsList) {
  struct Case {
    int32_t State::*field;
    int32_t value;
    const char* message;
  };
  const Case cases[] = {
      {&State::idnum, kIdeaSlots, "reg.idnum = 110 is out of range"},
      {&State::stkpntr, -1, "reg.stkpntr = -1 is out of range"},
      {&State::phraselen, kPhraseLen + 1, "reg.phraselen = 26 is out of range"},
      {&State::wordpos, -5, "reg.wordpos = -5 is out of range"},
      {&State::memlrn, INT32_MIN, "reg.memlrn = -2147483648 is out of range"},
  };
  test_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto s = varied_state();
    s.get()->*c.field = c.value;
    std::string error;
    EXPECT_FALSE(check_state_bytes(saved(*s, dir, "st"), error));
    EXPECT_EQ(error, std::string("damaged: ") + c.message);
    // A live state that is offered the file keeps what it had.
    auto live = varied_state();
    live->hold = 4242;
    EXPECT_FALSE(restore_state(*live, (dir.path() / "st").string(), dir.str(), true, error));
    EXPECT_EQ(live->hold, 4242);
    EXPECT_FALSE(dir.exists("TRACE.TXT"));
  }
}

TEST(Snapshot, EveryCutOfTheFileIsRefused) {
  test_support::TempDir dir;
  auto s = varied_state();
  const std::string bytes = saved(*s, dir, "st");
  std::string error;
  ASSERT_TRUE(check_state_bytes(bytes, error)) << error;
  for (size_t cut : {size_t{0}, size_t{3}, size_t{8}, size_t{23}, size_t{24}, size_t{1000},
                     bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(check_state_bytes(bytes.substr(0, cut), error));
    EXPECT_TRUE(error.find("truncated") != std::string::npos ||
                error.find("not a saved tarnix state") != std::string::npos)
        << error;
  }
}

TEST(Writer, ContinuesAFileWithItsLengthAndChecksum) {
  test_support::TempDir dir;
  const std::string path = (dir.path() / "out").string();
  {
    Writer w;
    w.keep_checksum();
    ASSERT_TRUE(w.open(path, "out"));
    w.write("hello world");
    EXPECT_EQ(w.written(), 11u);  // still in the buffer
    w.flush();
    EXPECT_EQ(w.checksum(), crc32_update(0, "hello world", 11));
  }
  Writer w;
  w.keep_checksum();
  ASSERT_TRUE(w.open_at(path, "out", 5, crc32_update(0, "hello", 5)));
  w.f(" %d", 42);
  EXPECT_EQ(w.written(), 8u);
  EXPECT_EQ(w.checksum(), crc32_update(0, "hello 42", 8));
  w.close();
  EXPECT_EQ(dir.read("out"), "hello 42");
}

}  // namespace
}  // namespace tarnix
