// TfrxPreviewWorkspace: one scrolling page view of the preview (the main view or the
// thumbnails): painting, scrolling, the mouse, and the search over a page's text runs.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "frxPreviewClock.h"
#include "output/frxPreview.h"
#include "platform/QtCanvas.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxRes.h"

namespace {

// Painting only considers pages within this distance of the page at the scroll position, so long
// reports do not test every page.
constexpr int kPaintRange = 40;  // pages considered on each side of the page at the scroll position

int Round(double v) { return static_cast<int>(std::lround(v)); }

// `TColor` keeps red in the low byte and blue in the third byte; for example, 0x0000FF converts to
// pure red.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

// Thumbnails start at zoom 0.1. The scroll ranges stay at 0 until `SetScrollRanges` runs.
TfrxPreviewWorkspace::TfrxPreviewWorkspace(TfrxPreview& preview, bool thumbnail, QWidget* parent)
    : QAbstractScrollArea(parent), preview_(preview), thumbnail_(thumbnail) {
  if (thumbnail_) zoom_ = 0.1;
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setSingleStep(kSmallChange);
    bar->setPageStep(kLargeChange);
    bar->setRange(0, 0);
  }
  // A horizontal scroll only repaints. A vertical scroll also goes through `VerticalScrolled`,
  // which may change the current page.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { VerticalScrolled(); });
  // Mouse tracking lets move events arrive with no button held, which hover cursors and hints
  // need.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
}

int TfrxPreviewWorkspace::OffsetX() const { return horizontalScrollBar()->value(); }
int TfrxPreviewWorkspace::OffsetY() const { return verticalScrollBar()->value(); }
void TfrxPreviewWorkspace::SetOffsetX(int x) { horizontalScrollBar()->setValue(x); }
void TfrxPreviewWorkspace::SetOffsetY(int y) { verticalScrollBar()->setValue(y); }

int TfrxPreviewWorkspace::LayoutWidth() const {
  // The width available for laying out pages leaves room for a vertical scroll bar plus a fixed 26
  // pixels.
  return width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 26;
}

// Each range's maximum is the extent plus 10, minus the viewport size. For example, an extent
// height of 2000 and a viewport of 600 give 1410, and content smaller than the view gives 0. The
// previous `noScroll_` is restored rather than cleared, so a call made inside `ScrollToPage` keeps
// the guard set.
void TfrxPreviewWorkspace::SetScrollRanges() {
  const TSize extent = pages_.Extent();
  const bool noScrollBefore = noScroll_;
  noScroll_ = true;  // re-clamping must not change the current page
  horizontalScrollBar()->setRange(0, std::max(0, extent.Width + 10 - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, extent.Height + 10 - viewport()->height()));
  noScroll_ = noScrollBefore;
}

TRect TfrxPreviewWorkspace::PageRect(int index) const {
  return pages_.PageRect(index, viewport()->width(), zoom_, rightToLeft_);
}

// `pageNo` is 1-based, and the page top is placed 10 pixels below the view's top. The `noScroll_`
// check breaks the loop in which `GoToPage` scrolls, the scroll calls `VerticalScrolled`, and that
// calls `GoToPage` again.
void TfrxPreviewWorkspace::ScrollToPage(int pageNo) {
  if (noScroll_) return;
  noScroll_ = true;  // the current page is being set: the scroll must not choose another
  SetOffsetY(PageRect(pageNo - 1).Top - 10);
  noScroll_ = false;
}

// Mirrors x for right-to-left layouts, then adds the scroll offsets to get layout coordinates.
QPoint TfrxPreviewWorkspace::LayoutPoint(QPoint viewPoint) const {
  int x = viewPoint.x();
  if (rightToLeft_) x = viewport()->width() - x;
  return QPoint(x + OffsetX(), viewPoint.y() + OffsetY());
}

int TfrxPreviewWorkspace::PageAtViewPoint(QPoint point) const {
  const QPoint p = LayoutPoint(point);
  return pages_.PageAtPoint(p.x(), p.y(), viewport()->width(), zoom_, rightToLeft_);
}

