/*
 * Implements the canvas on a QPainter. Axis-aligned lines and solid box outlines are filled as
 * pixel rectangles so that width, caps and dashes land on exact pixels, while slanted lines,
 * ellipses and round rectangles go through a QPen. Pictures, SVG pictures and glyph runs are drawn
 * inside save/restore pairs, so they leave the painter's state as it was. Every drawing call first
 * passes Ready, which refuses inactive painters and counts changes. The clip is kept as an
 * optional rectangle with a stack and is pushed to the painter by ApplyClip. Widget and printer
 * canvases own a painter begun on their device.
 */
#include "platform/QtCanvas.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPrinter>
#include <QRawFont>
#include <QSvgRenderer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <tuple>

#include "platform/Fonts.h"

namespace {

// Both the transparent colour and clNone mean that nothing is drawn.
bool Invisible(TColor c) { return c == clTransparent || c == clNone; }

// Alpha is dropped: every colour drawn is opaque.
QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The styles' patterns in device pixels, on and off alternately.
std::vector<int> StylePattern(TPenStyle style) {
  // An empty pattern means a solid line; styles not listed, such as solid, get it.
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// User dashes count only for geometric pens. An odd count repeats its last entry so that runs pair
// up as on and off ({5, 2, 3} becomes {5, 2, 3, 3}), and negative lengths become 0.
std::vector<int> PenPattern(const TPen& pen) {
  if (pen.Geometric && !pen.UserDashes.empty()) {
    std::vector<int> dashes = pen.UserDashes;
    if (dashes.size() % 2 == 1) dashes.push_back(dashes.back());
    for (int& d : dashes) d = std::max(d, 0);
    // A pattern that covers no length at all would never advance.
    int total = 0;
    for (int d : dashes) total += d;
    if (total == 0) return {};
    return dashes;
  }
  return StylePattern(pen.Style);
}

// One 8-pixel tile of a hatch, anchored at the device origin.
QImage HatchTile(TBrushStyle style, TColor color) {
  // The background stays transparent, so only the hatch lines cover what lies below.
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  const QRgb ink = ToQColor(color).rgba();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Horizontal hatches take the bottom row of the tile and vertical ones the right column.
      const bool horizontal = y == 7;
      const bool vertical = x == 7;
      // The double modulo keeps x - y non-negative: x 2, y 5 gives -3, then 5, so that pixel is
      // off; the falling line is x == y.
      const bool falling = ((x - y) % 8 + 8) % 8 == 0;
      // The rising line is the anti-diagonal x + y == 7.
      const bool rising = (x + y) % 8 == 7;
      bool on = false;
      switch (style) {
        case bsHorizontal: on = horizontal; break;
        case bsVertical: on = vertical; break;
        case bsFDiagonal: on = falling; break;
        case bsBDiagonal: on = rising; break;
        case bsCross: on = horizontal || vertical; break;
        case bsDiagCross: on = falling || rising; break;
        // Styles not listed leave the tile transparent, so the fill draws nothing.
        default: break;
      }
      if (on) tile.setPixel(x, y, ink);
    }
  }
  return tile;
}

std::optional<QBrush> ToQBrush(const TBrush& brush) {
  // No brush means callers skip the fill altogether.
  if (brush.Style == bsClear || Invisible(brush.Color)) return std::nullopt;
  if (brush.Style == bsSolid) return QBrush(ToQColor(brush.Color));
  return QBrush(HatchTile(brush.Style, brush.Color));
}

