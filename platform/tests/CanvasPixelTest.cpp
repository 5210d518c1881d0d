// Shapes, pens and brushes on a bitmap canvas, checked pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuiTestApp.h"
#include "platform/Canvas.h"
#include "platform/PixelRows.h"

namespace {

// Every test below draws on a square bitmap of this size. Shapes drawn at scale 2 must still fit
// inside it, and the dash line at scale 2 reaches x = 46.
constexpr int kSize = 48;

// Which pixels differ from white, as a predicate over the whole bitmap.
using Expect = std::function<bool(int x, int y)>;

// Visits every pixel: a pixel the predicate marks must hold ink, and any other pixel must still be
// white. The result is empty when everything matches, so comparing it with "" prints the offending
// coordinates on failure.
std::string Mismatches(TBitmap& bmp, const Expect& painted, TColor ink) {
  std::string out;
  int shown = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor c = bmp.Pixel(x, y);
      const bool want = painted(x, y);
      if ((want && c != ink) || (!want && c != clWhite)) {
        if (shown++ < 12)
          out += "(" + std::to_string(x) + "," + std::to_string(y) + (want ? " missing) " : " extra) ");
      }
    }
  if (shown > 12) out += "... " + std::to_string(shown) + " in all";
  return out;
}

// draw paints on a fresh white canvas at scale s. painted must predict exactly which pixels turn
// red at that scale, leaving all others white.
struct ShapeCase {
  const char* name;
  std::function<void(TCanvas&, int s)> draw;  // s: the scale, 1 or 2
  std::function<bool(int x, int y, int s)> painted;
};

// Red pen of the given width and style. All other TPen fields keep their defaults, so Geometric
// and Cap are set by the cases that need them.
TPen PenOf(int width, TPenStyle style = psSolid) {
  TPen p;
  p.Color = clRed;
  p.Width = width;
  p.Style = style;
  return p;
}

// On/off pattern test along one axis.
bool PatternOn(int k, std::initializer_list<int> pattern) {
  // Runs alternate on, off, on… starting with on, and k is first reduced modulo the period. For
  // {9,3,3,3,3,3} the period is 24. With k = 13, the 9-run is passed with 4 left and the state
  // turns off. The next 3-run is passed with 1 left and the state turns on. 1 falls inside the
  // next run, so the result is on.
  int total = 0;
  for (int v : pattern) total += v;
  k %= total;
  bool on = true;
  for (int v : pattern) {
    if (k < v) return on;
    k -= v;
    on = !on;
  }
  return on;
}

