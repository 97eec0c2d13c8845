// tarnix-test as a user runs it, on scratch copies of the examples: the demo passes, a demo
// that answers green for the sky fails its sky case with both colours named, a lint error
// fails every case, snapshots are written with --update only, and the remember example's
// second run knows what the first learned.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/support.h"

namespace engram_test {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

// A copy of an example (with its approved runs) in `into`/NAME.
fs::path copy_example(const TempDir& into, const char* from, const std::string& name) {
  const fs::path to = into.path() / name;
  fs::copy(from, to, fs::copy_options::recursive);
  return to;
}

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// The failing cases' runs that tarnix-test keeps go into the test's own folder.
Ran run_test(const TempDir& where, const std::vector<std::string>& args) {
  ::setenv("TMPDIR", where.str().c_str(), 1);
  const int status = test_support::run_program(
      TEST_EXE, args, where.path(), where.path() / "out.txt", "", where.path() / "err.txt");
  return {status, where.read("out.txt"), where.read("err.txt")};
}

std::string last_line(const std::string& text) {
  const size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
  const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
  return names;
}

// The demo's sky case as a snapshot, its approved copies written by --update.
void add_snapshot_case(const TempDir& scratch, const fs::path& demo) {
  std::ofstream(demo / "TESTS.toml", std::ios::app)
      << "\n[[case]]\nname = \"sky, snapshot\"\ntyped = [\"50 sky\"]\nstop = 120\nsnapshot = "
         "true\n";
  ::setenv("TMPDIR", scratch.str().c_str(), 1);
  ASSERT_EQ(test_support::run_program(TEST_EXE, {"demo", "--update", "--filter", "snapshot"},
                                      scratch.path(), scratch.path() / "update.txt"),
            0)
      << scratch.read("update.txt");
}

void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = read_file(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  test_support::write_file(file, text);
}

TEST(TarnixTest, TheDemoPassesAndItsFolderStaysAsItWas) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  add_snapshot_case(scratch, demo);
  const auto before = files_in(demo);
  const Ran r = run_test(scratch, {"demo", "-j", "2", "--junit", "results.xml"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "6 passed, 0 failed") << r.out;
  EXPECT_NE(r.out.find("ok   sky ("), std::string::npos) << r.out;
  EXPECT_EQ(files_in(demo), before);
  // The JUnit file is XML a parser takes, with a testcase per case.
  const int parsed = test_support::run_program(
      SYSTEM_PYTHON,
      {"-c",
       "import sys, xml.dom.minidom as m\n"
       "d = m.parse(sys.argv[1])\n"
       "print(len(d.getElementsByTagName('testcase')), len(d.getElementsByTagName('failure')))",
       "results.xml"},
      scratch.path(), scratch.path() / "parsed.txt");
  EXPECT_EQ(parsed, 0);
  EXPECT_EQ(scratch.read("parsed.txt"), "6 0\n");
}

TEST(TarnixTest, ADemoThatSaysGreenForTheSkyFailsTheSkyCase) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  add_snapshot_case(scratch, demo);
  replace_in(demo / "ENGRAM.TXT", "(sky)         color         (blue)        null",
             "(sky)         color         (green)       null");
  const Ran r = run_test(scratch, {"demo", "--junit", "results.xml"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("FAIL sky ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("demo/TESTS.toml:16: expected printed after the typed line \"sky\": "
                       "\"blue\"\n  happened: printed \"green\" from cycle "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ok   rose ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tarnix-debug SCRIPT --console DEBUG-CONSOLE.TXT, then at its prompt: "
                       "until "),
            std::string::npos)
      << r.out;
  // The snapshot case shows where this run parts from its approved one.
  EXPECT_NE(r.out.find("FAIL sky, snapshot ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("first difference at cycle "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 (sky) color (green) null"), std::string::npos) << r.out;
  EXPECT_EQ(last_line(r.out), "3 passed, 3 failed") << r.out;
  const std::string xml = scratch.read("results.xml");
  EXPECT_NE(xml.find("failures=\"3\""), std::string::npos) << xml;
}

TEST(TarnixTest, ALintErrorFailsEveryCaseWithTheFinding) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  replace_in(demo / "ENGRAM.TXT", "2 m1            always", "2 m1\t           always");
  const Ran r = run_test(scratch, {"demo"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "0 passed, 5 failed") << r.out;
  EXPECT_NE(r.out.find("tarnix-lint found errors:\n    demo/ENGRAM.TXT:4:5: error: a tab"),
            std::string::npos)
      << r.out;
}

TEST(TarnixTest, ABrokenFileIsAUsageErrorNamingItsPlace) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "TESTS.toml", "[[case]]\nname = \"x\"\nstop = 10\nprinted = 3\n");
  const Ran r = run_test(scratch, {"demo"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarnix-test: demo/TESTS.toml:4:11: printed must be a list in [ ]\n");
  EXPECT_EQ(run_test(scratch, {"demo", "-j", "0"}).status, 2);
}

TEST(TarnixTest, SnapshotsAreWrittenWithUpdateOnly) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  std::ofstream(demo / "TESTS.toml", std::ios::app)
      << "\n[[case]]\nname = \"sky, snapshot\"\ntyped = [\"50 sky\"]\nstop = 120\nsnapshot = "
         "true\n";
  Ran r = run_test(scratch, {"demo", "--filter", "snapshot"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("there is no approved copy: run tarnix-test --update"), std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(demo / "approved"));
  r = run_test(scratch, {"demo", "--filter", "snapshot", "--update"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(read_file(demo / "approved/sky__snapshot/TABLE.TXT").find("(sky) color (blue)"),
            std::string::npos);
  r = run_test(scratch, {"demo", "--filter", "snapshot"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(last_line(r.out), "1 passed, 0 failed") << r.out;
}

TEST(TarnixTest, TheSecondRememberRunKnowsWhatTheFirstLearned) {
  TempDir scratch;
  copy_example(scratch, REMEMBER_DIR, "remember");
  Ran r = run_test(scratch, {"remember"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "2 passed, 0 failed") << r.out;
  // Picking the second alone runs the first it starts from.
  r = run_test(scratch, {"remember", "--filter", "second"});
  EXPECT_EQ(last_line(r.out), "2 passed, 0 failed") << r.out;
}

TEST(TarnixTest, PlaceholdersThatCannotBindTogetherFail) {
  TempDir scratch;
  const fs::path remember = copy_example(scratch, REMEMBER_DIR, "remember");
  test_support::write_file(remember / "TESTS.toml",
                           "[[case]]\nname = \"owns\"\nstop = 120\n"
                           "learned = [\"(sky) owns ?x\", \"?x color (sky)\"]\n"
                           "[[case]]\nname = \"not\"\nstop = 120\n"
                           "not_learned = [\"?x color (blue)\"]\n");
  const Ran r = run_test(scratch, {"remember"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("TESTS.toml:4: expected learned: ?x color (sky)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("TESTS.toml:8: expected not learned: ?x color (blue)\n  happened: learned "
                       "at cycle "),
            std::string::npos)
      << r.out;
}

// end_cycle is the cycle that read the $ (stop's, or the script's), as the record says it; a
// learned node is written as every tool writes it, l and its number.
TEST(TarnixTest, TheEndCycleAndLearnedNodesReadAsTheRecordAndTheToolsSayThem) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "ends.script", "0 \n50 sky\n90 $\n");
  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"stop\"\nstop = 120\nend_cycle = 120\n"
                           "[[case]]\nname = \"one before\"\nstop = 120\nend_cycle = 119\n"
                           "[[case]]\nname = \"script\"\nscript = \"ends.script\"\n"
                           "end_cycle = 90\n"
                           "[[case]]\nname = \"learned\"\nstop = 120\n"
                           "learned = [\"1 l513 ctlstart ctlmark\"]\n"
                           "[[case]]\nname = \"not learned\"\nstop = 120\n"
                           "not_learned = [\"l513 ctlstart ?x\"]\n");
  const Ran r = run_test(scratch, {"demo", "-j", "1"});
  EXPECT_EQ(r.status, 1) << r.out;
  struct Case {
    const char* name;
    const char* failure;  // what the failure says, or "" when the case passes
  } cases[] = {
      {"stop", ""},
      {"one before",
       "TESTS.toml:8: expected the run ends at cycle 119\n  happened: it ended at cycle 120"},
      {"script", ""},
      {"learned", ""},
      {"not learned",
       "TESTS.toml:20: expected not learned: l513 ctlstart ?x\n  happened: learned at cycle 3: "
       "1 l513 ctlstart ctlmark 0"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(r.out.find(std::string(*c.failure ? "FAIL " : "ok   ") + c.name + " ("),
              std::string::npos)
        << c.name << "\n"
        << r.out;
    if (*c.failure) {
      EXPECT_NE(r.out.find(c.failure), std::string::npos) << c.name << "\n" << r.out;
    }
  }
}

}  // namespace
}  // namespace engram_test
