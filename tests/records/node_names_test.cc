// Every tool names a node alike: the debugger and the Python module (from the running
// engine's state), tarnix-diff and tarnix-test (from a run folder's files and record, or from
// a saved state), the graph and the report (from the folder), and the sweep's database (its
// learned lines). One run of the demo that learns, read every way, gives every node of the
// table one name.
#include "host/node_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/state.h"
#include "host/state_files.h"
#include "tests/support/support.h"
#include "tests/tools/sweep/sweep_fixture.h"
#include "tools/diff/run_view.h"
#include "tools/sweep/gather.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

class NodeNamesEverywhere : public ::testing::Test {
 protected:
  // The demo compiled, the sky typed at cycle 50 (the engine learns a sound sequence of its
  // own nodes), its record and its state kept at the end.
  static void SetUpTestSuite() {
    scratch_ = new test_support::TempDir;
    const fs::path run = dir();
    fs::create_directories(run);
    for (const char* f : {"ENGRAM.TXT", "ARY.TXT", "PARAM.TXT", "VIS.TXT", "VIS1.TXT"}) {
      fs::copy_file(fs::path(DEMO_DIR) / f, run / f);
    }
    write_file(run / "SCRIPT", "0 \n50 sky\n120 $\n");
    for (const char* exe : {FENNICK_EXE, LORVEX_EXE}) {
      ASSERT_EQ(test_support::run_program(exe, {}, run, run / "compile.out"), 0);
    }
    ASSERT_EQ(test_support::run_program(
                  REPLAY_EXE, {"--record", "RECORD.jsonl", "--checkpoint", "run.state", "SCRIPT"},
                  run, run / "replay.out"),
              0)
        << read_file(run / "replay.out");
  }
  static void TearDownTestSuite() { delete scratch_; }
  static fs::path dir() { return scratch_->path() / "demo"; }

  static test_support::TempDir* scratch_;
};

test_support::TempDir* NodeNamesEverywhere::scratch_ = nullptr;

TEST_F(NodeNamesEverywhere, EveryNodeOfTheTableHasOneName) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun saved;
  std::string error;
  ASSERT_TRUE(tarnix::load_state((dir() / "run.state").string(), *s, saved, error)) << error;
  run_diff::RunView folder, state;
  ASSERT_TRUE(run_diff::load_run(dir(), folder, error, false)) << error;
  ASSERT_TRUE(run_diff::load_run(dir() / "run.state", state, error)) << error;
  ASSERT_TRUE(folder.has_record);

  // What a person reads for a few nodes of each kind, in the debugger with the number.
  struct Case {
    int32_t node;
    const char* name;  // "" for none
  } cases[] = {
      {19503, "(sky)"},          // a word
      {401, "main"},             // the engram's name
      {248, "stackempty"},       // the engram's name for a built-in node (the list's ppopneg)
      {513, "l513"},             // learned: the first learned line's source, at cycle 3
      {514, "l514"},             // learned: the sound sequence of the typed sky
      {s->nodelimit, "l19490"},  // the learned range's last node, never handed out
      {s->memlrn - 1, ""},       // the engram's range, unnamed (the first control step's source)
      {0, ""},
  };
  ASSERT_EQ(s->memlrn, 513);
  for (const Case& c : cases) {
    EXPECT_EQ(tarnix::node_name(*s, c.node), c.name) << c.node;
    EXPECT_EQ(tarnix::node_label(*s, c.node),
              std::to_string(c.node) + (*c.name ? std::string(" ") + c.name : ""));
    // The name shown is taken back as the node, wherever a node is typed.
    if (*c.name) {
      int32_t found = -1;
      EXPECT_TRUE(tarnix::find_node(*s, c.name, found, error)) << c.name << ": " << error;
      EXPECT_EQ(found, c.node) << c.name;
    }
  }

  // Every node of the node table, by every reading. One node is named apart: the engine's
  // load reads LOG.TXT's last line twice, so the node after the listing's last (414 after
  // 413 i2) holds that name again in the engine's table, and in a state saved from it; the
  // listing itself names only 413. No line holds node 414.
  const int32_t read_twice = 414;
  ASSERT_EQ(tarnix::node_name(*s, read_twice), "i2");
  ASSERT_EQ(folder.folder.plain_name(read_twice), "");
  for (int32_t n = 0; n < tarnix::kNodeCount; ++n) {
    const std::string name = tarnix::node_name(*s, n);
    if (n != read_twice) {
      ASSERT_EQ(folder.folder.plain_name(n), name) << "node " << n << ", from the folder";
    }
    ASSERT_EQ(state.folder.plain_name(n), name) << "node " << n << ", from the saved state";
    const std::string plain = state.folder.plain_name(n);
    ASSERT_EQ(run_diff::node_in_words(state.folder, n), plain.empty() ? std::to_string(n) : plain);
  }

  // The sweep's database names the learned lines' nodes so too.
  const fs::path out = scratch_->path() / "sweep";
  fs::create_directories(out / "runs");
  fs::copy(dir(), out / "runs" / "001");
  write_file(out / "runs" / "001" / "STATUS.json", "{\"exit_status\":0}\n");
  sweep::Plan plan{scratch_->path() / "plan.toml", {}, {}};
  plan.runs.push_back({"001", "demo", dir(), "SCRIPT", dir() / "SCRIPT", 120, {}});
  sweep::gather(plan, {out, fs::path(REPLAY_EXE).parent_path()}, out / "results.sqlite");
  EXPECT_EQ(
      sweep_test::query(
          out / "results.sqlite",
          "SELECT cycle, line, src, rel, dst, out FROM learned ORDER BY cycle, rowid LIMIT 2"),
      "3|23|l513|ctlstart|ctlmark|NULL\n"
      "55|24|l514|sndnext|l515|sndhead\n");
}

}  // namespace
