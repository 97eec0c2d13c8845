// The engine's eye and hand on the visual field: pointer moves hold the character under the
// pointer (its signed 8-bit code is a node number), print types the held word's text at the
// pointer, readpl1 and readbk1 put a row of the reading page (or the typed line) into
// visual row 1, the line that word input reads.
#include "engine/actions/actions.h"

namespace tarnix {

namespace {

constexpr int kPrintCols = 38;  // printed text wraps after this column
constexpr int kPrintRows = 24;  // and past this row continues at row kPrintWrapRow
constexpr int kPrintWrapRow = 10;

void copy_row1(State& s, const char* from) {
  for (int c = 1; c <= kShownCols; ++c) s.vis[1][static_cast<size_t>(c)] = from[c - 1];
}

size_t page_row(int32_t r) {
  return static_cast<size_t>(r < 0 ? 0 : (r >= kVisRows ? kVisRows - 1 : r));
}

// Moves the pointer by one row or column, keeps it on the shown part of the field and
// holds the character under it.
void pntrmove(State& s, int32_t rows, int32_t cols) {
  s.ypntr += rows;
  s.xpntr += cols;
  if (s.xpntr < 1) s.xpntr = 1;
  if (s.xpntr > kShownCols - 1) s.xpntr = kShownCols - 1;
  if (s.ypntr < 1) s.ypntr = 1;
  if (s.ypntr > kShownRows) s.ypntr = kShownRows;
  if (s.fullout) s.trace.f(" acc xpntr=%d ypntr=%d\n", s.xpntr, s.ypntr);
  s.nxthold = s.pointer_char();
}

}  // namespace

void pntrup(State& s) { pntrmove(s, -1, 0); }
void pntrdn(State& s) { pntrmove(s, 1, 0); }
void pntrrt(State& s) { pntrmove(s, 0, 1); }
void pntrlt(State& s) { pntrmove(s, 0, -1); }

void print(State& s) {
  // Reading word after word from the start of WORD.TXT: past its end the last word read stays.
  // The held node is word k (from 1). The chain runs print only for a hold above wordbase;
  // a k below 1 reads no word here either, so the index stays in the list on its own.
  const int64_t k = int64_t{s.hold} - s.wordbase;
  const auto& words = s.words.words();
  if (!words.empty() && k >= 1) {
    const size_t n = words.size();
    s.printword = words[static_cast<uint64_t>(k) <= n ? static_cast<size_t>(k - 1) : n - 1];
  }
  for (char c : s.printword) {
    if (s.ypntr < 1) s.ypntr = 1;
    s.cell(s.ypntr, s.xpntr) = c;
    s.observers.on_print(s, c);
    s.trace.f(" print=%c %c %d %d %c\n", c, s.cell(s.ypntr, s.xpntr), s.xpntr, s.ypntr, c);
    if (++s.xpntr > kPrintCols) {
      s.xpntr = 1;
      if (++s.ypntr > kPrintRows) s.ypntr = kPrintWrapRow;
    }
  }
  s.cell(s.ypntr, s.xpntr) = ' ';
  s.xpntr = s.xpntr + 1 > kShownCols - 1 ? kShownCols - 1 : s.xpntr + 1;
  for (int c = 1; c <= kShownCols; ++c) s.trace.f(" %c", s.cell(s.ypntr, c));
  s.trace.f(" \n");
}

void readpl1(State& s) {
  s.wordpos = 0;
  if (s.keyflag != 1) s.ypntr1 = add32(s.ypntr1, 1);
  s.trace.f(" - readpl1 ypntr1=%d\n", s.ypntr1);
  if (s.ypntr1 > kShownRows && s.run == 1) {
    s.intrflg = 1;
    s.intrvec = node::kReadEnd;
    s.trace.f(" reading past line 20 intrvec=readend");
  }
  if (s.ypntr1 > kShownRows) s.ypntr1 = kShownRows;
  // With a typed line waiting ypntr1 does not advance, so before the first page row it is
  // still 0: the page's row 0, which reading never fills, lands in row 1 (the trace below
  // shows its NUL) until the typed line replaces it.
  copy_row1(s, s.vis1[page_row(s.ypntr1)].data() + 1);
  if (s.ypntr == kShownRows) copy_row1(s, s.vis[kShownRows].data() + 1);
  s.trace.f(" readpl1 ypntr1=%d %c\n", s.ypntr, s.vis[1][1]);
  if (s.keyflag == 1) {
    copy_row1(s, s.inp.data());
    s.trace.f(" readpl1-keyflag ypntr1=%d %c\n", s.ypntr, s.vis[1][1]);
  }
  s.keyflag = 0;
}

void readbk1(State& s) {
  s.wordpos = 0;
  s.ypntr1 = s.ypntr1 - 1 < 1 ? 1 : s.ypntr1 - 1;
  copy_row1(s, s.vis1[page_row(s.ypntr1)].data() + 1);
}

}  // namespace tarnix
