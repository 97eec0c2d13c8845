// Start-up: the files in their order, the picture and page echo, the load of LOG.TXT and
// LRN.TXT with its statistics and refusals, the parameters, and what each missing file does.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/store/load.h"
#include "tests/engine/run_texts.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using test_support::first_difference;

// The trace of a run that reads '$' at the top of cycle 1 with full output on.
std::string ends_at_cycle_1(int32_t hold, int lineno) {
  return " cyccnt is: 1  idnum1: 0\n cyccnt=1 psrc=0 hold=" + std::to_string(hold) +
         " dsrc=1 lineno=" + std::to_string(lineno) + " pl=8 sp=0 0\n here at input $ length=1\n)";
}

// A name entry as the dump shows it: 14 characters.
std::string name14(const std::string& n) {
  // resize pads a short name with blanks and cuts a longer one, so "alpha" becomes "alpha" and
  // nine blanks, the 14-character width the ENGOUT1 dump shows for each name.
  std::string t = n;
  t.resize(14, ' ');
  return t;
}

// ENGOUT1.TXT text of one field: number and name.
std::string named(int32_t n, const std::string& name14text) {
  // Gives the blank, number, blank, 14-character name, blank run of one field: named(401,
  // kBlank14) is " 401 ", then 14 blanks, then " ".
  return " " + std::to_string(n) + " " + name14text + " ";
}

// Both name fillers are needed: the load blanks names only up to node 16500, so entries above
// that, or in tables never loaded, show as 14 NULs.
const std::string kNul14(14, '\0');
const std::string kBlank14(14, ' ');

// ---- The first trace lines and the start-up console ----------------------------------

TEST(StartUp, FirstTraceLinesAreBannersNamesStatisticsSumwParametersAndPlsrc) {
  // With the directory's default files the engram is empty, so the head carries k=401 and the
  // default statistics, and cycle 1 shows lineno=-1.
  EngineDir dir;
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_SAME(trace_head(401, Stats{}, Params{}) + ends_at_cycle_1(401, -1), r.trace);
}

TEST(StartUp, ConsoleEchoesPictureAndPageWithRowNumbersBetweenTheBlankLinesAndBanner) {
  EngineDir dir;
  const std::vector<std::string> picture = {
      "picture row one", "", "third row", "", "", "", "", "", "", "x marks row ten"};
  const std::vector<std::string> page = {"page one", "page two"};
  dir.picture(picture);
  dir.page(page);
  EngineRun r = dir.run();
  EXPECT_SAME(startup_console(picture, page), r.console);
  // REGRESSION.TXT starts with the page as read, the row read at the end included, then the
  // final picture follows.
  std::string copy;
  // REGRESSION.TXT begins with the 20 page rows, page lines for the first two and empty text for
  // the rest; the 41 NULs after them are a 41-character unit that the page read never filled.
  for (int i = 0; i < 20; ++i) copy += row40(i < 2 ? page[static_cast<size_t>(i)] : "") + "\n";
  copy += std::string(41, '\0');
  EXPECT_SAME(copy + field_rows(picture), dir.read("REGRESSION.TXT"));
  std::string visout;
  // VISOUT.TXT has 19 rows cut to 39 characters; rows past the 10 picture lines come from empty
  // text.
  for (int i = 0; i < 19; ++i) {
    visout += row40(i < 10 ? picture[static_cast<size_t>(i)] : "").substr(0, 39) + "\n";
  }
  EXPECT_SAME(visout, dir.read("VISOUT.TXT"));
}

// ---- Load statistics -------------------------------------------------------------------

// An engram of every line type, a type the statistics do not count, a word node, a node
// named above 16500, one beyond the name table and the highest node a load accepts.
const char kMixedEngram[] =
    "1 410 411 412 0\n"
    "2 410 218 413 291\n"
    "2 413 204 410 450\n"
    "4 413 205 414 19503\n"
    "3 19501 270 19502 279\n"
    "7 401 218 402 0\n"
    "1 18155 411 412 0\n"
    "1 20000 411 26800 0\n";

// Writes kMixedEngram and names only 410 and 413 in LOG.TXT, so every other listed name stays as
// the load leaves it.
void mixed_engram(EngineDir& dir) {
  dir.write("LRN.TXT", kMixedEngram);
  dir.names({{410, "alpha"}, {413, "beta"}});
}

