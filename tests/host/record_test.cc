// The per-cycle record: the line of a cycle with every kind of event, the escaping of typed
// bytes, the count of learned nodes in use as nodes are handed out and forgotten, the totals,
// and a record continued after a cut.
#include "host/record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/store/learn.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using nlohmann::json;
using tarnix::Record;
using tarnix::RecordTotals;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rec_.open(path()));
    s().observers.add(&rec_);
    rec_.start(s());
  }
  State& s() { return fx_.s(); }
  std::string path() const { return (dir_.path() / "RECORD.jsonl").string(); }
  std::vector<std::string> finish() {
    EXPECT_TRUE(rec_.finish(s()));
    return lines_of(test_support::read_file(path()));
  }
  // Learned nodes in use, by a scan: what the record keeps without one.
  int scan_in_use() {
    int n = 0;
    for (int32_t k = s().memlrn; k <= s().nodelimit; ++k) n += s().inuse.get(k) != 0;
    return n;
  }

  test_support::TempDir dir_;
  StateFixture fx_;
  Record rec_;
};

TEST_F(RecordTest, OneLineOfACycleWithEveryEvent) {
  s().cyccnt = 7;
  for (int32_t idea : {209, 241, 228, 401}) {
    s().acn = idea;
    rec_.before_idea(s());
  }
  // Quotes, backslashes, control characters and bytes above 0x7f, as the engine kept them.
  const char typed[] = {'a', '"', '\\', '\x01', '\x7f', '\x80', '\xff', 'z'};
  rec_.on_input(s(), typed, sizeof typed);
  s().set_line(3, {1, 19501, 408, 19502, 0});
  rec_.on_learn(s(), 3);
  rec_.on_print(s(), 'r');
  rec_.on_print(s(), '\0');
  rec_.on_forget(s(), 600);
  s().lineno = 3;
  s().pl = 9;
  s().fatigue = 41;
  s().stkpntr = 2;
  s().psrc = 411;
  s().hold = 19502;
  s().xpntr = 5;
  s().ypntr = 10;
  rec_.after_cycle(s());
  s().cyccnt = 8;
  rec_.after_cycle(s());  // an empty cycle: nothing left over from the one before
  const auto lines = finish();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "{\"cycle\":7,\"ideas\":[209,241,228,401],\"lineno\":3,\"learned_in_use\":0,\"pl\":9,"
            "\"fatigue\":41,\"stkpntr\":2,\"psrc\":411,\"hold\":19502,\"x\":5,\"y\":10,"
            "\"input\":\"a\\\"\\\\\\u0001\\u007f\\u0080\\u00ffz\","
            "\"learn\":[{\"line\":3,\"type\":1,\"src\":19501,\"rel\":408,\"dst\":19502,\"out\":0}],"
            "\"forget\":[600],\"print\":\"r\\u0000\"}");
  const json typed_back = json::parse(lines[0]);
  EXPECT_EQ(typed_back["input"].get<std::string>(), "a\"\\\x01\x7f\xc2\x80\xc3\xbfz");
  const json empty = json::parse(lines[1]);
  EXPECT_EQ(empty["cycle"], 8);
  EXPECT_EQ(empty["ideas"], json::array());
  for (const char* key : {"input", "learn", "forget", "print", "left_out"}) {
    EXPECT_FALSE(empty.contains(key)) << key;
  }
  const json totals = json::parse(lines[2])["totals"];
  EXPECT_EQ(totals["cycles"], 2);
  EXPECT_EQ(totals["ideas"], 4);
  EXPECT_EQ(totals["inputs"], 1);
  EXPECT_EQ(totals["learned"], 1);
  EXPECT_EQ(totals["forgotten"], 1);
  EXPECT_EQ(totals["printed"], 2);
  EXPECT_EQ(totals["memlrn"], 500);
  ASSERT_EQ(totals["actions"].size(), 3u);
  EXPECT_EQ(totals["actions"][0]["node"], 209);
  EXPECT_EQ(totals["actions"][0]["name"], "datfind");
  EXPECT_EQ(totals["actions"][0]["runs"], 1);
  EXPECT_EQ(totals["other_ideas"], 1);  // 401 is no built-in node
}

