// Report views as PDF drawing operators: lines, shapes, memos (clip, fill, frame, text),
// and every other view as a JPEG inline image.

#include "frxExportPDF_content.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>

#include "output/frxExportPDF_writer.h"
#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "report/frxClassGradient.h"
#include "report/frxClassMemo.h"
#include "report/frxClassShapes.h"
#include "text/frxGraphicUtils.h"

namespace {

// Pixels at 96 per inch per point.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Bezier control distance of a quarter ellipse, as a fraction of the half-axis.
constexpr double kKappa = 0.5522847498;
// The most pixels a rendered picture may have (about 48 MB of bitmap): a larger view,
// or a damaged size, is drawn at a lower scale instead of asking for a huge bitmap.
constexpr double kMaxImagePixels = 16.0 * 1024 * 1024;

bool IsBarcode(const TfrxView& view) { return view.ClassName() == "TfrxBarCodeView"; }

// The text of a number written more than once (the corners of a frame).
class TPdfNumberText {
 public:
  explicit TPdfNumberText(double value) : length_(static_cast<size_t>(PutPdfNumber(text_, value) - text_)) {}
  // The whole room, copied at once (a copy of fixed size takes no call), and the length.
  const char* Room() const { return text_; }
  size_t Length() const { return length_; }

 private:
  char text_[kPdfNumberMaxChars] = {};
  size_t length_;
};

// A few operator lines put together on the stack and appended to the content at once:
// one append per frame instead of one per number. Every caller writes a bounded count
// of numbers and colours, well within the room.
class TOpLines {
 public:
  // The room is not cleared: only what is written is read.
  TOpLines() {}
  TOpLines& Number(double value) {
    at_ = PutPdfNumber(at_, value);
    *at_++ = ' ';
    return *this;
  }
  TOpLines& Number(const TPdfNumberText& number) {
    std::memcpy(at_, number.Room(), kPdfNumberMaxChars);
    at_ += number.Length();
    *at_++ = ' ';
    return *this;
  }
  TOpLines& Color(TColor color) {
    at_ = PutPdfColor(at_, color);
    return *this;
  }
  TOpLines& Text(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  // Four hexadecimal digits a glyph; the caller checks the room (Left).
  TOpLines& Hex(std::span<const uint16_t> glyphs) {
    for (uint16_t g : glyphs) at_ = PutPdfHex4(at_, g);
    return *this;
  }
  size_t Left() const { return sizeof text_ - static_cast<size_t>(at_ - text_); }
  void AppendTo(std::string& out) const { out.append(text_, static_cast<size_t>(at_ - text_)); }

 private:
  // Four frame sides of five-part dashes and own colours take about 1,300; a memo's
  // clip, shadow and fill about 400 more.
  char text_[2560];
  char* at_ = text_;
};

// The dash of a frame side or line; a solid one (the usual) is "[] 0 d".
void PutDash(TOpLines& lines, int style, double w) {
  double lengths[6];
  size_t count = 0;
  auto put = [&](std::initializer_list<double> values) {
    for (double v : values) lengths[count++] = v;
  };
  switch (style) {
    case fsDash: put({6 * w}); break;
    case fsDot: put({2 * w, 6 * w}); break;
    case fsDashDot: put({6 * w, 6 * w, 2 * w, 6 * w}); break;
    case fsDashDotDot: put({6 * w, 6 * w, 2 * w, 6 * w, 2 * w, 6 * w}); break;
    default: break;
  }
  lines.Text("[");
  for (size_t i = 0; i < count; ++i) lines.Number(lengths[i]);
  lines.Text("] 0 d\r\n");
}

}  // namespace

TfrxPDFDocument::TPageContent::TPageContent(double widthPt, double heightPt, double leftMarginMm, double topMarginMm,
                                             TfrxPDFFonts& fonts, TMemoBoxes& memoBoxes,
                                             const TfrxPDFSettings& settings, size_t expectedSize)
    : fonts_(fonts),
      memoBoxes_(memoBoxes),
      settings_(settings),
      widthPt_(widthPt),
      heightPt_(heightPt),
      leftShift_(leftMarginMm * 0.05),
      topShift_(topMarginMm * 0.05) {
  out_.reserve(expectedSize);
}

void TfrxPDFDocument::TPageContent::Op(std::initializer_list<double> operands, std::string_view op) {
  // At most six operands (a matrix) and a short operator.
  TOpLines line;
  for (double v : operands) line.Number(v);
  line.Text(op.substr(0, 8)).Text("\r\n").AppendTo(out_);
}

void TfrxPDFDocument::TPageContent::StrokeColor(TColor color) { TOpLines().Color(color).Text(" RG\r\n").AppendTo(out_); }

void TfrxPDFDocument::TPageContent::FillColor(TColor color) { TOpLines().Color(color).Text(" rg\r\n").AppendTo(out_); }

void TfrxPDFDocument::TPageContent::Dash(int style, double w) {
  TOpLines lines;
  PutDash(lines, style, w);
  lines.AppendTo(out_);
}

// --- lines and shapes -----------------------------------------------------------------

void TfrxPDFDocument::TPageContent::Line(const TfrxCustomLineView& view) {
  const TfrxFrame& frame = view.Frame();
  const double x1 = view.AbsLeft(), y1 = view.AbsTop();
  const double x2 = x1 + view.Width(), y2 = y1 + view.Height();
  Dash(frame.Style(), frame.Width());
  StrokeColor(frame.Color());
  Op({frame.Width() * 0.75}, "w");
  Op({X(x1), Y(y1)}, "m");
  Op({X(x2), Y(y2)}, "l");
  out_ += "S\r\n";

  auto arrow = [&](double tipX, double tipY, double fromX, double fromY) {
    const double dx = tipX - fromX, dy = tipY - fromY;
    const double length = std::hypot(dx, dy);
    if (length == 0) return;
    const double ux = dx / length, uy = dy / length;
    const double baseX = X(tipX) - ux * view.ArrowLength() * 0.75;
    const double baseY = Y(tipY) + uy * view.ArrowLength() * 0.75;  // page y runs up
    const double half = view.ArrowWidth() * 0.75;
    Op({baseX - uy * half, baseY - ux * half}, "m");
    Op({X(tipX), Y(tipY)}, "l");
    Op({baseX + uy * half, baseY + ux * half}, "l");
    if (view.ArrowSolid()) {
      out_ += "1 j\r\n";
      FillColor(frame.Color());
      out_ += "b\r\n";
    } else {
      out_ += "S\r\n";
    }
  };
  if (view.ArrowStart()) arrow(x1, y1, x2, y2);
  if (view.ArrowEnd()) arrow(x2, y2, x1, y1);
}

void TfrxPDFDocument::TPageContent::Shape(const TfrxShapeView& view) {
  const TfrxFrame& frame = view.Frame();
  const double l = view.AbsLeft(), t = view.AbsTop();
  const double r = l + view.Width(), b = t + view.Height();
  const TfrxShapeKind kind = view.Shape();
  const bool diagonal = kind == skDiagonal1 || kind == skDiagonal2;
  Dash(frame.Style(), frame.Width());
  StrokeColor(frame.Color());
  Op({frame.Width() * 0.75}, "w");
  if (!diagonal) FillColor(view.Color());
  auto m = [&](double x, double y) { Op({X(x), Y(y)}, "m"); };
  auto ln = [&](double x, double y) { Op({X(x), Y(y)}, "l"); };
  auto c = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    Op({X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3)}, "c");
  };
  switch (kind) {
    case skRectangle:
      Op({X(l), Y(b), view.Width() * 0.75, view.Height() * 0.75}, "re");
      break;
    case skRoundRectangle: {
      const double radius = view.Curve() == 0 ? 7.48 : view.Curve() * 3.74;
      const double h = radius / 2;
      m(l + radius, b);
      ln(r - radius, b);
      c(r - h, b, r, b - h, r, b - radius);
      ln(r, t + radius);
      c(r, t + h, r - h, t, r - radius, t);
      ln(l + radius, t);
      c(l + h, t, l, t + h, l, t + radius);
      ln(l, b - radius);
      c(l, b - h, l + h, b, l + radius, b);
      break;
    }
    case skEllipse: EllipsePath(l, t, r, b); break;
    case skTriangle:
      m((l + r) / 2, t);
      ln(r, b);
      ln(l, b);
      ln((l + r) / 2, t);
      break;
    case skDiamond:
      m((l + r) / 2, t);
      ln(r, (t + b) / 2);
      ln((l + r) / 2, b);
      ln(l, (t + b) / 2);
      ln((l + r) / 2, t);
      break;
    case skDiagonal1:
      m(l, b);
      ln(r, t);
      break;
    case skDiagonal2:
      m(l, t);
      ln(r, b);
      break;
  }
  out_ += diagonal || view.Color() == clTransparent ? "S\r\n" : "B\r\n";
}

