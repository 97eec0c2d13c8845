// A disk that fills under a running engine: the file that could not be written is named (on the
// console, and on standard error with the system's reason), the exit status is 1, every other
// file is complete, and the record says which dump is not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "formats/record_identity.h"
#include "tests/host/run_child.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::first_difference;

// Long enough for the trace buffer to go to the file many times during the cycles.
const std::vector<tarnix::ScriptLine> kScript = {{100, "rose"}, {3000, "$"}};
const char kScriptText[] = "100 rose\n3000 $\n";

class FullDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDisk, NamesTheFileAndCompletesTheOthers) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string full = GetParam();
  EngineDir ref;
  looping_engram(ref);
  const EngineRun expected = ref.run(kScript);
  ASSERT_GT(expected.trace.size(), 500000u);

  EngineDir dir;
  looping_engram(dir);
  dir.write("SCRIPT", kScriptText);
  ChildIo io;
  if (full == "standard output") {
    io.out = "/dev/full";
  } else {
    fs::create_symlink("/dev/full", dir.path() / full);
  }
  const pid_t pid = start_child(REPLAY_EXE, {"SCRIPT"}, dir.str(), io);
  EXPECT_EQ(1, wait_child(pid));
  if (full == "standard output") {
    EXPECT_EQ("tarnix-replay: cannot write standard output: No space left on device\n",
              dir.read("err"));
  } else {
    EXPECT_EQ("tarnix-replay: cannot write " + full + " in ./: No space left on device\n",
              dir.read("err"));
    EXPECT_EQ("", first_difference(expected.console + " error: cannot write file " + full + "\n",
                                   dir.read("out")));
  }
  for (const std::string& f : kRunFiles) {
    if (f == full) continue;
    EXPECT_EQ("", first_difference(ref.read(f), dir.read(f))) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FullDisk,
                         ::testing::Values("TRACE.TXT", "ENGOUT1.TXT", "REGRESSION.TXT",
                                           "standard output"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           const std::string n = i.param;
                           return n == "standard output" ? std::string("StandardOutput")
                                                         : n.substr(0, n.find('.'));
                         });

// The record's totals say which dump could not be written, and the record then does not pass
// for the run of whatever that file holds.
TEST(FullDiskRecord, NamesTheDumpThatCouldNotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EngineDir dir;
  looping_engram(dir);
  dir.write("SCRIPT", kScriptText);
  fs::create_symlink("/dev/full", dir.path() / "ENGOUT1.TXT");
  const pid_t pid = start_child(REPLAY_EXE, {"--record", "RECORD.jsonl", "SCRIPT"}, dir.str(), {});
  EXPECT_EQ(1, wait_child(pid));
  const std::string record = dir.read("RECORD.jsonl");
  nlohmann::json totals = tarnix_record::totals_of(record);
  EXPECT_EQ(totals["dumps"]["ENGOUT1.TXT"], nlohmann::json({{"failed", true}}));
  EXPECT_EQ(totals["dumps"]["ENGOUT.TXT"]["bytes"], dir.read("ENGOUT.TXT").size());
  const auto b = tarnix_record::check_record(record, dir.path(), "RECORD.jsonl", ".");
  EXPECT_FALSE(b.belongs);
  EXPECT_EQ(b.note,
            "RECORD.jsonl is of a run that could not write ENGOUT1.TXT: record the run again with "
            "--record");
}

}  // namespace
}  // namespace engine_test
