// Whether a record belongs with the dumps beside it, on a folder made by hand: ENGOUT.TXT holds
// "123456789", whose CRC-32 is the well-known 0xcbf43926, and VISOUT.TXT is empty.
#include "formats/record_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

// The cycle line each case puts before its totals, or uses alone.
const std::string kCycle = R"({"cycle":1,"ideas":[228],"lineno":3})";
// The totals of the run that wrote the folder's dumps; another ENGOUT.TXT has `engout`.
std::string totals_line(const std::string& engout = R"({"bytes":9,"crc32":3421780262})") {
  // By default the totals give ENGOUT.TXT as the folder's own nine bytes and VISOUT.TXT as empty,
  // 0 bytes with CRC-32 0.
  return R"({"totals":{"cycles":1,"other_ideas":0,"end_cycle":2,"dumps":{"ENGOUT.TXT":)" + engout +
         R"(,"VISOUT.TXT":{"bytes":0,"crc32":0}}}})" + "\n";
}

struct Case {
  const char* what;
  std::string record;
  // Runs after the folder gets its two standard dumps, so a case edits, adds or removes files from
  // that state.
  void (*change)(const test_support::TempDir&);  // the folder as the case finds it
  bool belongs;
  // Matched as a prefix after "r/RECORD.jsonl", so a case need give only the start of a longer
  // note.
  const char* note;  // the note's words after the record's name; "" for none
};

// Lets gtest show a failing parameter by its description instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

void nothing(const test_support::TempDir&) {}

const Case kCases[] = {
    {"the same run", kCycle + "\n" + totals_line(), nothing, true, ""},
    {"a dump with one byte changed", kCycle + "\n" + totals_line(),
     [](const test_support::TempDir& d) { d.write("ENGOUT.TXT", "123456780"); }, false,
     " is from another run than r/ENGOUT.TXT: record the run again with --record"},
    {"a longer dump", kCycle + "\n" + totals_line(),
     [](const test_support::TempDir& d) { d.write("VISOUT.TXT", "\n"); }, false,
     " is from another run than r/VISOUT.TXT: record the run again with --record"},
    {"a dump the totals do not name", kCycle + "\n" + totals_line(),
     [](const test_support::TempDir& d) { d.write("ENGOUT1.TXT", "x"); }, false,
     " is from another run than r/ENGOUT1.TXT: record the run again with --record"},
    {"a named dump that is missing shows nothing to mix up", kCycle + "\n" + totals_line(),
     [](const test_support::TempDir& d) { fs::remove(d.path() / "ENGOUT.TXT"); }, true, ""},
    {"a dump the run could not write", kCycle + "\n" + totals_line(R"({"failed":true})"), nothing,
     false, " is of a run that could not write r/ENGOUT.TXT: record the run again with --record"},
    {"totals written before they named the dumps",
     kCycle + "\n" + R"({"totals":{"cycles":1,"other_ideas":0}})" + "\n", nothing, true,
     " was written before records named their run's dumps: it is not checked against them"},
    {"no totals beside a finished run's dumps", kCycle + "\n" + kCycle, nothing, false,
     " has no totals line, so it cannot be checked against r/ENGOUT.TXT, which a run that "
     "ended wrote: record the run again with --record"},
    {"totals cut off inside their line", kCycle + "\n" + totals_line().substr(0, 60), nothing,
     false, " has no totals line, so it cannot be checked against r/ENGOUT.TXT"},
    {"no totals beside the empty dumps of a run cut short", kCycle + "\n",
     [](const test_support::TempDir& d) {
       // An empty dump and a file the totals could not name are accepted when there is no totals
       // line at all, unlike the finished run's dumps, which make a missing totals line fail.
       d.write("ENGOUT.TXT", "");
       d.write("REGRESSION.TXT", "the page copy start-up writes");
     },
     true, ""},
    {"totals that end in the middle of the record", totals_line() + kCycle + "\n", nothing, false,
     " has no totals line"},
};

// Each instance builds a fresh folder, so no case sees another's changes.
class RecordIdentity : public ::testing::TestWithParam<Case> {};

TEST_P(RecordIdentity, BelongsOnlyWithItsOwnRunsDumps) {
  const Case& c = GetParam();
  test_support::TempDir dir;
  dir.write("ENGOUT.TXT", "123456789");
  dir.write("VISOUT.TXT", "");
  c.change(dir);
  // The record's path and the folder's name "r" are how the note shows the record and prefixes
  // each dump.
  const auto b = tarnix_record::check_record(c.record, dir.path(), "r/RECORD.jsonl", "r");
  EXPECT_EQ(b.belongs, c.belongs);
  // An empty expected note demands an empty one; otherwise rfind at position 0 only tests that the
  // note begins with the record's path followed by the case's words.
  if (*c.note == '\0') {
    EXPECT_EQ(b.note, "");
  } else {
    EXPECT_EQ(b.note.rfind(std::string("r/RECORD.jsonl") + c.note, 0), 0u) << b.note;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordIdentity, ::testing::ValuesIn(kCases),
                         test_support::ParamName());

// The dumps are named as the folder was: the current one adds nothing before them.
TEST(RecordIdentity, TheCurrentFolderIsNotNamed) {
  // The dump holds other bytes than the nine the totals name, so the record belongs to another
  // run.
  test_support::TempDir dir;
  dir.write("ENGOUT.TXT", "another run's");
  const auto b =
      tarnix_record::check_record(kCycle + "\n" + totals_line(), dir.path(), "RECORD.jsonl", ".");
  // With "." as the folder's name the dump is shown bare, not as "./ENGOUT.TXT".
  EXPECT_EQ(b.note,
            "RECORD.jsonl is from another run than ENGOUT.TXT: record the run again with --record");
}

TEST(RecordIdentity, TotalsAreTheLastLinesObject) {
  // Trailing blank lines are passed over: the last nonblank line gives the object, here with
  // "end_cycle" 2.
  EXPECT_EQ(tarnix_record::totals_of(kCycle + "\n" + totals_line() + "\n\n")["end_cycle"], 2);
  for (const std::string& text : {std::string(), kCycle, totals_line() + kCycle,
                                  std::string(R"({"totals":7})"), totals_line().substr(0, 40)}) {
    EXPECT_TRUE(tarnix_record::totals_of(text).is_null()) << text;
  }
}

}  // namespace
