// How the compiler reads the lines of ENGRAM.TXT: types, skipped lines and columns.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/compiler/fixtures.h"

namespace tools_test {
namespace {

struct LineCase {
  const char* name;
  std::string engram;
  std::string lrn;
};

class LorvexLines : public testing::TestWithParam<LineCase> {};

// The word list is empty because no compiled line has a parenthesised field; the one in the
// skipped "0 ----" line compiles nothing.
TEST_P(LorvexLines, CompileToTheExpectedLinks) {
  LorvexRun run = compile(ary(fixed_names()), GetParam().engram, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lrn, GetParam().lrn);
}

// A line of type 1 with fields a to d, which compile to 401 to 404 in a fresh table.
const std::string kAbcd = src('1', "a", "b", "c", "d");

// Drops the final newline that src ends each line with, so text can be appended to the same line.
std::string without_line_end(std::string line) {
  line.pop_back();
  return line;
}

// Puts a carriage return before that newline, giving a CRLF line end.
std::string with_crlf(std::string line) {
  line.insert(line.size() - 1, "\r");
  return line;
}

// Lines are 58 columns: the type digit in column 1, column 2 unread, then four 14-wide fields from
// column 3. Text past 2 + 4 * 14 = 58 is dropped, and a short line's missing fields read as blank,
// 400. A non-digit type, or a 7, keeps the previous line's type, starting from 0, and a line
// starting "0 ----" is skipped without changing it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LorvexLines,
    testing::Values(
        LineCase{"SkippedLineCompilesNothing", "0 ---- yes no (x)\n" + kAbcd,
                 "1 401 402 403 404\n"},
        LineCase{"UntypedFirstLineHasTypeZero", src('x', "a", "b", "c", "d"),
                 "0 401 402 403 404\n"},
        LineCase{"UntypedLineKeepsThePreviousType",
                 src('2', "a", "b", "c", "d") + src('x', "d", "c", "b", "a"),
                 "2 401 402 403 404\n2 404 403 402 401\n"},
        LineCase{"OtherDigitsKeepThePreviousType",
                 src('4', "a", "b", "c", "d") + src('7', "d", "c", "b", "a"),
                 "4 401 402 403 404\n4 404 403 402 401\n"},
        LineCase{"SkippedLineDoesNotChangeTheType",
                 src('3', "a", "b", "c", "d") + "0 ---- note\n" + src(' ', "d", "c", "b", "a"),
                 "3 401 402 403 404\n3 404 403 402 401\n"},
        LineCase{"EmptyAndBlankLinesCompileNothing",
                 "\n" + kAbcd + "\n" + std::string(60, ' ') + "\n \n", "1 401 402 403 404\n"},
        LineCase{"ShortLineReadsAsPaddedWithBlanks", "1 rose          color\n",
                 "1 401 402 400 400\n"},
        LineCase{"TypeDigitAloneGivesFourBlankFields", "2\n", "2 400 400 400 400\n"},
        LineCase{"ColumnsAfter58AreIgnored", without_line_end(kAbcd) + "(comment) yes\n",
                 "1 401 402 403 404\n"},
        LineCase{"SecondColumnIsIgnored", "1xa             b             c             d\n",
                 "1 401 402 403 404\n"},
        LineCase{"CarriageReturnLineEnds",
                 with_crlf(kAbcd) + "2 b             e\r\n" + src('3', "e", "", "", ""),
                 "1 401 402 403 404\n2 402 405 400 400\n3 405 400 400 400\n"},
        LineCase{"LastLineWithoutLineEnd", kAbcd + without_line_end(src('2', "e", "", "", "")),
                 "1 401 402 403 404\n2 405 400 400 400\n"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The listing prints each field as it was read: the short first line's missing fields as blanks at
// 400, and the second line without the text past column 58.
TEST(LorvexLines, ListingShowsTheFieldsAsRead) {
  std::string engram =
      "1 rose          color\n" + without_line_end(src('2', "a", "b", "c", "d")) + "ignored text\n";
  LorvexRun run = compile(ary(fixed_names()), engram, "");
  std::map<int, std::string> names = fixed_names();
  names.insert({{401, "rose"}, {402, "color"}, {403, "a"}, {404, "b"}, {405, "c"}, {406, "d"}});
  EXPECT_EQ(run.console, " Lorvex Revision 0\n 401 402 400 400\n 403 404 405 406\n");
  EXPECT_EQ(run.log,
            " 1 rose          401 color         402               400               400\n"
            " 2 a             403 b             404 c             405 d             406\n" +
                listing(names, 406));
}

}  // namespace
}  // namespace tools_test
