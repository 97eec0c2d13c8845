// The one rule behind every "did you mean": which slips count, and how many a name of each
// length may hold.
#include "host/cli/near_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarnix_cli::nearest_name;
using tarnix_cli::slips;

TEST(NearNames, EachSlipCountsOne) {
  struct Slip {
    const char* a;
    const char* b;
    size_t slips;
  };
  const Slip kSlips[] = {
      {"print", "print", 0},
      {"Print", "pRINT", 0},  // the case is no slip
      {"prnt", "print", 1},
      {"prinnt", "print", 1},
      {"prant", "print", 1},
      {"pritn", "print", 1},  // two neighbours swapped
      {"ptinr", "print", 2},  // two apart swapped: two changes
      {"", "print", 5},
      {"print", "", 5},
      {"checkpoint", "chekpiont", 2},
      // Longer than the table kept on the stack.
      {"a name longer than thirty-two characters", "a name longer than thirty-two charactres", 1},
  };
  for (const Slip& s : kSlips) EXPECT_EQ(slips(s.a, s.b), s.slips) << s.a << " / " << s.b;
}

TEST(NearNames, TheNearestWithinWhatTheLengthAllows) {
  struct Case {
    const char* typed;
    std::vector<std::string> names;
    const char* meant;  // "" for none
  };
  const Case kCases[] = {
      // Up to 3 characters only the case may differ.
      {"pll", {"pl", "pc"}, ""},
      {"PL", {"pc", "pl"}, "pl"},
      {"go", {"no"}, ""},
      // Up to 6, one slip.
      {"prnt", {"pint", "print"}, "pint"},  // equally near: the first
      {"cycnt", {"cyccnt", "cycle"}, "cyccnt"},
      {"hlod", {"hold"}, "hold"},
      {"shde", {"shaded"}, ""},
      // From 7 on, two; the nearer wins over the first.
      {"statflag", {"stat", "statflg"}, "statflg"},
      {"chekpiont", {"checkpoint"}, "checkpoint"},
      {"chkpnt", {"checkpoint"}, ""},
      {"contineu", {"continent", "continue"}, "continue"},
      {"anything", {}, ""},
  };
  for (const Case& c : kCases) {
    const std::string* meant = nearest_name(c.typed, c.names);
    EXPECT_EQ(meant ? *meant : "", c.meant) << c.typed;
  }
  EXPECT_EQ(tarnix_cli::did_you_mean("hlod", {"hold"}), ": did you mean hold?");
  EXPECT_EQ(tarnix_cli::did_you_mean("zzz", {"hold"}), "");
}

}  // namespace
