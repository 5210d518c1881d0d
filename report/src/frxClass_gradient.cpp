// Gradient views: the steps of each style and their drawing on a canvas.

#include <algorithm>
#include <cmath>

#include "frxClass_diffattr.h"
#include "frxClass_drawing.h"
#include "report/frxClassGradient.h"

using frx_draw::Nearest;

namespace {

// Transparent and none carry no colour to blend, so either end that has one falls back to white
// before Mix reads its channels.
TColor Opaque(TColor c) { return c == clTransparent || c == clNone ? clWhite : c; }

// The colour `k` of the way (0..1) from `a` to `b`.
TColor Mix(TColor a, TColor b, double k) {
  // Each channel moves in a straight line. With x = 200, y = 100 and k = 0.5 it gives 200 + (-100
  // × 0.5) = 150. The uint8_t operands promote to int, so a falling channel goes negative instead
  // of wrapping.
  auto channel = [k](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * k), 0L, 255L));
  };
  return RGBColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)), channel(BlueOf(a), BlueOf(b)));
}

}  // namespace

const TfrxEnumType& frxGradientStyleType() {
  static const TfrxEnumType type{
      "TfrxGradientStyle", {"gsHorizontal", "gsVertical", "gsElliptic", "gsRectangle", "gsVertCenter", "gsHorizCenter"}};
  return type;
}

// This is the length over which the colour changes. It is the full side for the one-way styles,
// half of it for the centred styles that grow from both edges, and half the longer side for the
// nested rectangle and ellipse.
double frxGradientExtent(TfrxGradientStyle style, double width, double height) {
  switch (style) {
    case gsHorizontal: return width;
    case gsVertical: return height;
    case gsHorizCenter: return width / 2;
    case gsVertCenter: return height / 2;
    case gsElliptic:
    case gsRectangle: return std::max(width, height) / 2;
  }
  return width;
}

std::vector<TfrxGradientStep> frxGradientSteps(TfrxGradientStyle style, TColor begin, TColor end, double extent) {
  begin = Opaque(begin);
  end = Opaque(end);
  // There is one step per unit of extent, rounded up and kept between 1 and kMaxGradientSteps. A
  // NaN or infinite extent falls back to a single step. An extent of 3.2 gives n = 4.
  const int n = std::isfinite(extent) ? static_cast<int>(std::clamp(std::ceil(extent), 1.0, double{kMaxGradientSteps}))
                                      : 1;
  std::vector<TfrxGradientStep> steps;
  steps.reserve(static_cast<size_t>(n) + 1);
  // The ellipses leave the box's corners uncovered, so a full box in the begin colour is pushed
  // first and lies under them.
  if (style == gsElliptic) steps.push_back({0, 0, 1, 1, begin, false});  // the corners
  for (int i = 0; i < n; ++i) {
    // k runs from 0 at the first step to 1 at the last. For n = 4 it is 0, 1/3, 2/3 and 1, so both
    // ends show their exact colours. A single step shows only the begin colour.
    const double k = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
    // Steps are fractions of the box. The one-way styles cut it into n equal bands, which for n =
    // 4 meet at 0, 0.25, 0.5, 0.75 and 1.
    const double from = static_cast<double>(i) / n, to = static_cast<double>(i + 1) / n;
    // For n = 4 the insets are 0, 0.125, 0.25 and 0.375. Later steps are drawn over earlier ones,
    // so the end colour ends up in the middle.
    const double inset = static_cast<double>(i) / (2.0 * n);  // nested styles, outside in
    TfrxGradientStep s;
    s.Color = Mix(begin, end, k);
    switch (style) {
      case gsHorizontal: s.Left = from, s.Right = to; break;
      case gsVertical: s.Top = from, s.Bottom = to; break;
      case gsHorizCenter: s.Left = inset, s.Right = 1 - inset; break;
      case gsVertCenter: s.Top = inset, s.Bottom = 1 - inset; break;
      case gsRectangle: s.Left = s.Top = inset, s.Right = s.Bottom = 1 - inset; break;
      case gsElliptic:
        s.Left = s.Top = inset, s.Right = s.Bottom = 1 - inset;
        s.Ellipse = true;
        break;
    }
    steps.push_back(s);
  }
  return steps;
}

// Registers the view by name with TfrxView as parent and a factory that builds one for an owner.
// It publishes the two colours and the style with their defaults, and Frame as declared by an
// ancestor.
const TfrxClassInfo& TfrxGradientView::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxGradientView", &TfrxView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxGradientView(owner); }, [](TfrxClassInfo& c) {
        using G = TfrxGradientView;
        TfrxPublish<G> p(c);
        p.Integer("BeginColor", &G::BeginColor, &G::SetBeginColor).Default(clWhite);
        p.Integer("EndColor", &G::EndColor, &G::SetEndColor).Default(clGray);
        p.Enum("Style", frxGradientStyleType(), &G::Style, &G::SetStyle).Default(gsHorizontal);
        p.Publish("Frame");
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxGradientView);

TfrxGradientView::TfrxGradientView(TfrxComponent* owner) : TfrxView(owner) {
  // Output copies are written through their own differences.
  SetStyleFlags(StyleFlags() & ~csoStoredInFull);
}

std::vector<TfrxGradientStep> TfrxGradientView::Steps(double width, double height) const {
  // The extent comes from the size passed in. Draw passes device pixels, so there is about one
  // step per pixel along the gradient.
  return frxGradientSteps(style_, beginColor_, endColor_, frxGradientExtent(style_, width, height));
}

// The base view's differences come first. The gradient's own attributes are added only when the
// reference is also a gradient view, each compared with the reference's value.
std::string TfrxGradientView::WriteDifferences(const TfrxComponent* reference) const {
  std::string out = TfrxView::WriteDifferences(reference);
  if (const auto* r = dynamic_cast<const TfrxGradientView*>(reference)) {
    frx_diff::IntAttr(out, "BeginColor", beginColor_, r->beginColor_);
    frx_diff::IntAttr(out, "EndColor", endColor_, r->endColor_);
    frx_diff::IntAttr(out, "Style", style_, r->style_);
  }
  return out;
}

void TfrxGradientView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Fills device_ with this view's rectangle in device pixels for the given scale and offset;
  // everything below reads it.
  PrepareDrawGeometry(canvas, scaleX, scaleY, offsetX, offsetY);
  const TfrxDeviceRect& d = device_;
  // An empty rectangle gets no gradient, but its frame is still painted below.
  if (d.Width > 0 && d.Height > 0) {
    TPen none;
    // A cleared pen keeps each shape from getting an outline that would spill over its neighbours.
    none.Style = psClear;
    canvas.SetPen(none);
    // Steps meet on whole pixels, so neighbours neither overlap nor leave a gap.
    auto x = [&](double f) { return d.Left + Nearest(f * d.Width); };
    auto y = [&](double f) { return d.Top + Nearest(f * d.Height); };
    for (const TfrxGradientStep& s : Steps(d.Width, d.Height)) {
      const TRect r{x(s.Left), y(s.Top), x(s.Right), y(s.Bottom)};
      // After rounding, a thin nested step near the middle can shrink to nothing; such a step is
      // skipped.
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
      canvas.SetBrush(TBrush{s.Color, bsSolid});
      if (s.Ellipse)
        canvas.Ellipse(r);
      else
        canvas.FillRect(r);
    }
  }
  // The frame is painted last so it lies over the gradient.
  PaintFrame();
}