void TfrxPDFDocument::TPageContent::EllipsePath(double l, double t, double r, double b) {
  const double a = (r - l) / 2, e = (b - t) / 2, cx = l + a, cy = t + e;
  const double ka = kKappa * a, ke = kKappa * e;
  auto c = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    Op({X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3)}, "c");
  };
  Op({X(r), Y(cy)}, "m");
  c(r, cy + ke, cx + ka, b, cx, b);
  c(cx - ka, b, l, cy + ke, l, cy);
  c(l, cy - ke, cx - ka, t, cx, t);
  c(cx + ka, t, r, cy - ke, r, cy);
}

// --- gradients ------------------------------------------------------------------------

void TfrxPDFDocument::TPageContent::Gradient(const TfrxGradientView& view) {
  const double l = view.AbsLeft(), t = view.AbsTop(), w = view.Width(), h = view.Height();
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
  // Clipped to the box, each rectangle reaches a little into its neighbour, so that a
  // viewer's smoothing shows no seam between two steps.
  constexpr double kOverlap = 0.3;  // pixels
  out_ += "q\r\n";
  Op({X(l), Y(t + h), w * 0.75, h * 0.75}, "re");
  out_ += "W\r\nn\r\n";
  for (const TfrxGradientStep& s : view.Steps(w * 0.75, h * 0.75)) {
    FillColor(s.Color);
    const double sl = l + s.Left * w, st = t + s.Top * h, sr = l + s.Right * w, sb = t + s.Bottom * h;
    if (s.Ellipse) {
      EllipsePath(sl, st, sr, sb);
    } else {
      Op({X(sl - kOverlap), Y(sb + kOverlap), (sr - sl + 2 * kOverlap) * 0.75, (sb - st + 2 * kOverlap) * 0.75},
         "re");
    }
    out_ += "f\r\n";
  }
  out_ += "Q\r\n";
  Frame(view);
}

