// TfrxDrawText: settings, the lock, and measuring at the design resolution and on a
// device.
#include "text/frxGraphicUtils.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Recording.h"
#include "frxGraphicUtils_cache.h"
#include "frxTextRound.h"

namespace {

// One recursive mutex shared by every TfrxDrawText and created on first use. A thread that already
// holds it may call Lock again, and each Lock needs its own Unlock.
std::recursive_mutex& LayoutLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Converts a size in points to pixels at the design resolution (points times pixels per inch over
// 72) and rounds with frxNearest.
int DesignFontHeightOf(int size) {
  return frxNearest(size * static_cast<double>(TfrxDrawText::kDesignPixelsPerInch) / 72.0);
}

}  // namespace

// The three advance arrays start at kAdvanceArraySize, so only longer lines make
// EnsureAdvanceCapacity allocate. layout_ and plainLayout_ start as two separate empty layouts.
TfrxDrawText::TfrxDrawText()
    // Measuring only asks the font layer; the surface never draws.
    : measuringCanvas_(std::make_unique<TMeasuringCanvas>(TSize{1, 1}, kDesignPixelsPerInch,
                                                          kDesignPixelsPerInch)),
      designAdvances_(kAdvanceArraySize),
      deviceAdvances_(kAdvanceArraySize),
      cumulative_(kAdvanceArraySize),
      layout_(std::make_shared<TLayout>()),
      cache_(std::make_unique<TLayoutCache>(kLayoutCacheEntries)),
      plainLayout_(std::make_shared<TLayout>()) {
  // Keeps the design height in step with the starting font size, as UseFont does on every later
  // change.
  designFontHeight_ = DesignFontHeightOf(font_.Size);
}

TfrxDrawText::~TfrxDrawText() = default;

void TfrxDrawText::Lock() { LayoutLock().lock(); }
void TfrxDrawText::Unlock() { LayoutLock().unlock(); }

// One shared instance, made on the first call. Its measuring canvas and arrays rely on callers
// holding Lock while they use it.
TfrxDrawText& frxDrawText() {
  static TfrxDrawText instance;
  return instance;
}

void TfrxDrawText::UseFont(const TFont& font) {
  // Memo after memo in the font of the one before: nothing changes (a size out of
  // bounds never compares equal to the bounded one kept).
  if (font == font_) return;
  font_ = font;
  font_.Size = std::clamp(font.Size, 1, kMaxFontSize);
  // Uses the bounded size, so a font size of 0 gives the height of size 1.
  designFontHeight_ = DesignFontHeightOf(font_.Size);
  // The measuring canvas gets the new font when it next measures.
  measuringStyle_.reset();
}

void TfrxDrawText::UseOptions(bool wordWrap, bool allowTags, int rotation, bool wysiwyg,
                              bool clipped, bool wordBreak, bool rtlReading) {
  wordWrap_ = wordWrap;
  allowTags_ = allowTags;
  // Brings any angle into 0..359. For example, -90 becomes (-90 + 360) % 360 = 270, and 450
  // becomes 90.
  rotation_ = ((rotation % 360) + 360) % 360;
  wysiwyg_ = wysiwyg;
  clipped_ = clipped;
  wordBreak_ = wordBreak;
  rtlReading_ = rtlReading;
}

void TfrxDrawText::UseDefaultCharset(bool useDefault) { useDefaultCharset_ = useDefault; }

void TfrxDrawText::UseAreas(const TRect& layoutRect, const TRect& targetRect, double printScale,
                            double scaleX, double scaleY) {
  layoutRect_ = layoutRect;
  targetRect_ = targetRect;
  printScale_ = printScale;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
}

void TfrxDrawText::UseGaps(double lineSpacing, double charSpacing, double paragraphGap) {
  // The test gap == gap is false only for NaN, which becomes 0. Every other value is held within
  // ±kMaxGap.
  auto bounded = [](double gap) { return gap == gap ? std::clamp(gap, -kMaxGap, kMaxGap) : 0.0; };
  lineSpacing_ = bounded(lineSpacing);
  charSpacing_ = bounded(charSpacing);
  paragraphGap_ = bounded(paragraphGap);
}

// The three arrays are indexed by character position and always keep one size. They only grow, and
// never shrink.
void TfrxDrawText::EnsureAdvanceCapacity(size_t count) {
  // Only a line longer than the preallocated arrays costs an allocation.
  if (count <= designAdvances_.size()) return;
  designAdvances_.resize(count);
  deviceAdvances_.resize(count);
  cumulative_.resize(count);
}

bool TfrxDrawText::EightBitOutput() const {
  return font_.Charset != DEFAULT_CHARSET && !useDefaultCharset_;
}

// Returns false whenever the text must be measured as UTF-16. The byte string is only valid when
// this returns true.
bool TfrxDrawText::CharsetBytes(std::u16string_view text, std::string& bytes) const {
  if (!EightBitOutput()) return false;
  bytes = codepage::FromWide(text, codepage::CharsetCodePage(font_.Charset));
  // A code page of several bytes a character (or a surrogate pair) cannot keep one
  // advance per character: such text stays wide.
  return bytes.size() == text.size();
}

void TfrxDrawText::MeasureSegment(TCanvas& canvas, std::u16string_view text,
                                  std::vector<int>& advances, size_t from) {
  thread_local std::string bytes;
  // Each chunk's extents land in advances starting at from + start, which is where that chunk's
  // characters sit in the whole text.
  for (size_t start = 0; start < text.size(); start += kMeasureChunk) {
    const std::u16string_view chunk = text.substr(start, kMeasureChunk);
    const std::span<int> out(advances.data() + from + start, chunk.size());
    if (CharsetBytes(chunk, bytes))
      canvas.TextExtent(bytes, out);
    else
      canvas.TextExtentW(chunk, out);
    // The extents come as running totals within the chunk. Walking backwards turns them into
    // single widths while each earlier total is still intact: 5, 12, 20 becomes 5, 7, 8.
    for (size_t j = out.size(); j-- > 1;) out[j] -= out[j - 1];
  }
}

void TfrxDrawText::UseMeasuringStyle(TFontStyles style) {
  // Sets the canvas font only when the style differs. UseFont resets measuringStyle_ to force it.
  if (measuringStyle_ == style) return;
  TCanvasFont font = CanvasFont(font_, kDesignPixelsPerInch);
  font.Style = style;
  measuringCanvas_->SetFont(font);
  measuringStyle_ = style;
}

void TfrxDrawText::MeasureDesign(std::u16string_view text, std::span<const TfrxHTMLTag> tags,
                                 bool withSpacing, bool oneStyle) {
  EnsureAdvanceCapacity(text.size());
  // The measuring surface is this instance's own, used under the layout lock only: it
  // needs no lock of its own.
  for (size_t from = 0; from < text.size();) {
    // With oneStyle the text is one run and only tags[0] is read, so a single record is enough.
    // Otherwise a run extends while the style stays the same.
    size_t to = oneStyle ? text.size() : from + 1;
    while (to < text.size() && tags[to].Style == tags[from].Style) ++to;
    UseMeasuringStyle(tags[from].Style);
    MeasureSegment(*measuringCanvas_, text.substr(from, to - from), designAdvances_, from);
    from = to;
  }
  int* const advances = designAdvances_.data();
  const size_t n = text.size();
  // A small character keeps two thirds of its width: 15 becomes 10.
  const auto reduce = [&](size_t i) { advances[i] = frxNearest(advances[i] / 1.5); };
  if (!oneStyle) {
    for (size_t i = 0; i < n; ++i)
      if (tags[i].Small) reduce(i);
  } else if (n > 0 && tags[0].Small) {
    for (size_t i = 0; i < n; ++i) reduce(i);
  }
  // Apart from the reduced sizes, one loop without branches.
  const int spacing = withSpacing ? frxNearest(charSpacing_ * kDesignScale) : 0;
  // Clamping keeps each advance within ±kMaxAdvance, so later 64-bit sums stay bounded.
  for (size_t i = 0; i < n; ++i) advances[i] = std::clamp(advances[i] + spacing, -kMaxAdvance, kMaxAdvance);
}

int TfrxDrawText::DeviceFontHeight(TCanvas& canvas, int size) const {
  // A printer uses its own vertical resolution and printScale_. A screen uses scaleY_ at screen
  // resolution.
  const int height = canvas.IsPrinter()
                         ? frxNearest(canvas.PixelsPerInchY() * size * printScale_ / 72.0)
                         : frxNearest(size * scaleY_ * kScreenPixelsPerInch / 72.0);
  return std::clamp(height, 0, kMaxDeviceFontHeight);
}

TCanvasFont TfrxDrawText::DeviceFont(TCanvas& canvas, const TfrxHTMLTag& tag) const {
  TCanvasFont font;
  font.Name = font_.Name;
  // The size comes from the tag, not from font_, so a size set by a tag reaches the device font.
  font.Height = -DeviceFontHeight(canvas, tag.Size);
  font.Style = tag.Style;
  font.Color = tag.Color;
  font.Charset = font_.Charset;
  // Rotation is given in tenths of a degree: 90 becomes 900.
  font.Escapement = rotation_ * 10;
  return font;
}

void TfrxDrawText::MeasureDevice(TCanvas& canvas, std::u16string_view text,
                                 const TfrxHTMLTags& tags) {
  EnsureAdvanceCapacity(text.size());
  // A run breaks where either style or size changes, because each run gets its own device font.
  for (size_t from = 0; from < text.size();) {
    size_t to = from + 1;
    while (to < text.size() && tags[to].Style == tags[from].Style &&
           tags[to].Size == tags[from].Size)
      ++to;
    canvas.SetFont(DeviceFont(canvas, tags[from]));
    MeasureSegment(canvas, text.substr(from, to - from), deviceAdvances_, from);
    from = to;
  }
  // Scaled by scaleX_ for the device, rather than kDesignScale as in MeasureDesign.
  const int spacing = std::clamp(frxNearest(charSpacing_ * scaleX_), -kMaxAdvance, kMaxAdvance);
  for (size_t i = 0; i < text.size(); ++i)
    deviceAdvances_[i] = std::clamp(deviceAdvances_[i] + spacing, -kMaxAdvance, kMaxAdvance);
}