// The same font file as Qt's own font, so that a PDF (a printer's job or a print to file)
// embeds the glyphs as text instead of drawing their outlines; Qt embeds only fonts it
// loaded from a file. None when Qt's font is not that very file.
QRawFont FileBackedRawFont(const std::string& path, const QRawFont& fromData) {
  // Printer canvases draw on the window thread only.
  static std::map<std::string, QStringList> families;  // font files registered with Qt
  // Each path is registered once; a failed registration is stored as an empty list, so it is not
  // tried again.
  auto it = families.find(path);
  if (it == families.end()) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    it = families.emplace(path, id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id)).first;
  }
  for (const QString& family : it->second) {
    QFont font = QFontDatabase::font(family, fromData.styleName(), 12);
    // Without font merging Qt cannot fill missing glyphs from another font, which would make the
    // tables compare false.
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(font);
    // The same file: the header table carries the file's checksum and dates.
    if (raw.isValid() && raw.fontTable("head") == fromData.fontTable("head")) {
      // The font from the file is created at size 12 and takes the pixel size of the font from
      // memory here.
      raw.setPixelSize(fromData.pixelSize());
      return raw;
    }
  }
  return {};
}

// QRawFont of a font file at one pixel size; kept per thread, as Qt's font engines are.
// `forPdf`: one Qt loaded from the file where it can (see FileBackedRawFont).
const QRawFont& RawFont(const TFontInstance& font, bool forPdf) {
  using Key = std::tuple<std::string, int, long, bool>;
  struct Entry {
    std::shared_ptr<const TFontFile> file;
    QRawFont raw;
  };
  thread_local std::map<Key, Entry> cache;
  // The size is keyed in 64ths of a pixel, rounded, so sizes that differ by less share an entry.
  const long size64 = std::lround(font.EmPixels() * 64);
  Key key{font.File().Ref().Path, font.File().Ref().FaceIndex, size64, forPdf};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // The cache is bounded by dropping every entry once it holds more than 256, not by evicting
    // one.
    if (cache.size() > 256) cache.clear();
    Entry e;
    // The entry keeps the file, whose bytes fromRawData wraps without copying, alive as long as
    // its font.
    e.file = font.SharedFile();
    const auto& bytes = e.file->FileBytes();
    e.raw = QRawFont(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size())),
                     font.EmPixels(), QFont::PreferNoHinting);
    // Only the first face of a file is swapped for the one Qt loads from its path.
    if (forPdf && e.raw.isValid() && font.File().Ref().FaceIndex == 0) {
      QRawFont fromFile = FileBackedRawFont(font.File().Ref().Path, e.raw);
      if (fromFile.isValid()) e.raw = fromFile;
    }
    it = cache.emplace(key, std::move(e)).first;
  }
  return it->second.raw;
}

// A picture as a QImage; the transparent colour becomes alpha 0.
QImage ToQImage(const TRasterImage& picture, TColor transparent) {
  QImage image;
  switch (picture.Format()) {
    case TPixelFormat::pf24bit:
      // The QImage wraps the picture's rows without copying; bytes R, G, B match RGB888.
      image = QImage(picture.Row(0), picture.Width(), picture.Height(),
                     static_cast<qsizetype>(picture.Stride()), QImage::Format_RGB888);
      break;
    case TPixelFormat::pf32bit:
      // Bytes R, G, B, A match RGBA8888.
      image = QImage(picture.Row(0), picture.Width(), picture.Height(),
                     static_cast<qsizetype>(picture.Stride()), QImage::Format_RGBA8888);
      break;
    case TPixelFormat::pf1bit:
      image = QImage(picture.Row(0), picture.Width(), picture.Height(),
                     static_cast<qsizetype>(picture.Stride()), QImage::Format_Mono);
      // Bit 0 is black and bit 1 white, as in TRasterImage::Pixel.
      image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      break;
  }
  if (Invisible(transparent)) return image;
  // The conversion copies, so keying never writes into the picture; only the RGB bits are
  // compared, and a match becomes fully transparent 0.
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(transparent).rgb() & 0xFFFFFF;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  return keyed;
}

}  // namespace

TPainterCanvas::TPainterCanvas(QPainter& painter, TSize size, int pixelsPerInchX,
                               int pixelsPerInchY, bool printer)
    : painter_(&painter), size_(size), ppiX_(pixelsPerInchX), ppiY_(pixelsPerInchY),
      printer_(printer) {
  Setup();
}