// --- frames ---------------------------------------------------------------------------

namespace {

// `penSet`: the dash and width of this side are those in force already.
void FrameSide(TOpLines& lines, const TfrxFrameLine& side, bool penSet, const TPdfNumberText& x1,
               const TPdfNumberText& y1, const TPdfNumberText& x2, const TPdfNumberText& y2) {
  if (!penSet) {
    PutDash(lines, side.Style(), side.Width());
    lines.Number(side.Width() * 0.75).Text("w\r\n");
  }
  // A side may have a colour of its own.
  const TColor own = side.Color(), common = side.Frame()->Color();
  if (own != common) lines.Color(own).Text(" RG\r\n");
  lines.Number(x1).Number(y1).Text("m\r\n");
  lines.Number(x2).Number(y2).Text("l\r\nS\r\n");
  if (own != common) lines.Color(common).Text(" RG\r\n");
}

// A view's frame, its stroke colour first, from the texts of the box's page coordinates.
void PutFrame(TOpLines& lines, const TfrxFrame& frame, const TPdfNumberText& left, const TPdfNumberText& top,
              const TPdfNumberText& right, const TPdfNumberText& bottom) {
  lines.Color(frame.Color()).Text(" RG\r\n");
  // A side drawn with the dash and width of the side before needs not set them again
  // (nothing else draws in between): four alike sides set them once.
  const TfrxFrameLine* previous = nullptr;
  auto side = [&](const TfrxFrameLine& line, const TPdfNumberText& x1, const TPdfNumberText& y1,
                  const TPdfNumberText& x2, const TPdfNumberText& y2) {
    const bool penSet = previous && previous->Style() == line.Style() && previous->Width() == line.Width();
    FrameSide(lines, line, penSet, x1, y1, x2, y2);
    previous = &line;
  };
  if (frame.Has(ftTop)) side(frame.TopLine(), left, top, right, top);
  if (frame.Has(ftRight)) side(frame.RightLine(), right, top, right, bottom);
  if (frame.Has(ftBottom)) side(frame.BottomLine(), left, bottom, right, bottom);
  if (frame.Has(ftLeft)) side(frame.LeftLine(), left, top, left, bottom);
}

bool HasFrame(const TfrxFrame& frame) { return frame.Typ() != 0 && frame.Color() != clTransparent; }

}  // namespace

