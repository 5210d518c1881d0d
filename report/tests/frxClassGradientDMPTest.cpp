// Gradient views (their steps and the pixels they draw) and the dot-matrix objects (the
// character grid, the fixed-pitch face, commands that never print).

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "report/frxClassBand.h"
#include "report/frxClassDMP.h"
#include "report/frxClassGradient.h"

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

bool Near(TColor a, TColor b, int tolerance) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// Each case derives its steps from an extent of 4 and checks the step count and the whole first
// and last steps; the four numbers of each step's rectangle run from 0 to 1 across the view.
TEST(GradientView, StepsRunFromTheBeginToTheEndColour) {
  struct Case {
    TfrxGradientStyle style;
    TfrxGradientStep first, last;  // geometry and colour of the first and last steps
    size_t count;
  };
  // 4 units: four steps, colours at 0, 1/3, 2/3 and 1 of the way.
  const std::vector<Case> cases = {
      {gsHorizontal, {0, 0, 0.25, 1, kRed, false}, {0.75, 0, 1, 1, kBlue, false}, 4},
      {gsVertical, {0, 0, 1, 0.25, kRed, false}, {0, 0.75, 1, 1, kBlue, false}, 4},
      {gsHorizCenter, {0, 0, 1, 1, kRed, false}, {0.375, 0, 0.625, 1, kBlue, false}, 4},
      {gsVertCenter, {0, 0, 1, 1, kRed, false}, {0, 0.375, 1, 0.625, kBlue, false}, 4},
      {gsRectangle, {0, 0, 1, 1, kRed, false}, {0.375, 0.375, 0.625, 0.625, kBlue, false}, 4},
      // The corners first, then the ellipses.
      {gsElliptic, {0, 0, 1, 1, kRed, false}, {0.375, 0.375, 0.625, 0.625, kBlue, true}, 5},
  };
  // steps.size() - 3 picks index 1 for the four-step styles and index 2 for the elliptic style,
  // whose extra first step is the corners; both are the second colour, red 255 - 255/3 = 170 and
  // blue 255/3 = 85.
  for (const Case& c : cases) {
    SCOPED_TRACE(frxGradientStyleType().NameOf(c.style));
    const std::vector<TfrxGradientStep> steps = frxGradientSteps(c.style, kRed, kBlue, 4);
    // ASSERT stops this case before front(), back() and the indexed read can run on a vector of
    // the wrong size.
    ASSERT_EQ(steps.size(), c.count);
    EXPECT_EQ(steps.front(), c.first);
    EXPECT_EQ(steps.back(), c.last);
    EXPECT_EQ(steps[steps.size() - 3].Color, RGBColor(170, 0, 85));  // a third of the way
  }
}

// Zero, negative and NaN extents all give one step, 2.5 gives three, and 300 and 1e300 both end at
// the upper limit.
TEST(GradientView, StepCountFollowsTheExtentWithinItsLimits) {
  struct Case {
    double extent;
    size_t steps;
  };
  for (const Case& c : std::vector<Case>{{0, 1}, {-5, 1}, {2.5, 3}, {300, kMaxGradientSteps}, {1e300, 256},
                                          {std::numeric_limits<double>::quiet_NaN(), 1}}) {
    EXPECT_EQ(frxGradientSteps(gsHorizontal, kRed, kBlue, c.extent).size(), c.steps) << c.extent;
  }
  // A transparent colour is white; one step is the begin colour.
  EXPECT_EQ(frxGradientSteps(gsVertical, clTransparent, kBlue, 1).front().Color, clWhite);
  // For a 200 x 50 view, the centred and elliptic styles both expect an extent of 100, which is
  // half the width.
  EXPECT_EQ(frxGradientExtent(gsHorizCenter, 200, 50), 100);
  EXPECT_EQ(frxGradientExtent(gsElliptic, 200, 50), 100);
}

