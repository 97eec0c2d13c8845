// Going back in a debugged run: every place reached backwards (goto, back, reverse-step,
// reverse-continue) must hold exactly what the run held when it first passed there: the whole
// state as a saved state holds it, TRACE.TXT, the console text and the typed lines given. The
// engine runs in-process under the debugger, whose commands come from a list; between
// commands the test takes a picture of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/script_console.h"
#include "host/state_files.h"
#include "tests/support/support.h"
#include "tools/debug/debugged_run.h"
#include "tools/debug/debugger.h"

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::read_file;
using test_support::TempDir;

namespace {

// Everything of a run at one stop.
struct Picture {
  std::string fields;  // every table, list, area and register
  std::string trace;
  std::string console;
  uint32_t hand_set = 0;
  uint64_t script_lines = 0;

  bool operator==(const Picture&) const = default;
};

// Says what differs first, for a failure message.
std::string difference(const Picture& a, const Picture& b) {
  if (a.fields != b.fields) {
    size_t at = 0;
    while (at < a.fields.size() && at < b.fields.size() && a.fields[at] == b.fields[at]) ++at;
    return "state fields differ at byte " + std::to_string(at);
  }
  if (a.trace != b.trace) return "TRACE.TXT: " + first_difference(a.trace, b.trace);
  if (a.console != b.console) return "console text: " + first_difference(a.console, b.console);
  if (a.hand_set != b.hand_set) return "hand_set differs";
  if (a.script_lines != b.script_lines) return "script lines given differ";
  return "";
}

// Commands for the debugger, with pictures taken (or other checks made) between them.
class ListPrompt : public tarnix::Prompt {
 public:
  using Check = std::function<void()>;
  void command(const std::string& line) { items_.push_back({line, nullptr}); }
  void then(Check c) { items_.push_back({"", std::move(c)}); }
  std::FILE* echo = nullptr;  // where each command is written, after "(cmd) "

  Read read(std::string& line) override {
    while (!items_.empty()) {
      Item it = std::move(items_.front());
      items_.pop_front();
      if (it.check) {
        it.check();
        continue;
      }
      line = it.line;
      if (echo != nullptr) std::fprintf(echo, "(cmd) %s\n", line.c_str());
      return Read::kLine;
    }
    return Read::kEnd;  // quits
  }

 private:
  struct Item {
    std::string line;
    Check check;
  };
  std::deque<Item> items_;
};

// One debugged run in a scratch folder holding the engram's files.
class DebugRun {
 public:
  DebugRun(const std::map<std::string, std::string>& files,
           std::vector<tarnix::ScriptLine> script = {},
           uint64_t history = tarnix::Debugger::kDefaultHistory)
      : console_(std::move(script), text_) {
    for (const auto& [name, bytes] : files) dir_.write(name, bytes);
    text_.open((dir_.path() / "CONSOLE.TXT").string(), "CONSOLE.TXT");
    out_ = open_memstream(&said_, &said_len_);
    prompt_.echo = out_;
    debugger_ = std::make_unique<tarnix::Debugger>(console_, prompt_, out_, history);
  }
  ~DebugRun() {
    std::fclose(out_);
    std::free(said_);
  }

  ListPrompt& prompt() { return prompt_; }
  tarnix::Debugger& debugger() { return *debugger_; }
  const TempDir& dir() const { return dir_; }

  // The run keeps a per-cycle record in RECORD.jsonl, as --record asks.
  void keep_record() { record_ = true; }
  std::string file(const std::string& name) const { return read_file(dir_.path() / name); }

  // Runs the engine to its end (the commands run out: a quit).
  int run() {
    tarnix::RunOptions options;
    options.may_save = true;
    if (record_) options.record = (dir_.path() / "RECORD.jsonl").string();
    const int status = tarnix::run_debugged(*debugger_, console_, options, dir_.str());
    text_.close();
    return status;
  }

  Picture picture() {
    tarnix::State& s = *debugger_->state();
    Picture p;
    tarnix::encode_fields(s, p.fields);
    s.trace.flush();
    p.trace = read_file(dir_.path() / "TRACE.TXT");
    EXPECT_EQ(p.trace.size(), s.trace.written()) << "TRACE.TXT is not cut to its length";
    text_.flush();
    p.console = read_file(dir_.path() / "CONSOLE.TXT");
    p.hand_set = s.hand_set;
    p.script_lines = console_.lines_given();
    return p;
  }
  // Takes a picture under `name`, or, when one has that name, checks it is the same.
  void same_as(const std::string& name) {
    prompt_.then([this, name] {
      const Picture p = picture();
      auto [it, fresh] = pictures_.emplace(name, p);
      if (!fresh) {
        EXPECT_EQ(difference(it->second, p), "") << "at " << name;
      }
    });
  }
  bool has(const std::string& name) const { return pictures_.count(name) != 0; }