void TfrxPDFDocument::TPageContent::Frame(const TfrxView& view) {
  if (!HasFrame(view.Frame())) return;
  const double l = view.AbsLeft(), t = view.AbsTop();
  // The sides share their corners: each coordinate's text is made once.
  TOpLines lines;
  PutFrame(lines, view.Frame(), TPdfNumberText(X(l)), TPdfNumberText(Y(t)), TPdfNumberText(X(l + view.Width())),
           TPdfNumberText(Y(t + view.Height())));
  lines.AppendTo(out_);
}

// --- memos ----------------------------------------------------------------------------

bool TfrxPDFDocument::TPageContent::DrawnAsImage(const TfrxView& view) const {
  if (!view.IsMemoView())
    return !dynamic_cast<const TfrxCustomLineView*>(&view) && !dynamic_cast<const TfrxShapeView*>(&view) &&
           !dynamic_cast<const TfrxGradientView*>(&view);
  const auto* memo = static_cast<const TfrxCustomMemoView*>(&view);
  if (memo->BrushStyle() != bsSolid && memo->BrushStyle() != bsClear) return true;
  return settings_.HTMLTags && memo->AllowHTMLTags() && memo->Text().find(u'<') != std::u16string::npos;
}

size_t TfrxPDFDocument::TMemoBoxes::SlotOf(const TfrxPDFMemoBoxKey& key) {
  uint64_t h = key.Left * 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {key.Top, key.Width, key.Height, uint64_t{key.Sides}}) h = (h ^ (h >> 29) ^ v) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 40) % kSlots;
}

const std::string* TfrxPDFDocument::TMemoBoxes::Find(const TfrxPDFMemoBoxKey& key) const {
  const TSlot& slot = slots_[SlotOf(key)];
  return slot.Used && slot.Key == key ? &slot.Operators : nullptr;
}

void TfrxPDFDocument::TMemoBoxes::Keep(const TfrxPDFMemoBoxKey& key, std::string_view operators) {
  TSlot& slot = slots_[SlotOf(key)];
  slot.Used = true;
  slot.Key = key;
  slot.Operators.assign(operators);
}

TfrxPDFMemoBoxKey TfrxPDFDocument::TPageContent::MemoBoxKey(const TfrxCustomMemoView& view, double l,
                                                            double t) const {
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const TfrxFrame& frame = view.Frame();
  TfrxPDFMemoBoxKey key;
  key.PageHeight = bits(heightPt_);
  key.LeftShift = bits(leftShift_);
  key.TopShift = bits(topShift_);
  key.Left = bits(l);
  key.Top = bits(t);
  key.Width = bits(view.Width());
  key.Height = bits(view.Height());
  key.FrameWidth = bits(frame.Width());
  key.ShadowWidth = bits(frame.ShadowWidth());
  const TfrxFrameLine* sides[4] = {&frame.TopLine(), &frame.RightLine(), &frame.BottomLine(), &frame.LeftLine()};
  for (int i = 0; i < 4; ++i) {
    key.SideWidths[i] = bits(sides[i]->Width());
    key.SideColors[i] = sides[i]->Color();
    key.SideStyles[i] = sides[i]->Style();
  }
  key.Fill = view.Color();
  key.FrameColor = frame.Color();
  key.ShadowColor = frame.ShadowColor();
  key.Sides = frame.Typ();
  key.Clipped = view.Clipped();
  key.DropShadow = frame.DropShadow();
  return key;
}

void TfrxPDFDocument::TPageContent::Memo(TfrxCustomMemoView& view) {
  const double l = view.AbsLeft(), t = view.AbsTop();
  const TfrxPDFMemoBoxKey key = MemoBoxKey(view, l, t);
  if (const std::string* kept = memoBoxes_.Find(key)) {
    out_ += *kept;
  } else {
    const size_t at = out_.size();
    MemoBox(view, l, t);
    memoBoxes_.Keep(key, std::string_view(out_).substr(at));
  }
  MemoText(view, l, t);
  out_ += "Q\r\n";
}

