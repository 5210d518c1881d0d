#pragma once
// How many sheets a large page needs (pmSplit) and how many pages fit on a sheet
// (pmJoin): one counting rule and one turning test, on lengths in millimetres.

#include <cmath>

namespace frxprint {

// A page of absurd size against a sheet gives no more cells than this across or down.
constexpr int kMaxCells = 100;

// The number of lengths b for the length a: a remainder under 11 mm is not worth a
// sheet of its own (a page 5 mm wider than the sheet needs 1 sheet across, one 20 mm
// wider needs 2).
// Never less than one.
inline int CountFits(double a, double b) {
  if (!(a > 0) || !(b > 0)) return 1;
  const double q = a / b;
  const double whole = std::trunc(q);
  const double n = std::fabs(whole * b - a) < 11 ? std::nearbyint(q) : whole + 1;
  return n < 1 ? 1 : n > kMaxCells ? kMaxCells : static_cast<int>(n);
}

struct TGrid {
  int Across = 1;
  int Down = 1;
  bool Turned = false;  // the sheet is printed in landscape
};

// Fits the pair (w1, h1) against (w2, h2), and against (w2, h2) turned; the turned
// result is taken only when it needs fewer cells.
inline TGrid TurningTest(double w1, double h1, double w2, double h2) {
  TGrid straight{CountFits(w1, w2), CountFits(h1, h2), false};
  TGrid turned{CountFits(w1, h2), CountFits(h1, w2), true};
  return turned.Across * turned.Down < straight.Across * straight.Down ? turned : straight;
}

}  // namespace frxprint