TPainterCanvas::TPainterCanvas(std::unique_ptr<QPainter> painter, TSize size,
                               int pixelsPerInchX, int pixelsPerInchY, bool printer)
    : owned_(std::move(painter)), painter_(owned_.get()), size_(size), ppiX_(pixelsPerInchX),
      ppiY_(pixelsPerInchY), printer_(printer) {
  Setup();
}

TPainterCanvas::~TPainterCanvas() = default;

void TPainterCanvas::Setup() {
  // A painter whose begin failed is left as it is; Ready then refuses every drawing call.
  if (!painter_->isActive()) return;
  // Shapes are not antialiased, so fills and lines cover whole pixels; text stays smooth.
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->setClipping(false);
}

// Every drawing call passes here; the change counter rises for each call accepted, even one that
// then draws nothing.
bool TPainterCanvas::Ready() {
  if (painter_ == nullptr || !painter_->isActive()) return false;
  ++changes_;
  return true;
}

// XOR and NOT pens become raster operations only when the paint engine supports them; otherwise
// they draw as plain source-over.
QPainter::CompositionMode TPainterCanvas::PenComposition() const {
  const bool rasterOps = painter_->paintEngine() != nullptr &&
                         painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  if (rasterOps && Pen().Mode == pmXor) return QPainter::RasterOp_SourceXorDestination;
  if (rasterOps && Pen().Mode == pmNot) return QPainter::RasterOp_NotDestination;
  return QPainter::CompositionMode_SourceOver;
}

void TPainterCanvas::FillSpan(const QRect& r, TColor color) {
  if (r.isEmpty()) return;
  painter_->fillRect(r, ToQColor(color));
}

void TPainterCanvas::FillWithBrush(const QRect& r) {
  if (r.isEmpty()) return;
  if (auto brush = ToQBrush(Brush())) painter_->fillRect(r, *brush);
}

// ---- lines ----------------------------------------------------------------------

void TPainterCanvas::DrawLine(TPoint from, TPoint to) {
  if (!Ready()) return;
  PenLine(from, to);
}

void TPainterCanvas::PenLine(TPoint from, TPoint to) {
  const TPen& pen = Pen();
  // A line from a point to itself draws nothing; save and restore keep the pen's composition mode
  // from leaking.
  if (pen.Style == psClear || Invisible(pen.Color) || from == to) return;
  painter_->save();
  painter_->setCompositionMode(PenComposition());
  if (from.X == to.X || from.Y == to.Y)
    AxisLine(from, to);
  else
    SlantedLine(from, to);
  painter_->restore();
}

