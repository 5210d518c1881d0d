// Memo views through the text layout: measuring, splitting, the overflow into a FlowTo
// memo, the second-pass values and drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Recording.h"
#include "report/frxClassMemo.h"
#include "report/frxClassReport.h"
#include "report/frxVariables.h"
#include "GuiTestApp.h"
#include "frxTestClasses.h"

namespace {

// Arial 10 measures 83 pixels at 600 per inch: a line pitch of 83 / 6.25 + 2 = 15.28.
constexpr double kPitch10 = 83 / 6.25 + 2;

// Sets the designing flag, which stays set on the view after return, then draws onto a 400 x 200
// recording canvas and returns the text runs in the order they were drawn.
std::vector<std::u16string> DrawnTexts(TfrxView& view, bool designing = false) {
  view.SetDesigning(designing);
  TRecordingCanvas canvas(TSize{400, 200});
  view.Draw(canvas, 1, 1, 0, 0);
  std::vector<std::u16string> texts;
  for (const TRecordedText& run : canvas.Recording().TextRuns()) texts.push_back(run.Text);
  return texts;
}

// Joins the runs so a test can compare the whole drawn text however it was split into runs.
std::u16string Joined(const std::vector<std::u16string>& parts) {
  std::u16string all;
  for (const auto& p : parts) all += p;
  return all;
}

TEST(MemoMeasuring, AnEmptyMemoIsAsHighAsItsGaps) {
  TfrxMemoView memo(nullptr);
  memo.SetBounds(0, 0, 100, 50);
  // With no text and no frame, only the gaps count: 2.
  EXPECT_EQ(memo.CalcHeight(), 2);
  memo.SetGapY(3);
  memo.Frame().SetTyp(15);
  memo.Frame().SetWidth(3);
  // 2 x 3, (3 - 1) / 2 on top, 3 / 2 below: 8.5, whose nearest even integer is 8.
  EXPECT_EQ(memo.CalcHeight(), 8);
}

TEST(MemoMeasuring, HeightIsLinesTimesPitchPlusTheGaps) {
  TfrxMemoView memo(nullptr);
  memo.SetBounds(0, 0, 300, 50);
  TFont font;
  font.Size = 9;  // 75 pixels at 600 per inch: 12 screen pixels
  memo.SetFont(font);
  memo.SetText(u"Piekarnia Kłos sp. z o.o.\r\nul. Młyńska 3\r\n60-001 Poznań");
  // Each of the three lines is 12 plus a line spacing of 2, plus 2 for the gaps, which gives 44; a
  // spacing of -2 gives 3 x 10 + 4 = 34.
  EXPECT_EQ(memo.CalcHeight(), 3 * (12 + 2) + 2);
  memo.SetLineSpacing(-2);
  EXPECT_EQ(memo.CalcHeight(), 3 * (12 - 2) + 2 + 2);
}

// At a width of 60 the address wraps onto more than two lines; with AutoWidth it stays on one
// line, nearbyint(15.28 + 2) = 17 high, and GapX 10 widens it by 16.
TEST(MemoMeasuring, AutoWidthMeasuresWithoutWrapping) {
  TfrxMemoView memo(nullptr);
  memo.SetBounds(0, 0, 60, 20);
  memo.SetText(u"Hurtownia Morwa, ul. Długa 14, Gdańsk");
  const double wrapped = memo.CalcHeight();
  EXPECT_GT(wrapped, 2 * kPitch10);
  memo.SetAutoWidth(true);
  EXPECT_EQ(memo.CalcHeight(), std::nearbyint(kPitch10 + 2));
  const double width = memo.CalcWidth();
  EXPECT_GT(width, 150);
  memo.SetGapX(10);
  EXPECT_EQ(memo.CalcWidth(), width + 16);
  TfrxMemoView empty(nullptr);
  EXPECT_EQ(empty.CalcWidth(), 4);
}

// height is the memo height, kept and rest are the expected Text and PartText, and result is the
// height left over, for example 20 - 15.28 = 4.72.
struct SplitCase {
  const char* what;
  std::u16string text;
  double height;
  std::u16string kept, rest;
  bool lastParaBreak;
  double result;
};

TEST(MemoSplitting, LinesThatFitStayTheRestBecomesThePartText) {
  const SplitCase cases[] = {
      {"two lines, room for one", u"Pozycja pierwsza\r\nPozycja druga", 20, u"Pozycja pierwsza\r\n",
       u"Pozycja druga\r\n", false, 20 - kPitch10},
      {"two lines, room for both", u"Pozycja pierwsza\r\nPozycja druga", 40, u"Pozycja pierwsza\r\nPozycja druga\r\n",
       u"", false, 40 - 2 * kPitch10},
      {"no whole line fits", u"Pozycja pierwsza\r\nPozycja druga", 10, u"",
       u"Pozycja pierwsza\r\nPozycja druga\r\n", false, 10},
      {"a paragraph cut in the middle", u"jeden dwa trzy cztery", 20, u"jeden \r\n", u"dwa trzy cztery\r\n", true,
       20 - kPitch10},
  };
  for (const SplitCase& c : cases) {
    TfrxMemoView memo(nullptr);
    // Only the case whose description starts with 'a' gets a 50-wide memo, so its paragraph wraps
    // after the first word.
    memo.SetBounds(0, 0, c.what[0] == 'a' ? 50 : 300, c.height);
    memo.SetText(c.text);
    // LastParaBreak is set first so that StartParts can be seen clearing it before SplitPart sets
    // it again.
    memo.SetLastParaBreak(true);
    memo.StartParts();
    EXPECT_FALSE(memo.LastParaBreak()) << c.what;
    EXPECT_NEAR(memo.SplitPart(), c.result, 1e-9) << c.what;
    EXPECT_EQ(memo.Text(), c.kept) << c.what;
    EXPECT_EQ(memo.PartText(), c.rest) << c.what;
    EXPECT_EQ(memo.LastParaBreak(), c.lastParaBreak) << c.what;
  }
}

// ApplyFlowTo puts the line that does not fit in place of the second memo's old text, unexpanded,
// and turns off expressions only in the second memo.
TEST(MemoSplitting, FlowToTakesTheOverflowAndDoesNotExpandItAgain) {
  TfrxTestReport report;
  auto* first = new TfrxMemoView(&report);
  auto* second = new TfrxMemoView(&report);
  first->SetBounds(0, 0, 300, 20);
  first->SetText(u"Razem: 120,00 zł\r\n[Dane.\"Uwagi\"]");
  first->SetFlowTo(second);
  second->SetText(u"stary tekst");
  first->ApplyFlowTo();
  EXPECT_EQ(first->Text(), u"Razem: 120,00 zł\r\n");
  EXPECT_EQ(second->Text(), u"[Dane.\"Uwagi\"]\r\n");
  EXPECT_FALSE(second->AllowExpressions());
  EXPECT_TRUE(first->AllowExpressions());
}

// The copy's name is the global variable "CopyName" followed by the copy number.
TEST(MemoSecondPass, TotalPagesAndCopyNameAreFilledInOnce) {
  frxGlobalVariables().Set("CopyName1", Variant(std::string("Kopia")));
  const struct {
    bool allowExpressions;
    int copyNumber;
    std::u16string text, result;
  } cases[] = {
      {true, 1, u"Strona 1 z [TotalPages#]", u"Strona 1 z 7\r\n"},
      {true, 1, u"[TOTALPAGES#] [totalpages#]", u"7 [totalpages#]\r\n"},
      {true, 1, u"[CopyName#]: [TotalPages#]", u"Kopia: 7\r\n"},
      {true, 2, u"[CopyName#]", u"\r\n"},
      {false, 1, u"z [TotalPages#]", u"z [TotalPages#]\r\n"},
      {true, 1, u"Razem do zapłaty:\r\n[Page#] z 7", u"Razem do zapłaty:\r\n[Page#] z 7\r\n"},
  };
  // Only the exact and upper-case TotalPages# forms are replaced; copy 2 has no CopyName2 variable
  // and prints nothing, and [Page#] is left as written.
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetAllowExpressions(c.allowExpressions);
    memo.SetTotalPagesValue(7);
    memo.SetCopyNumber(c.copyNumber);
    memo.SetText(c.text);
    memo.SubstituteSecondPass();
    EXPECT_EQ(memo.Text(), c.result);
  }
  // The global is deleted after the loop, and since EXPECT does not abort, the deletion still runs
  // when a case fails.
  frxGlobalVariables().DeleteVariable("CopyName1");
}

