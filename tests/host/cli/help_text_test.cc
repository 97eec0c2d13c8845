// The help's text laid out in paragraphs of at most 80 columns: what joins a paragraph, what
// keeps its own line, and where a wrapped line goes on.
#include "host/cli/help_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/support.h"

namespace tarnix_cli {
namespace {

// The case's text is laid out at width columns and compared with laid_out. what names the case in
// failure messages and becomes its test name.
struct Layout {
  const char* what;
  size_t width;
  const char* text;
  const char* laid_out;
};

// GoogleTest prints a failing parameter through this overload, so a failure shows the case's
// description rather than the struct's raw bytes.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.what; }

class WrapParagraphs : public ::testing::TestWithParam<Layout> {};

// The whole output is compared, including whether it ends in a newline: "one" with none must come
// back with none.
TEST_P(WrapParagraphs, LaysOutTheText) {
  EXPECT_EQ(GetParam().laid_out, wrap_paragraphs(GetParam().text, GetParam().width));
}

// At width 20, "one two three four" takes 18 columns and " five" would make 23, so the first case
// breaks after "four". With "Reads:  " 8 columns wide, "Reads:  aaaa bbbb cccc" takes 22 of 24,
// and " dddd" would make 27, so dddd goes on under 8 blanks.
INSTANTIATE_TEST_SUITE_P(
    Help, WrapParagraphs,
    ::testing::Values(Layout{"a long line wrapped", 20, "one two three four five six seven eight",
                             "one two three four\nfive six seven eight"},
                      Layout{"prose broken too late joined again", 20,
                             "one two three four five\nsix seven eight\n",
                             "one two three four\nfive six seven eight\n"},
                      Layout{"a short text kept as it is", 80, "Reads:  A\nWrites: B\n\nmore\n",
                             "Reads:  A\nWrites: B\n\nmore\n"},
                      Layout{"a blank line ends a paragraph", 20, "one two\n\nthree four\n",
                             "one two\n\nthree four\n"},
                      Layout{"a label starts a line of its own", 30,
                             "Errors: one two three four\nWarnings: five six\n",
                             "Errors: one two three four\nWarnings: five six\n"},
                      Layout{"a label's prose goes on at the margin", 20,
                             "Exit status: 0 when all\nwent well; 1 else\n",
                             "Exit status: 0 when\nall went well; 1\nelse\n"},
                      Layout{"a label aligned with blanks hangs", 24,
                             "Reads:  aaaa bbbb cccc dddd eeee\n",
                             "Reads:  aaaa bbbb cccc\n        dddd eeee\n"},
                      Layout{"an unindented line after a hanging label stands apart", 80,
                             "Reads:  A, B\nA folder without C is refused.\n",
                             "Reads:  A, B\nA folder without C is refused.\n"},
                      Layout{"indented lines continue under their indentation", 24,
                             "Writes: aaaa bbbb\n        cccc dddd eeee ffff\n",
                             "Writes: aaaa bbbb cccc\n        dddd eeee ffff\n"},
                      Layout{"a line ending in a colon keeps the indented lines under it", 80,
                             "Engine options:\n  --a  one\n  --b  two\n",
                             "Engine options:\n  --a  one\n  --b  two\n"},
                      Layout{"prose with a colon at a line's end goes on", 80,
                             "Writes the graph to standard output:\nprogram states as boxes.\n",
                             "Writes the graph to standard output: program states as boxes.\n"},
                      Layout{"an option's description goes on under its column", 24,
                             "  --a     one two three\n          four five six\n  --b     seven\n",
                             "  --a     one two three\n          four five six\n  --b     seven\n"},
                      Layout{"a word longer than the width stands alone", 10,
                             "a verylongwordindeed b\n", "a\nverylongwordindeed\nb\n"},
                      Layout{"no line end of its own, none added", 80, "one", "one"}),
    [](const ::testing::TestParamInfo<Layout>& i) {
      // GoogleTest requires the generated names to be unique, so every case needs a distinct
      // description.
      return test_support::test_name(i.param.what);
    });

// The help is built with CLI11 and shaped by wrap_help. Every line must fit in kHelpWidth, and an
// option's description must go on under its own column.
TEST(HelpFormatter, OptionDescriptionsRunOnUnderTheirColumn) {
  CLI::App app{
      "A program whose description is one long line of prose, longer than any terminal "
      "is wide, so that it has to be wrapped.",
      "demo"};
  // These only receive parsed values; the test renders help and parses nothing.
  std::string file, dir;
  app.add_option("DIR", dir, "The folder")->required();
  app.add_option("--file", file,
                 "The file to write, which may be given relative to the folder the program is "
                 "called in")
      ->option_text("FILE");
  // The footer is one long line of prose, so the length check covers its wrapping too.
  app.footer(
      "Exit status: 0 after the work; 1 when a file cannot be read or written, "
      "named with the system's reason; 2 for a usage error.");
  wrap_help(app);
  const std::string help = app.help();
  // The help is split at each newline, and every line, empty ones included, is checked against the
  // width.
  size_t at = 0;
  while (at < help.size()) {
    const size_t end = help.find('\n', at);
    const std::string line = help.substr(at, end - at);
    EXPECT_LE(line.size(), kHelpWidth) << line;
    at = end + 1;
  }
  // "  --file FILE" is 13 columns, and 17 blanks bring the description to column 30. The first
  // line is 79 columns; adding " the" would make 83, past the width of 80, so "the" starts the
  // next line under that column.
  EXPECT_NE(
      help.find("  --file FILE                 The file to write, which may be given relative to\n"
                "                              the folder the program is called in\n"),
      std::string::npos)
      << help;
  // An argument's name says what it takes; its value's type would only repeat it.
  EXPECT_NE(help.find("  DIR REQUIRED                The folder\n"), std::string::npos) << help;
}

}  // namespace
}  // namespace tarnix_cli