void TPainterCanvas::AxisLine(TPoint from, TPoint to) {
  const TPen& pen = Pen();
  // The width is split around the line: width 4 gives offsets -2 to 1, width 1 gives just 0.
  const int w = std::max(1, pen.Width);
  const int before = w / 2;           // offsets -before .. after around a point
  const int after = w - before - 1;
  const bool horizontal = from.Y == to.Y;
  const int s = horizontal ? from.X : from.Y;
  const int e = horizontal ? to.X : to.Y;
  const int cross = horizontal ? from.Y : from.X;
  const int dir = e > s ? 1 : -1;
  const int length = std::abs(e - s);
  // Caps apply only to geometric pens; round ends become discs only above 2 pixels, and narrower
  // round pens use the square branch.
  const bool caps = pen.Geometric && pen.Cap != pcFlat;
  const bool discs = caps && pen.Cap == pcRound && w > 2;
  const QColor color = ToQColor(pen.Color);

  // Fills the absolute span [a, b] along the line, across the pen's width.
  auto span = [&](int a, int b) {
    if (b < a) return;
    const QRect r = horizontal ? QRect(a, cross - before, b - a + 1, w)
                               : QRect(cross - before, a, w, b - a + 1);
    painter_->fillRect(r, color);
  };
  auto disc = [&](int p) {
    const QRect box = horizontal ? QRect(p - before, cross - before, w, w)
                                 : QRect(cross - before, p - before, w, w);
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(color);
    painter_->drawEllipse(box);
  };
  // One dash from body position k0 to k1 (k1 excluded for flat ends).
  auto dash = [&](int k0, int k1) {
    const int p0 = s + dir * k0;
    const int p1 = s + dir * k1;
    if (!caps) {
      // Flat ends leave out k1: from s 10 going backwards, k0 0 and k1 3 give p1 7, so the span is
      // 8 to 10.
      if (k1 > k0) span(dir > 0 ? p0 : p1 + 1, dir > 0 ? p1 - 1 : p0);
    } else if (discs) {
      // Round ends draw the body inclusive and a disc centred on each end.
      if (k1 > k0) span(std::min(p0, p1), std::max(p0, p1));
      disc(p0);
      disc(p1);
    } else {
      // Square ends stretch the span by the pen's half-widths past both ends.
      span(std::min(p0, p1) - before, std::max(p0, p1) + after);
    }
  };

  const std::vector<int> pattern = PenPattern(pen);
  if (pattern.empty()) {
    // With flat ends a solid line leaves out its last point: from x 0 to x 5 it fills 0 to 4.
    dash(0, length);
    return;
  }
  int k = 0;
  size_t i = 0;
  // Even entries draw and odd ones skip, and the last dash is cut at the end: {18, 6} over 30
  // pixels draws 0 to 18 and 24 to 30.
  while (k < length) {
    const int run = pattern[i];
    if (i % 2 == 0) dash(k, std::min(k + run, length));
    k += run;
    i = (i + 1) % pattern.size();
  }
}

void TPainterCanvas::SlantedLine(TPoint from, TPoint to) {
  const TPen& pen = Pen();
  const int w = std::max(1, pen.Width);
  QPen qpen(ToQColor(pen.Color));
  qpen.setWidth(w);
  qpen.setJoinStyle(Qt::MiterJoin);
  if (!pen.Geometric || pen.Cap == pcFlat)
    qpen.setCapStyle(Qt::FlatCap);
  else
    qpen.setCapStyle(pen.Cap == pcRound ? Qt::RoundCap : Qt::SquareCap);
  const std::vector<int> pattern = PenPattern(pen);
  if (!pattern.empty()) {
    QList<qreal> dashes;
    // Qt measures dashes in pen widths, so pixel lengths are divided by the width: 18 at width 3
    // becomes 6.
    for (int d : pattern) dashes.push_back(static_cast<qreal>(d) / w);
    qpen.setDashPattern(dashes);
  }
  painter_->setPen(qpen);
  // Adding half a pixel puts the line on pixel centres, as the axis lines are.
  painter_->drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(to.X + 0.5, to.Y + 0.5));
}

void TPainterCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2 || !Ready()) return;
  // Each segment is drawn on its own; with flat ends a segment leaves out its end point, which the
  // next one starts on.
  for (size_t i = 0; i + 1 < points.size(); ++i) PenLine(points[i], points[i + 1]);
}

// ---- shapes ---------------------------------------------------------------------

void TPainterCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2 || !Ready()) return;
  // Only three or more points are filled, with the odd-even rule; the outline then closes back to
  // the first point.
  if (auto brush = ToQBrush(Brush()); brush && points.size() >= 3) {
    QPolygon poly;
    for (TPoint p : points) poly << QPoint(p.X, p.Y);
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(*brush);
    painter_->drawPolygon(poly, Qt::OddEvenFill);
    painter_->restore();
  }
  for (size_t i = 0; i < points.size(); ++i) PenLine(points[i], points[(i + 1) % points.size()]);
}