// An output that starts before the run is over waits for its end only for these texts.
TEST(MemoSecondPass, EndOfRunValuesAreFoundOnAnyLineInAnyCase) {
  const struct {
    bool allowExpressions;
    std::u16string text;
    bool shows;
  } cases[] = {
      {true, u"Strona 1 z [TotalPages#]", true},
      {true, u"Razem\r\n[copyname#]", true},
      {true, u"Stron: [totalpages]", true},
      {true, u"Faktura 7/12\r\nuwagi: #]", true},  // any "#]" counts: it costs a wait only
      {true, u"Faktura 7/12\r\n[Dane.\"Nr\"]", false},
      {true, u"[TotalPages#\r\n]", false},  // a name does not go over a line break
      {true, u"#\r\n]", false},
      {true, u"[TOTALPAGES", false},
      {true, u"", false},
      {false, u"Strona 1 z [TotalPages#]", false},
      {false, u"Stron: [TOTALPAGES]", false},
  };
  // A name counts without the #, and in any case; once expressions are off, even the exact name is
  // not detected.
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetAllowExpressions(c.allowExpressions);
    memo.SetText(c.text);
    EXPECT_EQ(memo.ShowsEndOfRunValues(), c.shows) << codepage::FromWide(c.text);
  }
}

// Glyphs on Qt bitmaps need the application object.
class MemoDrawing : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// Outside the designer, the total pages value is drawn in place; with a data field bound, the
// designer draws the field reference, while normal drawing shows the text, which keeps its "\r\n".
TEST_F(MemoDrawing, TextOutsideAndInsideTheDesigner) {
  TfrxTestReport report;
  auto* dataSet = new TfrxTestDataSet(&report);
  dataSet->userName = "Dane";
  report.dataSets.push_back(dataSet);
  auto* memo = new TfrxMemoView(&report);
  memo->SetBounds(10, 10, 300, 20);
  memo->SetText(u"Strona 2 z [TotalPages#]");
  memo->SetTotalPagesValue(5);
  EXPECT_EQ(Joined(DrawnTexts(*memo)), u"Strona 2 z 5");

  memo->SetDataSet(dataSet);
  memo->SetDataField("D1");
  memo->SetText(u"Hurtownia Morwa");
  EXPECT_EQ(Joined(DrawnTexts(*memo, true)), u"[Dane.\"D1\"]");
  EXPECT_EQ(Joined(DrawnTexts(*memo, false)), u"Hurtownia Morwa");
  EXPECT_EQ(memo->Text(), u"Hurtownia Morwa\r\n");
}

