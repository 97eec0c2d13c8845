// How the compiler numbers names: the name table ARY.TXT, then new names from 401.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/compiler/fixtures.h"

namespace tools_test {
namespace {

// Names every number from 1 to 400 as n1 to n400, so the table has no blank entry left for a blank
// field to take.
std::string all_fixed_named() {
  std::map<int, std::string> names;
  for (int i = 1; i <= 400; ++i) names[i] = "n" + std::to_string(i);
  return ary(names);
}

struct NameCase {
  const char* name;
  std::string ary_text;
  std::string engram;
  std::string lrn;
};

class LorvexNames : public testing::TestWithParam<NameCase> {};

// WORD.TXT only needs to exist here, since no case's source has a parenthesised word field.
TEST_P(LorvexNames, CompileToTheExpectedNodes) {
  LorvexRun run = compile(GetParam().ary_text, GetParam().engram, "red\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lrn, GetParam().lrn);
}

// The standard fixed names, built once for the cases below.
const std::string kFixed = ary(fixed_names());

// Traced cases: with entries 5 and 7 both named dup, dup compiles to 7. A blank field takes 400 in
// the fixed table, or 398 when 400 and 399 are named, since numbers absent from ARY.TXT count as
// blank. With every entry named, the blank field becomes new name 401 and a second blank field
// reuses it. Records numbered outside 1 to 400 are dropped, and a bare " 300" at the end leaves
// 300 with a blank name, so "last" is new at 401.
INSTANTIATE_TEST_SUITE_P(
    Cases, LorvexNames,
    testing::Values(
        NameCase{"SameNameSameNumberNewNamesFrom401", kFixed,
                 src('1', "rose", "color", "red", "null") +
                     src('1', "sky", "color", "blue", "null") +
                     src('2', "rose", "always", "sky", "print"),
                 "1 401 402 403 1\n1 404 402 405 1\n2 401 218 404 241\n"},
        NameCase{"LaterFieldSeesNameOfEarlierField", kFixed,
                 src('2', "loop", "always", "loop", "loop"), "2 401 218 401 401\n"},
        NameCase{"NamesCompareAllFourteenCharacters", kFixed,
                 src('1', "yes ", "Yes", " yes", "yes") + src('1', "a", "a  b", "a b", "a"),
                 "1 204 401 402 204\n1 403 404 405 403\n"},
        NameCase{"HighestEqualFixedEntryWins", ary({{5, "dup"}, {7, "dup"}}),
                 src('1', "dup", "dup", "x", "dup"), "1 7 7 401 7\n"},
        NameCase{"BlankFieldTakesHighestBlankEntry", kFixed, src('1', "", "a", "", "b"),
                 "1 400 401 400 402\n"},
        NameCase{"BlankFieldSkipsNamedEntries", ary({{400, "top"}, {399, "next"}}),
                 src('1', "", "top", "next", ""), "1 398 400 399 398\n"},
        NameCase{"BlankFieldIsNewWhenNoEntryIsBlank", all_fixed_named(),
                 src('1', "", "a", "", "n400"), "1 401 402 401 400\n"},
        NameCase{"FixedNamesAbove400DoNotTakeEffect", kFixed + ary({{401, "rose"}}),
                 src('1', "ball", "rose", "x", "null"), "1 401 402 403 1\n"},
        NameCase{"RecordsOutsideTheTableAreSkipped",
                 "   0  zero           .\n  -5  minus          .\n"
                 "9001  big            .\n99999999999  huge           .\n"
                 " 204  yes            .\n",
                 src('1', "zero", "minus", "huge", "yes"), "1 401 402 403 204\n"},
        NameCase{"ReadingStopsAtARecordWithoutANumber",
                 kFixed + "this line is no record\n 300  late           .\n",
                 src('1', "yes", "late", "x", "null"), "1 204 401 402 1\n"},
        NameCase{"BlankLinesBetweenRecordsAreSkipped",
                 "\n 204  yes            .\n\n\n 205  no             .\n\n",
                 src('1', "yes", "no", "x", "no"), "1 204 205 401 205\n"},
        NameCase{"CarriageReturnLineEnds", " 204  yes            .\r\n 205  no             .\r\n",
                 src('1', "yes", "no", "x", "no"), "1 204 205 401 205\n"},
        // A formatted read takes 14 name characters whatever they are, so a short name line
        // swallows the start of the next record: "no" is not named here.
        NameCase{"ShortNameReadsIntoTheNextRecord",
                 " 204  yes\n 205  no             .\n 218  always         .\n",
                 src('1', "yes", "no", "always", "x"), "1 401 402 218 403\n"},
        NameCase{"LastRecordCutShortIsPaddedWithBlanks", kFixed + " 300  last",
                 src('1', "last", "yes", "x", "null"), "1 300 204 401 1\n"},
        NameCase{"LastRecordCutShortBeforeItsLineEnd", kFixed + " 300  last\n\n",
                 src('1', "last", "yes", "x", "null"), "1 300 204 401 1\n"},
        NameCase{"LastRecordCutShortBeforeItsName", ary({{300, "last"}}) + " 300",
                 src('1', "last", "", "x", ""), "1 401 400 402 400\n"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// ARY.TXT's 401 rose and 402 sky are ignored, so ball and rose take 401 and 402 as new names and
// the listing prints them at those numbers; an empty WORD.TXT is enough as no field is a word.
TEST(LorvexNames, NewNameReplacesTheFixedNameAtItsNumberInTheListing) {
  LorvexRun run = compile(kFixed + ary({{401, "rose"}, {402, "sky"}}),
                          src('1', "ball", "rose", "", "null"), "");
  std::map<int, std::string> names = fixed_names();
  // map::insert keeps any key already present, so this adds 401 and 402 only where fixed_names has
  // no entry.
  names.insert({{401, "ball"}, {402, "rose"}});
  EXPECT_EQ(run.lrn, "1 401 402 400 1\n");
  EXPECT_EQ(run.log, " 1 ball          401 rose          402               400 null          1\n" +
                         listing(names, 402));
}

}  // namespace
}  // namespace tools_test