  // The debugger's lines so far.
  std::string said() {
    std::fflush(out_);
    return std::string(said_, said_len_);
  }

 private:
  TempDir dir_;
  tarnix::Writer text_;
  tarnix::DebugConsole console_;
  ListPrompt prompt_;
  std::FILE* out_ = nullptr;
  char* said_ = nullptr;
  size_t said_len_ = 0;
  std::unique_ptr<tarnix::Debugger> debugger_;
  std::map<std::string, Picture> pictures_;
  bool record_ = false;
};

std::map<std::string, std::string> demo_files() {
  std::map<std::string, std::string> files;
  for (const char* f : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
    files[f] = read_file(fs::path(DEMO_COMPILED_DIR) / f);
  }
  for (const char* f : {"PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
    files[f] = read_file(fs::path(DEMO_DIR) / f);
  }
  return files;
}

// The lines the debugger said after the command `from` up to the next command.
std::string answer_to(const std::string& said, const std::string& from, size_t nth = 0) {
  size_t at = 0;
  for (size_t i = 0; i <= nth; ++i) {
    at = said.find("(cmd) " + from + "\n", at);
    if (at == std::string::npos) return "";
    at += from.size() + 7;
  }
  const size_t end = said.find("(cmd) ", at);
  return said.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::vector<fs::path> golden_runs() {
  std::vector<fs::path> runs;
  std::error_code ec;
  if (!fs::is_directory(GOLDEN_DIR, ec)) return runs;
  for (const auto& e : fs::directory_iterator(GOLDEN_DIR)) {
    if (fs::exists(e.path() / "SCRIPT")) runs.push_back(e.path());
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

class GoldenBackwards : public ::testing::TestWithParam<fs::path> {};

// Forward to random cycles (and ideas inside them), then back and forth to the same places
// by goto, back, reverse-step and reverse-next: every picture taken the second time is the
// picture of the first. A small history makes the run keep few states and thin them out.
TEST_P(GoldenBackwards, PlacesReachedBackwardsHoldWhatTheyHeldGoingForward) {
  const fs::path dir = GetParam();
  std::map<std::string, std::string> files;
  for (const char* f : {"PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) files[f] = read_file(dir / f);
  for (const char* f : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
    files[f] = read_file(dir / "expected" / f);
  }
  std::vector<tarnix::ScriptLine> script;
  std::string error;
  ASSERT_TRUE(tarnix::parse_script(read_file(dir / "SCRIPT"), script, error)) << error;
  ASSERT_FALSE(script.empty());
  const auto last = static_cast<int32_t>(script.back().cycle);  // its "$" ends the run
  ASSERT_GT(last, 4);

  for (const uint64_t history : {tarnix::Debugger::kDefaultHistory, uint64_t{6} << 20}) {
    SCOPED_TRACE("history of " + std::to_string(history >> 20) + " MB");
    DebugRun r(files, script, history);
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(dir.filename().string())));
    std::uniform_int_distribution<int32_t> cycle_in(1, last - 2);
    std::vector<int32_t> cycles;
    for (int i = 0; i < 6; ++i) cycles.push_back(cycle_in(random));
    std::sort(cycles.begin(), cycles.end());
    cycles.erase(std::unique(cycles.begin(), cycles.end()), cycles.end());

    // Forward: the end of each cycle, and two ideas into the next.
    for (int32_t c : cycles) {
      const std::string at = std::to_string(c);
      r.prompt().command("goto " + at);
      r.same_as("end " + at);
      r.prompt().command("step");
      r.same_as("idea 1 after " + at);
      r.prompt().command("step");
      r.same_as("idea 2 after " + at);
    }
    r.prompt().command("goto " + std::to_string(last - 1));
    r.same_as("end " + std::to_string(last - 1));
    // Backwards, in a shuffled order, and with every way there is.
    std::vector<int32_t> order = cycles;
    std::shuffle(order.begin(), order.end(), random);
    for (int32_t c : order) {
      const std::string at = std::to_string(c);
      r.prompt().command("goto " + at);
      r.same_as("end " + at);
      r.prompt().command("goto " + std::to_string(c + 1));
      r.prompt().command("back");
      r.same_as("end " + at);
      r.prompt().command("step");
      r.prompt().command("step");
      r.prompt().command("step");
      r.prompt().command("reverse-step");
      r.same_as("idea 2 after " + at);  // or the cycle's end, when it had two ideas
      r.prompt().command("reverse-next");
      r.same_as("end " + at);
    }
    r.prompt().command("goto " + std::to_string(last - 1));
    r.same_as("end " + std::to_string(last - 1));
    r.prompt().command("back " + std::to_string(last - 1 - cycles.front()));
    r.same_as("end " + std::to_string(cycles.front()));
    r.prompt().then([&r] {
      const tarnix::History& h = r.debugger().history();
      ASSERT_GT(h.size(), 0u);
      EXPECT_EQ(h[0].cycle, 0) << "the start is never let go";
    });
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.said().find("error:"), std::string::npos) << r.said();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenBackwards, ::testing::ValuesIn(golden_runs()),
                         [](const ::testing::TestParamInfo<fs::path>& i) {
                           return i.param.filename().string();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenBackwards);

// The demo, fresh to cycle 200 and to 300 and back 100: the same answers to print, ideas,
// stack and field, and the same run.
TEST(DemoBackwards, BackHundredFromThreeHundredIsAFreshRunToTwoHundred) {
  const std::vector<std::string> looks = {"print", "ideas", "stack", "field"};
  DebugRun fresh(demo_files());
  fresh.prompt().command("until 200");
  for (const std::string& l : looks) fresh.prompt().command(l);
  fresh.same_as("200");
  DebugRun back(demo_files());
  back.prompt().command("until 300");
  back.prompt().command("back 100");
  for (const std::string& l : looks) back.prompt().command(l);
  Picture at200;
  fresh.prompt().then([&] { at200 = fresh.picture(); });
  EXPECT_EQ(fresh.run(), 0);
  back.prompt().then([&] { EXPECT_EQ(difference(at200, back.picture()), ""); });
  EXPECT_EQ(back.run(), 0);
  EXPECT_EQ(answer_to(back.said(), "back 100"), "end of cycle 199\n");
  EXPECT_EQ(answer_to(fresh.said(), "until 200"), "end of cycle 199\n");
  for (const std::string& l : looks) {
    EXPECT_EQ(answer_to(back.said(), l), answer_to(fresh.said(), l)) << l;
    EXPECT_NE(answer_to(back.said(), l), "") << l;
  }
}

// The demo learns a control line at cycle 3 and a sound link for the word typed: from later
// on, reverse-continue stops at the second, as the run stood there and with the same words;
// once more, at the first; then at the start.
TEST(DemoBackwards, ReverseContinueStopsAtThePreviousLearnedLine) {
  DebugRun r(demo_files(), {{60, "sky"}, {120, "rose"}});
  r.prompt().command("break learn");
  for (const char* n : {"1", "2"}) {
    r.prompt().command("continue");
    r.same_as(std::string("learn ") + n);
  }
  r.prompt().command("until 250");
  r.prompt().command("reverse-continue");
  r.same_as("learn 2");
  r.prompt().command("reverse-continue");
  r.same_as("learn 1");
  r.prompt().command("reverse-continue");
  EXPECT_EQ(r.run(), 0);
  const std::string said = r.said();
  for (size_t i = 0; i < 2; ++i) {
    const std::string forward = answer_to(said, "continue", i);
    ASSERT_NE(forward.find("break 1 (learn) at cycle "), std::string::npos) << said;
    EXPECT_EQ(answer_to(said, "reverse-continue", 1 - i), forward) << i;
  }
  EXPECT_EQ(answer_to(said, "reverse-continue", 2).rfind("no earlier stop: before cycle 1\n", 0),
            0u);
}

// A typed line is part of the history: run back before it and on, and it is read again at its
// cycle. Typed after going back, it starts a new branch and says so.
// Asked for a place before the history begins, the run goes back as far as the history
// reaches and says so: to the start, which a history too small for the run never lets go,
// standing exactly as it stood there. (After a load, in sessions/history-start.)
TEST(DemoBackwards, PastTheStartOfTheHistoryItStopsThere) {
  DebugRun r(demo_files(), {}, uint64_t{1} << 20);  // room for less than one state
  r.same_as("start");
  r.prompt().command("until 5000");
  r.prompt().command("back 6000");
  r.same_as("start");
  r.prompt().command("info");
  EXPECT_EQ(r.run(), 0);
  const std::string said = r.said();
  EXPECT_EQ(answer_to(said, "back 6000"),
            "back: stopped where the history begins: before cycle 1\n");
  // The small history kept the start and the latest state only.
  EXPECT_NE(answer_to(said, "info").find("history: 2 states kept from cycle 0"), std::string::npos)
      << said;
}

TEST(DemoBackwards, TypedLinesAreReadAgainAndANewOneStartsABranch) {
  DebugRun r(demo_files());
  r.prompt().command("until 50");
  r.prompt().command("type sky");
  r.prompt().command("goto 120");
  r.same_as("120");
  r.prompt().command("goto 30");
  r.prompt().command("goto 120");
  r.same_as("120");
  r.prompt().command("back 100");
  r.prompt().command("type snow");
  r.prompt().command("goto 120");
  r.prompt().then([&r] {
    const Picture p = r.picture();
    EXPECT_NE(p.console.find("snow"), std::string::npos);
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(answer_to(r.said(), "type snow"),
            "type starts a new branch: the run as it went on from here (to cycle 120) is "
            "dropped, with 1 typed line(s) it read or had waiting\n"
            "typed \"snow\": read at the next key test\n");
}

// The record watches the run beside the debugger: going back cuts it back with TRACE.TXT, and
// the run taken on again writes it as it would have been written straight on. A debugged run
// straight to the same end writes the same record (sessions_test checks that one against
// tarnix-replay).
TEST(DemoBackwards, TheRecordIsCutBackAndWrittenAgainAsTheStraightRun) {
  const std::vector<tarnix::ScriptLine> script = {{60, "sky"}, {120, "rose"}};
  DebugRun straight(demo_files(), script);
  straight.keep_record();
  straight.prompt().command("until 260");
  EXPECT_EQ(straight.run(), 0);

  DebugRun r(demo_files(), script);
  r.keep_record();
  r.prompt().command("until 200");
  r.prompt().command("goto 90");
  r.prompt().command("step");
  r.prompt().command("step");
  r.prompt().command("reverse-step");
  r.prompt().command("break learn");
  r.prompt().command("until 180");
  r.prompt().command("reverse-continue");
  r.prompt().command("delete 1");
  r.prompt().command("goto 150");
  r.prompt().command("back 40");
  r.prompt().command("until 260");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.said().find("error:"), std::string::npos) << r.said();
  const std::string record = straight.file("RECORD.jsonl");
  ASSERT_NE(record.find("\"totals\""), std::string::npos) << "the straight record is whole";
  EXPECT_EQ(first_difference(record, r.file("RECORD.jsonl")), "");
  EXPECT_EQ(first_difference(straight.file("TRACE.TXT"), r.file("TRACE.TXT")), "");
}

// A run whose script ends it stops at its end, before the dumps: the state there is the one
// the dumps are written from, and going back from it (at once, or from the key test that read
// the $) and coming to the end again finds it exactly as it was. The files are those of the
// same run quit at that key test, where the debugger does not stop at the end.
TEST(DemoRunEnd, TheEndStopsBeforeTheDumpsAndGoingBackLeavesThemAsTheyWere) {
  // The first line answers the demo's start prompt.
  const std::vector<tarnix::ScriptLine> script = {{0, ""}, {60, "sky"}, {120, "$"}};
  DebugRun quit_there(demo_files(), script);
  quit_there.keep_record();
  quit_there.prompt().command("break input");
  quit_there.prompt().command("continue");
  quit_there.prompt().command("continue");
  quit_there.prompt().command("quit");
  EXPECT_EQ(quit_there.run(), 0);
  EXPECT_EQ(answer_to(quit_there.said(), "quit"), "quit: the run ends at this key test\n")
      << quit_there.said();

  DebugRun r(demo_files(), script);
  r.keep_record();
  r.prompt().command("continue");
  r.same_as("end");
  r.prompt().command("back 30");
  r.same_as("90");
  r.prompt().command("goto end");
  r.same_as("end");
  r.prompt().command("reverse-step");
  r.same_as("119");
  r.prompt().command("goto 119");
  r.same_as("119");
  r.prompt().command("break input");
  r.prompt().command("continue");  // to the key test of cycle 120, which reads the $
  r.prompt().command("back");      // from there: to the end of cycle 119
  r.same_as("119");
  r.prompt().command("goto 200");
  r.same_as("end");
  r.prompt().command("quit");
  EXPECT_EQ(r.run(), 0);
  const std::string said = r.said();
  EXPECT_EQ(said.find("error:"), std::string::npos) << said;
  const std::string end_stop =
      "the run ended at cycle 120 (the $ was read): back, goto, print ... still work; quit "
      "writes the dumps\n";
  EXPECT_EQ(answer_to(said, "continue"), end_stop);
  EXPECT_EQ(answer_to(said, "goto 200"), end_stop);
  EXPECT_EQ(answer_to(said, "continue", 1), "break 1 (input) at cycle 120, key test: read \"$\"\n");
  EXPECT_EQ(answer_to(said, "back"), "end of cycle 119\n");
  EXPECT_EQ(answer_to(said, "quit"), "quit: the dumps are written\n");
  for (const char* f : {"TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT",
                        "CONSOLE.TXT", "RECORD.jsonl"}) {
    EXPECT_EQ(first_difference(quit_there.file(f), r.file(f)), "") << f;
  }
}

// watch: stops where the value changes, old and new; reverse-continue finds the change before.
// watch node: a field of the node table. display: at every stop. info lists them all.
TEST(DemoWatching, WatchesStopAtChangesBothWays) {
  DebugRun r(demo_files(), {{60, "sky"}});
  r.prompt().command("watch hold");
  r.prompt().command("display pl hold");
  r.prompt().command("continue");
  r.prompt().command("print hold");
  r.prompt().command("continue");
  r.same_as("second change");
  r.prompt().command("continue");
  r.prompt().command("reverse-continue");
  r.same_as("second change");
  r.prompt().command("delete 1");
  r.prompt().command("watch node (sky) usecnt");
  r.prompt().command("watch node 5 nosuch");
  r.prompt().command("info");
  EXPECT_EQ(r.run(), 0);
  const std::string said = r.said();
  const std::string first = answer_to(said, "continue", 0);
  EXPECT_EQ(first.rfind("watch 1 (hold) changed 401 main -> ", 0), 0u) << said;
  EXPECT_NE(first.find("\n2: pl = "), std::string::npos) << "the display follows the stop";
  const std::string now = answer_to(said, "print hold");
  const std::string to = first.substr(first.find("-> ") + 3);
  EXPECT_EQ("hold = " + to.substr(0, to.find(" at ")) + "\n", now);
  EXPECT_EQ(answer_to(said, "reverse-continue"), answer_to(said, "continue", 1));
  EXPECT_EQ(answer_to(said, "watch node (sky) usecnt"),
            "watch 3 (node 19503 (sky) usecnt): 0 now\n");
  EXPECT_NE(answer_to(said, "watch node 5 nosuch").find("error: no node field \"nosuch\""),
            std::string::npos);
  const std::string info = answer_to(said, "info");
  EXPECT_NE(info.find("watch 3 (node 19503 (sky) usecnt): 0 now\n"), std::string::npos) << info;
  EXPECT_NE(info.find("display 2: pl hold\n"), std::string::npos) << info;
  EXPECT_NE(info.find("history: "), std::string::npos) << info;
}

// finish: on until the stack is shallower than where it was asked; refused on an empty stack.
TEST(DemoWatching, FinishRunsToTheReturnOfTheProgramCall) {
  DebugRun r(demo_files(), {{60, "sky"}});
  r.prompt().command("finish");
  r.prompt().command("break when stkpntr > 0");
  r.prompt().command("until 300");
  r.prompt().command("delete 1");
  int32_t depth = 0;
  r.prompt().then([&] { depth = r.debugger().state()->stkpntr; });
  r.prompt().command("finish");
  r.prompt().then([&] {
    ASSERT_GT(depth, 0);
    EXPECT_LT(r.debugger().state()->stkpntr, depth);
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(answer_to(r.said(), "finish", 0),
            "error: finish: the stack is empty: no program call to finish\n");
  EXPECT_NE(answer_to(r.said(), "finish", 1).find("finish: the stack is back to "),
            std::string::npos)
      << r.said();
}

// set: the register takes the value, TRACE.TXT and a saved state say the run is changed; going
// back before the set and on again sets it again at the same place; a value the engine could
// never hold, and the registers that place the run, are refused.
TEST(DemoWatching, SetChangesTheRunAndSaysSo) {
  DebugRun r(demo_files());
  r.prompt().command("until 40");
  r.prompt().command("set pl 3");
  r.prompt().command("set idnum 5000");
  r.prompt().command("set acnnum -2000000000");
  r.prompt().command("set cyccnt 7");
  r.prompt().command("set nosuch 1");
  r.prompt().command("goto 80");
  r.same_as("80");
  r.prompt().command("save " + (r.dir().path() / "changed.state").string());
  r.prompt().command("goto 10");
  r.prompt().then([&r] { EXPECT_EQ(r.debugger().state()->hand_set, 0u); });
  r.prompt().command("goto 80");
  r.same_as("80");
  r.prompt().command("back 60");
  r.prompt().command("set pl 4");
  EXPECT_EQ(r.run(), 0);
  const std::string said = r.said();
  EXPECT_EQ(answer_to(said, "set pl 3"),
            "pl = 3 (was 8): the run is changed by hand from here on\n");
  EXPECT_EQ(answer_to(said, "set idnum 5000"), "error: set: idnum holds 0..100\n");
  // The next idea is read at this position of the idea list.
  EXPECT_EQ(answer_to(said, "set acnnum -2000000000"), "error: set: acnnum holds 0..101\n");
  EXPECT_NE(answer_to(said, "set cyccnt 7").find("error: "), std::string::npos);
  EXPECT_EQ(answer_to(said, "set nosuch 1"), "error: no register \"nosuch\"\n");
  EXPECT_EQ(answer_to(said, "set pl 4").rfind("set starts a new branch", 0), 0u) << said;
  EXPECT_NE(r.dir().read("TRACE.TXT").find("tarnix-debug: set pl = 4 (was "), std::string::npos);
  EXPECT_EQ(r.dir().read("TRACE.TXT").find("tarnix-debug: set pl = 3"), std::string::npos)
      << "the old branch is cut from the trace";
  tarnix::State s;
  tarnix::SavedRun saved;
  std::string error;
  ASSERT_TRUE(tarnix::load_state((r.dir().path() / "changed.state").string(), s, saved, error))
      << error;
  EXPECT_EQ(saved.hand_set, 1u);
  EXPECT_EQ(s.hand_set, 1u);
}

// Enter repeats a moving command; the first letters and the short forms still work.
TEST(DemoCommands, EnterRepeatsAndBackwardsCommandsNeedAHistory) {
  DebugRun r(demo_files());
  r.prompt().command("until 30");
  r.prompt().command("back 5");
  r.prompt().command("");
  r.prompt().command("rn");
  r.prompt().command("break cycle 40");
  r.prompt().command("c");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(answer_to(r.said(), "back 5"), "end of cycle 24\n");
  EXPECT_EQ(answer_to(r.said(), ""), "end of cycle 19\n");
  EXPECT_EQ(answer_to(r.said(), "rn"), "end of cycle 18\n");
  EXPECT_EQ(answer_to(r.said(), "c").rfind("break 1 (cycle 40) at end of cycle 39\n", 0), 0u);

  DebugRun off(demo_files(), {}, 0);
  off.prompt().command("back");
  off.prompt().command("until 5");
  off.prompt().command("back");
  off.prompt().command("goto 2");
  off.prompt().command("goto 8");
  EXPECT_EQ(off.run(), 0);
  EXPECT_EQ(answer_to(off.said(), "back", 0), "error: back: the run stands at its start\n");
  EXPECT_EQ(answer_to(off.said(), "back", 1),
            "error: back: the history is off (--history 0): the run goes forward only\n");
  EXPECT_EQ(answer_to(off.said(), "goto 8").rfind("end of cycle 8\n", 0), 0u);
}

// Tab's choices: commands, then registers, node names and the words a command takes.
TEST(DemoCommands, CompletionOffersCommandsRegistersAndNodes) {
  DebugRun r(demo_files());
  using V = std::vector<std::string>;
  r.prompt().then([&r] {
    const tarnix::Debugger& d = r.debugger();
    EXPECT_EQ(d.complete("rev", "rev"), (V{"reverse-step", "reverse-next", "reverse-continue"}));
    EXPECT_EQ(d.complete("break ", ""), (V{"idea", "cycle", "learn", "forget", "input", "when"}));
    EXPECT_EQ(d.complete("watch node main use", "use"), (V{"usecnt"}));
    const V regs = d.complete("print hk", "hk");
    EXPECT_EQ(regs, (V{"hkcnt"}));
    const V nodes = d.complete("break idea datf", "datf");
    EXPECT_EQ(nodes, (V{"datfind"}));
    EXPECT_EQ(tarnix::completion_of("datf", nodes), "ind ");
    EXPECT_EQ(tarnix::completion_of("rev", V{"reverse-next", "reverse-step"}), "erse-");
  });
  EXPECT_EQ(r.run(), 0);
}

}  // namespace