TEST(Load, StatisticsCountEachTypeAndTakeMemlrnFromTheLargestNodeBelowTheWords) {
  EngineDir dir;
  mixed_engram(dir);
  EngineRun r = dir.run();
  Stats st;
  // lineno is the index of the last live line: eight link lines give 7.
  st.lineno = 7;
  // The three type-1 lines count as data and the two type-2 lines as control; types 3 and 4 take
  // one count each, and the type-7 line is counted nowhere.
  st.data = 3;
  st.control = 2;
  st.constant = 1;
  st.sound = 1;
  // max takes the largest number on any line, 26800, while memlrn is 100 above the largest node
  // below the word nodes: 18155 + 100 = 18255.
  st.max = 26800;
  st.memlrn = 18255;
  // The listing names nodes 1..413: entries 10..413, and the last line taken twice fills 414.
  EXPECT_SAME(trace_head(414, st, Params{}) + ends_at_cycle_1(401, 7), r.trace);
}

TEST(Load, LastLinkLineWithoutLineEndStillLoads) {
  for (const char* text :
       {"1 401 218 402 0\n2 402 218 403 291\n", "1 401 218 402 0\n2 402 218 403 291"}) {
    SCOPED_TRACE(text);
    EngineDir dir;
    dir.write("LRN.TXT", text);
    EngineRun r = dir.run();
    Stats st;
    st.lineno = 1;
    st.data = 1;
    st.control = 1;
    st.max = 403;
    // memlrn is the largest node plus 100: 403 + 100 = 503.
    st.memlrn = 503;
    EXPECT_SAME(trace_head(401, st, Params{}) + ends_at_cycle_1(401, 1), r.trace);
    // Each ENGOUT.TXT line is the five numbers followed by three start values; a refused load
    // writes zeros there.
    EXPECT_SAME(" 1 401 218 402 0 1 -12000 9\n 2 402 218 403 291 1 -12000 9\n",
                dir.read("ENGOUT.TXT"));
  }
}

TEST(Load, NumbersAreSignedTokensSeparatedByAnyWhiteSpace) {
  EngineDir dir;
  // A sign on a number, tabs and several blanks, two link lines on one text line, and a
  // negative type (which is no node number and counts as no type).
  dir.write("LRN.TXT", "-3 +401 218\t402  +0 1 401\n\n218 402 0\r\n");
  EngineRun r = dir.run();
  Stats st;
  st.lineno = 1;
  st.data = 1;
  st.max = 402;
  st.memlrn = 502;
  EXPECT_SAME(trace_head(401, st, Params{}) + ends_at_cycle_1(401, 1), r.trace);
  EXPECT_SAME(" -3 401 218 402 0 1 -12000 9\n 1 401 218 402 0 1 -12000 9\n",
              dir.read("ENGOUT.TXT"));
}

TEST(Load, EmptyEngramHasNoLiveLineAndEmptyLineDumps) {
  EngineDir dir;
  EngineRun r = dir.run();
  // With no link line, lineno stays -1, max is 0 and memlrn is 0 + 100.
  EXPECT_NE(r.trace.find(" lineno=-1\n"), std::string::npos);
  EXPECT_NE(r.trace.find(" the max node number is 0 memlrn is 100\n"), std::string::npos);
  EXPECT_EQ("", dir.read("ENGOUT.TXT"));
  EXPECT_EQ("", dir.read("ENGOUT1.TXT"));
}

TEST(Load, TheLargestTableLoadsAndTheLastLineOfItIsLive) {
  EngineDir dir;
  std::string text;
  // 27990 identical lines is the most a load takes; the last of them, index 27989, is live.
  for (int i = 0; i < 27990; ++i) text += "1 401 218 402 0\n";
  dir.write("LRN.TXT", text);
  EngineRun r = dir.run();
  Stats st;
  st.lineno = 27989;
  st.data = 27990;
  st.max = 402;
  st.memlrn = 502;
  EXPECT_SAME(trace_head(401, st, Params{}) + ends_at_cycle_1(401, 27989), r.trace);
}

// ---- Refusals ------------------------------------------------------------------------

// What a refused engram leaves: no start values were written (node counters 0), no picture
// or page was read.
void expect_refused_dumps(EngineDir& dir, const std::string& engout) {
  EXPECT_SAME(engout, dir.read("ENGOUT.TXT"));
  // No picture was read, so REGRESSION.TXT holds only 20 rows of 40 NULs, with no copy of the page
  // before them.
  EXPECT_SAME(field_rows(std::vector<std::string>(20, std::string(40, '\0'))),
              dir.read("REGRESSION.TXT"));
  std::string visout;
  // VISOUT.TXT repeats the 19 rows of 39 characters, all NUL here.
  for (int i = 0; i < 19; ++i) visout += std::string(39, '\0') + "\n";
  EXPECT_SAME(visout, dir.read("VISOUT.TXT"));
}