// Reads only what MemoBoxKey takes.
void TfrxPDFDocument::TPageContent::MemoBox(const TfrxCustomMemoView& view, double l, double t) {
  const TfrxFrame& frame = view.Frame();
  const double w = view.Width(), h = view.Height();
  const double fw = frame.Typ() ? frame.Width() : 0;
  // The clip leaves room for the frame and for a shadow, which lies outside the memo; a
  // memo that is not clipped may write beyond its bounds.
  const double shadow = frame.DropShadow() ? frame.ShadowWidth() : 0;
  // The memo's box, from the saved state to its frame, goes out in one append.
  TOpLines lines;
  lines.Text("q\r\n");
  if (view.Clipped())
    lines.Number(X(l - fw)).Number(Y(t + h + fw + shadow)).Number((w + 2 * fw + shadow) * 0.75)
        .Number((h + 2 * fw + shadow) * 0.75).Text("re\r\nW\r\nn\r\n");
  if (frame.DropShadow()) {
    const double sw = frame.ShadowWidth();
    lines.Color(frame.ShadowColor()).Text(" rg\r\n").Color(frame.ShadowColor()).Text(" RG\r\n");
    lines.Number(X(l + w)).Number(Y(t + h + sw)).Number(sw * 0.75).Number(h * 0.75).Text("re\r\nB\r\n");
    lines.Number(X(l + sw)).Number(Y(t + h + sw)).Number(w * 0.75).Number(sw * 0.75).Text("re\r\nB\r\n");
  }
  // The fill and the frame share the box's corner.
  const bool filled = view.Color() != clTransparent, framed = HasFrame(frame);
  if (filled || framed) {
    const TPdfNumberText left(X(l)), bottom(Y(t + h));
    if (filled)
      lines.Color(view.Color()).Text(" rg\r\n").Number(left).Number(bottom).Number(w * 0.75).Number(h * 0.75).Text(
          "re\r\nf\r\n");
    if (framed) PutFrame(lines, frame, left, TPdfNumberText(Y(t)), TPdfNumberText(X(l + w)), bottom);
  }
  lines.AppendTo(out_);
}

void TfrxPDFDocument::TPageContent::MemoText(TfrxCustomMemoView& view, double l, double t) {
  TfrxDrawText& engine = view.LayoutEngine();
  TfrxDrawTextLock lock(engine);
  view.LayOutAt100(engine);
  const TWideStrings& lines = engine.WrappedLines();
  const TFont& font = view.Font();
  const double sizePx = font.Size * kPixelsPerPoint;
  const double pitch = engine.LinePitch();
  const double w = view.Width(), h = view.Height();
  const double fw = view.Frame().Typ() ? view.Frame().Width() : 0;

  if (view.Underlines() && pitch > 0) {
    StrokeColor(view.Frame().Color());
    Op({view.Frame().Width() * 0.75}, "w");
    for (double y = t + view.GapY() + pitch; y <= t + h; y += pitch) {
      Op({X(l), Y(y)}, "m");
      Op({X(l + w), Y(y)}, "l");
      out_ += "S\r\n";
    }
  }
  if (lines.Empty()) return;

  TfrxPDFFont& pdfFont = fonts_[fonts_.SelectPDFFont(font)];
  const TColor textColor = font.Color == clTransparent || font.Color == clNone ? clBlack : font.Color;
  TOpLines()
      .Text(pdfFont.ResourceName())
      .Text(" ")
      .Number(font.Size)
      .Text("Tf\r\n")
      .Color(textColor)
      .Text(" rg\r\n")
      .AppendTo(out_);
  if (view.CharSpacing() != 0) Op({view.CharSpacing() * 0.75}, "Tc");

  // The text box in pixels, relative to the memo's corner or, rotated, to its centre.
  const int rotation = ((view.Rotation() % 360) + 360) % 360;
  const bool turned = (rotation >= 45 && rotation <= 135) || (rotation >= 225 && rotation <= 315);
  const double boxW = turned ? h : w, boxH = turned ? w : h;
  double originX = l, originY = t;  // pixels, page space
  if (rotation != 0) {
    const double a = rotation * std::numbers::pi / 180;
    const double cx = X(l + w / 2), cy = Y(t + h / 2);
    Op({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), cx, cy}, "cm");
  }
  // Maps a box position (pixels from the box's top-left) to the current user space.
  auto boxX = [&](double x) { return rotation == 0 ? X(originX + x) : (x - boxW / 2) * 0.75; };
  auto boxY = [&](double y) { return rotation == 0 ? Y(originY + y) : (boxH / 2 - y) * 0.75; };

  const double blockHeight = engine.TextBlockHeight();
  const double freeHeight = boxH - 2 * view.GapY() - 2 * fw / 2 - blockHeight;
  double top = view.GapY() + fw / 2;
  if (view.VAlign() == vaBottom) top += freeHeight;
  if (view.VAlign() == vaCenter) top += freeHeight / 2;
  const double baselineLift = rotation == 0 ? 0.1 * sizePx : 0.4 * sizePx;
  const double textWidth = boxW - 2 * view.GapX() - fw;
  const double sizePt = font.Size;
  const double spacingPt = view.CharSpacing() * 0.75;

  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string& text = lines[i];
    if (text.empty()) continue;
    const TfrxPDFGlyphLine& glyphs = pdfFont.TextToGlyphs(text, view.RTLReading());
    const double widthPt = glyphs.Advance * sizePt / 1000 + spacingPt * static_cast<double>(glyphs.Glyphs.size());
    const double widthPx = widthPt / 0.75;
    double x = view.GapX() + fw / 2 + 0.01 * sizePx;
    if (i == 0 || (lines.Flags(i) & frxFirstLineOfParagraph)) x += view.ParagraphGap();
    const double free = textWidth - widthPx;
    if (view.HAlign() == haRight) x += free - view.CharSpacing() * 0.75;
    if (view.HAlign() == haCenter) x += free / 2;
    const double y = top - baselineLift + (i + 1) * pitch;
    constexpr std::string_view kShow = "> Tj\r\nET\r\n";
    TOpLines show;
    show.Text("BT\r\n").Number(boxX(x)).Number(boxY(y)).Text("Td\r\n<");
    if (4 * glyphs.Glyphs.size() + kShow.size() <= show.Left()) {
      // The usual line goes out in one append.
      show.Hex(glyphs.Glyphs).Text(kShow).AppendTo(out_);
    } else {
      show.AppendTo(out_);
      const size_t hexAt = out_.size();
      out_.resize(hexAt + 4 * glyphs.Glyphs.size());
      char* hex = out_.data() + hexAt;
      for (uint16_t g : glyphs.Glyphs) hex = PutPdfHex4(hex, g);
      out_ += kShow;
    }
    const auto decorate = [&](double shift) {
      StrokeColor(textColor);
      Op({0.08 * sizePt}, "w");
      Op({boxX(x), boxY(y) + shift}, "m");
      Op({boxX(x) + widthPt, boxY(y) + shift}, "l");
      out_ += "S\r\n";
    };
    if (font.has(fsUnderline)) decorate(-0.12 * sizePt);
    if (font.has(fsStrikeOut)) decorate(0.28 * sizePt);
  }
}

