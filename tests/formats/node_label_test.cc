// The one rule a node is named by: where two of a word, the engram's name, the built-in
// list's name and the learned range could name the same node, which one wins; and a learned
// node's name read back.
#include "formats/node_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NodeLabel, OneNameByPrecedence) {
  const std::vector<std::string> words = {"rose", "sky"};
  // The learned range of a small engram reaches down among the built-in nodes (its largest
  // node 250: memlrn 350), and ends where the engine's does.
  const labels::RunNodes run{&words, 19500, 350, 19490};
  struct Case {
    int32_t node;
    const char* engram_name;  // as LOG.TXT lists it, blanks after it
    const char* name;
  } cases[] = {
      {19501, "", "(rose)"},
      {19502, "", "(sky)"},
      {19503, "", ""},                        // past the words: no word
      {19501, "petal         ", "(rose)"},    // a word is its word
      {248, "stackempty    ", "stackempty"},  // the engram's name over the list's ppopneg
      {294, "", "ppop"},                      // the list's, where the engram gives none
      {294, "              ", "ppop"},        // a blank name is none
      {385, "", "ctlmark"},                   // a built-in node inside the learned range
      {600, "", "l600"},                      // learned: l and its own number
      {600, "kept          ", "kept"},        // an exported node the engram names
      {350, "", "l350"},
      {19490, "", "l19490"},
      {349, "", ""},  // below the learned range, unnamed
      {0, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labels::node_name(c.node, c.engram_name, run), c.name)
        << c.node << " \"" << c.engram_name << "\"";
  }
  // Knowing no words and no learned range, only the engram and the list name nodes.
  EXPECT_EQ(labels::node_name(19501, "", {}), "");
  EXPECT_EQ(labels::node_name(600, "", {}), "");
  EXPECT_EQ(labels::node_name(294, "", {}), "ppop");
}

TEST(NodeLabel, ALearnedNodesNameReadBack) {
  struct Case {
    const char* text;
    std::optional<int32_t> number;
  } cases[] = {
      {"l513", 513},
      {"l0", 0},
      {"l2147483647", 2147483647},
      {"l2147483648", std::nullopt},  // past 32 bits
      {"l05", std::nullopt},          // not as a name is written
      {"l+5", std::nullopt},
      {"l-5", std::nullopt},
      {"l 5", std::nullopt},
      {"l513x", std::nullopt},
      {"L513", std::nullopt},
      {"513", std::nullopt},
      {"l", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(labels::learned_number(c.text), c.number) << c.text;
  for (int32_t n : {0, 7, 513, 19490}) {
    EXPECT_EQ(labels::learned_number(labels::learned_name(n)), n);
  }
}

}  // namespace