// Only the main view turns a scroll into a current-page change. Setting `noScroll_` stops
// `GoToPage` from scrolling the view back to the page top.
void TfrxPreviewWorkspace::VerticalScrolled() {
  viewport()->update();
  if (thumbnail_ || noScroll_ || pages_.Count() == 0) return;
  noScroll_ = true;
  preview_.GoToPage(pages_.PageAtScroll(OffsetY()) + 1);
  noScroll_ = false;
}

// --- painting ------------------------------------------------------------------------------

void TfrxPreviewWorkspace::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  PaintTo(painter, event->rect());
}

// With `frameOnly`, only the background and the current page's frame are drawn. A locked view, a
// view with no pages, or a missing store paints background only.
void TfrxPreviewWorkspace::PaintTo(QPainter& painter, const QRect& area, bool frameOnly) {
  const QColor back = ToQColor(BackColor);
  TfrxPreviewPages* store = preview_.Pages();
  if (locked_ || pages_.Count() == 0 || !store) {
    painter.fillRect(area, back);
    return;
  }
  const int dx = -OffsetX(), dy = -OffsetY();
  auto onScreen = [&](int index) {
    TRect r = PageRect(index);
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
    return r;
  };
  const int k = pages_.PageAtScroll(OffsetY());
  const int first = std::max(0, k - kPaintRange), last = std::min(pages_.Count() - 1, k + kPaintRange);

  // The background around the pages only, so that pages are not painted twice.
  QRegion background(area);
  // Page rectangles are cut out of the background region, so the fill does not paint over pages
  // that are drawn next.
  for (int i = first; i <= last; ++i) {
    const QRect r = ToQRect(onScreen(i));
    if (r.intersects(area)) background -= r;
  }
  painter.save();
  painter.setClipRegion(background);
  painter.fillRect(area, back);
  painter.restore();

  TPainterCanvas canvas(painter, TSize{viewport()->width(), viewport()->height()}, 96, 96);
  // The 2-pixel current-page frame lies one pixel outside the page rectangle on each side.
  if (pageNo_ >= 1 && pageNo_ <= pages_.Count()) {
    const TRect r = onScreen(pageNo_ - 1);
    TPen pen;
    pen.Color = ActiveFrameColor;
    pen.Width = 2;
    canvas.SetPen(pen);
    const TPoint frame[] = {{r.Left - 1, r.Top - 1}, {r.Right + 1, r.Top - 1}, {r.Right + 1, r.Bottom + 1},
                            {r.Left - 1, r.Bottom + 1}, {r.Left - 1, r.Top - 2}};
    canvas.Polyline(frame);
  }
  if (frameOnly) return;
  for (int i = first; i <= last; ++i) {
    const TRect r = onScreen(i);
    // The bottom is widened by one pixel before the intersection test.
    if (!ToQRect(TRect{r.Left, r.Top, r.Right, r.Bottom + 1}).intersects(area)) continue;
    TPen pen;
    pen.Color = FrameColor;
    canvas.SetPen(pen);
    canvas.SetBrush(TBrush{clWhite, bsSolid});
    canvas.Rectangle(r);
    // Each page is drawn at the current zoom on both axes, with the page's screen corner as its
    // origin.
    store->DrawPageTo(i, canvas, zoom_, zoom_, r.Left, r.Top);
    // Thumbnails get a page-number label at the top-left, on a background-coloured box, and skip
    // the search highlight.
    if (thumbnail_) {
      QFont font(QStringLiteral("Arial"));
      font.setPointSize(8);
      painter.setFont(font);
      const QString number = QStringLiteral(" %1 ").arg(i + 1);
      const QFontMetrics metrics(font);
      const QRect box(r.Left + 1, r.Top + 1, metrics.horizontalAdvance(number), metrics.height());
      painter.fillRect(box, back);
      painter.setPen(Qt::white);
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
      continue;
    }
    const TfrxPreviewSearch& search = frxPreviewSearch();
    // The highlight is shown only on `FindPage` and only in the main view. The found rectangle is
    // in page units, so it is scaled by zoom here.
    if (search.Found && FindPage == i) {
      // The found text inverted, one exclusive-or line per pixel row.
      const int left = r.Left + Round(search.FoundRect.Left * zoom_);
      const int right = r.Left + Round(search.FoundRect.Right * zoom_);
      const int top = r.Top + Round(search.FoundRect.Top * zoom_);
      const int bottom = r.Top + Round(search.FoundRect.Bottom * zoom_);
      TPen xorPen;
      xorPen.Color = clWhite;
      xorPen.Mode = pmXor;
      canvas.SetPen(xorPen);
      // The rows from top to bottom are included, and each line reaches one pixel past both sides
      // of the found rectangle.
      for (int y = top; y <= bottom; ++y) {
        const TPoint line[] = {{left - 1, y}, {right + 1, y}};
        canvas.Polyline(line);
      }
    }
  }
}

