#pragma once
// The gradient view (TfrxGradientView): a box filled from BeginColor to EndColor.
//
// Contract
// - The fill is a list of steps (frxGradientSteps), each a rectangle (an ellipse for
//   gsElliptic) in fractions of the box and one colour, painted in order; every output
//   paints the same steps: Draw on any canvas (bitmaps, preview, printing) and the PDF
//   export as vector fills. Then the frame is drawn as for any view.
// - Styles: gsHorizontal runs from BeginColor at the left edge to EndColor at the right,
//   gsVertical from the top to the bottom; gsHorizCenter and gsVertCenter run from the
//   two edges to the middle; gsRectangle from the border inwards in concentric
//   rectangles, gsElliptic in concentric ellipses (the corners keep BeginColor).
// - A transparent colour is taken as white.

#include <vector>

#include "report/frxClassView.h"

enum TfrxGradientStyle : uint8_t { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };

const TfrxEnumType& frxGradientStyleType();  // "TfrxGradientStyle"

// One step of a gradient: Left, Top, Right, Bottom as fractions (0..1) of the box.
struct TfrxGradientStep {
  double Left = 0, Top = 0, Right = 1, Bottom = 1;
  TColor Color = clWhite;
  bool Ellipse = false;
  bool operator==(const TfrxGradientStep&) const = default;
};

// The steps of a gradient whose colour runs across `extent` units (pixels, points):
// one step per unit, at most kMaxGradientSteps, at least 1.
constexpr int kMaxGradientSteps = 256;
std::vector<TfrxGradientStep> frxGradientSteps(TfrxGradientStyle style, TColor begin, TColor end, double extent);
// How many units the colour runs across for a box of `width` x `height`.
double frxGradientExtent(TfrxGradientStyle style, double width, double height);

class TfrxGradientView : public TfrxView {
 public:
  explicit TfrxGradientView(TfrxComponent* owner);
  TFRX_PERSISTENT_CLASS

  TColor BeginColor() const { return beginColor_; }
  void SetBeginColor(TColor v) { beginColor_ = v; }
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor v) { endColor_ = v; }
  TfrxGradientStyle Style() const { return style_; }
  void SetStyle(TfrxGradientStyle v) { style_ = v; }

  // The steps for a box of `width` x `height` units.
  std::vector<TfrxGradientStep> Steps(double width, double height) const;

  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  std::string WriteDifferences(const TfrxComponent* reference) const override;

 private:
  TColor beginColor_ = clWhite;
  TColor endColor_ = clGray;
  TfrxGradientStyle style_ = gsHorizontal;
};