TEST(Load, RefusesNodeAboveTheLimitKeepingTheLineThatFailed) {
  EngineDir dir;
  // 26801 is one above the 26800 limit; the load stops on that second line and never reads the
  // third.
  dir.write("LRN.TXT", "1 401 218 402 0\n1 401 218 26801 0\n1 401 218 403 0\n");
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  EXPECT_SAME(" error: engram file max node exceeds 26800 - exiting\n", r.console);
  // The names were loaded before the engram, so the trace has the banners and k=401 but no
  // statistics.
  EXPECT_SAME(
      " Vannic Code\n Revision 0, size 16k\n last ld value k=401\n"
      " error: engram file max node exceeds 26800 - exiting\n",
      r.trace);
  // The dump holds the failing line too, with zero counters, because no start values were written.
  expect_refused_dumps(dir, " 1 401 218 402 0 0 0 0\n 1 401 218 26801 0 0 0 0\n");
  // In the refusal listing, node 26801 shows as blank, not NUL.
  EXPECT_SAME("1 " + named(401, kBlank14) + named(218, kBlank14) + named(402, kBlank14) +
                  named(0, kBlank14) + " 0 0 0\n" + "1 " + named(401, kBlank14) +
                  named(218, kBlank14) + named(26801, kBlank14) + named(0, kBlank14) + " 0 0 0\n",
              dir.read("ENGOUT1.TXT"));
}

TEST(Load, RefusesMoreThan27990LinesWithOrWithoutTheLastLineEnd) {
  for (bool last_line_end : {true, false}) {
    SCOPED_TRACE(last_line_end ? "with the last line end" : "without the last line end");
    EngineDir dir;
    std::string text;
    // 27991 lines is one more than the load accepts.
    for (int i = 0; i < 27991; ++i) text += "1 401 218 402 0\n";
    // pop_back drops the last "\n", which checks the refusal without a final line end.
    if (!last_line_end) text.pop_back();
    dir.write("LRN.TXT", text);
    EngineRun r = dir.run();
    EXPECT_EQ(r.status, 1);  // start-up ended the run
    // The console and the trace give different limits; both texts are the engine's own.
    EXPECT_SAME(" error: engram file too large\n error: number of links exceeds 27900 - exiting\n",
                r.console);
    EXPECT_SAME(
        " Vannic Code\n Revision 0, size 16k\n last ld value k=401\n"
        " error: engram file max node\n error: number of links exceeds 27990 - exiting\n",
        r.trace);
    // lineno is 27991, the line of the failing read at the end: its entry is empty.
    std::string engout;
    // The entry after the 27991 good lines is the empty one at lineno 27991.
    for (int i = 0; i < 27991; ++i) engout += " 1 401 218 402 0 0 0 0\n";
    engout += " 0 0 0 0 0 0 0 0\n";
    expect_refused_dumps(dir, engout);
  }
}

// One malformed LRN.TXT, with the index of the link line whose five numbers it breaks.
struct BadToken {
  const char* what;
  const char* lrn;
  // The index counts link lines of five numbers, not text lines.
  int line;  // the link line the bad token belongs to
};

// gtest calls this to print a parameter, so a failure shows the case's description rather than its
// bytes.
void PrintTo(const BadToken& c, std::ostream* os) { *os << c.what; }

class RefusedToken : public ::testing::TestWithParam<BadToken> {};

TEST_P(RefusedToken, NamesTheLinkLineAndKeepsItsEntryEmpty) {
  const BadToken& c = GetParam();
  EngineDir dir;
  dir.write("LRN.TXT", c.lrn);
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  const std::string msg = " error: engram file line " + std::to_string(c.line) +
                          " is not five node numbers - exiting\n";
  EXPECT_SAME(msg, r.console);
  EXPECT_SAME(" Vannic Code\n Revision 0, size 16k\n last ld value k=401\n" + msg, r.trace);
  std::string engout;
  // Each case fills its earlier link lines with "1 401 218 402 0", so the dump is c.line such
  // lines, each with zero start values, then the empty entry of the line that failed.
  for (int i = 0; i < c.line; ++i) engout += " 1 401 218 402 0 0 0 0\n";
  engout += " 0 0 0 0 0 0 0 0\n";
  expect_refused_dumps(dir, engout);
}

