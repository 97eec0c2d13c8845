// tarnix-export: a fresh run started on the exported files holds every line the saved run
// had, its learned nodes renumbered densely, and learns above them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "engine/store/snapshot.h"
#include "tests/tools/replay/resume_support.h"

namespace resume_test {
namespace {

std::unique_ptr<tarnix::State> load(const std::filesystem::path& file) {
  auto s = std::make_unique<tarnix::State>();
  tarnix::SavedRun run;
  std::string error;
  EXPECT_TRUE(tarnix::load_state(file.string(), *s, run, error)) << error;
  return s;
}

int export_to(const std::filesystem::path& state, const std::filesystem::path& dir,
              const std::filesystem::path& errors) {
  return test_support::run_program(EXPORT_EXE, {state.string(), dir.string()}, dir,
                                   errors.parent_path() / "export.out", "", errors);
}

TEST(Export, FreshRunHoldsWhatTheOldRunLearned) {
  RunDir old(case_folder("golden/r9019"));
  ASSERT_EQ(0, old.replay({"--checkpoint", "st", "SCRIPT"}, "console.txt"));
  const auto was = load(old.path() / "st");

  // The learned nodes the old lines mention, and the numbers they must get.
  std::map<int32_t, int32_t> renumbered;
  for (int j = 0; j <= was->last_line(); ++j) {
    for (int32_t v : {was->src[j], was->rel[j], was->dst[j], was->out[j]}) {
      if (v >= was->memlrn && v <= was->nodelimit) renumbered[v] = 0;
    }
  }
  ASSERT_FALSE(renumbered.empty()) << "the old run learned nothing";
  int32_t next = was->memlrn;
  for (auto& entry : renumbered) entry.second = next++;
  auto now = [&](int32_t v) { return renumbered.count(v) ? renumbered[v] : v; };

  test_support::TempDir fresh, out;
  ASSERT_EQ(0, export_to(old.path() / "st", fresh.path(), out.path() / "errors"))
      << out.read("errors");
  for (const char* f : {"VIS.TXT", "VIS1.TXT", "PARAM.TXT"}) fresh.write(f, old.read(f));
  fresh.write("SCRIPT", "1 $\n");
  ASSERT_EQ(0, test_support::run_program(REPLAY_EXE, {"--checkpoint", "st", "SCRIPT"}, fresh.path(),
                                         out.path() / "console"));
  const auto is = load(fresh.path() / "st");

  EXPECT_EQ(is->cyccnt, 1);
  ASSERT_EQ(is->lineno, was->lineno);
  for (int j = 0; j <= was->last_line(); ++j) {
    const tarnix::Line a = was->line(j), b = is->line(j);
    SCOPED_TRACE("line " + std::to_string(j));
    EXPECT_EQ(b.typea, a.typea);
    EXPECT_EQ(b.src, now(a.src));
    EXPECT_EQ(b.rel, now(a.rel));
    EXPECT_EQ(b.dst, now(a.dst));
    EXPECT_EQ(b.out, now(a.out));
  }
  // The new run learns above the carried nodes, which are named as learned ones.
  EXPECT_GT(is->memlrn, renumbered.rbegin()->second);
  for (const auto& [old_number, number] : renumbered) {
    EXPECT_EQ(std::string(is->name_of(number), 1 + std::to_string(number).size()),
              "l" + std::to_string(number));
  }
  // Unknown words are numbered from the count of read attempts: it is carried too.
  EXPECT_EQ(is->words.words(), was->words.words());
  EXPECT_EQ(is->words.attempts(), was->words.attempts());
}

TEST(Export, RefusesWithoutTouchingAFile) {
  RunDir old(case_folder("golden/r9019"));
  ASSERT_EQ(0, old.replay({"--checkpoint", "st", "SCRIPT"}, "console.txt"));
  test_support::TempDir out;
  {
    SCOPED_TRACE("a folder holding an engram");
    test_support::TempDir dir;
    dir.write("LRN.TXT", "1 2 3 4 5\n");
    EXPECT_EQ(1, export_to(old.path() / "st", dir.path(), out.path() / "errors"));
    EXPECT_NE(std::string::npos, out.read("errors").find("LRN.TXT exists already"));
    EXPECT_EQ("1 2 3 4 5\n", dir.read("LRN.TXT"));
    EXPECT_FALSE(dir.exists("LOG.TXT") || dir.exists("WORD.TXT"));
  }
  {
    SCOPED_TRACE("a damaged state");
    test_support::TempDir dir;
    std::string bytes = old.read("st");
    bytes[bytes.size() / 2] ^= 1;
    old.write("st", bytes);
    EXPECT_EQ(1, export_to(old.path() / "st", dir.path(), out.path() / "errors"));
    EXPECT_NE(std::string::npos, out.read("errors").find("damaged"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace resume_test