// More events in one cycle than the record lists are counted, and the line says so.
TEST_F(RecordTest, EventsBeyondTheCapAreCountedNotListed) {
  for (int i = 0; i < Record::kEventCap + 5; ++i) rec_.on_print(s(), 'x');
  rec_.after_cycle(s());
  const auto lines = finish();
  const json cycle = json::parse(lines[0]);
  EXPECT_EQ(cycle["print"].get<std::string>().size(), static_cast<size_t>(Record::kEventCap));
  EXPECT_EQ(cycle["left_out"], 5);
  EXPECT_EQ(json::parse(lines[1])["totals"]["printed"], Record::kEventCap + 5);
}

// The engine's own allocation and forgetting, with a learned range of three nodes: the
// count follows a scan of the range through hand-outs, a full range (the node handed out last
// is forgotten and handed out again), a hand-out with nothing learned to forget, and a node
// reported handed out twice.
TEST_F(RecordTest, LearnedNodesInUseFollowAllocationAndForgetting) {
  s().nodelimit = 502;
  s().cyccnt = 10;
  for (int i = 0; i < 4; ++i) {
    tarnix::getanode(s());
    EXPECT_EQ(rec_.totals().learned_in_use, scan_in_use()) << "hand-out " << i;
  }
  EXPECT_EQ(rec_.totals().forgotten, 1u);
  EXPECT_EQ(rec_.totals().learned_in_use, 3);
  s().newnode = 0;  // no learned node to fall back on: nothing is forgotten
  tarnix::getanode(s());
  EXPECT_EQ(rec_.totals().forgotten, 1u);
  EXPECT_EQ(rec_.totals().learned_in_use, 3);
  rec_.on_allocate(s(), 500);
  EXPECT_EQ(rec_.totals().learned_in_use, 3);
  // Calls about nodes outside the learned range change nothing.
  for (int32_t outside : {499, 503, -1, 40000}) {
    rec_.on_allocate(s(), outside);
    rec_.on_forget(s(), outside);
  }
  EXPECT_EQ(rec_.totals().learned_in_use, 3);
  // A node forgotten twice counts once.
  s().inuse.set(501, 0);
  rec_.on_forget(s(), 501);
  rec_.on_forget(s(), 501);
  EXPECT_EQ(rec_.totals().learned_in_use, 2);
  EXPECT_EQ(rec_.totals().learned_in_use, scan_in_use());
}

// A record cut back to an earlier length goes on from there with the totals it had then.
TEST_F(RecordTest, ContinuedAfterACut) {
  for (int c = 1; c <= 3; ++c) {
    s().cyccnt = c;
    s().acn = 228;
    rec_.before_idea(s());
    rec_.after_cycle(s());
    if (c == 2) rec_.flush();
  }
  ASSERT_TRUE(rec_.finish(s()));
  const std::string whole = test_support::read_file(path());
  const auto first = lines_of(whole);
  const size_t cut = first[0].size() + first[1].size() + 2;

  RecordTotals at_cut;
  at_cut.cycles = 2;
  at_cut.ideas = 2;
  at_cut.runs[228] = 2;
  RecordTotals restored;
  ASSERT_TRUE(restored.from_bytes(at_cut.to_bytes()));
  EXPECT_EQ(restored.to_bytes(), at_cut.to_bytes());
  EXPECT_FALSE(restored.from_bytes(at_cut.to_bytes() + "x"));

  Record again;
  ASSERT_TRUE(again.resume(path(), cut, restored));
  EXPECT_EQ(again.length(), cut);
  s().cyccnt = 3;
  s().acn = 228;
  again.before_idea(s());
  again.after_cycle(s());
  ASSERT_TRUE(again.finish(s()));
  EXPECT_EQ(test_support::read_file(path()), whole);
  Record too_long;
  EXPECT_FALSE(too_long.resume(path(), whole.size() + 1, restored));
}

}  // namespace
}  // namespace engine_test