// Each case runs at scale 1 and at scale 2. The predicates state the rules the canvas must keep:
// right and bottom edges are exclusive, cosmetic lines omit their end point, and odd pen widths
// centre on the line.
const ShapeCase kShapes[] = {
    {"FillRectCoversLeftTopNotRightBottom",
     [](TCanvas& c, int s) {
       c.SetBrush({clRed, bsSolid});
       // Left and top are inclusive, right and bottom exclusive: at s = 2 the fill covers x 4..13
       // and y 6..17.
       c.FillRect({2 * s, 3 * s, 7 * s, 9 * s});
     },
     [](int x, int y, int s) { return x >= 2 * s && x < 7 * s && y >= 3 * s && y < 9 * s; }},
    {"ClearBrushFillsNothing",
     [](TCanvas& c, int s) {
       c.SetBrush({clRed, bsClear});
       c.FillRect({2 * s, 3 * s, 7 * s, 9 * s});
     },
     [](int, int, int) { return false; }},
    {"HorizontalLineStopsBeforeItsEnd",
     [](TCanvas& c, int s) {
       // A width-s pen covers s rows starting at 5s - s/2. At s = 1 that is row 5; at s = 2 it is
       // rows 9 and 10. The last column drawn is 10s - 1.
       c.SetPen(PenOf(s));
       c.MoveTo(2 * s, 5 * s);
       c.LineTo(10 * s, 5 * s);
     },
     [](int x, int y, int s) { return x >= 2 * s && x < 10 * s && y >= 5 * s - s / 2 && y < 5 * s - s / 2 + s; }},
    {"LineDrawnBackwardsStopsBeforeItsEnd",
     [](TCanvas& c, int) {
       // Drawn right to left, the start pixel x = 10 is painted and the end pixel x = 2 is left
       // out, so the expected run is x 3..10.
       c.SetPen(PenOf(1));
       c.MoveTo(10, 5);
       c.LineTo(2, 5);
     },
     [](int x, int y, int) { return x > 2 && x <= 10 && y == 5; }},
    {"VerticalLineOfOddWidthIsCentred",
     [](TCanvas& c, int s) {
       // At s = 2 the width is 6, so the columns run from 16 - 3 = 13 to 18: three columns before
       // the centre line and two after it.
       c.SetPen(PenOf(3 * s));
       c.MoveTo(8 * s, 2 * s);
       c.LineTo(8 * s, 12 * s);
     },
     [](int x, int y, int s) {
       const int w = 3 * s;
       return x >= 8 * s - w / 2 && x < 8 * s - w / 2 + w && y >= 2 * s && y < 12 * s;
     }},
    {"EvenWidthCoversOneMoreBeforeTheLine",
     [](TCanvas& c, int) {
       // With width 2 the extra row goes before the line, so rows 4 and 5 are painted rather than
       // rows 5 and 6.
       c.SetPen(PenOf(2));
       c.MoveTo(2, 5);
       c.LineTo(12, 5);
     },
     [](int x, int y, int) { return x >= 2 && x < 12 && (y == 4 || y == 5); }},
    {"SquareCapReachesPastBothPoints",
     [](TCanvas& c, int s) {
       // A square cap extends past both points by half the width, and the end point is included.
       // At s = 1, w = 3 gives b = 1 and a = 1, so x 4..13 and y 5..7. At s = 2, w = 6 gives b = 3
       // and a = 2, so x 7..26 and y 9..14.
       TPen p = PenOf(3 * s);
       p.Geometric = true;
       p.Cap = pcSquare;
       c.SetPen(p);
       c.MoveTo(5 * s, 6 * s);
       c.LineTo(12 * s, 6 * s);
     },
     [](int x, int y, int s) {
       const int w = 3 * s, b = w / 2, a = w - b - 1;
       return x >= 5 * s - b && x <= 12 * s + a && y >= 6 * s - b && y <= 6 * s + a;
     }},
    {"FlatCapEndsAtThePoints",
     [](TCanvas& c, int) {
       // A flat cap stops exactly at the points: x 5..11 with the end column excluded, across rows
       // 5..7 of the width-3 pen.
       TPen p = PenOf(3);
       p.Geometric = true;
       p.Cap = pcFlat;
       c.SetPen(p);
       c.MoveTo(5, 6);
       c.LineTo(12, 6);
     },
     [](int x, int y, int) { return x >= 5 && x < 12 && y >= 5 && y <= 7; }},
    {"DotPatternThreeOnThreeOff",
     [](TCanvas& c, int) {
       // Ignores the scale and draws the same single-pixel line twice. The pattern starts on at x
       // = 0.
       c.SetPen(PenOf(1, psDot));
       c.MoveTo(0, 5);
       c.LineTo(40, 5);
     },
     [](int x, int y, int) { return y == 5 && x < 40 && PatternOn(x, {3, 3}); }},
    {"DashPatternKeepsItsPitchAtEveryWidth",
     [](TCanvas& c, int s) {
       // The dash period of 18 on and 6 off is measured in pixels and stays the same at width 2.
       // Only the thickness of the band changes.
       c.SetPen(PenOf(s, psDash));
       c.MoveTo(0, 5 * s);
       c.LineTo(46, 5 * s);
     },
     [](int x, int y, int s) { return x < 46 && y >= 5 * s - s / 2 && y < 5 * s - s / 2 + s && PatternOn(x, {18, 6}); }},
    {"DashDotDotVertical",
     [](TCanvas& c, int) {
       // Along y the pattern is a 9-pixel dash followed by two 3-pixel dots, with 3-pixel gaps
       // between them, giving a period of 24.
       c.SetPen(PenOf(1, psDashDotDot));
       c.MoveTo(4, 0);
       c.LineTo(4, 45);
     },
     [](int x, int y, int) { return x == 4 && y < 45 && PatternOn(y, {9, 3, 3, 3, 3, 3}); }},
    {"DashDotRunsFromTheStartPointBackwards",
     [](TCanvas& c, int) {
       // The pattern is measured from the start point, so the predicate uses the distance 40 - x.
       // x = 40 begins the first dash, and the end point x = 0 is left out.
       c.SetPen(PenOf(1, psDashDot));
       c.MoveTo(40, 5);
       c.LineTo(0, 5);
     },
     [](int x, int y, int) { return y == 5 && x > 0 && x <= 40 && PatternOn(40 - x, {9, 6, 3, 6}); }},
    {"UserDashesWithFlatCaps",
     [](TCanvas& c, int s) {
       // User dashes are given in pixels: 2s on, 2s off, with flat caps so nothing extends past a
       // dash.
       TPen p = PenOf(s);
       p.Geometric = true;
       p.Cap = pcFlat;
       p.UserDashes = {2 * s, 2 * s};
       c.SetPen(p);
       c.MoveTo(0, 6 * s);
       c.LineTo(40, 6 * s);
     },
     [](int x, int y, int s) { return x < 40 && y >= 6 * s - s / 2 && y < 6 * s - s / 2 + s && PatternOn(x, {2 * s, 2 * s}); }},
    {"RoundDotsEveryTwoWidths",  // the dotted frame: a geometric pen with (0, 2w)
     [](TCanvas& c, int s) {
       // A zero-length dash with a round cap leaves one dot per 2s step, centred on x = 0, 2s, 4s
       // and so on. At s = 1 that is single pixels on even x. At s = 2, before = 1 and after = 0,
       // giving 2×2 dots at x p-1..p on rows 11 and 12.
       TPen p = PenOf(s);
       p.Geometric = true;
       p.Cap = pcRound;
       p.UserDashes = {0, 2 * s};
       c.SetPen(p);
       c.MoveTo(0, 6 * s);
       c.LineTo(40, 6 * s);
     },
     [](int x, int y, int s) {
       const int w = s, before = w / 2, after = w - before - 1;
       if (y < 6 * s - before || y > 6 * s + after) return false;
       for (int p = 0; p < 40; p += 2 * s)
         if (x >= p - before && x <= p + after) return true;
       return false;
     }},
    {"ClearPenDrawsNothing",
     [](TCanvas& c, int) {
       // A clear pen paints nothing, whatever its width.
       c.SetPen(PenOf(3, psClear));
       c.MoveTo(0, 5);
       c.LineTo(40, 5);
     },
     [](int, int, int) { return false; }},
    {"RectangleOutlinesItsOutermostPixels",
     [](TCanvas& c, int s) {
       // A 1-pixel outline sits on the outermost pixels inside the box, including column 12s-1 and
       // row 9s-1. The clear brush leaves the inside white.
       c.SetPen(PenOf(1));
       c.SetBrush({clRed, bsClear});
       c.Rectangle({2 * s, 3 * s, 12 * s, 9 * s});
     },
     [](int x, int y, int s) {
       const bool inBox = x >= 2 * s && x < 12 * s && y >= 3 * s && y < 9 * s;
       return inBox && (x == 2 * s || x == 12 * s - 1 || y == 3 * s || y == 9 * s - 1);
     }},
    {"ThickRectangleOutlineIsCentredOnTheBox",
     [](TCanvas& c, int) {
       // A width-3 outline is centred on the box's outermost pixels. The edges are columns 5 and
       // 19 and rows 5 and 14, so the pen reaches x 4..20 and y 4..15. The inner hole spans x
       // 7..17 and y 7..12.
       c.SetPen(PenOf(3));
       c.SetBrush({clRed, bsClear});
       c.Rectangle({5, 5, 20, 15});
     },
     [](int x, int y, int) {
       const bool outer = x >= 4 && x <= 20 && y >= 4 && y <= 15;
       const bool inner = x >= 7 && x <= 17 && y >= 7 && y <= 12;
       return outer && !inner;
     }},
    {"PolygonFillsWithoutItsRightAndBottomEdges",
     [](TCanvas& c, int s) {
       // The clear pen leaves only the brush fill, which excludes the right and bottom edges just
       // as FillRect does.
       c.SetPen(PenOf(1, psClear));
       c.SetBrush({clRed, bsSolid});
       const TPoint pts[] = {{2 * s, 2 * s}, {12 * s, 2 * s}, {12 * s, 10 * s}, {2 * s, 10 * s}};
       c.Polygon(pts);
     },
     [](int x, int y, int s) { return x >= 2 * s && x < 12 * s && y >= 2 * s && y < 10 * s; }},
    {"PolylineDrawsEverySegment",
     [](TCanvas& c, int) {
       // Each segment omits its own end point, so (10, 8) stays white. (10, 2) is still painted,
       // because it starts the second segment.
       c.SetPen(PenOf(1));
       const TPoint pts[] = {{2, 2}, {10, 2}, {10, 8}};
       c.Polyline(pts);
     },
     [](int x, int y, int) { return (y == 2 && x >= 2 && x < 10) || (x == 10 && y >= 2 && y < 8); }},
    {"OnePixel",
     [](TCanvas& c, int s) { c.SetPixel(7 * s, 9 * s, clRed); },
     [](int x, int y, int s) { return x == 7 * s && y == 9 * s; }},
    {"ClipNarrowsAndRestores",
     [](TCanvas& c, int s) {
       // The two intersections leave x 5s..10s-1 and y 7s..12s-1, so the full-canvas fill lands
       // only there. After RestoreClip, the 2×2 fill at the origin is unclipped, which shows that
       // both intersections were undone.
       c.SetBrush({clRed, bsSolid});
       c.SaveClip();
       c.IntersectClip({5 * s, 5 * s, 10 * s, 12 * s});
       c.IntersectClip({0, 7 * s, 40, 40});
       c.FillRect({0, 0, kSize, kSize});
       c.RestoreClip();
       c.FillRect({0, 0, 2, 2});
     },
     [](int x, int y, int s) {
       return (x >= 5 * s && x < 10 * s && y >= 7 * s && y < 12 * s) || (x < 2 && y < 2);
     }},
    {"EmptyClipHidesEverything",
     [](TCanvas& c, int s) {
       // The two boxes do not overlap, so the clip becomes empty. Neither the fill nor the line
       // may touch any pixel.
       c.SetBrush({clRed, bsSolid});
       c.SaveClip();
       c.IntersectClip({5 * s, 5 * s, 10 * s, 10 * s});
       c.IntersectClip({20 * s, 20 * s, 30 * s, 30 * s});
       c.FillRect({0, 0, kSize, kSize});
       c.SetPen(PenOf(1));
       c.MoveTo(0, 1);
       c.LineTo(kSize, 1);
       c.RestoreClip();
     },
     [](int, int, int) { return false; }},
};

