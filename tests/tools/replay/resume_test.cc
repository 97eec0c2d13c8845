// Saving and resuming whole runs: a run saved as it goes, killed at a random moment and
// resumed, ends exactly as the run straight through: the same TRACE.TXT, dumps and console
// text from the saved point on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <random>
#include <thread>

#include "host/state_files.h"
#include "tests/tools/replay/resume_support.h"

namespace resume_test {
namespace {

using test_support::first_difference;

// What the saved state at `file` says about its run.
tarnix::SavedRun saved_run(const RunDir& dir, const std::string& file) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun run;
  std::string error;
  EXPECT_TRUE(tarnix::load_state((dir.path() / file).string(), *s, run, error)) << error;
  return run;
}

// The files of the straight run and of the resumed one are the same; the resumed console
// text is the straight one's from `console_from` on.
void expect_same_run(const RunDir& straight, const RunDir& resumed, uint64_t console_from,
                     const std::string& resumed_console) {
  for (const char* name : kRunFiles) {
    EXPECT_EQ("", first_difference(straight.read(name), resumed.read(name))) << name;
  }
  const std::string all = straight.read("console.txt");
  ASSERT_LE(console_from, all.size());
  EXPECT_EQ("", first_difference(all.substr(console_from), resumed.read(resumed_console)))
      << "console text";
}

struct KillCase {
  const char* folder;
  int every;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.folder << " every " << c.every; }

class KilledRun : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRun, ResumedEndsAsStraightThrough) {
  const KillCase& c = GetParam();
  RunDir straight(case_folder(c.folder));
  ASSERT_EQ(0, straight.replay({"SCRIPT"}, "console.txt"));

  RunDir run(case_folder(c.folder));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("kill seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const pid_t pid =
      run.start({"--checkpoint", "st", "--every", std::to_string(c.every), "SCRIPT"}, "killed.txt");
  ASSERT_GT(pid, 0);
  int status = 0;
  bool ended = false;
  while (!run.exists("st") && !ended) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!ended) {
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400000));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(run.exists("st"));
  const tarnix::SavedRun saved = saved_run(run, "st");
  SCOPED_TRACE("resumed at cycle " + std::to_string(saved.cyccnt));
  RecordProperty("resumed_at_cycle", saved.cyccnt);
  if (!saved.at_key_test) {
    EXPECT_EQ(0, saved.cyccnt % c.every);
  }

  ASSERT_EQ(0, run.replay({"--resume", "st", "SCRIPT"}, "resumed.txt"));
  expect_same_run(straight, run, saved.console_length, "resumed.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KilledRun,
    ::testing::Values(KillCase{"golden/r9002", 1}, KillCase{"golden/r9002", 97},
                      KillCase{"golden/r9011", 7}, KillCase{"golden/r9014", 50},
                      KillCase{"golden/r9017", 33}, KillCase{"cases/attributes-random", 10},
                      KillCase{"cases/learning-page-phrase", 25}));

// Saving as it goes changes nothing the run writes, and the last state saved is the one at
// the key test that ended it.
TEST(Checkpoint, ChangesNoOutput) {
  RunDir straight(case_folder("golden/r9002"));
  ASSERT_EQ(0, straight.replay({"SCRIPT"}, "console.txt"));
  RunDir saved(case_folder("golden/r9002"));
  ASSERT_EQ(0, saved.replay({"--checkpoint", "st", "--every", "10", "SCRIPT"}, "console.txt"));
  expect_same_run(straight, saved, 0, "console.txt");
  const tarnix::SavedRun end = saved_run(saved, "st");
  EXPECT_TRUE(end.at_key_test);
  EXPECT_EQ(end.console_length, straight.read("console.txt").size());
  // Before the trace line of the '$' that ended the run.
  const std::string trace = straight.read("TRACE.TXT");
  EXPECT_EQ(" here at input $", trace.substr(end.trace_length, 16));
}

