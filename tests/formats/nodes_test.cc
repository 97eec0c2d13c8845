/*
 * Tests the built-in node table reached through builtin_nodes and find_builtin. Each row is
 * checked for strictly rising numbers, unique names and aliases, a nonempty meaning, and for being
 * found again by number, by name and by alias. Numbers and spellings outside the table must miss,
 * the node:: constants must name their rows, and the names must agree with a reference name file
 * whose path NAMES_FILE comes from the build. The tests share no state: each fetches the table
 * afresh.
 */
#include "formats/nodes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace tarnix {
namespace {

TEST(BuiltinNodes, NumbersAndNamesAreUniqueAndFoundBothWays) {
  size_t count = 0;
  const BuiltinNode* all = builtin_nodes(count);
  ASSERT_GT(count, 0u);
  std::set<std::string> spellings;
  for (size_t i = 0; i < count; ++i) {
    const BuiltinNode& b = all[i];
    SCOPED_TRACE(b.number);
    if (i > 0) {
      // Comparing each row with the one before checks the whole table is in strictly rising order,
      // which also rules out a number given twice.
      EXPECT_LT(all[i - 1].number, b.number);
    }
    // Names and aliases go into one set, so an alias equal to any row's name fails just as a
    // repeated name does.
    EXPECT_TRUE(spellings.insert(b.name).second) << "name twice: " << b.name;
    if (b.alias != nullptr) {
      EXPECT_TRUE(spellings.insert(b.alias).second) << b.alias;
    }
    EXPECT_NE(std::string(b.meaning), "");
    // Comparing addresses demands the very row of the table, not some other row holding the same
    // number or name.
    EXPECT_EQ(find_builtin(b.number), &b);
    EXPECT_EQ(find_builtin(std::string_view(b.name)), &b);
    if (b.alias != nullptr) {
      EXPECT_EQ(find_builtin(std::string_view(b.alias)), &b);
    }
  }
}

TEST(BuiltinNodes, LookupsMissWhatIsNotInTheList) {
  for (int32_t n : {0, 2, 200, 203, 253, 320, 387, 401, -204, 19500}) {
    EXPECT_EQ(find_builtin(n), nullptr) << n;
  }
  // Name lookup is exact: a change of case, a trailing blank or newline, or a number written as
  // "n203" all miss.
  for (const char* name : {"", "Datfind", "datfind ", "cractl\n", "n203", "CHECK"}) {
    EXPECT_EQ(find_builtin(std::string_view(name)), nullptr) << name;
  }
}

// The constants the engine codes with are generated from the same rows.
TEST(BuiltinNodes, ConstantsNameTheirRows) {
  const std::map<int32_t, std::string> cases = {
      {node::kNull, "null"},       {node::kDatfind, "datfind"},     {node::kFound, "yes"},
      {node::kNotFound, "no"},     {node::kEndList, "endlist"},     {node::kNoFit, "nofit"},
      {node::kCractl, "cractl"},   {node::kCheckage, "checkage"},   {node::kPpopEmpty, "ppopneg"},
      {node::kReadEnd, "readend"}, {node::kCtlStartDst, "ctlmark"}, {node::kAgeMiddle, "age2"},
  };
  for (const auto& [number, name] : cases) {
    const BuiltinNode* b = find_builtin(number);
    ASSERT_NE(b, nullptr) << number;
    EXPECT_EQ(b->name, name);
  }
  // These upper-case spellings are found although "Datfind" is not, so they are held in the table
  // as a name or alias; the result is used without a null check.
  EXPECT_EQ(find_builtin("CRACTL")->number, 276);
  EXPECT_EQ(find_builtin("CHECKAGE")->number, 303);
  EXPECT_STREQ(family_name(find_builtin(node::kSelmax)->family), "attributes");
  EXPECT_STREQ(family_name(find_builtin(node::kEndList)->family), "cycle");
}

// The names are the ones engrams write: a reference engram's name file agrees with every row.
TEST(BuiltinNodes, NamesAgreeWithAReferenceNameFile) {
  // Without the reference file the test is skipped, not failed.
  std::ifstream in(NAMES_FILE);
  if (!in) GTEST_SKIP() << "reference name file missing: " << NAMES_FILE;
  std::map<int32_t, std::string> file;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int32_t n = 0;
    std::string name;
    // Lines that do not start with a number and a name are ignored; a later line for the same
    // number replaces an earlier one.
    if (fields >> n >> name) file[n] = name;
  }
  size_t count = 0;
  const BuiltinNode* all = builtin_nodes(count);
  for (size_t i = 0; i < count; ++i) {
    // Every row must be in the file, while the file may hold numbers the table lacks.
    ASSERT_TRUE(file.count(all[i].number)) << all[i].number;
    EXPECT_EQ(file[all[i].number], all[i].name) << all[i].number;
  }
}

}  // namespace
}  // namespace tarnix