void TPainterCanvas::OutlineBox(const TRect& r) {
  const TPen& pen = Pen();
  if (pen.Style == psClear || Invisible(pen.Color)) return;
  // Right and Bottom are exclusive, so the outline is centred on the last pixels inside.
  const int right = r.Right - 1;
  const int bottom = r.Bottom - 1;
  if (!PenPattern(pen).empty()) {
    PenLine({r.Left, r.Top}, {right, r.Top});
    PenLine({right, r.Top}, {right, bottom});
    PenLine({right, bottom}, {r.Left, bottom});
    PenLine({r.Left, bottom}, {r.Left, r.Top});
    return;
  }
  // A solid outline as four bands that do not overlap, so an inverting pen inverts
  // each pixel once.
  const int w = std::max(1, pen.Width);
  const int before = w / 2;
  // Example: box 0, 0, 10, 10 with width 3 gives before 1 and after 2; the top band covers rows -1
  // to 1, the bottom one rows 8 to 10, and the side bands columns -1 to 1 and 8 to 10 over rows 2
  // to 7.
  const int after = w - before;  // exclusive
  const int x0 = r.Left - before, x1 = right + after;
  // The min and max stop the bands crossing when the box is smaller than the pen; a band whose
  // corners are reversed is empty and FillSpan skips it.
  const int topEnd = std::min(r.Top + after, bottom + after);
  const int bottomStart = std::max(bottom - before, topEnd);
  painter_->save();
  painter_->setCompositionMode(PenComposition());
  FillSpan(QRect(QPoint(x0, r.Top - before), QPoint(x1 - 1, topEnd - 1)), pen.Color);
  FillSpan(QRect(QPoint(x0, bottomStart), QPoint(x1 - 1, bottom + after - 1)), pen.Color);
  const int midTop = topEnd, midBottom = bottomStart;  // rows between the two bands
  const int leftEnd = std::min(r.Left + after, right - before);
  FillSpan(QRect(QPoint(x0, midTop), QPoint(leftEnd - 1, midBottom - 1)), pen.Color);
  FillSpan(QRect(QPoint(std::max(right - before, leftEnd), midTop), QPoint(x1 - 1, midBottom - 1)),
           pen.Color);
  painter_->restore();
}

void TPainterCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty() || !Ready()) return;
  // The fill goes first, so the outline covers its edge.
  FillWithBrush(ToQRect(r));
  OutlineBox(r);
}

void TPainterCanvas::FillRect(const TRect& r) {
  if (r.IsEmpty() || !Ready()) return;
  FillWithBrush(ToQRect(r));
}

void TPainterCanvas::SetPixel(int x, int y, TColor color) {
  if (Invisible(color) || !Ready()) return;
  // The current composition mode applies here, not the pen's.
  painter_->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

namespace {
QPen OutlinePen(const TPen& pen) {
  QPen qpen(ToQColor(pen.Color));
  const int w = std::max(1, pen.Width);
  qpen.setWidth(w);
  qpen.setJoinStyle(Qt::MiterJoin);
  // Outline pens always use flat caps, and dashes shorter than 1 pixel are raised to 1.
  qpen.setCapStyle(Qt::FlatCap);
  const std::vector<int> pattern = PenPattern(pen);
  if (!pattern.empty()) {
    QList<qreal> dashes;
    for (int d : pattern) dashes.push_back(static_cast<qreal>(std::max(d, 1)) / w);
    qpen.setDashPattern(dashes);
  }
  return qpen;
}
}  // namespace

void TPainterCanvas::Ellipse(const TRect& r) {
  if (r.IsEmpty() || !Ready()) return;
  painter_->save();
  if (auto brush = ToQBrush(Brush())) {
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(*brush);
    painter_->drawEllipse(QRectF(r.Left, r.Top, r.Width(), r.Height()));
  }
  if (Pen().Style != psClear && !Invisible(Pen().Color)) {
    painter_->setCompositionMode(PenComposition());
    painter_->setPen(OutlinePen(Pen()));
    painter_->setBrush(Qt::NoBrush);
    // Inset by half a pixel and one pixel smaller, so a 1-pixel outline lies on the rectangle's
    // outer pixels.
    painter_->drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
  }
  painter_->restore();
}

void TPainterCanvas::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  if (r.IsEmpty() || !Ready()) return;
  // Radii are half the corner sizes, clamped to half the rectangle.
  const qreal rx = std::clamp(cornerWidth / 2.0, 0.0, r.Width() / 2.0);
  const qreal ry = std::clamp(cornerHeight / 2.0, 0.0, r.Height() / 2.0);
  painter_->save();
  if (auto brush = ToQBrush(Brush())) {
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(*brush);
    painter_->drawRoundedRect(QRectF(r.Left, r.Top, r.Width(), r.Height()), rx, ry);
  }
  if (Pen().Style != psClear && !Invisible(Pen().Color)) {
    painter_->setCompositionMode(PenComposition());
    painter_->setPen(OutlinePen(Pen()));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRoundedRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1),
                              rx, ry);
  }
  painter_->restore();
}

