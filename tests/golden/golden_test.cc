// Whole runs of the three programs, compared byte for byte with recorded outputs. Each case
// folder holds the inputs (ENGRAM.TXT and ARY.TXT, or a compiled LRN.TXT and LOG.TXT; VIS.TXT,
// VIS1.TXT, PARAM.TXT; SCRIPT) and expected/ with every file the run must produce, the
// console texts included (fennick.console, lorvex.console, tarnix.console). An optional
// expected/status lists "program status" pairs. On a mismatch the produced files are kept
// in the build folder under golden-actual/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;
using test_support::first_difference;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace {

struct Case {
  std::string name;
  fs::path dir;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.dir.string(); }

// The case folders of `root` (those with an expected/ folder), named with `prefix`; none when
// `root` is not a folder.
std::vector<Case> cases_in(const fs::path& root, const std::string& prefix) {
  std::vector<Case> cases;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return cases;
  for (const auto& e : fs::directory_iterator(root)) {
    if (e.is_directory() && fs::is_directory(e.path() / "expected")) {
      cases.push_back({prefix + e.path().filename().string(), e.path()});
    }
  }
  return cases;
}

std::vector<Case> find_cases() {
  std::vector<Case> cases = cases_in(GOLDEN_DIR, "golden_");
  for (Case& c : cases_in(CASES_DIR, "own_")) cases.push_back(c);
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

TEST(GoldenFolders, GoldenRunsArePresent) {
  EXPECT_EQ(cases_in(GOLDEN_DIR, "").size(), 21u)
      << GOLDEN_DIR << " should hold the 21 golden runs";
  EXPECT_FALSE(cases_in(GOLDEN_DIR, "").empty())
      << GOLDEN_DIR << " holds no case folder with an expected/ folder";
}

TEST(GoldenFolders, OwnCasesArePresent) {
  EXPECT_FALSE(cases_in(CASES_DIR, "").empty()) << "no case folder in " << CASES_DIR;
}

std::map<std::string, int> expected_status(const fs::path& dir) {
  std::map<std::string, int> st = {{"fennick", 0}, {"lorvex", 0}, {"tarnix", 0}};
  std::ifstream in(dir / "expected" / "status");
  std::string prog;
  int code;
  while (in >> prog >> code) st[prog] = code;
  return st;
}

class GoldenRun : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenRun, EveryOutputMatches) {
  const Case& c = GetParam();
  TempDir work;
  for (const auto& e : fs::directory_iterator(c.dir)) {
    if (e.is_regular_file()) {
      fs::copy_file(e.path(), work.path() / e.path().filename());
      fs::permissions(work.path() / e.path().filename(), fs::perms::owner_write,
                      fs::perm_options::add);
    }
  }
  const auto status = expected_status(c.dir);
  if (work.exists("ENGRAM.TXT")) {
    EXPECT_EQ(status.at("fennick"),
              run_program(FENNICK_EXE, {}, work.path(), work.path() / "fennick.console"));
    EXPECT_EQ(status.at("lorvex"),
              run_program(LORVEX_EXE, {}, work.path(), work.path() / "lorvex.console"));
  }
  if (work.exists("SCRIPT")) {
    EXPECT_EQ(status.at("tarnix"),
              run_program(REPLAY_EXE, {"SCRIPT"}, work.path(), work.path() / "tarnix.console"));
  }
  bool all_same = true;
  for (const auto& e : fs::directory_iterator(c.dir / "expected")) {
    const std::string name = e.path().filename().string();
    if (name == "status") continue;
    const std::string diff = first_difference(read_file(e.path()), read_file(work.path() / name));
    if (!work.exists(name)) {
      ADD_FAILURE() << c.name << ": " << name << " was not written";
      all_same = false;
    } else if (!diff.empty()) {
      ADD_FAILURE() << c.name << ": " << name << " differs at " << diff;
      all_same = false;
    }
  }
  if (!all_same) {
    const fs::path keep = fs::path(ACTUAL_DIR) / c.name;
    fs::remove_all(keep);
    fs::create_directories(keep);
    for (const auto& e : fs::directory_iterator(work.path()))
      fs::copy(e.path(), keep / e.path().filename());
    ADD_FAILURE() << "produced files kept in " << keep;
  }
}

// A test name takes letters, digits and underscores only: case folders such as
// learning-page-phrase are named with their other characters as underscores.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, ::testing::ValuesIn(find_cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return test_support::test_name(i.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenRun);

}  // namespace