// The view covers x 20 to 219 and y 10 to 109; each probe allows 4 per channel, so smoothed edges
// and rounded midpoints such as (127, 0, 128) still match, while probes outside the view stay
// white.
TEST(GradientView, DrawPaintsTheGradientAndTheFrame) {
  struct Probe {
    int x, y;
    TColor color;
  };
  struct Case {
    TfrxGradientStyle style;
    std::vector<Probe> probes;
  };
  // A 200 x 100 view at (20, 10) on a white bitmap, red to blue.
  const std::vector<Case> cases = {
      {gsHorizontal, {{21, 50, kRed}, {218, 50, kBlue}, {120, 12, RGBColor(127, 0, 128)}, {10, 50, clWhite}}},
      {gsVertical, {{120, 11, kRed}, {120, 108, kBlue}, {22, 60, RGBColor(127, 0, 128)}, {120, 115, clWhite}}},
      {gsElliptic, {{21, 11, kRed}, {218, 108, kRed}, {120, 60, kBlue}}},
      {gsHorizCenter, {{21, 60, kRed}, {218, 60, kRed}, {120, 60, kBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(frxGradientStyleType().NameOf(c.style));
    TfrxGradientView view(nullptr);
    view.SetBounds(20, 10, 200, 100);
    view.SetBeginColor(kRed);
    view.SetEndColor(kBlue);
    view.SetStyle(c.style);
    auto bitmap = NewBitmap(240, 120, TPixelFormat::pf24bit);
    view.Draw(bitmap->Canvas(), 1, 1, 0, 0);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(bitmap->Pixel(p.x, p.y), p.color, 4))
          << "at (" << p.x << ", " << p.y << "): " << std::hex << bitmap->Pixel(p.x, p.y);
  }
  // A frame of type 15 in black, with no gradient colours set, must give exact black on the left
  // edge at x 20 and on the top edge at y 10.
  TfrxGradientView framed(nullptr);
  framed.SetBounds(20, 10, 200, 100);
  framed.Frame().SetTyp(15);
  framed.Frame().SetColor(clBlack);
  auto bitmap = NewBitmap(240, 120, TPixelFormat::pf24bit);
  framed.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(20, 50), clBlack);
  EXPECT_EQ(bitmap->Pixel(120, 10), clBlack);
}

// Each bound rounds to the nearest whole cell of 9.6 by 17: left 10 / 9.6 = 1.04 gives 9.6, width
// 100 / 9.6 = 10.4 gives 96, height 30 / 17 = 1.76 gives 34, left 4.7 / 9.6 = 0.49 gives 0, and
// top -9 / 17 = -0.53 gives -17.
TEST(DotMatrix, ObjectsSnapToTheCharacterGrid) {
  struct Case {
    double left, top, width, height;
    double gridLeft, gridTop, gridWidth, gridHeight;
  };
  const std::vector<Case> cases = {
      {0, 0, 96, 17, 0, 0, 96, 17},
      {10, 20, 100, 30, 9.6, 17, 96, 34},
      {4.7, 8.4, 4.9, 8.6, 0, 0, 9.6, 17},
      {-10, -9, 0, 0, -9.6, -17, 0, 0},
  };
  for (const Case& c : cases) {
    TfrxDMPMemoView memo(nullptr);
    TfrxDMPLineView line(nullptr);
    for (TfrxComponent* view : std::initializer_list<TfrxComponent*>{&memo, &line}) {
      view->SetBounds(c.left, c.top, c.width, c.height);
      EXPECT_DOUBLE_EQ(view->Left(), c.gridLeft) << view->ClassName() << " " << c.left;
      EXPECT_DOUBLE_EQ(view->Top(), c.gridTop) << view->ClassName() << " " << c.top;
      EXPECT_DOUBLE_EQ(view->Width(), c.gridWidth) << view->ClassName() << " " << c.width;
      EXPECT_DOUBLE_EQ(view->Height(), c.gridHeight) << view->ClassName() << " " << c.height;
    }
  }
}

// The band's font is set again after the memo exists, to show that only the memo's own Courier New
// 12 is used; of the three style bits, condensed leaves no trace in the font's style.
TEST(DotMatrix, MemoTextIsFixedPitchOneLinePerCell) {
  TfrxMasterData band(nullptr);
  TFont arial;
  arial.Size = 14;
  band.SetFont(arial);
  auto* memo = new TfrxDMPMemoView(&band);
  memo->SetFontStyle((1 << fsxBold) | (1 << fsxUnderline) | (1 << fsxCondensed));
  band.SetFont(arial);  // a band's font never reaches a dot-matrix memo
  EXPECT_FALSE(memo->ParentFont());
  EXPECT_EQ(memo->Font().Name, "Courier New");
  EXPECT_EQ(memo->Font().Size, 12);
  EXPECT_EQ(memo->Font().Style, fsBold | fsUnderline);
  memo->SetBounds(0, 0, 96, 17);
  memo->SetText(u"jeden\r\ndwa\r\ntrzy");
  // Three lines of text give three character rows, and ten characters give ten character columns,
  // within a tolerance of 1.
  EXPECT_EQ(memo->CalcHeight(), 3 * fr1CharY);
  // Ten characters fill ten cells.
  memo->SetText(u"0123456789");
  EXPECT_NEAR(memo->CalcWidth(), 10 * fr1CharX, 1);
}

// The command leaves csoCopiedToOutput clear, and even with a black colour it leaves the centre of
// a new white bitmap white.
TEST(DotMatrix, CommandsStayOutOfTheOutputAndDrawNothing) {
  TfrxDMPCommand command(nullptr);
  command.SetCommand("#27#69");
  EXPECT_EQ(command.StyleFlags() & csoCopiedToOutput, 0);
  command.SetBounds(0, 0, 100, 40);
  command.SetColor(clBlack);
  auto bitmap = NewBitmap(120, 60, TPixelFormat::pf24bit);
  command.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(50, 20), clWhite);
}

}  // namespace