// ---- pictures -------------------------------------------------------------------

void TPainterCanvas::StretchDraw(const TRect& dest, const TRasterImage& picture,
                                 TColor transparentColor, bool smooth) {
  // A zero-sized target draws nothing; negative extents are allowed.
  if (picture.Empty() || dest.Width() == 0 || dest.Height() == 0 || !Ready()) return;
  QImage image = ToQImage(picture, transparentColor);
  // Reversed extents mirror the picture.
  const bool mirrorX = dest.Width() < 0, mirrorY = dest.Height() < 0;
  if (mirrorX || mirrorY) image = image.mirrored(mirrorX, mirrorY);
  const QRect target(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                     std::abs(dest.Width()), std::abs(dest.Height()));
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Smooth shrinking is done by prescaling only when both sides shrink; the scaled image is
  // already the target size, so it is placed at the corner. Other cases scale in the painter.
  if (smooth && target.width() < image.width() && target.height() < image.height()) {
    // Shrinking averages the pixels it drops.
    painter_->drawImage(target.topLeft(),
                        image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  } else {
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter_->drawImage(target, image);
  }
  painter_->restore();
}

void TPainterCanvas::DrawVectorPicture(const TRect& dest, const TVectorPicture& picture) {
  if (picture.Svg.empty() || dest.Width() == 0 || dest.Height() == 0 || !Ready()) return;
  // A renderer is built from the SVG bytes at each call; unreadable data throws instead of drawing
  // nothing.
  QSvgRenderer renderer(QByteArray(picture.Svg.data(), static_cast<qsizetype>(picture.Svg.size())));
  if (!renderer.isValid()) throw TPictureError("the vector picture could not be read");
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setRenderHint(QPainter::Antialiasing, true);
  // A metafile's drawing may reach past its frame: the picture stays in its rectangle.
  const QRectF target(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::abs(dest.Width()),
                      std::abs(dest.Height()));
  // Intersecting keeps the canvas's own clip in force.
  painter_->setClipRect(target, Qt::IntersectClip);
  renderer.render(painter_, target);
  painter_->restore();
}

// ---- text -----------------------------------------------------------------------

void TPainterCanvas::DrawGlyphRun(const TGlyphRun& run) {
  if (Invisible(Font().Color) || !Ready()) return;
  const TFontInstance& font = SelectedFont();
  // Printer canvases ask for the font Qt loaded from the file.
  const QRawFont& raw = RawFont(font, printer_);
  if (!raw.isValid()) return;
  const int ascent = font.Metrics().Ascent;

  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(run.Glyphs.size()));
  positions.reserve(static_cast<qsizetype>(run.Glyphs.size()));
  for (size_t i = 0; i < run.Glyphs.size(); ++i) {
    glyphs.push_back(run.Glyphs[i]);
    // The origin is the top of the text cell, so each glyph's baseline sits one ascent below it.
    positions.push_back(QPointF(run.Positions[i], ascent));
  }
  QGlyphRun glyphRun;
  glyphRun.setRawFont(raw);
  glyphRun.setGlyphIndexes(glyphs);
  glyphRun.setPositions(positions);

  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (run.Flags & etoClipped) {
    // A clipped run is limited to its rectangle within the canvas clip; the save above drops this
    // after the run.
    const TRect clip = clip_ ? clip_->Intersected(run.Clip) : run.Clip;
    painter_->setClipRect(ToQRect(clip));
  }
  painter_->translate(run.Origin.X, run.Origin.Y);
  // Escapement is in tenths of a degree, counter-clockwise, and Qt's rotation is clockwise with y
  // down, so 900 becomes -90; whole turns are skipped.
  if (Font().Escapement % 3600 != 0) painter_->rotate(-Font().Escapement / 10.0);
  painter_->setPen(ToQColor(Font().Color));
  painter_->drawGlyphRun(QPointF(0, 0), glyphRun);

  if (Font().Style & (fsUnderline | fsStrikeOut)) {
    const TOutlineTextMetric om = font.OutlineMetrics();
    const QColor color = ToQColor(Font().Color);
    if (Font().Style & fsUnderline)
      painter_->fillRect(QRect(0, ascent + om.UnderlinePosition, run.Width, om.UnderlineThickness),
                         color);
    if (Font().Style & fsStrikeOut)
      painter_->fillRect(QRect(0, ascent - om.StrikeoutPosition, run.Width, om.StrikeoutThickness),
                         color);
  }
  painter_->restore();
}

