// The engram files as every program reads and writes them: the load's reading of LRN.TXT and
// LOG.TXT (its refusals and its quirks), the writer the compiler and the export share, and a
// folder read whole.
#include "formats/engram_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "formats/node_label.h"
#include "formats/text_file.h"
#include "tests/support/support.h"

namespace {

using tarnix::Line;
using tarnix::LinkRefusal;

struct Loaded {
  std::vector<std::pair<int32_t, Line>> entries;
  tarnix::LinkLoad load;
};

Loaded load_text(const std::string& text) {
  tarnix::TextIn in;
  in.open_text(text);
  Loaded got;
  got.load = tarnix::load_link_lines(in, tarnix::kWordBase, [&](int32_t j, const Line& l) {
    got.entries.push_back({j, l});
  });
  return got;
}

// The load takes what the engine has always taken, and refuses the rest at the entry that
// failed: tokens need not keep to lines, but each must be a whole number within 32 bits.
TEST(EngramFilesLinkLines, TakenAndRefusedAsTheLoadDoes) {
  const struct {
    const char* text;
    LinkRefusal refusal;
    int32_t lineno;  // the entry that failed, or the entries made (one for the end of the file)
    int lines;
  } kCases[] = {
      {"", LinkRefusal::kNone, 1, 0},
      {"1 2 3 4 5\n2 6 7 8 9\n", LinkRefusal::kNone, 3, 2},
      {"1 2 3 4 5", LinkRefusal::kNone, 2, 1},       // no line end after the last line
      {"1 2\n3 4 5\r\n", LinkRefusal::kNone, 2, 1},  // a line across two lines of text
      {"-7 2 3 4 5\n", LinkRefusal::kNone, 2, 1},    // a negative type is a type
      {"+1 +2 3 4 5\n", LinkRefusal::kNone, 2, 1},   // a leading plus
      {"1 2 3 4 5\n1 2 3 4\n", LinkRefusal::kNotFiveNumbers, 1, 1},  // short at the end
      {"1 2 3 4 x\n", LinkRefusal::kNotFiveNumbers, 0, 0},
      {"1 2 3 4 5x\n", LinkRefusal::kNotFiveNumbers, 0, 0},
      {"1 2 -3 4 5\n", LinkRefusal::kNotFiveNumbers, 0, 0},  // a negative node
      {"1 2 +-3 4 5\n", LinkRefusal::kNotFiveNumbers, 0, 0},
      {"1 2 3 4 2147483647\n", LinkRefusal::kNodeTooLarge, 0, 1},
      {"1 2 3 4 2147483648\n", LinkRefusal::kNotFiveNumbers, 0, 0},  // beyond 32 bits
      {"4294967297 2 3 4 5\n", LinkRefusal::kNotFiveNumbers, 0, 0},  // not taken modulo 2^32
      {"1 2 3 4 99999999999\n", LinkRefusal::kNotFiveNumbers, 0, 0},
      {"1 2 3 4 26800\n", LinkRefusal::kNone, 2, 1},
      {"1 2 3 4 5\n1 2 3 26801 5\n", LinkRefusal::kNodeTooLarge, 1, 2},
  };
  for (const auto& c : kCases) {
    const Loaded got = load_text(c.text);
    EXPECT_EQ(got.load.refusal, c.refusal) << c.text;
    EXPECT_EQ(got.load.lineno, c.lineno) << c.text;
    EXPECT_EQ(static_cast<int>(got.entries.size()), c.lines) << c.text;
  }
  const Loaded split = load_text("1 2\n3 4 5\r\n");
  ASSERT_EQ(split.entries.size(), 1u);
  EXPECT_EQ(split.entries[0].second, (Line{1, 2, 3, 4, 5}));
}

// The entry the end of the file makes is tested too: kMaxLoadLineNo lines load, one more
// is refused at that entry.
TEST(EngramFilesLinkLines, TooManyLinesRefusedAfterTheLimit) {
  std::string text;
  for (int j = 0; j < tarnix::kMaxLoadLineNo; ++j) text += "1 2 3 4 5\n";
  EXPECT_EQ(load_text(text).load.refusal, LinkRefusal::kNone);
  text += "1 2 3 4 5\n";
  const Loaded got = load_text(text);
  EXPECT_EQ(got.load.refusal, LinkRefusal::kTooManyLines);
  EXPECT_EQ(got.load.lineno, tarnix::kMaxLoadLineNo + 1);
}

// The tally the load writes to the trace: word nodes count towards the largest node but not
// towards the first learned node.
TEST(EngramFilesLinkLines, TallyCountsTypesAndFindsTheLearnedRange) {
  const Loaded got =
      load_text("1 10 20 19501 30\n2 40 41 42 43\n2 1 2 3 4\n4 5 6 7 8\n3 9 9 9 9\n");
  const tarnix::LinkTally& t = got.load.tally;
  EXPECT_EQ(t.data, 1);
  EXPECT_EQ(t.control, 2);
  EXPECT_EQ(t.constant, 1);
  EXPECT_EQ(t.sound, 1);
  EXPECT_EQ(t.max, 19501);
  EXPECT_EQ(t.memlrn(), 43 + tarnix::kLearnedRoom);
}

std::vector<tarnix::NameEntry> fresh_names() {
  return std::vector<tarnix::NameEntry>(tarnix::kNameCount, tarnix::NameEntry{});
}

std::string entry(const tarnix::NameEntry& e) { return std::string(e.data(), e.size()); }

// LOG.TXT as the load reads it: names by position from node 10, echo lines and nodes 1..9
// passed by, the last line twice when the file ends with a line end; without a LOG.TXT only
// the blanks.
TEST(EngramFilesLogNames, ReadByPositionWithTheLoadsQuirks) {
  auto names = fresh_names();
  std::array<char, tarnix::kLineBuf> line{};
  tarnix::TextIn log;
  log.open_text(
      " 1 start          1 go            10 wait           11 go             12\n"
      " 1 null           \n"
      " 10 wait           \n"
      " 77 go             \n");  // numbered 77, but the second name read: node 11
  EXPECT_EQ(tarnix::read_log_names(&log, names.data(), line.data()), 12);
  EXPECT_EQ(entry(names[10]), "wait           ");
  EXPECT_EQ(entry(names[11]), "go             ");
  EXPECT_EQ(entry(names[12]), "go             ");  // the last line, read again at the end
  EXPECT_EQ(entry(names[1]), std::string(15, ' '));
  EXPECT_EQ(entry(names[tarnix::kBlankNames]), std::string(15, ' '));
  EXPECT_EQ(entry(names[tarnix::kBlankNames + 1]), std::string(15, '\0'));

  // A missing LOG.TXT names nothing.
  auto none = fresh_names();
  tarnix::TextIn closed;
  EXPECT_EQ(tarnix::read_log_names(&closed, none.data(), line.data()), 9);
  EXPECT_EQ(entry(none[10]), std::string(15, ' '));
}

// A LOG.TXT shorter than a name field leaves the line end, the NUL and older characters of
// the line buffer in the entry; the name every tool shows stops at the line end.
TEST(EngramFilesLogNames, AShortLineGivesItsNameAndNoMore) {
  auto names = fresh_names();
  std::array<char, tarnix::kLineBuf> line{};
  tarnix::TextIn log;
  log.open_text(" 10 a-long-name-x\n 11 go\n");
  tarnix::read_log_names(&log, names.data(), line.data());
  EXPECT_EQ(entry(names[11]).substr(0, 4), std::string("go\n\0", 4));
  EXPECT_EQ(labels::entry_name(std::string_view(names[11].data(), names[11].size())), "go");
  EXPECT_EQ(labels::entry_name(std::string_view(names[10].data(), names[10].size())),
            "a-long-name-x");
  EXPECT_EQ(labels::entry_name(std::string(15, '\0')), "");
  EXPECT_EQ(labels::entry_name("fourteen-chars!"), "fourteen-chars");  // 14 shown
}

// What the compiler and the export write, byte for byte.
TEST(EngramFilesWriter, LinesEchoesListingAndWords) {
  std::string lrn, log;
  const Line l{2, 401, 218, 19501, 7};
  tarnix::append_link_line(lrn, l);
  EXPECT_EQ(lrn, "2 401 218 19501 7\n");
  tarnix::append_log_echo(log, l, {"go", "always", "(cat)", "a-name-too-long-for-it"});
  EXPECT_EQ(log, " 2 go            401 always        218 (cat)         19501 a-name-too-lon7\n");
  log.clear();
  tarnix::append_log_name(log, 401, "go");
  tarnix::append_log_name(log, 7, "");
  EXPECT_EQ(log, " 401 go             \n 7                \n");
  EXPECT_EQ(tarnix::word_file_text({"cat", "dog"}, 3), "cat\ndog\n");
  EXPECT_EQ(tarnix::word_file_text({"cat", "dog"}, 2), "cat\ndog");
  EXPECT_EQ(tarnix::word_file_text({}, 1), "");
}

// Written by the shared writer, read back by the folder reader: the same engram. Read by the
// load's rule the listing gives the same names as by its numbers.
TEST(EngramFilesFolder, WrittenThenReadGivesTheSameEngram) {
  const std::vector<Line> lines = {
      {2, 401, 218, 402, 242}, {1, 10, 11, 19501, 0}, {4, 402, 12, 19502, 13}};
  std::vector<std::string> listing(403, "");
  listing[10] = "red";
  listing[11] = "colour";
  listing[218] = "always";
  listing[401] = "go";
  listing[402] = "wait";
  std::string lrn, log;
  for (const Line& l : lines) {
    tarnix::append_link_line(lrn, l);
    tarnix::append_log_echo(log, l, {"a", "b", "c", "d"});
  }
  for (int32_t n = 1; n < 403; ++n) tarnix::append_log_name(log, n, listing[n]);
  test_support::TempDir dir;
  dir.write("LRN.TXT", lrn);
  dir.write("LOG.TXT", log);
  dir.write("WORD.TXT", tarnix::word_file_text({"cat", "dog"}, 3));
  dir.write("PARAM.TXT", "0\n0\n0\n0\n0\n0\n402 start\n0\n0\n0\n");

  tarnix::EngramFolder f;
  std::string error;
  ASSERT_TRUE(tarnix::read_engram_folder(dir.path(), f, error)) << error;
  EXPECT_EQ(f.lrn, lines);
  EXPECT_EQ(f.tally.memlrn(), 402 + tarnix::kLearnedRoom);
  EXPECT_EQ(f.words, (std::vector<std::string>{"cat", "dog"}));
  EXPECT_EQ(f.word_attempts, 3);
  EXPECT_EQ(f.start_state, 402);
  EXPECT_FALSE(f.vis.has_value());

  auto names = fresh_names();
  std::array<char, tarnix::kLineBuf> line{};
  tarnix::TextIn in;
  ASSERT_TRUE(in.open((dir.path() / "LOG.TXT").string()));
  EXPECT_EQ(tarnix::read_log_names(&in, names.data(), line.data()), 403);  // 402, then again
  for (int32_t n = 10; n < 403; ++n) {
    const std::string by_position = entry(names[static_cast<size_t>(n)]);
    EXPECT_EQ(f.names.at(n), by_position) << n;
    EXPECT_EQ(labels::entry_name(by_position), listing[static_cast<size_t>(n)]) << n;
  }
}

// A compiled golden engram: the folder reader counts what the engine's trace says it loaded.
TEST(EngramFilesFolder, TallyAgreesWithTheEnginesTrace) {
  tarnix::EngramFolder f;
  std::string error;
  ASSERT_TRUE(tarnix::read_engram_folder(GOLDEN_COMPILED_DIR, f, error)) << error;
  // " lineno=37" (the last line's index) ... " total data links=8" ... " memlrn is 535"
  EXPECT_EQ(static_cast<int>(f.lrn.size()), 38);
  EXPECT_EQ(f.tally.data, 8);
  EXPECT_EQ(f.tally.control, 26);
  EXPECT_EQ(f.tally.constant, 4);
  EXPECT_EQ(f.tally.sound, 0);
  EXPECT_EQ(f.tally.max, 19508);
  EXPECT_EQ(f.tally.memlrn(), 535);
  EXPECT_EQ(f.names.at(435).substr(0, 4), "end2");
}

// Missing files: no LRN.TXT is no engram; every other file missing leaves its part empty.
TEST(EngramFilesFolder, MissingFiles) {
  test_support::TempDir dir;
  tarnix::EngramFolder f;
  std::string error;
  EXPECT_FALSE(tarnix::read_engram_folder(dir.path(), f, error));
  EXPECT_NE(error.find("LRN.TXT"), std::string::npos) << error;
  dir.write("LRN.TXT", "1 2 3 4 5\n");
  ASSERT_TRUE(tarnix::read_engram_folder(dir.path(), f, error)) << error;
  EXPECT_EQ(f.lrn.size(), 1u);
  EXPECT_TRUE(f.names.empty());
  EXPECT_TRUE(f.words.empty());
  EXPECT_FALSE(f.start_state.has_value());
  EXPECT_FALSE(f.vis1.has_value());
  for (const char* bad : {"1 2 3 4\n", "1 2 3 4 x\n", "1 2 3 4 5 6\n", "1 2 3 4 99999999999\n"}) {
    dir.write("LRN.TXT", bad);
    EXPECT_FALSE(tarnix::read_engram_folder(dir.path(), f, error)) << bad;
    EXPECT_NE(error.find("LRN.TXT"), std::string::npos) << error;
  }
}

// The start state is PARAM.TXT's seventh number as start-up reads it: blank lines before a
// number are skipped, and a file start-up refuses there gives none.
TEST(EngramFilesParam, StartStateAsStartUpReadsIt) {
  const struct {
    std::string param;
    std::optional<int32_t> start;
  } kCases[] = {
      {"1\n2\n3\n4\n5\n6\n401 start\n8\n9\n10\n", 401},
      {"\n\n0\n0\n0\n\n0\n0 slow\n1\n\n402\n", 402},
      {"0\n0\n0\n", std::nullopt},
      {"0\n0\n0\n0\n0\n1\nmain\n12\n", std::nullopt},
      {"0\n0\n0\n0\n0\n1\n99999999999\n", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(tarnix::start_state_of(c.param), c.start) << c.param;
}

// The one file reader: bytes as they are, text with CR LF as one line end, lines as the
// compiler and the word-list builder split them.
TEST(TextFile, ReadsBytesTextAndLines) {
  test_support::TempDir dir;
  dir.write("A.TXT", std::string("a\r\nb\rc\r\n\0d", 10));
  EXPECT_EQ(tarnix::read_file(dir.path() / "A.TXT"), std::string("a\r\nb\rc\r\n\0d", 10));
  EXPECT_EQ(tarnix::read_text_file(dir.path() / "A.TXT"), std::string("a\nb\rc\n\0d", 8));
  errno = 0;
  EXPECT_FALSE(tarnix::read_file(dir.path() / "MISSING.TXT").has_value());
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(tarnix::read_file(dir.path()).has_value());  // a folder is no file
  EXPECT_EQ(errno, EISDIR);
  dir.write("EMPTY.TXT", "");
  EXPECT_EQ(tarnix::read_file(dir.path() / "EMPTY.TXT"), std::string());

  const struct {
    std::string text;
    std::vector<std::string> lines;
  } kSplits[] = {
      {"", {}}, {"a", {"a"}}, {"a\n", {"a"}}, {"a\n\nb", {"a", "", "b"}}, {"\n", {""}},
  };
  for (const auto& c : kSplits) EXPECT_EQ(tarnix::split_lines(c.text), c.lines) << c.text;
}

}  // namespace