INSTANTIATE_TEST_SUITE_P(
    Load, RefusedToken,
    ::testing::Values(
        BadToken{"letters after digits", "5abc 401 218 402 0\n", 0},
        BadToken{"a word", "1 401 218 402 0\n1 401 x 402 0\n", 1},
        BadToken{"negative source", "1 401 218 402 0\n1 -401 218 402 0\n", 1},
        BadToken{"negative output", "1 401 218 402 -1\n", 0},
        BadToken{"incomplete last line", "1 401 218 402 0\n1 401 218 402 0\n1 401 218\n", 2},
        BadToken{"incomplete last line without line end", "1 401 218 402 0\n1 401", 1},
        BadToken{"beyond 32 bits, counted in link lines",
                 "1 401 218 402 0 1 401 218 402 0 2147483648 1 2 3 4\n", 2},
        BadToken{"a sign alone", "1 401 218 402 0\n- 401 218 402 0\n", 1}),
    [](const ::testing::TestParamInfo<BadToken>& i) { return test_name(i.param.what); });

// ---- Missing files ---------------------------------------------------------------------

TEST(MissingFile, WithoutLrnTheRunEndsAtOnceAndWritesNoFile) {
  EngineDir dir;
  // Without LRN.TXT the run stops before any output file is created, so every name in kOutputs
  // must be absent.
  fs::remove(dir.path() / "LRN.TXT");
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  EXPECT_SAME(" error: cannot find file lrn.TXT\n", r.console);
  for (const char* f : kOutputs) EXPECT_FALSE(dir.exists(f)) << f;
}

TEST(MissingFile, WithoutLogTheNamesStayBlankAndTheRunGoesOn) {
  EngineDir dir;
  dir.write("LRN.TXT", "1 410 411 16501 0\n");
  fs::remove(dir.path() / "LOG.TXT");
  // The run gets "$" at cycle 2, which shows it went on past start-up.
  EngineRun r = dir.run({{2, "$"}});
  EXPECT_EQ(r.status, 0);  // names are optional: not a failure
  EXPECT_SAME(" error: cannot find file log.TXT\n" + startup_console({}, {}), r.console);
  Stats st;
  st.lineno = 0;
  st.data = 1;
  st.max = 16501;
  st.memlrn = 16601;
  // k is 9, one below the first name entry 10, because no name line was read; find() returning 0
  // means the trace begins with this head.
  EXPECT_EQ(0u, r.trace.find(trace_head(9, st, Params{})));
  EXPECT_NE(r.trace.find(" cyccnt=2 "), std::string::npos);
  // Blank up to node 16500, NUL characters above.
  EXPECT_SAME("1 " + named(410, kBlank14) + named(411, kBlank14) + named(16501, kNul14) +
                  named(0, kBlank14) + " 1 -12000 9\n",
              dir.read("ENGOUT1.TXT"));
}

// VIS.TXT, VIS1.TXT and PARAM.TXT are opened before the load: the dumps show the empty
// tables, with names still NUL characters.
class MissingBeforeLoad : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingBeforeLoad, EndsWithTheMessageAndDumpsOfTheEmptyTables) {
  const std::string file = GetParam();
  EngineDir dir;
  dir.write("LRN.TXT", "1 410 411 412 0\n");
  fs::remove(dir.path() / file);
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  // The message uses the lowered stem of the file name with ".TXT" kept in capitals: "VIS1.TXT"
  // gives "cannot find file vis1.TXT".
  std::string lower = file.substr(0, file.size() - 4);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_SAME(" error: cannot find file " + lower + ".TXT\n", r.console);
  // The trace stops after the two banners, with no "last ld value", because names and engram were
  // not yet loaded.
  EXPECT_SAME(" Vannic Code\n Revision 0, size 16k\n", r.trace);
  expect_refused_dumps(dir, " 0 0 0 0 0 0 0 0\n");
  // The listing shows NULs because the name blanking happens in the load, which never ran.
  EXPECT_SAME(
      "0 " + named(0, kNul14) + named(0, kNul14) + named(0, kNul14) + named(0, kNul14) + " 0 0 0\n",
      dir.read("ENGOUT1.TXT"));
}

INSTANTIATE_TEST_SUITE_P(StartUp, MissingBeforeLoad,
                         ::testing::Values("VIS.TXT", "VIS1.TXT", "PARAM.TXT"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Cuts the four characters of ".TXT", so the test names read VIS, VIS1
                           // and PARAM.
                           return std::string(i.param).substr(0, std::string(i.param).size() - 4);
                         });

