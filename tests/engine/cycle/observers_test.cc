// The observers of a run: every call goes to each observer in the order they were added, and
// an observer sees the same calls whether or not another watches beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/store/observer.h"
#include "host/engine.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using tarnix::Observer;
using tarnix::Observers;

// Writes every call it gets into `log` as one line: its tag, the call, what came with it.
class Logger : public Observer {
 public:
  Logger(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}
  void on_start(State& s) override { add("start", s.cyccnt); }
  void before_idea(State& s) override { add("idea", s.acn); }
  void after_cycle(State& s) override { add("cycle", s.cyccnt); }
  void on_learn(State&, int32_t line) override { add("learn", line); }
  void on_allocate(State&, int32_t node) override { add("allocate", node); }
  void on_forget(State&, int32_t node) override { add("forget", node); }
  void on_input(State&, const char* text, int length) override {
    log_.push_back(tag_ + " input " + std::string(text, static_cast<size_t>(length)));
  }
  void on_print(State&, char c) override { log_.push_back(tag_ + " print " + c); }

 private:
  void add(const char* call, int32_t v) {
    log_.push_back(tag_ + " " + call + " " + std::to_string(v));
  }
  std::string tag_;
  std::vector<std::string>& log_;
};

// A program that records a control step every few cycles over a nearly full line table: it
// learns lines, hands out learned nodes and forgets them.
void learning_engram(EngineDir& dir) {
  std::vector<Line> lines;
  lines.push_back({2, 401, 218, 401, 290});
  for (int j = 1; j < 27975; ++j) lines.push_back({1, 10 + j % 150, 160 + j % 7, 170 + j % 23, 0});
  dir.lines(lines);
}

// The calls of a run of the learning engram, with these observers.
std::vector<std::string> run_watched(const std::vector<std::string>& tags) {
  EngineDir dir;
  learning_engram(dir);
  std::vector<std::string> log;
  std::vector<Logger> loggers;
  loggers.reserve(tags.size());
  for (const std::string& t : tags) loggers.emplace_back(t, log);
  std::vector<Observer*> list;
  for (Logger& l : loggers) list.push_back(&l);
  tarnix::Writer out;
  tarnix::ScriptConsole console({{20, "hello"}, {300, "$"}}, out);
  const int status = list.size() == 1
                         ? tarnix::run_engine(dir.str(), console, {}, {list[0]})
                         : tarnix::run_engine(dir.str(), console, {}, {list[0], list[1]});
  EXPECT_EQ(status, 0);
  return log;
}

TEST(Observers, TwoObserversSeeEveryCallInOrderAsEitherAloneWould) {
  const std::vector<std::string> alone = run_watched({"a"});
  const std::vector<std::string> both = run_watched({"a", "b"});
  ASSERT_EQ(both.size(), 2 * alone.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(both[2 * i], alone[i]) << "call " << i;
    ASSERT_EQ(both[2 * i + 1], "b" + alone[i].substr(1)) << "call " << i;
  }
  // The run makes every kind of call, so each was passed on.
  std::set<std::string> kinds;
  for (const std::string& line : alone) kinds.insert(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(kinds, (std::set<std::string>{"start", "idea", "cycle", "learn", "allocate", "forget",
                                          "input"}));
}

// print passes each character to both, in turn.
TEST(Observers, PrintedCharactersReachEachObserverInTurn) {
  StateFixture f;
  f.set_words({"hi"});
  std::vector<std::string> log;
  Logger a("a", log), b("b", log);
  f.s().observers.add(&a);
  f.s().observers.add(&b);
  f.s().hold = f.s().wordbase + 1;
  f.idea(node::kPrint);
  EXPECT_EQ(log, (std::vector<std::string>{"a print h", "b print h", "a print i", "b print i"}));
}

// The list itself: the order kept, an observer once only, a fixed capacity.
TEST(Observers, AddKeepsOrderRefusesRepeatsAndAFullListRemoveClosesTheGap) {
  std::vector<std::string> log;
  Logger a("a", log), b("b", log), c("c", log), d("d", log), e("e", log);
  Observers list;
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list.add(nullptr));
  for (Logger* o : {&a, &b, &c, &d}) EXPECT_TRUE(list.add(o));
  static_assert(Observers::kCapacity == 4);
  EXPECT_FALSE(list.add(&e)) << "full";
  EXPECT_FALSE(list.add(&a)) << "already there";
  list.remove(&b);
  list.remove(&e);  // not there: nothing
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[1], &c);
  EXPECT_EQ(list[2], &d);
  StateFixture f;
  list.on_forget(f.s(), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"a forget 7", "c forget 7", "d forget 7"}));
  EXPECT_TRUE(list.add(&e));
  EXPECT_EQ(list[3], &e);
}

}  // namespace
}  // namespace engine_test