// Counts pixels of exactly this colour in the half-open rectangle, so Right and Bottom are
// excluded.
int CountColor(TBitmap& bitmap, TColor color, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (bitmap.Pixel(x, y) == color) ++n;
  return n;
}

// The memo covers x 10 to 209 and y 10 to 69: the left frame is at x 10, and the lower rectangle
// lies inside the frame, where only the background should appear.
TEST_F(MemoDrawing, BackgroundFrameTextAndUnderlinesOnABitmap) {
  TfrxMemoView memo(nullptr);
  memo.SetBounds(10, 10, 200, 60);
  memo.SetColor(0x00FFFF);
  memo.Frame().SetTyp(15);
  memo.SetText(u"Faktura VAT");
  auto bitmap = NewBitmap(240, 90, TPixelFormat::pf24bit);
  memo.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(10, 40), clBlack);
  EXPECT_EQ(bitmap->Pixel(150, 60), 0x00FFFFu);
  // Glyphs in the first line, from the text area's left edge.
  EXPECT_GT(CountColor(*bitmap, clBlack, TRect{12, 12, 100, 26}), 20);
  EXPECT_EQ(CountColor(*bitmap, clBlack, TRect{12, 30, 200, 69}), 0);

  // Underlines every line pitch: the first at 10 + (1 - 2 + 1) + 15.28, then 40.56, 55.84.
  memo.SetUnderlines(true);
  memo.SetText(u"");
  auto lined = NewBitmap(240, 90, TPixelFormat::pf24bit);
  memo.Draw(lined->Canvas(), 1, 1, 0, 0);
  for (int y : {25, 41, 56}) EXPECT_EQ(lined->Pixel(100, y), clBlack) << y;
  // A fourth underline would fall at 10 + 4 x 15.28 = 71.12, past the bottom at 70, so y 69 keeps
  // the background colour.
  for (int y : {24, 26, 40, 42, 55, 57, 69}) EXPECT_EQ(lined->Pixel(100, y), 0x00FFFFu) << y;
}

TEST_F(MemoDrawing, HighlightColourAndFontOnlyWhileDrawing) {
  TfrxMemoView memo(nullptr);
  memo.SetBounds(10, 10, 200, 30);
  memo.SetColor(clWhite);
  memo.SetText(u"-120,00");
  memo.Highlight().SetColor(0x00FFFF);
  memo.Highlight().SetActive(true);
  auto bitmap = NewBitmap(240, 60, TPixelFormat::pf24bit);
  memo.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(150, 30), 0x00FFFFu);
  // Red glyphs, smoothed over the yellow: strong red, little green.
  int red = 0;
  // Red is read from the lowest byte and green from the next one, so a pixel counts when it is
  // strongly red with little green.
  for (int y = 12; y < 30; ++y)
    for (int x = 12; x < 100; ++x) {
      const TColor c = bitmap->Pixel(x, y);
      if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 100) ++red;
    }
  EXPECT_GT(red, 10);
  // The memo's own colour is still white after drawing, so the highlight colour applied only to
  // this drawing.
  EXPECT_EQ(memo.Color(), clWhite);
}

// After drawing, the width shrinks to what CalcWidth measured, within 0.5, and the right edge
// stays at 100 + 300 = 400.
TEST_F(MemoDrawing, AutoWidthKeepsTheRightEdgeOfARightAlignedMemo) {
  TfrxTestReport report;
  auto* memo = new TfrxMemoView(&report);
  memo->SetBounds(100, 10, 300, 20);
  memo->SetAutoWidth(true);
  memo->SetHAlign(haRight);
  memo->SetText(u"1 234,56");
  const double width = memo->CalcWidth();
  DrawnTexts(*memo);
  EXPECT_NEAR(memo->Width(), width, 0.5);
  EXPECT_NEAR(memo->Left() + memo->Width(), 400, 1e-9);
}

}  // namespace