TEST(MissingFile, WithoutWordTheLoadedEngramIsDumpedWithoutNodeStartValues) {
  EngineDir dir;
  dir.write("LRN.TXT", "1 410 411 412 0\n");
  dir.names({{410, "alpha"}});
  const std::vector<std::string> picture = {"seen"};
  const std::vector<std::string> page = {"read"};
  dir.picture(picture);
  dir.page(page);
  fs::remove(dir.path() / "WORD.TXT");
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  std::string console = startup_console(picture, page);
  // The console keeps the picture and page echo but loses the three final line ends, which come
  // only once parameters are read.
  console.resize(console.size() - 3);  // no parameters were read: no three line ends
  EXPECT_SAME(console + " error: cannot find file word.TXT\n", r.console);
  Stats st;
  st.lineno = 0;
  st.data = 1;
  st.max = 412;
  st.memlrn = 512;
  // The trace ends with the statistics: no sumw line and no parameters follow.
  EXPECT_SAME(" Vannic Code\n Revision 0, size 16k\n last ld value k=411\n" + stats_lines(st),
              r.trace);
  // The load happened, but the three start values are zero because the missing WORD.TXT stopped
  // the run before they were written.
  EXPECT_SAME(" 1 410 411 412 0 0 0 0\n", dir.read("ENGOUT.TXT"));
  // The listing ends with node 410, whose line is taken twice: node 411 gets its name too.
  EXPECT_SAME("1 " + named(410, name14("alpha")) + named(411, name14("alpha")) +
                  named(412, kBlank14) + named(0, kBlank14) + " 0 0 0\n",
              dir.read("ENGOUT1.TXT"));
  // The page copy is "read" plus 19 empty rows, then the unfilled 41-NUL unit, then the picture.
  std::string copy = row40("read") + "\n";
  for (int i = 1; i < 20; ++i) copy += row40("") + "\n";
  EXPECT_SAME(copy + std::string(41, '\0') + field_rows(picture), dir.read("REGRESSION.TXT"));
}

// ---- LOG.TXT ---------------------------------------------------------------------------

std::string entry(StateFixture& f, int n) {
  // Reads 15 characters from the entry's storage, one more than a dumped name, so a trailing
  // character of each entry is checked too.
  return std::string(f.s().names[static_cast<size_t>(n)].data(), 15);
}

struct LogCase {
  const char* what;
  std::string log;
  int k;
  std::map<int, std::string> entries;  // 15 characters each
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.what; }

class LogReading : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogReading, FillsEntriesFromNodeTenByTheRules) {
  const LogCase& c = GetParam();
  StateFixture f;
  // The log reads from the given text, and load_names traces only the last entry it filled.
  f.s().log.open_text(c.log);
  tarnix::load_names(f.s());
  EXPECT_EQ(" last ld value k=" + std::to_string(c.k) + "\n", f.trace());
  for (const auto& [n, text] : c.entries) EXPECT_EQ(text, entry(f, n)) << "entry " << n;
  // The entry after k must still be blank, so the repeated last line is taken only once more and
  // goes no further.
  EXPECT_EQ(std::string(15, ' '), entry(f, c.k + 1));
}

// The first read takes 99 characters: " 10 " (4), 14 a's (18), a blank (19) and 80 b's (99). The
// name starts after the blank at position 3, giving 14 a's and the blank. The rest,
// "b0123456789cdefghijkl", has no blank at 3 to 6, so it keeps the previous offset 4 and gives
// "3456789cdefghij".
const std::string kLong =
    " 10 " + std::string(14, 'a') + " " + std::string(81, 'b') + "0123456789cdefghijkl\n";

INSTANTIATE_TEST_SUITE_P(
    Load, LogReading,
    ::testing::Values(
        LogCase{"echo lines and nodes below ten are skipped",
                " 1 one            \n"
                " 2 start          218            next           prelacc       \n"
                " 10 ten            \n"
                " 9 nine           \n"
                " 11 eleven         \n",
                12,
                {{10, "ten            "}, {11, "eleven         "}, {12, "eleven         "}}},
        LogCase{"the name follows the first blank at positions 3 to 6",
                " 10 a              \n"
                " 100 b              \n"
                " 1000 c              \n"
                " 10000 d              \n"
                " 123456efghijklmnopqrstu\n",
                15,
                {{10, "a              "},
                 {11, "b              "},
                 {12, "c              "},
                 {13, "d              "},
                 {14, "efghijklmnopqrs"},
                 {15, "efghijklmnopqrs"}}},
        LogCase{"no blank before any accepted line takes offset 0",
                " 123456efghijklmnopqrstu\n",
                11,
                {{10, " 123456efghijkl"}, {11, " 123456efghijkl"}}},
        LogCase{"a last line without line end is taken once",
                " 10 ten            \n 11 eleven         ",
                11,
                {{10, "ten            "}, {11, "eleven         "}}},
        LogCase{
            "an empty file gives the NUL work line once", "", 10, {{10, std::string(15, '\0')}}},
        // 99 characters end in the b's; the rest, "b0123456789...", has no blank at 3 to 6.
        LogCase{"a read takes at most 99 characters; the rest is read next",
                kLong,
                12,
                {{10, "aaaaaaaaaaaaaa "}, {11, "3456789cdefghij"}, {12, "3456789cdefghij"}}}),
    [](const ::testing::TestParamInfo<LogCase>& i) { return test_name(i.param.what); });

