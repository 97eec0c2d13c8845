// The debugger names nodes by the rule every tool shares: the engram's name (from LOG.TXT)
// first, the engine's built-in list's name only where the engram gives none.
#include "host/node_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

TEST(NodeNames, TheEngramsNameFirstTheBuiltInListsOnlyWhereItGivesNone) {
  auto s = std::make_unique<tarnix::State>();
  // As LOG.TXT gives it: the demo's ARY.TXT calls node 248 "stackempty" (the list's
  // "ppopneg"), and this engram leaves node 294 (the list's "ppop") unnamed.
  const std::string name = "stackempty    ";
  std::copy(name.begin(), name.end(), s->names[248].begin());
  EXPECT_EQ(tarnix::node_label(*s, 248), "248 stackempty");
  EXPECT_EQ(tarnix::node_label(*s, 294), "294 ppop");
  // The user may name the node either way at the prompt.
  for (const char* typed : {"stackempty", "ppopneg", "248"}) {
    int32_t node = 0;
    std::string error;
    EXPECT_TRUE(tarnix::find_node(*s, typed, node, error)) << typed << ": " << error;
    EXPECT_EQ(node, 248) << typed;
  }
}

}  // namespace