// A run saved as its script ran out re-enters that key test: given a longer script it goes
// on exactly as a run of the longer script straight through.
TEST(Checkpoint, ResumedAtTheEndGoesOnWithALongerScript) {
  RunDir straight(case_folder("golden/r9002"));
  ASSERT_EQ(0, straight.replay({"SCRIPT"}, "console.txt"));
  RunDir run(case_folder("golden/r9002"));
  const std::string script = run.read("SCRIPT");
  run.write("SHORT", first_lines(script, 3));
  ASSERT_EQ(0, run.replay({"--checkpoint", "st", "SHORT"}, "first.txt"));
  const tarnix::SavedRun end = saved_run(run, "st");
  EXPECT_TRUE(end.at_key_test);
  EXPECT_EQ(3u, end.script_lines);
  // A second resume of the same state, from the same files, gives the same run again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(0, run.replay({"--resume", "st", "SCRIPT"}, "resumed.txt"));
    expect_same_run(straight, run, end.console_length, "resumed.txt");
  }
  // With --new-trace the trace holds the continuation only.
  std::filesystem::remove(run.path() / "TRACE.TXT");
  ASSERT_EQ(0, run.replay({"--resume", "st", "--new-trace", "SCRIPT"}, "resumed.txt"));
  EXPECT_EQ("", first_difference(straight.read("TRACE.TXT").substr(end.trace_length),
                                 run.read("TRACE.TXT")));
  EXPECT_EQ(straight.read("ENGOUT1.TXT"), run.read("ENGOUT1.TXT"));
}

// A saved state or a folder that does not fit is refused: one line on standard error naming
// the state file and what is wrong, exit status 1, and no file of the folder touched.
// The files that differ between two listings of a folder, by name and how: "" when none.
std::string changed_files(const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after) {
  std::string changed;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      changed += name + " gone; ";
    } else if (now->second != bytes) {
      changed += name + " changed (" + first_difference(bytes, now->second) + "); ";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0)
      changed += name + " made (" + std::to_string(bytes.size()) + " bytes); ";
  }
  return changed;
}

