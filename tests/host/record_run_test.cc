// The record of whole runs: the engine's files do not change by a byte, the record agrees with
// the trace cycle by cycle, through learning that fills the line table and forgetting, and its
// totals name the dumps as they were written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/checksum.h"
#include "host/engine.h"
#include "tests/engine/fixture.h"

namespace engine_test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kLoaded = 27975;
constexpr int kCycles = 400;

// A program that records a control step every few cycles over a nearly full line table: it
// learns lines, hands out learned nodes and forgets them.
std::vector<Line> filling_engram() {
  std::vector<Line> lines;
  lines.push_back({2, 401, 218, 401, 290});
  for (int j = 1; j < kLoaded; ++j)
    lines.push_back({1, 10 + j % 150, 160 + j % 7, 170 + j % 23, 0});
  return lines;
}

struct Outputs {
  std::map<std::string, std::string> files;
  std::string console;
};

// Copies the saved state when a cycle's top is reached, before the next checkpoint can
// overwrite it: the state saved after cycle `cycle - 1`.
class KeepingConsole : public tarnix::ScriptConsole {
 public:
  KeepingConsole(std::vector<tarnix::ScriptLine> lines, tarnix::Writer& out, fs::path from,
                 fs::path to, int32_t cycle)
      : ScriptConsole(std::move(lines), out), from_(from), to_(to), cycle_(cycle) {}
  bool key_waiting(int32_t cyccnt) override {
    if (cyccnt == cycle_ && fs::exists(from_)) {
      fs::copy_file(from_, to_, fs::copy_options::overwrite_existing);
    }
    return ScriptConsole::key_waiting(cyccnt);
  }

 private:
  fs::path from_, to_;
  int32_t cycle_;
};

