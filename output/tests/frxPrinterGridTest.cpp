// The counting rule and the turning test that lay large pages over several sheets and
// small pages several to a sheet.
#include <gtest/gtest.h>

#include "frxPrinter_grid.h"

namespace {

TEST(PrintGridTest, CountsSheetsWithTheElevenMillimetreRule) {
  const struct {
    double a, b;
    int count;
  } cases[] = {
      {210, 210, 1},   // exactly one
      {215, 210, 1},   // 5 mm over: not worth a sheet
      {230, 210, 2},   // 20 mm over
      {420, 210, 2},   // exactly two
      {430, 210, 2},   // 10 mm over two
      {432, 210, 3},   // 12 mm over two
      {100, 210, 1},   // smaller than the sheet
      {5, 210, 1},     // never less than one
      {0, 210, 1},     // no length at all
      {210, 0, 1},     // no sheet at all
      {1e9, 1, frxprint::kMaxCells},
  };
  for (const auto& c : cases) EXPECT_EQ(frxprint::CountFits(c.a, c.b), c.count) << c.a << " on " << c.b;
}

TEST(PrintGridTest, TurnsTheSheetOnlyWhenThatTakesFewerCells) {
  const struct {
    double w1, h1, w2, h2;
    frxprint::TGrid grid;
  } cases[] = {
      // An A3 page on A4 sheets: 2 x 2 upright, 1 x 2 turned.
      {297, 420, 210, 297, {1, 2, true}},
      // The same on A4 less a 13 mm overlap across (5 mm margins and the splicing line):
      // three turned sheets, one column of three rows.
      {297, 420, 197, 297, {1, 3, true}},
      // A4 on A4 stays upright.
      {210, 297, 210, 297, {1, 1, false}},
      // A4 sheets for A5 pages (join): two A5 side by side on a turned sheet.
      {210, 297, 148, 210, {1, 2, true}},
      // Equal products keep the sheet upright.
      {420, 420, 210, 210, {2, 2, false}},
  };
  for (const auto& c : cases) {
    const frxprint::TGrid grid = frxprint::TurningTest(c.w1, c.h1, c.w2, c.h2);
    EXPECT_EQ(grid.Across, c.grid.Across) << c.w1 << "x" << c.h1 << " on " << c.w2 << "x" << c.h2;
    EXPECT_EQ(grid.Down, c.grid.Down) << c.w1 << "x" << c.h1 << " on " << c.w2 << "x" << c.h2;
    EXPECT_EQ(grid.Turned, c.grid.Turned) << c.w1 << "x" << c.h1 << " on " << c.w2 << "x" << c.h2;
  }
}

}  // namespace
