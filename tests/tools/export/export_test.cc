// tarnix-export: a fresh run started on the exported files holds every line the saved run
// had, its learned nodes renumbered densely, and learns above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "host/state_files.h"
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

// The number LOG.TXT gave the name `name`, or 0.
int32_t node_named(const tarnix::State& s, const std::string& name) {
  for (int32_t n = 1; n < tarnix::kNameCount; ++n) {
    const std::string field(s.name_of(n), name.size() + 1);
    if (field.compare(0, name.size(), name) == 0 && (field.back() == ' ' || field.back() == '\0')) {
      return n;
    }
  }
  return 0;
}

// The lines of `s` whose relation is `rel`.
std::vector<tarnix::Line> lines_with(const tarnix::State& s, int32_t rel) {
  std::vector<tarnix::Line> found;
  for (int j = 0; j <= s.last_line(); ++j) {
    if (s.rel[j] == rel) found.push_back(s.line(j));
  }
  return found;
}

// The trace's " # learn LINE SOURCE RELATION ..." lines, as their relations.
std::vector<int32_t> learned_relations(const std::string& trace) {
  std::vector<int32_t> rels;
  const std::string mark = " # learn ";
  for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) {
    int line = 0, src = 0, rel = 0;
    if (std::sscanf(trace.c_str() + at + mark.size(), "%d %d %d", &line, &src, &rel) == 3) {
      rels.push_back(rel);
    }
  }
  return rels;
}

// The engram of examples/remember asks what the sky owns. Not knowing, it makes a node of its own
// (crdat), learns that the sky owns it and that its colour is blue. Knowing, it prints the
// colour. Its second run, on the export of its first, must know without learning again.
TEST(Export, FactLearnedInOneRunIsKnownInTheNext) {
  RunDir first(REMEMBER_DIR);
  ASSERT_EQ(0, first.replay({"--checkpoint", "st", "SCRIPT"}, "console.txt"));
  const auto was = load(first.path() / "st");
  const int32_t owns = node_named(*was, "owns"), color = node_named(*was, "color");
  ASSERT_NE(0, owns);
  ASSERT_NE(0, color);
  const auto owned_then = lines_with(*was, owns);
  ASSERT_EQ(1u, owned_then.size()) << "the first run learned no owner";
  EXPECT_GE(owned_then[0].dst, was->memlrn) << "the thing owned is not a learned node";
  EXPECT_EQ(std::string::npos, first.read("console.txt").find("10  blue"))
      << "the first run printed the colour it was still to learn";
  const auto first_learned = learned_relations(first.read("TRACE.TXT"));
  EXPECT_EQ(1, std::count(first_learned.begin(), first_learned.end(), owns));
  EXPECT_EQ(1, std::count(first_learned.begin(), first_learned.end(), color));

  test_support::TempDir next, out;
  ASSERT_EQ(0, export_to(first.path() / "st", next.path(), out.path() / "errors"))
      << out.read("errors");
  for (const char* f : {"VIS.TXT", "VIS1.TXT", "PARAM.TXT", "SCRIPT"}) next.write(f, first.read(f));
  ASSERT_EQ(0, test_support::run_program(REPLAY_EXE, {"--checkpoint", "st", "SCRIPT"}, next.path(),
                                         next.path() / "console.txt"));
  const auto is = load(next.path() / "st");

  // It found the colour through the carried node and printed it ...
  EXPECT_NE(std::string::npos, next.read("console.txt").find("10  blue"));
  // ... made no node for the sky and learned no fact: its one learned line is the start of
  // its control sequence, which every run writes.
  const std::string trace = next.read("TRACE.TXT");
  EXPECT_EQ(std::string::npos, trace.find("crdat"));
  const auto next_learned = learned_relations(trace);
  EXPECT_EQ(std::vector<int32_t>{tarnix::node::kCtlStartRel}, next_learned);
  const auto owned_now = lines_with(*is, owns);
  ASSERT_EQ(1u, owned_now.size());
  EXPECT_EQ(owned_then[0].src, owned_now[0].src);
  const int32_t thing = owned_now[0].dst;
  EXPECT_LT(thing, is->memlrn) << "the carried node lies in the new run's learned range";
  EXPECT_EQ(std::string(is->name_of(thing), 1 + std::to_string(thing).size()),
            "l" + std::to_string(thing));
  const auto colours = lines_with(*is, color);
  ASSERT_EQ(1u, colours.size());
  EXPECT_EQ(thing, colours[0].src);
}

// The files are replaced whole, not written over in place: a second name of an old LOG.TXT (a
// hard link) keeps the old text.
TEST(Export, ReplacesOldFilesWhole) {
  RunDir old(case_folder("golden/r9002"));
  ASSERT_EQ(0, old.replay({"--checkpoint", "st", "SCRIPT"}, "console.txt"));
  test_support::TempDir fresh, out;
  fresh.write("LOG.TXT", "the old listing");
  std::filesystem::create_hard_link(fresh.path() / "LOG.TXT", out.path() / "kept");
  ASSERT_EQ(0, export_to(old.path() / "st", fresh.path(), out.path() / "errors"))
      << out.read("errors");
  EXPECT_NE(fresh.read("LOG.TXT"), "the old listing");
  EXPECT_EQ(out.read("kept"), "the old listing");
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
    SCOPED_TRACE("no such folder, or a file");
    test_support::TempDir dir;
    dir.write("file", "x");
    const struct {
      const char* dir;
      const char* error;
    } cases[] = {
        {"none", "tarnix-export: none: No such file or directory (make the folder first)\n"},
        {"file", "tarnix-export: file is not a folder\n"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(1, test_support::run_program(EXPORT_EXE, {(old.path() / "st").string(), c.dir},
                                             dir.path(), out.path() / "export.out", "",
                                             out.path() / "errors"));
      EXPECT_EQ(c.error, out.read("errors"));
    }
    EXPECT_FALSE(dir.exists("none"));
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