Outputs run_in(EngineDir& dir, const tarnix::RunOptions& options,
               const std::vector<tarnix::ScriptLine>& script, int32_t keep_at = 0) {
  const std::string out_path = (dir.path() / "tarnix.console").string();
  {
    tarnix::Writer out;
    out.open(out_path, "tarnix.console");
    KeepingConsole console(script, out, dir.path() / "st", dir.path() / "kept", keep_at);
    EXPECT_EQ(tarnix::run_engine(dir.str(), console, options), 0);
    out.close();
  }
  Outputs o;
  o.console = dir.read("tarnix.console");
  for (const char* f : {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT"}) {
    o.files[f] = dir.read(f);
  }
  return o;
}

Outputs run_in(EngineDir& dir, const std::string& record) {
  tarnix::RunOptions options;
  options.record = record;
  return run_in(dir, options, {{50, "hello"}, {kCycles, "$"}});
}

// lineno of each cycle's status line, which the trace writes at the top of the cycle.
std::vector<int> status_linenos(const std::string& trace) {
  std::vector<int> v;
  for (size_t p = trace.find(" cyccnt="); p != std::string::npos;
       p = trace.find(" cyccnt=", p + 1)) {
    const size_t q = trace.find(" lineno=", p);
    if (q < trace.find('\n', p)) v.push_back(std::stoi(trace.substr(q + 8)));
  }
  return v;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(RecordRun, SameFilesAndARecordThatAgreesWithTheTrace) {
  EngineDir dir;
  dir.lines(filling_engram());
  Params p;
  p.fullmax = 0;
  p.pntrig = 100;
  p.frequency = 1000;
  dir.params(p);
  const Outputs plain = run_in(dir, "");
  const std::string record_path = (dir.path() / "RECORD.jsonl").string();
  const Outputs recorded = run_in(dir, record_path);
  EXPECT_EQ(plain.console, recorded.console);
  for (const auto& [name, bytes] : plain.files) {
    EXPECT_EQ(bytes, recorded.files.at(name)) << name << " changed with --record";
  }

  std::istringstream in(dir.read("RECORD.jsonl"));
  std::vector<json> cycles;
  json totals;
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line);
    if (j.contains("totals")) {
      totals = j["totals"];
    } else {
      cycles.push_back(j);
    }
  }
  // Every completed cycle, in order; the one that read the '$' never completes.
  ASSERT_EQ(cycles.size(), static_cast<size_t>(kCycles - 1));
  const std::vector<int> linenos = status_linenos(plain.files.at("TRACE.TXT"));
  ASSERT_EQ(linenos.size(), static_cast<size_t>(kCycles));
  uint64_t ideas = 0, learned = 0, forgotten = 0;
  for (size_t c = 0; c < cycles.size(); ++c) {
    const json& j = cycles[c];
    ASSERT_EQ(j["cycle"], c + 1);
    // A cycle ends with the lineno the next one starts with.
    ASSERT_EQ(j["lineno"], linenos[c + 1]) << "cycle " << c + 1;
    ASSERT_GE(j["learned_in_use"].get<int>(), 0);
    ideas += j["ideas"].size();
    if (j.contains("learn")) learned += j["learn"].size();
    if (j.contains("forget")) forgotten += j["forget"].size();
    if (c + 1 == 50) {
      EXPECT_EQ(j["input"], "hello");
    }
  }
  EXPECT_GT(learned, 0u);
  EXPECT_GT(forgotten, 0u) << "the run was meant to forget";
  EXPECT_EQ(forgotten, count_of(plain.files.at("TRACE.TXT"), " strt compress"));
  EXPECT_EQ(totals["cycles"], cycles.size());
  EXPECT_EQ(totals["ideas"], ideas);
  EXPECT_EQ(totals["learned"], learned);
  EXPECT_EQ(totals["forgotten"], forgotten);
  EXPECT_EQ(totals["inputs"], 2);  // "hello" and the "$" that ended the run
  uint64_t action_runs = 0;
  for (const json& a : totals["actions"]) action_runs += a["runs"].get<uint64_t>();
  EXPECT_EQ(action_runs + totals["other_ideas"].get<uint64_t>(), ideas);
  // What the run ended with: the cycle whose key test read the '$', and each dump as written.
  EXPECT_EQ(totals["end_cycle"], kCycles);
  for (const char* f : {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT"}) {
    const std::string& bytes = recorded.files.at(f);
    EXPECT_EQ(totals["dumps"][f],
              json({{"bytes", bytes.size()},
                    {"crc32", tarnix::crc32_update(0, bytes.data(), bytes.size())}}))
        << f;
  }
}

// A run saved and resumed continues its record where the saved state says it stood, so the
// record ends exactly as the record of the run straight through.
TEST(RecordRun, ResumedRecordEndsAsStraightThrough) {
  auto folder = [](EngineDir& dir) {
    dir.lines(filling_engram());
    Params p;
    p.fullmax = 0;
    p.pntrig = 100;
    p.frequency = 1000;
    dir.params(p);
  };
  EngineDir straight;
  folder(straight);
  run_in(straight, (straight.path() / "RECORD.jsonl").string());
  const std::string whole = straight.read("RECORD.jsonl");

  struct Case {
    const char* name;
    int32_t end_first;  // the first run's '$'
    int64_t every;
    const char* state;  // the saved state resumed from
  } cases[] = {
      {"after cycle 200", kCycles, 100, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineDir dir;
    folder(dir);
    tarnix::RunOptions first;
    first.record = (dir.path() / "RECORD.jsonl").string();
    first.checkpoint = (dir.path() / "st").string();
    first.every = c.every;
    run_in(dir, first, {{50, "hello"}, {c.end_first, "$"}}, 201);
    tarnix::RunOptions again;
    again.record = first.record;
    again.resume = (dir.path() / c.state).string();
    run_in(dir, again, {{50, "hello"}, {kCycles, "$"}});
    EXPECT_EQ("", test_support::first_difference(whole, dir.read("RECORD.jsonl")));
  }
}

// A resumed run refuses a record shorter than the saved state says.
TEST(RecordRun, ResumeRefusesAShortRecord) {
  EngineDir dir;
  Params p;
  p.pntrig = 100;
  dir.params(p);
  tarnix::RunOptions first;
  first.record = (dir.path() / "RECORD.jsonl").string();
  first.checkpoint = (dir.path() / "st").string();
  tarnix::Writer out;
  out.open((dir.path() / "c").string(), "c");
  tarnix::ScriptConsole console({{100, "$"}}, out);
  ASSERT_EQ(tarnix::run_engine(dir.str(), console, first), 0);
  dir.write("RECORD.jsonl", "{}");
  tarnix::RunOptions again;
  again.record = first.record;
  again.resume = first.checkpoint;
  tarnix::ScriptConsole console2({{200, "$"}}, out);
  EXPECT_EQ(tarnix::run_engine(dir.str(), console2, again), 1);
  EXPECT_EQ(dir.read("RECORD.jsonl"), "{}");
}

}  // namespace
}  // namespace engine_test
