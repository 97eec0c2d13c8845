// The node-number limit: at most 19400 numbers in use after a line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/compiler/fixtures.h"

namespace tools_test {
namespace {

// A source of `lines` lines with four new names each, and what the compiler makes of it.
struct NewNames {
  std::string engram, console, lrn, log;
  std::map<int, std::string> names = fixed_names();
};

NewNames four_new_names_per_line(int lines) {
  NewNames out;
  for (int first = 401; first < 401 + 4 * lines; first += 4) {
    std::string n[4], numbers;
    out.log += " 1 ";
    for (int i = 0; i < 4; ++i) {
      n[i] = "n" + std::to_string(first + i);
      out.names[first + i] = n[i];
      numbers += (i ? " " : "") + std::to_string(first + i);
      out.log += pad(n[i]) + std::to_string(first + i) + (i < 3 ? " " : "\n");
    }
    out.engram += src('1', n[0], n[1], n[2], n[3]);
    out.console += ' ' + numbers + '\n';
    out.lrn += "1 " + numbers + '\n';
  }
  return out;
}

const int kLinesToTheLimit = (19400 - 400) / 4;

TEST(LorvexNodeLimit, NumbersUpTo19400CompileNormally) {
  NewNames expected = four_new_names_per_line(kLinesToTheLimit);
  LorvexRun run = compile(ary(fixed_names()), expected.engram, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, " Lorvex Revision 0\n" + expected.console);
  EXPECT_EQ(run.lrn, expected.lrn);
  EXPECT_EQ(run.log, expected.log + listing(expected.names, 19400));
}

// The line that passes the limit is still written; its word above 21499 goes unreported,
// as the node test comes first; the lines after it are not compiled.
TEST(LorvexNodeLimit, NumberAbove19400EndsTheRunAfterItsLine) {
  NewNames expected = four_new_names_per_line(kLinesToTheLimit);
  std::string words;
  for (int i = 1; i <= 2000; ++i) words += "w" + std::to_string(i) + "\n";
  std::string engram = expected.engram + src('1', "last", "null", "(w2000)", "null") +
                       src('1', "never", "null", "null", "null");
  LorvexRun run = compile(ary(fixed_names()), engram, words);
  const std::string error = " error node number overflow";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, " Lorvex Revision 0\n" + expected.console + " 19401 1 0 1\n" + error);
  EXPECT_EQ(run.lrn, expected.lrn + "1 19401 1 21500 1\n");
  EXPECT_EQ(run.log,
            expected.log +
                " 1 last          19401 null          1 (w2000)       21500 null          1\n" +
                error);
}

}  // namespace
}  // namespace tools_test