TEST(LogReading, NamesPastNode19999AreIgnored) {
  StateFixture f;
  std::string log;
  // 20001 lines, numbered 10 to 20010, each a number, a blank, a 14-character name and a blank,
  // more than the table takes.
  for (int n = 10; n <= 20010; ++n) {
    std::string name = "n" + std::to_string(n);
    name.resize(14, ' ');
    log += " " + std::to_string(n) + " " + name + " \n";
  }
  f.s().log.open_text(log);
  tarnix::load_names(f.s());
  // Filling stops at entry 19999, so k is 19999 and the later lines are dropped.
  EXPECT_EQ(" last ld value k=19999\n", f.trace());
  EXPECT_EQ("n19999         ", entry(f, 19999));
  // The load fills entry 16501 with a name even though its blanking stops at 16500.
  EXPECT_EQ("n16501         ", entry(f, 16501));
}

TEST(LogReading, TheLoadBlanksNamesUpTo16500AndLeavesTheRestNul) {
  StateFixture f;
  // Setting entries 0 and 16500 to NUL first shows that the load itself blanks them.
  f.s().names[0].fill('\0');
  f.s().names[16500].fill('\0');
  f.s().log.open_text(" 10 ten            \n");
  tarnix::load_names(f.s());
  EXPECT_EQ(std::string(15, ' '), entry(f, 0));
  EXPECT_EQ(std::string(15, ' '), entry(f, 16500));
  // Entries above 16500 that no line reached keep their NULs.
  EXPECT_EQ(std::string(15, '\0'), entry(f, 16501));
  EXPECT_EQ(std::string(15, '\0'), entry(f, 19999));
}

// ---- PARAM.TXT -------------------------------------------------------------------------

TEST(Params, CommentsBlankLinesAndLeadingWhiteSpaceReadAsBareNumbers) {
  EngineDir dir;
  // Ten values are read: 3, 4, 5, 6, 0, 1, 401, 13, 7 and 1. Each comes from the start of a
  // non-blank line, after leading blanks or tabs, and the text after it is ignored, so "5"
  // followed by 200 c's reads as 5.
  dir.write("PARAM.TXT",
            "3 very simple output from cycle 3\n"
            "\n"
            "   4   simple\n"
            "\n\n"
            "5" +
                std::string(200, 'c') +
                "\n"
                "6\n"
                "0 slowdown\n"
                "1 regression run\n"
                "401 start = main\n"
                "13\n"
                "\t7\tfrequency\n"
                "1 sound");
  EngineRun r = dir.run();
  Params p;
  // Only the values that differ from Params{} are set here.
  p.vsimpmin = 3;
  p.simpmin = 4;
  p.fullmin = 5;
  p.fullmax = 6;
  p.frequency = 7;
  p.sequence = 1;
  // With these values the cycle-1 lines that ends_at_cycle_1 adds are not traced; only the input
  // line follows the head.
  EXPECT_SAME(trace_head(401, Stats{}, p) + " here at input $ length=1\n)", r.trace);
}

// A PARAM.TXT that start-up refuses, and how far its reading got.
struct BadParams {
  const char* what;
  std::string text;
  int read;     // values read before the bad one
  int32_t run;  // the value of `run` read, when it was read
};

void PrintTo(const BadParams& c, std::ostream* os) { *os << c.what; }

class RefusedParams : public ::testing::TestWithParam<BadParams> {};