// ---- clipping -------------------------------------------------------------------

void TPainterCanvas::ApplyClip() {
  // Without an active painter only the stored clip changes.
  if (painter_ == nullptr || !painter_->isActive()) return;
  if (clip_)
    painter_->setClipRect(ToQRect(*clip_));
  else
    painter_->setClipping(false);
}

// An absent clip is saved too, so restoring it removes clipping again.
void TPainterCanvas::SaveClip() { clipStack_.push_back(clip_); }

void TPainterCanvas::RestoreClip() {
  // A restore with nothing saved is ignored.
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
  ApplyClip();
}

void TPainterCanvas::IntersectClip(const TRect& r) {
  // The first clip is the rectangle itself, with an empty one stored as the default TRect; later
  // ones intersect.
  clip_ = clip_ ? clip_->Intersected(r) : (r.IsEmpty() ? TRect{} : r);
  ApplyClip();
}

TRect TPainterCanvas::ClipBounds() const {
  // With no clip the whole canvas is reported.
  const TRect whole{0, 0, size_.Width, size_.Height};
  return clip_ ? clip_->Intersected(whole) : whole;
}

// ---- widget and printer ---------------------------------------------------------

namespace {
std::unique_ptr<QPainter> BeginPainter(QPaintDevice& device) {
  auto painter = std::make_unique<QPainter>();
  // The result of begin is not checked; an inactive painter makes Ready refuse every drawing call.
  painter->begin(&device);
  return painter;
}
}  // namespace

TWidgetCanvas::TWidgetCanvas(QWidget& widget)
    : TPainterCanvas(BeginPainter(widget), {widget.width(), widget.height()},
                     widget.logicalDpiX(), widget.logicalDpiY(), false) {}

TWidgetCanvas::~TWidgetCanvas() {
  if (Painter()->isActive()) Painter()->end();
}

namespace {
TSize PrintablePixels(QPrinter& printer) {
  // The printable area in device pixels at the printer's resolution.
  const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
  return {r.width(), r.height()};
}
}  // namespace

TPrinterCanvas::TPrinterCanvas(QPrinter& printer)
    : TPainterCanvas(BeginPainter(printer), PrintablePixels(printer), printer.resolution(),
                     printer.resolution(), true),
      printer_(printer) {}

// EndDoc only ends an active painter, so calling it before destruction is harmless.
TPrinterCanvas::~TPrinterCanvas() { EndDoc(); }

bool TPrinterCanvas::Active() const {
  return Painter()->isActive();
}

bool TPrinterCanvas::NewPage() {
  if (!Active()) return false;
  const bool ok = printer_.newPage();
  // The canvas takes the printable size again at each page, even when newPage fails.
  Resize(PrintablePixels(printer_));
  return ok;
}

void TPrinterCanvas::EndDoc() {
  if (Active()) Painter()->end();
}