// Each parameter is a tuple of a shape case and a scale. SetUp runs EnsureGuiApp before every
// test.
class ShapeTest : public ::testing::TestWithParam<std::tuple<ShapeCase, int>> {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

TEST_P(ShapeTest, LandsOnTheExpectedPixels) {
  const auto& [shape, scale] = GetParam();
  // A new bitmap starts all white; Mismatches relies on this for every pixel the predicate leaves
  // unmarked.
  auto bmp = NewBitmap(kSize, kSize, TPixelFormat::pf24bit);
  shape.draw(bmp->Canvas(), scale);
  const int s = scale;
  EXPECT_EQ(Mismatches(*bmp, [&](int x, int y) { return shape.painted(x, y, s); }, clRed), "")
      << shape.name << " at scale " << scale;
}

// Combine yields every shape at scales 1 and 2. The name generator turns these into test names
// such as "OnePixel_x2".
INSTANTIATE_TEST_SUITE_P(Scales, ShapeTest,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_x" +
                                  std::to_string(std::get<1>(info.param));
                         });

struct HatchCase {
  const char* name;
  TBrushStyle style;
  std::function<bool(int x, int y)> on;
};

// Keeps the result in 0..7 even for negative input, which x - y can produce. For example, Mod8(-3)
// = (-3 + 8) % 8 = 5.
int Mod8(int v) { return ((v % 8) + 8) % 8; }