struct Refusal {
  const char* what;
  void (*spoil)(RunDir&);
  const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

void put_byte(RunDir& d, const char* file, size_t at, char c) {
  std::string bytes = d.read(file);
  bytes[at] = c;
  d.write(file, bytes);
}

const Refusal kRefusals[] = {
    {"truncated", [](RunDir& d) { d.write("st", d.read("st").substr(0, 5000)); }, "truncated"},
    {"cut inside the header", [](RunDir& d) { d.write("st", d.read("st").substr(0, 12)); },
     "truncated"},
    {"a byte changed",
     [](RunDir& d) {
       const size_t at = d.read("st").size() / 2;
       put_byte(d, "st", at, static_cast<char>(d.read("st")[at] ^ 0x10));
     },
     "damaged: the checksum does not match"},
    {"bytes after its end", [](RunDir& d) { d.write("st", d.read("st") + "x"); }, "damaged"},
    {"foreign", [](RunDir& d) { d.write("st", "1 2 3 4 5\n"); }, "not a saved tarnix state"},
    {"empty", [](RunDir& d) { d.write("st", ""); }, "not a saved tarnix state"},
    {"newer format", [](RunDir& d) { put_byte(d, "st", 8, 9); }, "newer version (format 9"},
    {"missing", [](RunDir& d) { std::filesystem::remove(d.path() / "st"); },
     "No such file or directory"},
    {"TRACE.TXT missing", [](RunDir& d) { std::filesystem::remove(d.path() / "TRACE.TXT"); },
     "TRACE.TXT is missing (--new-trace starts a new one)"},
    {"TRACE.TXT shorter",
     [](RunDir& d) { d.write("TRACE.TXT", d.read("TRACE.TXT").substr(0, 99)); },
     "TRACE.TXT is shorter than the saved run's (99 of"},
    {"TRACE.TXT of another run", [](RunDir& d) { put_byte(d, "TRACE.TXT", 3, 'X'); },
     "TRACE.TXT holds another run's trace"},
    {"script with other first lines",
     [](RunDir& d) { d.write("SCRIPT", "49 runs moon the sun\n" + d.read("SCRIPT").substr(23)); },
     "the script's first 3 lines are not those the saved run used"},
    {"script too short", [](RunDir& d) { d.write("SCRIPT", first_lines(d.read("SCRIPT"), 2)); },
     "the saved run used 3 script lines; this script has 2"},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, OneLineAndNothingTouched) {
  RunDir run(case_folder("golden/r9002"));
  const std::string script = run.read("SCRIPT");
  run.write("SCRIPT", first_lines(script, 3));
  ASSERT_EQ(0, run.replay({"--checkpoint", "st", "SCRIPT"}, "console.txt"));
  ASSERT_EQ("49 runs moon the sun  \n", first_lines(script, 1));
  GetParam().spoil(run);
  const auto before = run.files();
  test_support::TempDir out;
  const int status = test_support::run_program(REPLAY_EXE, {"--resume", "st", "SCRIPT"}, run.path(),
                                               out.path() / "console", "", out.path() / "errors");
  EXPECT_EQ(1, status);
  const std::string errors = out.read("errors");
  EXPECT_EQ(0u, errors.rfind("tarnix-replay: cannot resume from st: ", 0)) << errors;
  EXPECT_NE(std::string::npos, errors.find(GetParam().message)) << errors;
  EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
  EXPECT_EQ("", out.read("console"));
  EXPECT_EQ("", changed_files(before, run.files()));
}

INSTANTIATE_TEST_SUITE_P(States, Refused, ::testing::ValuesIn(kRefusals));

// A file the run would write only at its end, on a path it cannot write, is refused before the
// run starts: a long run must not be lost to a typing slip. The path is checked as the write
// would go, through symbolic links, for the checkpoint and the record alike.
struct BadPath {
  const char* what;
  std::vector<std::string> args;
  const char* message;
  const char* link_to = nullptr;  // "link" in the folder names this
};

void PrintTo(const BadPath& b, std::ostream* os) { *os << b.what; }

class BadPathRefused : public ::testing::TestWithParam<BadPath> {};

TEST_P(BadPathRefused, BeforeTheRunStarts) {
  RunDir run(case_folder("golden/r9002"));
  std::filesystem::create_directory(run.path() / "sub");
  if (GetParam().link_to != nullptr) {
    std::filesystem::create_symlink(GetParam().link_to, run.path() / "link");
  }
  const auto before = run.files();
  test_support::TempDir out;
  std::vector<std::string> args = GetParam().args;
  args.push_back("SCRIPT");
  const int status = test_support::run_program(REPLAY_EXE, args, run.path(), out.path() / "console",
                                               "", out.path() / "errors");
  EXPECT_EQ(1, status);
  EXPECT_EQ(std::string("tarnix-replay: ") + GetParam().message + "\n", out.read("errors"));
  EXPECT_EQ("", out.read("console"));
  EXPECT_EQ("", changed_files(before, run.files()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadPathRefused,
    ::testing::Values(BadPath{"checkpoint in no folder",
                              {"--checkpoint", "none/st"},
                              "cannot save the state to none/st: No such file or directory"},
                      BadPath{"checkpoint on a folder",
                              {"--checkpoint", "sub", "--every", "5"},
                              "cannot save the state to sub: sub is not a regular file"},
                      BadPath{
                          "checkpoint on a device",
                          {"--checkpoint", "/dev/null"},
                          "cannot save the state to /dev/null: /dev/null is not a regular file"},
                      BadPath{"record in no folder",
                              {"--record", "none/r.jsonl"},
                              "cannot write the record to none/r.jsonl: No such file or directory"},
                      BadPath{"record on a folder",
                              {"--record", "sub"},
                              "cannot write the record to sub: sub is not a regular file"},
                      BadPath{"checkpoint through a link into no folder",
                              {"--checkpoint", "link"},
                              "cannot save the state to link: No such file or directory",
                              "none/st"},
                      BadPath{"record through a link into no folder",
                              {"--record", "link"},
                              "cannot write the record to link: No such file or directory",
                              "none/r.jsonl"},
                      BadPath{"record through a link to a folder",
                              {"--record", "link"},
                              "cannot write the record to link: sub is not a regular file",
                              "sub"}),
    [](const ::testing::TestParamInfo<BadPath>& i) {
      std::string name;
      for (const char* c = i.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// A checkpoint on a symbolic link goes to the file the link names: the link stays a link.
TEST(Checkpoint, WritesThroughASymbolicLink) {
  RunDir run(case_folder("golden/r9002"));
  run.write("SCRIPT", first_lines(run.read("SCRIPT"), 3));
  std::filesystem::create_directory(run.path() / "states");
  run.write("states/old.st", "old");
  std::filesystem::create_symlink("states/old.st", run.path() / "link.st");
  std::filesystem::create_symlink("states/new.st", run.path() / "dangling.st");
  ASSERT_EQ(0, run.replay({"--checkpoint", "link.st", "SCRIPT"}, "console.txt"));
  ASSERT_EQ(0, run.replay({"--checkpoint", "dangling.st", "SCRIPT"}, "console.txt"));
  for (const char* link : {"link.st", "dangling.st"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(run.path() / link)) << link;
  }
  EXPECT_EQ(3u, saved_run(run, "states/old.st").script_lines);
  EXPECT_EQ(3u, saved_run(run, "states/new.st").script_lines);
  EXPECT_EQ(2u, std::distance(std::filesystem::directory_iterator(run.path() / "states"),
                              std::filesystem::directory_iterator()))
      << "a temporary file stayed behind";
}

}  // namespace
}  // namespace resume_test