// --- pictures -------------------------------------------------------------------------

void TfrxPDFDocument::TPageContent::Image(TfrxView& view) {
  const double w = view.Width(), h = view.Height();
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
  const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view);
  const bool plainBrush = view.BrushStyle() == bsSolid || view.BrushStyle() == bsClear;
  double k = (settings_.PrintOptimized || memo) && plainBrush ? 3 : (IsBarcode(view) && !settings_.PrintOptimized ? 2 : 1);
  if ((k + k * w) * (k + k * h) > kMaxImagePixels) k = std::sqrt(kMaxImagePixels / ((1 + w) * (1 + h)));
  const double pixelsW = std::max(1.0, k + std::round(k * w));
  const double pixelsH = std::max(1.0, k + std::round(k * h));

  // The view draws itself without its frame, which goes out as vectors.
  const TfrxFrameTypes sides = view.Frame().Typ();
  view.Frame().SetTyp(0);
  std::vector<uint8_t> jpeg;
  try {
    std::unique_ptr<TBitmap> bitmap =
        NewBitmap(static_cast<int>(pixelsW), static_cast<int>(pixelsH), TPixelFormat::pf24bit);
    view.Draw(bitmap->Canvas(), k, k, -view.AbsLeft() * k, -view.AbsTop() * k);
    jpeg = EncodeJpeg(bitmap->Pixels(), IsBarcode(view) ? 95 : 90);
  } catch (...) {
    view.Frame().SetTyp(sides);
    throw;
  }
  view.Frame().SetTyp(sides);

  out_ += "q\r\n";
  Op({w * 0.75, 0, 0, h * 0.75, X(view.AbsLeft()), Y(view.AbsTop() + h)}, "cm");
  out_ += "BI\r\n/W " + std::to_string(static_cast<int>(pixelsW)) + "\r\n/H " +
          std::to_string(static_cast<int>(pixelsH)) + "\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F [/DCT]\r\nID\r\n";
  out_.append(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  out_ += "\r\nEI\r\nQ\r\n";
  Frame(view);
}