TEST_P(RefusedParams, EndTheRunWithTheMessageAndTheDumps) {
  const BadParams& c = GetParam();
  EngineDir dir;
  dir.write("LRN.TXT", "1 410 411 412 0\n");
  dir.write("PARAM.TXT", c.text);
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 1);  // start-up ended the run
  // The prompt and the three line ends come after the sixth value.
  std::string console = startup_console({}, {}, c.read >= 6 && c.run == 0);
  // Fewer than six values read means the three line ends that follow the sixth are absent too.
  if (c.read < 6) console.resize(console.size() - 3);
  EXPECT_SAME(console + " error: param.TXT needs ten numbers\n", r.console);
  // The values read so far are traced, nothing after them.
  Stats st;
  st.lineno = 0;
  st.data = 1;
  st.max = 412;
  st.memlrn = 512;
  Params p;
  p.run = c.run;
  const std::string params = param_lines(p);
  size_t cut = 0;
  // cut moves past one "\n" for each value read, so the trace shows one parameter line per value:
  // "word" keeps 4 lines, "empty file" none.
  for (int i = 0; i < c.read; ++i) cut = params.find('\n', cut) + 1;
  EXPECT_SAME(" Vannic Code\n Revision 0, size 16k\n last ld value k=401\n" + stats_lines(st) +
                  " sumw[14472] 0 \n" + params.substr(0, cut),
              r.trace);
  // The node start values were written before the parameters.
  EXPECT_SAME(" 1 410 411 412 0 1 -12000 9\n", dir.read("ENGOUT.TXT"));
}

// "word" fails at the fifth value, "nine values" lacks a tenth, 2147483648 at the third value is
// beyond 32 bits, and the last case reads run = 0 as the sixth value, so the prompt appears before
// "main" fails.
INSTANTIATE_TEST_SUITE_P(
    Params, RefusedParams,
    ::testing::Values(BadParams{"word", "0\n0\n0\n100000\nfast\n1\n401\n13\n10\n0\n", 4, 1},
                      BadParams{"nine values", "0\n0\n0\n100000\n0\n1\n401\n13\n10\n", 9, 1},
                      BadParams{"beyond 32 bits",
                                "0\n0\n2147483648\n100000\n0\n1\n401\n13\n10\n0\n", 2, 1},
                      BadParams{"empty file", "", 0, 1},
                      BadParams{"bad start state after the prompt",
                                "0\n0\n0\n100000\n0\n0\nmain\n13\n10\n0\n", 6, 0}),
    [](const ::testing::TestParamInfo<BadParams>& i) { return test_name(i.param.what); });

TEST(Params, RunZeroPromptIsAnsweredByAnyLineEvenDollar) {
  EngineDir dir;
  Params p = quiet();
  p.run = 0;
  dir.params(p);
  // The prompt takes the first line whatever its cycle; the run goes on to cycle 3.
  EngineRun r = dir.run({{5, "$ stop"}, {5, "$"}});
  EXPECT_SAME(startup_console({}, {}, true), r.console);
  EXPECT_SAME(
      trace_head(401, Stats{}, p) +
          "set execute herecurgoal set 401 getanode\n"
          " CRACTL newnode=100\n"
          " learn a new control step cyccnt=3 lastexec=-1000 ctlstp=0 hold=401 ctlstrt=100\n"
          " here at input $ length=1\n)",
      r.trace);
}

TEST(Params, FrequencyBelowOneRedrawsEveryCycleAndIsTracedAsRead) {
  // Zero and a negative frequency both redraw every cycle and are traced exactly as read.
  for (int32_t freq : {0, -2}) {
    SCOPED_TRACE(freq);
    EngineDir dir;
    Params p = quiet();
    p.frequency = freq;
    dir.params(p);
    EngineRun r = dir.run({{3, "$"}});
    EXPECT_NE(r.trace.find(" output frequency : " + std::to_string(freq) + " \n"),
              std::string::npos);
    // Input "$" arrives at cycle 3, so the console shows redraws for cycles 1 and 2.
    EXPECT_SAME(startup_console({}, {}) + redraw({}, 1, 0) + redraw({}, 2, 0), r.console);
  }
}

// ---- VIS.TXT and VIS1.TXT --------------------------------------------------------------

const std::string kDigits = "0123456789012345678901234567890123456789";

