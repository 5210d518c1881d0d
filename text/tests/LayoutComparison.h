/*
 * Gives the tests one check that two TfrxDrawText instances answer alike after a layout.
 * ExpectSameLayout compares the lines, style runs, source text and each measure, then paints both
 * instances with Painted and compares the painted runs as strings. Painted draws onto a TRunCanvas
 * and turns each captured run into one string through Describe, keeping the order in which the
 * runs were painted.
 */
#pragma once
// Two layout engines compared on everything they answer after LayOutText: the lines,
// records, source text, measures and the runs they paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunCanvas.h"
#include "text/frxGraphicUtils.h"

inline std::string Describe(const TCapturedRun& r) {
  std::string out = std::to_string(r.Origin.X) + "," + std::to_string(r.Origin.Y) + " " +
                    r.Font.Name + " " + std::to_string(r.Font.Height) + " " +
                    std::to_string(r.Font.Style) + " " + std::to_string(r.Font.Color) + " [";
  // Characters are written as decimal codes, so any script prints and compares as plain numbers:
  // "ab" shows as "[97 98 ]".
  for (char16_t c : r.Text) out += std::to_string(c) + " ";
  out += "] ";
  for (int a : r.Advances) out += std::to_string(a) + " ";
  return out;
}

inline std::vector<std::string> Painted(TfrxDrawText& d, TfrxHAlign hAlign = haBlock, TfrxVAlign vAlign = vaCenter) {
  TRunCanvas canvas;
  d.PaintLines(canvas, hAlign, vAlign);
  std::vector<std::string> out;
  for (const TCapturedRun& r : canvas.Runs) out.push_back(Describe(r));
  return out;
}

inline void ExpectSameLayout(TfrxDrawText& tested, TfrxDrawText& reference, const std::string& where,
                             TfrxHAlign hAlign = haBlock, TfrxVAlign vAlign = vaCenter) {
  // These are EXPECT and not ASSERT checks, so one call reports every answer that differs, each
  // tagged with where.
  EXPECT_EQ(tested.WrappedLines(), reference.WrappedLines()) << where;
  EXPECT_EQ(tested.StyleRuns(), reference.StyleRuns()) << where;
  EXPECT_EQ(tested.SourceText(), reference.SourceText()) << where;
  EXPECT_EQ(tested.FittingText(), reference.FittingText()) << where;
  EXPECT_EQ(tested.DesignFontHeight(), reference.DesignFontHeight()) << where;
  EXPECT_EQ(tested.LinePitch(), reference.LinePitch()) << where;
  EXPECT_EQ(tested.TextBlockHeight(), reference.TextBlockHeight()) << where;
  EXPECT_EQ(tested.WidestLineWidth(), reference.WidestLineWidth()) << where;
  EXPECT_EQ(tested.LeftoverHeight(), reference.LeftoverHeight()) << where;
  EXPECT_EQ(Painted(tested, hAlign, vAlign), Painted(reference, hAlign, vAlign)) << where;
}