void TfrxPreviewWorkspace::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  SetScrollRanges();
}

// --- the mouse -----------------------------------------------------------------------------

void TfrxPreviewWorkspace::mousePressEvent(QMouseEvent* event) {
  // Only the main view raises the mouse-down callback. A drag starts only with the left button, on
  // an unlocked view that has pages.
  if (!thumbnail_ && preview_.OnMouseDown) preview_.OnMouseDown(preview_, *event);
  if (pages_.Count() > 0 && !locked_ && event->button() == Qt::LeftButton) {
    dragging_ = true;
    lastPoint_ = event->position().toPoint();
  }
}

void TfrxPreviewWorkspace::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // Dragging moves the offsets against the pointer: moving down 30 pixels lowers the vertical
  // offset by 30, so the page follows the hand.
  if (dragging_ && !thumbnail_) {
    const QPoint d = point - lastPoint_;
    SetOffsetX(OffsetX() - d.x());
    SetOffsetY(OffsetY() - d.y());
    lastPoint_ = point;
    return;
  }
  if (thumbnail_ || pages_.Count() == 0 || locked_) return;
  const int index = PageAtViewPoint(point);
  const TRect r = PageRect(index);
  Qt::CursorShape cursor = Qt::ArrowCursor;
  const QPoint p = LayoutPoint(point);
  // The point passed on is relative to the top-left of the page under the pointer, in layout
  // pixels. `PageMouse` may change the cursor.
  preview_.PageMouse(index, QPoint(p.x() - r.Left, p.y() - r.Top), Qt::NoButton, false, false, cursor);
  viewport()->setCursor(cursor);
}

void TfrxPreviewWorkspace::mouseReleaseEvent(QMouseEvent* event) {
  if (!thumbnail_ && preview_.OnClick) preview_.OnClick(preview_);
  if (pages_.Count() == 0 || locked_) return;
  dragging_ = false;
  const QPoint point = event->position().toPoint();
  const int index = PageAtViewPoint(point);
  // The page under the pointer becomes current with `noScroll_` set, so the view does not jump to
  // that page's top.
  noScroll_ = true;
  preview_.GoToPage(index + 1);
  noScroll_ = false;
  if (thumbnail_ || event->button() == Qt::RightButton) return;
  bool doubleClick = false;
  const int64_t now = frxPreviewClock();
  // A second release within the system double-click interval counts as a double click. The stored
  // time is then reset to 0, so a third click starts a new pair.
  if (now - lastClickTime_ > QApplication::doubleClickInterval()) {
    lastClickTime_ = now;
  } else {
    lastClickTime_ = 0;
    doubleClick = true;
  }
  const TRect r = PageRect(index);
  const QPoint p = LayoutPoint(point);
  Qt::CursorShape cursor = Qt::ArrowCursor;
  preview_.PageMouse(index, QPoint(p.x() - r.Left, p.y() - r.Top), event->button(), true, doubleClick, cursor);
}

void TfrxPreviewWorkspace::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!thumbnail_ && preview_.OnDblClick) preview_.OnDblClick(preview_);
  // The second press of a double click starts dragging like any press.
  mousePressEvent(event);
}

void TfrxPreviewWorkspace::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A horizontal wheel is assumed only when there is no vertical delta.
  const bool horizontal = delta.y() == 0 && delta.x() != 0;
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  // Without Control, a thumbnail view scrolls by 20 pixels per event whatever the delta's size;
  // for example, a delta of +120 moves 20 pixels up. All other cases go to the preview.
  if (thumbnail_ && !control) {
    const int s = (horizontal ? delta.x() : delta.y()) > 0 ? 1 : -1;
    if (horizontal)
      SetOffsetX(OffsetX() - s * 20);
    else
      SetOffsetY(OffsetY() - s * 20);
  } else {
    preview_.WheelScroll(horizontal ? delta.x() : delta.y(), horizontal, control);
  }
  event->accept();
}

