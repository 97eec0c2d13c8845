// Small helpers for the learning tests: rows of the visual field and the reading page as
// VIS.TXT and VIS1.TXT would fill them, and comparing the line table with expected lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/state.h"

namespace engine_test {

// Row `row` of a character area, columns 1..40: `text` padded with blanks.
template <typename Area>
void put_row(Area& area, int row, const std::string& text) {
  for (int c = 1; c <= tarnix::kShownCols; ++c) {
    const size_t i = static_cast<size_t>(c - 1);
    area[static_cast<size_t>(row)][static_cast<size_t>(c)] = i < text.size() ? text[i] : ' ';
  }
}

// Every row 1..24 of the visual field blank, as a picture of blank lines leaves it.
inline void blank_field(tarnix::State& s) {
  for (int r = 1; r <= 24; ++r) put_row(s.vis, r, "");
}

// Columns 1..40 of a row, as a string.
template <typename Area>
std::string row_text(const Area& area, int row) {
  return std::string(area[static_cast<size_t>(row)].data() + 1, tarnix::kShownCols);
}

inline bool same(const tarnix::Line& a, const tarnix::Line& b) {
  return a.typea == b.typea && a.src == b.src && a.rel == b.rel && a.dst == b.dst && a.out == b.out;
}

inline std::string show(const tarnix::Line& l) {
  return "(" + std::to_string(l.typea) + " " + std::to_string(l.src) + " " + std::to_string(l.rel) +
         " " + std::to_string(l.dst) + " " + std::to_string(l.out) + ")";
}

// The live lines 0..lineno are exactly `want`.
inline void expect_lines(const tarnix::State& s, const std::vector<tarnix::Line>& want) {
  ASSERT_EQ(s.lineno + 1, static_cast<int32_t>(want.size()));
  for (size_t j = 0; j < want.size(); ++j) {
    const tarnix::Line l = s.line(static_cast<int>(j));
    EXPECT_TRUE(same(l, want[j])) << "line " << j << ": " << show(l) << " instead of "
                                  << show(want[j]);
  }
}

}  // namespace engine_test
