/*
 * Implements the drawing surface's shared state and text handling on top of the primitives that
 * each surface supplies, such as DrawLine, DrawGlyphRun and the change hooks. Pen, brush and font
 * setters store the new value and call the surface's hook only on a real change. The font's
 * instance is resolved lazily through TFontInstance::Get and dropped when name, height or style
 * change. Narrow text is widened to UTF-16 in the font's charset. It is then either measured, with
 * per-thread memoised advances for characters below U+0180, or laid out in visual order into a
 * TGlyphRun for DrawGlyphRun.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/Fonts.h"
#include "platform/Recording.h"

// Takes the inner edges. Disjoint rectangles give inverted edges, e.g. {0,0,10,10} with
// {20,0,30,10} gives Left 20 and Right 10, so an empty result is replaced by the default
// rectangle.
TRect TRect::Intersected(const TRect& o) const {
  TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
          std::min(Bottom, o.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

// An empty side is ignored so that its edges, wherever they lie, cannot stretch the union.
TRect TRect::United(const TRect& o) const {
  if (o.IsEmpty()) return *this;
  if (IsEmpty()) return o;
  return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
          std::max(Bottom, o.Bottom)};
}

// Only the height depends on the resolution, through heightAt; name, style, colour and charset are
// copied as they are.
TCanvasFont CanvasFont(const TFont& font, int pixelsPerInch) {
  TCanvasFont f;
  f.Name = font.Name;
  f.Height = font.heightAt(pixelsPerInch);
  f.Style = font.Style;
  f.Color = font.Color;
  f.Charset = font.Charset;
  return f;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;
TBitmap::~TBitmap() = default;

// Setting an equal pen again neither stores it nor calls PenChanged.
void TCanvas::SetPen(const TPen& pen) {
  if (pen == pen_) return;
  pen_ = pen;
  PenChanged();
}

void TCanvas::SetBrush(const TBrush& brush) {
  if (brush == brush_) return;
  brush_ = brush;
  BrushChanged();
}

// A change of colour or charset alone keeps fontInstance_, because an instance depends only on
// name, height and style (the key of TFontInstance::Get). FontChanged is still called.
void TCanvas::SetFont(const TCanvasFont& font) {
  if (font == font_) return;
  const bool sameFace = font.Name == font_.Name && font.Height == font_.Height &&
                        font.Style == font_.Style;
  font_ = font;
  if (!sameFace) fontInstance_.reset();
  FontChanged();
}

// Draws from the current pen position, then moves the pen to the end point so that the next LineTo
// continues from there.
void TCanvas::LineTo(int x, int y) {
  DrawLine(penPos_, {x, y});
  penPos_ = {x, y};
}

// Resolved on first use after a face change; TFontInstance::Get shares one instance per name,
// style and height.
const TFontInstance& TCanvas::SelectedFont() {
  if (!fontInstance_) fontInstance_ = TFontInstance::Get(font_);
  return *fontInstance_;
}

TTextMetric TCanvas::TextMetrics() { return SelectedFont().Metrics(); }

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A surrogate pair is one character of the font: the pair's advance goes to the high
// unit and the low unit adds nothing.
bool PairAt(std::u16string_view text, size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
}

// An unpaired surrogate comes back as its own unit. Example: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600.
char32_t CodePointAt(std::u16string_view text, size_t i) {
  if (PairAt(text, i))
    return 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) +
           (static_cast<char32_t>(text[i + 1]) - 0xDC00);
  return text[i];
}

bool IsTrailingUnit(std::u16string_view text, size_t i) {
  return i > 0 && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]);
}

// The font's advance of the unit at `i`.
int UnitAdvance(const TFontFile& file, double scale, std::u16string_view text, size_t i) {
  // The pair's whole advance has already gone to the high unit.
  if (IsTrailingUnit(text, i)) return 0;
  const uint16_t glyph = file.GlyphIndex(CodePointAt(text, i));
  // Design units times pixels per unit, rounded per unit: an advance of 1229 with 2048 units per
  // em at 20 em pixels gives 12.
  return static_cast<int>(std::lround(file.GlyphAdvance(glyph) * scale));
}

// Advances of the font for every unit of `text` into `out` (sized like text).
void FontAdvances(const TFontInstance& font, std::u16string_view text, std::span<int> out) {
  // Computed once for the whole text rather than per unit.
  const double scale = font.EmPixels() / font.File().UnitsPerEm();
  for (size_t i = 0; i < text.size(); ++i) out[i] = UnitAdvance(font.File(), scale, text, i);
}

// The advances of the characters below U+0180 (Latin with the Polish letters) in the
// last few fonts measured on this thread, each found once: the text layout measures
// every line of every memo, in a few fonts, with the same letters over and over. The
// memo holds its fonts, so a slot never names another font at the same address.
class TAdvanceMemo {
 public:
  static constexpr char16_t kChars = 0x180;
  // Marks a slot entry not measured yet.
  static constexpr int kUnknown = std::numeric_limits<int>::min();

  // Slots are matched by instance identity. A miss takes the next slot in round-robin order, so
  // the oldest of the four is evicted and its table is reset to kUnknown.
  int* Table(const std::shared_ptr<const TFontInstance>& font) {
    for (TSlot& slot : slots_)
      if (slot.Font == font) return slot.Advances.data();
    TSlot& slot = slots_[next_];
    next_ = (next_ + 1) % slots_.size();
    slot.Font = font;
    slot.Advances.fill(kUnknown);
    return slot.Advances.data();
  }

 private:
  struct TSlot {
    std::shared_ptr<const TFontInstance> Font;
    std::array<int, kChars> Advances;
  };
  std::array<TSlot, 4> slots_;
  size_t next_ = 0;
};

}  // namespace

// Measuring allocates nothing: the text layout measures every line of every memo.
TSize TCanvas::TextExtentW(std::u16string_view text, std::span<int> afterEach) {
  const TFontInstance& font = SelectedFont();
  const double scale = font.EmPixels() / font.File().UnitsPerEm();
  // Per thread, so the memo is read and filled without a lock.
  thread_local TAdvanceMemo memo;
  // fontInstance_ is the instance SelectedFont just resolved, so the memo keys on the same object.
  int* const known = memo.Table(fontInstance_);
  int x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Units below 0x180 are never surrogates, so their advance does not depend on a neighbour and
    // can be memoised per unit.
    if (unit < TAdvanceMemo::kChars) {
      int& advance = known[unit];
      if (advance == TAdvanceMemo::kUnknown) advance = UnitAdvance(font.File(), scale, text, i);
      x += advance;
    } else {
      x += UnitAdvance(font.File(), scale, text, i);
    }
    // Cumulative widths: "AB" with advances 7 and 8 gives afterEach {7, 15} and a width of 15. A
    // shorter span receives only its prefix.
    if (i < afterEach.size()) afterEach[i] = x;
  }
  return {x, font.Metrics().Height};
}

TSize TCanvas::TextExtent(std::string_view text, std::span<int> afterEach) {
  // Reused across calls on a thread, so widening allocates only when a longer text appears.
  thread_local std::u16string wide;
  CharsetTextToWide(text, font_.Charset, wide);
  return TextExtentW(wide, afterEach);
}

void TCanvas::ExtTextOut(int x, int y, TTextOutFlags flags, const TRect* clip,
                         std::string_view text, std::span<const int> advances) {
  OutputRun(x, y, flags, clip, CharsetTextToWide(text, font_.Charset), false, advances);
}

void TCanvas::ExtTextOutW(int x, int y, TTextOutFlags flags, const TRect* clip,
                          std::u16string_view text, std::span<const int> advances) {
  OutputRun(x, y, flags, clip, text, true, advances);
}

void TCanvas::OutputRun(int x, int y, TTextOutFlags flags, const TRect* clip,
                        std::u16string_view text, bool wide, std::span<const int> advances) {
  if (text.empty()) return;
  // A clipped output with no clip, or an empty one, would show nothing.
  if ((flags & etoClipped) && (clip == nullptr || clip->IsEmpty())) return;
  const TFontInstance& font = SelectedFont();
  std::vector<int> adv(text.size());
  FontAdvances(font, text, adv);
  // The caller's advances override the font's for the units they cover; the remaining units keep
  // the font's.
  for (size_t i = 0; i < text.size() && i < advances.size(); ++i) adv[i] = advances[i];

  // order[v] is the logical index shown at visual position v.
  const std::vector<int> order = VisualOrder(text, (flags & etoRtlReading) != 0);
  std::vector<uint16_t> glyphs;
  std::vector<int> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  int pen = 0;
  for (int logical : order) {
    const size_t i = static_cast<size_t>(logical);
    // A low surrogate emits no glyph but still moves the pen by its advance, which is 0 unless the
    // caller supplied one.
    if (!IsTrailingUnit(text, i)) {
      glyphs.push_back(font.File().GlyphIndex(CodePointAt(text, i)));
      positions.push_back(pen);
    }
    // Positions are offsets from the run's origin. With order {1,0}, the glyph of unit 1 sits at 0
    // and that of unit 0 at adv[1].
    pen += adv[i];
  }

  TGlyphRun run;
  run.Origin = {x, y};
  run.Flags = flags;
  if (clip != nullptr) run.Clip = *clip;
  run.Text = text;
  run.Wide = wide;
  run.Advances = adv;
  run.Glyphs = glyphs;
  run.Positions = positions;
  run.Width = pen;
  DrawGlyphRun(run);
}

void TCanvas::StretchDraw(const TRect& dest, TBitmap& bitmap, TColor transparentColor,
                          bool smooth) {
  // The bitmap overload forwards its pixels to the pixel-based overload.
  StretchDraw(dest, bitmap.Pixels(), transparentColor, smooth);
}

void TCanvas::DrawRecording(const TRect& dest, const TRecording& recording) {
  recording.PlayInto(*this, dest);
}

void TCanvas::DrawVectorPicture(const TRect&, const TVectorPicture&) {
  // This default throws TPictureError.
  throw TPictureError("this drawing surface cannot draw vector pictures (metafiles)");
}

TFontFileRef TCanvas::SelectedFontFile() { return SelectedFont().File().Ref(); }

std::vector<uint8_t> TCanvas::FontData(std::string_view tableTag) {
  return SelectedFont().File().Data(tableTag);
}

std::optional<TOutlineTextMetric> TCanvas::OutlineTextMetrics() {
  const TFontInstance& font = SelectedFont();
  if (!font.File().HasOutlines()) return std::nullopt;
  return font.OutlineMetrics();
}

std::vector<TShapedGlyph> TCanvas::ShapeText(std::u16string_view text, bool rightToLeft) {
  return SelectedFont().Shape(text, rightToLeft);
}