void TfrxPreviewWorkspace::keyPressEvent(QKeyEvent* event) {
  // Keys the preview does not handle fall back to the scroll area, which scrolls with the arrow
  // and page keys.
  if (!preview_.HandleKey(event->key(), event->modifiers())) QAbstractScrollArea::keyPressEvent(event);
}

// --- the search ----------------------------------------------------------------------------

const TRecording& TfrxPreviewWorkspace::PageRecording(int index) {
  // Only the most recent page's recording is kept. It is drawn at zoom 1 with origin 0, so run
  // bounds are in page units. A call for another page replaces the recording the returned
  // reference points to.
  if (!findRecording_ || findRecordingPage_ != index) {
    TfrxPreviewPages& store = *preview_.Pages();
    const TfrxCustomPreviewPages::TPageSize size = store.PageSize(index);
    TRecordingCanvas canvas(TSize{size.Width, size.Height});
    store.DrawPageTo(index, canvas, 1, 1, 0, 0);
    findRecording_ = canvas.TakeRecording();
    findRecordingPage_ = index;
  }
  return *findRecording_;
}

// Searching resumes from `FindPage` and `LastFoundRecord`, so repeated calls give the next match.
// Within a page, the first matching run with a record number above the last found one wins. For
// example, with a last found record of 7 and matches at records 3 and 9, record 9 is chosen.
bool TfrxPreviewWorkspace::FindText() {
  TfrxPreviewSearch& search = frxPreviewSearch();
  search.Found = false;
  TfrxPreviewPages* store = preview_.Pages();
  const int count = store ? store->Count() : 0;
  const QString wanted = QString::fromStdU16String(search.Text);
  const QString wantedUpper = wanted.toUpper();
  while (FindPage < count) {
    const TRecording& recording = PageRecording(FindPage);
    search.RecordNo = 0;
    for (const TRecordedText& run : recording.TextRuns()) {
      // Every record counts, so a text record's number is its index among all records.
      search.RecordNo = static_cast<int>(run.Record);
      const QString text = QString::fromStdU16String(run.Text);
      // Case-insensitive matching upper-cases both the run's text and the wanted text.
      const bool contains = search.CaseSensitive ? text.contains(wanted) : text.toUpper().contains(wantedUpper);
      if (contains && search.LastFoundRecord < search.RecordNo) {
        search.Found = true;
        search.FoundRect = run.Bounds;
        search.LastFoundRecord = search.RecordNo;
        break;
      }
    }
    if (search.Found) {
      const TRect page = PageRect(FindPage);
      const int top = page.Top + Round(search.FoundRect.Top * zoom_);
      const int bottom = page.Top + Round(search.FoundRect.Bottom * zoom_);
      const int left = page.Left + Round(search.FoundRect.Left * zoom_);
      const int right = page.Left + Round(search.FoundRect.Right * zoom_);
      const int clientHeight = viewport()->height(), clientWidth = viewport()->width();
      // The view scrolls only when the match is not fully visible. The match's bottom or right
      // edge is then placed 20 pixels inside the viewport; for example, a bottom of 900 in a
      // 600-pixel view gives an offset of 320.
      if (top < OffsetY() || bottom > OffsetY() + clientHeight) SetOffsetY(bottom - clientHeight + 20);
      if (left < OffsetX() || right > OffsetX() + clientWidth) SetOffsetX(right - clientWidth + 20);
      viewport()->update();
      return true;
    }
    // Moving to the next page resets the record threshold, so that page's first match counts.
    search.LastFoundRecord = -1;
    ++FindPage;
  }
  viewport()->update();
  // Once every page has been searched, `FindPage` stays at the page count and the "not found"
  // message is shown if a message handler is set.
  if (const auto& message = frxPreviewDialogs().Message) message(this, frxResources().Get("clStrNotFound"));
  return false;
}