TEST(Picture, RowsAreReadInUnitsOf41CharactersSoAShortRowShiftsTheRest) {
  EngineDir dir;
  // The picture is read 41 characters at a time, line ends included. "ab\n" plus 38 digits makes
  // row 1; "89\n" plus 38 digits makes row 2; "89\n" then the end of file makes row 3, its last 38
  // cells left NUL.
  dir.write("VIS.TXT", "ab\n" + kDigits + "\n" + kDigits + "\n");
  EngineRun r = dir.run();
  const std::string row1 = "ab\n" + kDigits.substr(0, 38);
  const std::string row2 = kDigits.substr(38) + "\n" + kDigits.substr(0, 38);
  const std::string row3 = kDigits.substr(38) + "\n" + std::string(38, '\0');
  // The end of the file is met inside row 3: no further row is echoed.
  const std::string echo = echo_label(1) + row1 + echo_label(2) + row2 + echo_label(3) + row3;
  EXPECT_EQ(0u, r.console.find(echo + std::string(960, '\n')));
  std::string visout =
      row1.substr(0, 39) + "\n" + row2.substr(0, 39) + "\n" + row3.substr(0, 39) + "\n";
  for (int i = 3; i < 19; ++i) visout += std::string(39, '\0') + "\n";
  EXPECT_SAME(visout, dir.read("VISOUT.TXT"));
}

TEST(Picture, RowsAfterThe24thAreEachReadIntoRow24) {
  EngineDir dir;
  std::string text;
  // 26 rows, two more than the 24 the picture holds.
  for (int r = 1; r <= 26; ++r) text += row40("row " + std::to_string(r)) + "\n";
  dir.write("VIS.TXT", text);
  EngineRun r = dir.run();
  std::string echo;
  for (int i = 1; i <= 24; ++i) echo += echo_label(i) + row40("row " + std::to_string(i)) + "\n";
  // Rows 25 and 26 each overwrite row 24 and are echoed with its label.
  echo += echo_label(24) + row40("row 25") + "\n";
  echo += echo_label(24) + row40("row 26") + "\n";
  // The read that meets the end of the file leaves row 24 unchanged and echoes it once more.
  echo += echo_label(24) + row40("row 26") + "\n";  // the failing read at the end
  EXPECT_EQ(0u, r.console.find(echo + std::string(960, '\n')));
}

TEST(Page, RowsAfterThe20thAreEachReadIntoRow21AndCopiedToRegression) {
  EngineDir dir;
  std::string text;
  for (int r = 1; r <= 22; ++r) text += row40("line " + std::to_string(r)) + "\n";
  dir.write("VIS1.TXT", text);
  EngineRun r = dir.run();
  std::string echo, copy;
  for (int i = 1; i <= 20; ++i) {
    echo += echo_label(i) + row40("line " + std::to_string(i)) + "\n";
    copy += row40("line " + std::to_string(i)) + "\n";
  }
  for (const char* last : {"line 21", "line 22", "line 22"}) {
    echo += echo_label(21) + row40(last) + "\n";
    copy += row40(last) + "\n";
  }
  const std::string banner = " Solvane Code    Revision 0\n";
  // The page echo follows the banner and ends with a blank line and three line ends.
  EXPECT_NE(r.console.find(banner + echo + " \n\n\n\n"), std::string::npos);
  EXPECT_SAME(copy + field_rows({}), dir.read("REGRESSION.TXT"));
}

TEST(Page, LastRowWithoutLineEndIsReadOnce) {
  EngineDir dir;
  std::string text = rows_text({"first", "second"}, 20);
  // pop_back drops the final "\n", so row 20 ends without a line end.
  text.pop_back();
  dir.write("VIS1.TXT", text);
  dir.run();
  std::string copy = rows_text({"first", "second"}, 20);
  // The read stops at the end of file, so the 41st cell of row 20 keeps its NUL, and the row is
  // not read again.
  copy.back() = '\0';  // cell 41 of row 20 was never read
  EXPECT_SAME(copy + field_rows({}), dir.read("REGRESSION.TXT"));
}

TEST(Picture, CrLfLineEndsReadAsOneCharacter) {
  EngineDir lf, crlf;
  const std::string text = rows_text({"alpha", "beta", "", "gamma"}, 20);
  std::string dos;
  // Every "\n" becomes "\r\n"; the console and both dumps must match the plain line-end run
  // exactly.
  for (char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  lf.write("VIS.TXT", text);
  crlf.write("VIS.TXT", dos);
  lf.write("VIS1.TXT", text);
  crlf.write("VIS1.TXT", dos);
  EngineRun a = lf.run();
  EngineRun b = crlf.run();
  EXPECT_SAME(a.console, b.console);
  EXPECT_SAME(lf.read("VISOUT.TXT"), crlf.read("VISOUT.TXT"));
  EXPECT_SAME(lf.read("REGRESSION.TXT"), crlf.read("REGRESSION.TXT"));
}

}  // namespace
}  // namespace engine_test