// The predicates describe an 8-pixel hatch cell measured from absolute device coordinates. For
// example, bsHorizontal lights every row where y mod 8 is 7.
const HatchCase kHatches[] = {
    {"bsHorizontal", bsHorizontal, [](int, int y) { return Mod8(y) == 7; }},
    {"bsVertical", bsVertical, [](int x, int) { return Mod8(x) == 7; }},
    {"bsFDiagonal", bsFDiagonal, [](int x, int y) { return Mod8(x - y) == 0; }},
    {"bsBDiagonal", bsBDiagonal, [](int x, int y) { return Mod8(x + y) == 7; }},
    {"bsCross", bsCross, [](int x, int y) { return Mod8(x) == 7 || Mod8(y) == 7; }},
    {"bsDiagCross", bsDiagCross, [](int x, int y) { return Mod8(x - y) == 0 || Mod8(x + y) == 7; }},
};

class HatchTest : public ::testing::TestWithParam<HatchCase> {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// Hatches are anchored at the device origin and leave the background alone.
TEST_P(HatchTest, PatternAnchoredAtTheOrigin) {
  const HatchCase& hc = GetParam();
  auto bmp = NewBitmap(kSize, kSize, TPixelFormat::pf24bit);
  TCanvas& c = bmp->Canvas();
  c.SetBrush({clBlue, bsSolid});
  c.FillRect({0, 0, 3, 3});  // must survive: the hatch is drawn on a transparent ground
  c.SetBrush({clRed, hc.style});
  // The rectangle starts at (3, 5), which is not on an 8-pixel boundary. Because the predicates
  // use absolute x and y, a pattern anchored at the rectangle corner instead of the origin would
  // fail.
  c.FillRect({3, 5, 40, 37});
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool inside = x >= 3 && x < 40 && y >= 5 && y < 37;
      // The blue corner must survive. Inside the rectangle, only hatch pixels turn red and the
      // gaps stay white; everything outside stays white.
      const TColor expected = x < 3 && y < 3 ? clBlue : (inside && hc.on(x, y) ? clRed : clWhite);
      // ASSERT stops at the first wrong pixel, so a broken hatch reports one pixel instead of
      // thousands.
      ASSERT_EQ(bmp->Pixel(x, y), expected) << "hatch " << int(hc.style) << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(AllHatches, HatchTest, ::testing::ValuesIn(kHatches),
                         [](const auto& info) { return std::string(info.param.name); });

class BitmapCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// The left half is filled black and the right half left white. A white XOR pen inverts each half
// along row 4, and drawing the same line again restores both halves.
TEST_F(BitmapCanvasTest, InvertingPenRestoresWhenDrawnTwice) {
  auto bmp = NewBitmap(20, 10, TPixelFormat::pf24bit);
  TCanvas& c = bmp->Canvas();
  c.SetBrush({clBlack, bsSolid});
  c.FillRect({0, 0, 10, 10});
  TPen pen;
  pen.Color = clWhite;
  pen.Mode = pmXor;
  c.SetPen(pen);
  c.MoveTo(0, 4);
  c.LineTo(20, 4);
  EXPECT_EQ(bmp->Pixel(3, 4), clWhite);   // black inverted
  EXPECT_EQ(bmp->Pixel(15, 4), clBlack);  // white inverted
  EXPECT_EQ(bmp->Pixel(3, 5), clBlack);   // untouched
  c.MoveTo(0, 4);
  c.LineTo(20, 4);
  EXPECT_EQ(bmp->Pixel(3, 4), clBlack);
  EXPECT_EQ(bmp->Pixel(15, 4), clWhite);
}

TEST_F(BitmapCanvasTest, RectangleFillsInsideThePen) {
  auto bmp = NewBitmap(20, 20, TPixelFormat::pf24bit);
  TCanvas& c = bmp->Canvas();
  TPen pen;
  pen.Color = clBlack;
  c.SetPen(pen);
  c.SetBrush({clRed, bsSolid});
  // The black 1-pixel outline takes the box's corner pixels (2,2) and (9,7). The brush fills
  // inside the outline, and (10,8) lies outside the box.
  c.Rectangle({2, 2, 10, 8});
  EXPECT_EQ(bmp->Pixel(2, 2), clBlack);
  EXPECT_EQ(bmp->Pixel(9, 7), clBlack);
  EXPECT_EQ(bmp->Pixel(5, 5), clRed);
  EXPECT_EQ(bmp->Pixel(10, 8), clWhite);
}

TEST_F(BitmapCanvasTest, EllipseStaysInsideItsBox) {
  auto bmp = NewBitmap(30, 30, TPixelFormat::pf24bit);
  TCanvas& c = bmp->Canvas();
  c.SetPen(PenOf(1));
  c.SetBrush({clRed, bsSolid});
  // The box spans x 5..24 and y 5..20. Columns 4 and 25 must stay white in every row, while the
  // middle row y = 13 must reach both edge columns.
  c.Ellipse({5, 5, 25, 21});
  EXPECT_EQ(bmp->Pixel(15, 13), clRed);
  EXPECT_EQ(bmp->Pixel(5, 5), clWhite);     // corner of the box
  EXPECT_EQ(bmp->Pixel(24, 20), clWhite);
  for (int y = 0; y < 30; ++y) {
    EXPECT_EQ(bmp->Pixel(4, y), clWhite);
    EXPECT_EQ(bmp->Pixel(25, y), clWhite);
  }
  EXPECT_EQ(bmp->Pixel(5, 13), clRed);   // leftmost column of the box is reached
  EXPECT_EQ(bmp->Pixel(24, 13), clRed);  // and the rightmost
}

TEST_F(BitmapCanvasTest, PixelsFollowLaterDrawing) {
  auto bmp = NewBitmap(4, 4, TPixelFormat::pf24bit);
  EXPECT_EQ(bmp->Pixel(1, 1), clWhite);
  bmp->Canvas().SetPixel(1, 1, clGreen);
  EXPECT_EQ(bmp->Pixel(1, 1), clGreen);
  // The expectations place pixel x = 1 at bytes 3..5, with zeros around 0x80 in the middle byte.
  // So each pf24bit pixel takes three bytes, and clGreen has 0x80 in its middle byte.
  const uint8_t* row = bmp->ScanLine(1);
  EXPECT_EQ(row[3], 0);
  EXPECT_EQ(row[4], 0x80);
  EXPECT_EQ(row[5], 0);
}

TEST_F(BitmapCanvasTest, SurfaceHoldsTheDrawingInPlaceWhateverTheDepth) {
  // Whatever the bitmap's depth, the surface is expected in a 4-byte BGRX layout. The stride must
  // cover at least 6 × 4 = 24 bytes.
  for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    auto bmp = NewBitmap(6, 4, format);
    bmp->Canvas().SetPixel(1, 2, clRed);
    bmp->Canvas().SetPixel(4, 3, clGreen);
    const TPixelRows rows = BitmapSurface(*bmp);
    ASSERT_EQ(rows.Layout, TPixelLayout::BGRX);
    ASSERT_EQ(rows.Width, 6);
    ASSERT_EQ(rows.Height, 4);
    ASSERT_GE(rows.Stride, 24u);
    // Address of pixel (x, y): the row offset is y times the stride, then 4 bytes per pixel. The
    // first three bytes are compared in B, G, R order.
    auto at = [&](int x, int y) { return rows.Data + static_cast<size_t>(y) * rows.Stride + 4 * static_cast<size_t>(x); };
    // The surface holds red even for pf1bit, while the bitmap's own pixel at that depth reads back
    // as black.
    EXPECT_EQ((std::vector<uint8_t>(at(1, 2), at(1, 2) + 3)), (std::vector<uint8_t>{0, 0, 255})) << int(format);
    EXPECT_EQ((std::vector<uint8_t>(at(4, 3), at(4, 3) + 3)), (std::vector<uint8_t>{0, 0x80, 0})) << int(format);
    EXPECT_EQ((std::vector<uint8_t>(at(0, 0), at(0, 0) + 3)), (std::vector<uint8_t>{255, 255, 255})) << int(format);
    // The converted pixels agree with it.
    EXPECT_EQ(bmp->Pixel(1, 2), format == TPixelFormat::pf1bit ? clBlack : clRed);
  }
}

// The expected strides for a 10-pixel row (4, 32 and 40 bytes) are consistent with rows padded to
// a multiple of 4 bytes. Ten bits round up to 4 bytes, and 30 bytes round up to 32.
TEST_F(BitmapCanvasTest, DepthsGiveTheirOwnRows) {
  struct Case {
    TPixelFormat format;
    size_t stride;  // for a 10-pixel row
  };
  for (const Case& k : {Case{TPixelFormat::pf1bit, 4}, Case{TPixelFormat::pf24bit, 32},
                        Case{TPixelFormat::pf32bit, 40}}) {
    auto bmp = NewBitmap(10, 3, k.format);
    bmp->Canvas().SetBrush({clBlack, bsSolid});
    // Fills only pixels 0..2 of row 1, so (3,1) and row 0 must stay white.
    bmp->Canvas().FillRect({0, 1, 3, 2});
    const TRasterImage& px = bmp->Pixels();
    EXPECT_EQ(px.Stride(), k.stride);
    EXPECT_EQ(px.Format(), k.format);
    EXPECT_EQ(px.Pixel(2, 1), clBlack);
    EXPECT_EQ(px.Pixel(3, 1), clWhite);
    EXPECT_EQ(px.Pixel(2, 0), clWhite);
    if (k.format == TPixelFormat::pf1bit) {
      // 0x1F leaves the top three bits clear. In pf1bit the pixels run from the high bit down,
      // with black as 0: pixels 0..2 are black and 3..7 are white.
      EXPECT_EQ(bmp->ScanLine(1)[0], 0x1F);
    }
    if (k.format == TPixelFormat::pf32bit) {
      EXPECT_EQ(bmp->ScanLine(1)[3], 255);
    }
  }
}

TEST_F(BitmapCanvasTest, StretchDrawScalesAndKeepsTransparentColourOut) {
  // The 2×2 picture is stretched onto the 8×8 area at (2,2), so each source pixel becomes a 4×4
  // block. Red covers x 2..5, y 2..5; green x 6..9; blue y 6..9. The white quarter matches the
  // transparent colour, so the black background shows through it.
  TRasterImage pic(2, 2, TPixelFormat::pf24bit);
  pic.SetPixel(0, 0, clRed);
  pic.SetPixel(1, 0, clGreen);
  pic.SetPixel(0, 1, clBlue);
  pic.SetPixel(1, 1, clWhite);
  auto bmp = NewBitmap(12, 12, TPixelFormat::pf24bit);
  TCanvas& c = bmp->Canvas();
  c.SetBrush({clBlack, bsSolid});
  c.FillRect({0, 0, 12, 12});
  c.StretchDraw({2, 2, 10, 10}, pic, clWhite);
  EXPECT_EQ(bmp->Pixel(2, 2), clRed);
  EXPECT_EQ(bmp->Pixel(5, 5), clRed);
  EXPECT_EQ(bmp->Pixel(6, 2), clGreen);
  EXPECT_EQ(bmp->Pixel(2, 9), clBlue);
  EXPECT_EQ(bmp->Pixel(8, 8), clBlack);   // the transparent quarter
  EXPECT_EQ(bmp->Pixel(10, 10), clBlack);  // outside the rectangle
  EXPECT_EQ(bmp->Pixel(1, 1), clBlack);
}

TEST_F(BitmapCanvasTest, AlphaPicturesBlend) {
  TRasterImage pic(1, 1, TPixelFormat::pf32bit);
  // A black pixel with alpha 0 adds nothing when blended, so the bitmap stays white.
  pic.SetPixel(0, 0, clBlack, 0);
  auto bmp = NewBitmap(4, 4, TPixelFormat::pf24bit);
  bmp->Canvas().StretchDraw({0, 0, 4, 4}, pic);
  EXPECT_EQ(bmp->Pixel(1, 1), clWhite);
}

TEST_F(BitmapCanvasTest, BitmapOverTheLimitIsRefused) {
  // Both an oversized bitmap and a negative width must raise TPictureError.
  EXPECT_THROW(NewBitmap(100000, 100000, TPixelFormat::pf24bit), TPictureError);
  EXPECT_THROW(NewBitmap(-1, 5, TPixelFormat::pf24bit), TPictureError);
}

TEST_F(BitmapCanvasTest, QueriesOfABitmap) {
  // The fourth argument sets the resolution reported by both PixelsPerInch queries.
  auto bmp = NewBitmap(30, 20, TPixelFormat::pf24bit, 600);
  TCanvas& c = bmp->Canvas();
  EXPECT_EQ(c.PixelsPerInchX(), 600);
  EXPECT_EQ(c.PixelsPerInchY(), 600);
  EXPECT_FALSE(c.IsPrinter());
  EXPECT_FALSE(c.IsRecording());
  EXPECT_EQ(c.SurfaceSize(), (TSize{30, 20}));
  // The clip starts as the whole surface. Intersecting with a rectangle that reaches past the
  // surface is cut back to the surface edge.
  EXPECT_EQ(c.ClipBounds(), (TRect{0, 0, 30, 20}));
  c.IntersectClip({5, 5, 50, 50});
  EXPECT_EQ(c.ClipBounds(), (TRect{5, 5, 30, 20}));
}

}  // namespace
