// TfrxPreview: the preview control around the page views: attaching, layout, paging,
// zoom, the run progress, the outline and the file, print, export and search operations.
#include "output/frxPreview.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "frxPreviewClock.h"
#include "output/frxClassExport.h"
#include "platform/QtText.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassPage.h"
#include "report/frxRes.h"

namespace {

// Lower bound applied by SetZoomFactor: a request of 0.1 becomes 0.25.
constexpr double kMinZoom = 0.25;
// Floor for wheel zooming. It is above kMinZoom, so a wheel step from 0.35 gives 0.25, is raised
// to 0.3, and SetZoomFactor then keeps 0.3.
constexpr double kMinWheelZoom = 0.3;
// Millimetres to pixels at 96 dots per inch (96 / 25.4). ShowPageAt uses it to turn a page's top
// margin into pixels.
constexpr double kPixelsPerMm = 3.77953;
// Only the first 50 pages get this. Later pages appear when RunFinished calls UpdateLayout, which
// rebuilds both page lists.
constexpr int kIncrementalPages = 50;  // pages laid out one by one during the final pass
// Outline items store the 1-based page number under this role. The role below holds the top offset
// that ShowPageAt receives.
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopRole = Qt::UserRole + 1;

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Events are pumped only when a Qt application object exists.
void ProcessPending() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

// A function-local static, created on first use. Every preview shares this one search state, so
// ConnectReport on any preview resets it for all.
TfrxPreviewSearch& frxPreviewSearch() {
  static TfrxPreviewSearch search;
  return search;
}

// The splitter's children are added in this order: tree (index 0), thumbnails (1), workspace (2).
// SetOutlineWidth and the stretch factor depend on these indices.
TfrxPreview::TfrxPreview(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setHandleWidth(4);
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_);

  tree_ = new QTreeWidget(splitter_);
  tree_->setHeaderHidden(true);
  tree_->setFrameShape(QFrame::Box);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->hide();
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OutlineClicked(item); });
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(tree_);
    // The first action collapses the tree and the second expands it and scrolls to the first item.
    // Both hand focus back to the page view.
    menu.addAction(FromAnsi(frxResources().Get("601")), [this] {
      tree_->collapseAll();
      workspace_->setFocus();
    });
    menu.addAction(FromAnsi(frxResources().Get("600")), [this] {
      tree_->expandAll();
      if (tree_->topLevelItemCount() > 0) tree_->scrollToItem(tree_->topLevelItem(0), QAbstractItemView::PositionAtTop);
      workspace_->setFocus();
    });
    menu.exec(tree_->viewport()->mapToGlobal(at));
  });

  // Created before the workspace so that it takes splitter index 1, beside the outline, with the
  // workspace last.
  thumbnails_ = new TfrxPreviewWorkspace(*this, true, splitter_);
  thumbnails_->hide();
  workspace_ = new TfrxPreviewWorkspace(*this, false, splitter_);
  // Index 2 is the workspace, so it alone absorbs any extra width on resize.
  splitter_->setStretchFactor(2, 1);
  // Dragging the splitter changes the workspace width, and the page-width and whole-page zooms
  // depend on that width.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { UpdateLayout(); });

  // The panel is not in the layout, so it floats over the views. Its 260x75 size matches the
  // centring arithmetic in resizeEvent and ShowMessagePanel.
  messagePanel_ = new QFrame(this);
  messagePanel_->setFrameShape(QFrame::Panel);
  messagePanel_->setFrameShadow(QFrame::Raised);
  messagePanel_->setAutoFillBackground(true);
  messagePanel_->resize(260, 75);
  messageLabel_ = new QLabel(messagePanel_);
  messageLabel_->setGeometry(4, 20, 255, 20);
  messageLabel_->setAlignment(Qt::AlignCenter);
  messagePanel_->hide();
  // Keyboard focus given to the preview goes to the main page view.
  setFocusProxy(workspace_);
}

// Detaching clears the report's back pointer to this preview if it still points here.
TfrxPreview::~TfrxPreview() { Detach(); }

// --- attaching -----------------------------------------------------------------------------

void TfrxPreview::Attach(TfrxReport& report) {
  // Attaching the same report again skips Detach, so its views are not cleared first. A different
  // report is detached fully.
  if (report_ && report_ != &report) Detach();
  report_ = &report;
  pages_ = frxPreviewPagesOf(report);
  report.SetPreview(this);
  ConnectReport();
}

void TfrxPreview::Detach() {
  // The report's preview is reset only if it still names this preview, so a preview attached later
  // stays hooked up.
  if (report_ && report_->Preview() == this) report_->SetPreview(nullptr);
  report_ = nullptr;
  pages_ = nullptr;
  ClearViews();
}

void TfrxPreview::ConnectAndRefresh(TfrxReport& report) { Attach(report); }

// Empties only the layouts, outline tree and search highlight. The page store itself is left
// untouched.
void TfrxPreview::ClearViews() {
  workspace_->PageList().Clear();
  thumbnails_->PageList().Clear();
  workspace_->ForgetFoundPage();
  tree_->clear();
  workspace_->SetScrollRanges();
  thumbnails_->SetScrollRanges();
  workspace_->viewport()->update();
  thumbnails_->viewport()->update();
}

void TfrxPreview::ReportDestroyed() {
  // The report's store goes with it: nothing of it may be drawn again.
  report_ = nullptr;
  pages_ = nullptr;
  // Clearing running_ stops a dead run from blocking the operations guarded by it.
  running_ = false;
  ClearViews();
}

void TfrxPreview::ConnectReport() {
  TfrxPreviewSearch& search = frxPreviewSearch();
  // Starts a fresh search: no previous hit, and searching begins at the first page.
  search.Found = false;
  search.LastFoundRecord = -1;
  workspace_->FindPage = 0;
  workspace_->ForgetFoundPage();
  allowFindNext_ = false;
  if (report_) {
    const TfrxPreviewOptions& options = report_->PreviewOptions();
    // Thumbnails and outline exclude each other and thumbnails are applied last. If both options
    // are set, the thumbnails stay visible and the outline is hidden.
    SetOutlineWidth(options.OutlineWidth);
    SetOutlineVisible(options.OutlineVisible);
    SetThumbnailVisible(options.ThumbnailVisible);
    // Stored directly without a layout. The UpdateLayout call below applies both values.
    zoomMode_ = options.ZoomMode;
    zoom_ = options.Zoom;
  }
  UpdateLayout();
  UpdateOutlineTree();
  // With an empty store GoToPage clamps to 0, so pageNo_ stays 0 until pages arrive.
  GoToPage(1);
}

int TfrxPreview::PreviewPageCount() const { return pages_ ? pages_->Count() : 0; }

bool TfrxPreview::HasButton(TfrxPreviewButton button) const {
  // Buttons is a bitmask indexed by the enum value. Button 3, for example, tests 1 << 3 = 8.
  return report_ && (report_->PreviewOptions().Buttons & (1u << button)) != 0;
}

// --- locking and layout --------------------------------------------------------------------

void TfrxPreview::LockView() {
  // While locked, UpdateLayout returns at once and the workspaces are told to hold still. This
  // keeps the store from being laid out while it is being rewritten.
  locked_ = true;
  workspace_->SetLocked(true);
  thumbnails_->SetLocked(true);
}

void TfrxPreview::UnlockView() {
  // UnlockView also hides the message panel and lays out again, because layouts were skipped while
  // locked.
  HideMessagePanel();
  locked_ = false;
  workspace_->SetLocked(false);
  thumbnails_->SetLocked(false);
  UpdateLayout();
  workspace_->viewport()->update();
  thumbnails_->viewport()->update();
}

void TfrxPreview::UpdateLayout() {
  // Locked or empty: the current layout and zoom are left as they are.
  if (locked_ || PreviewPageCount() == 0) return;
  allowFindNext_ = false;
  workspace_->ForgetFoundPage();
  // Zoom is computed from the current page's size, and then every page is laid out at that zoom.
  const TfrxCustomPreviewPages::TPageSize size = pages_->PageSize(pageNo_ - 1);
  // A zero-height page returns before any division, so zoom and layout stay unchanged.
  if (size.Height == 0) return;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const double w = size.Width, h = size.Height;
  // Compares the page's shape with the widget's. For a 794x1123 page in an 800x600 widget,
  // 1123/600 = 1.87 >= 794/800 = 0.99, so height limits the zoom: (workspace height - 26) / 1123.
  if (zoomMode_ == zmWholePage) {
    if (h / std::max(1, height()) >= w / std::max(1, width()))
      zoom_ = (workspace_->height() - 26) / h;
    else
      zoom_ = (workspace_->width() - scrollBar - 26) / w;
    // Scrolls so that the current page's top is in view.
    ShowPageAt(pageNo_, 0);
  } else if (zoomMode_ == zmPageWidth) {
    // Fits the width minus the vertical scroll bar and a 26-pixel margin.
    zoom_ = (workspace_->width() - scrollBar - 26) / w;
  }
  workspace_->SetZoom(zoom_);

  TfrxPageList& main = workspace_->PageList();
  TfrxPageList& thumbs = thumbnails_->PageList();
  // Both lists are rebuilt from scratch, so each layout costs time in proportion to the page
  // count.
  main.Clear();
  thumbs.Clear();
  for (int i = 0; i < pages_->Count(); ++i) {
    const TfrxCustomPreviewPages::TPageSize s = pages_->PageSize(i);
    main.AddPage(s.Width, s.Height, zoom_);
    // Thumbnails are not built during a run. RunFinished clears running_ before its UpdateLayout,
    // so they appear then.
    if (!running_) thumbs.AddPage(s.Width, s.Height, thumbnails_->Zoom());
  }
  main.CalcBounds(workspace_->LayoutWidth());
  if (!running_) thumbs.CalcBounds(thumbnails_->LayoutWidth());
  workspace_->SetScrollRanges();
  thumbnails_->SetScrollRanges();
  // Reprepare sets refreshing_ to avoid repainting half-rebuilt views. It repaints them itself at
  // the end.
  if (!refreshing_) {
    workspace_->viewport()->update();
    thumbnails_->viewport()->update();
  }
  if (host_) host_->ShowZoomText();
}

void TfrxPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the floating panel centred horizontally and one third of the way down.
  messagePanel_->move((width() - 260) / 2, (height() - 75) / 3);
  if (pages_) UpdateLayout();
}

void TfrxPreview::SetZoomFactor(double zoom) {
  zoom_ = std::max(zoom, kMinZoom);
  // Switching to the default mode stops UpdateLayout from overwriting the explicit factor.
  zoomMode_ = zmDefault;
  UpdateLayout();
}

void TfrxPreview::SetZoomMode(TfrxZoomMode mode) {
  zoomMode_ = mode;
  UpdateLayout();
}

// --- paging --------------------------------------------------------------------------------

void TfrxPreview::AnnouncePage() {
  // The page-changed callback fires on every announcement, even when the page number is unchanged.
  if (OnPageChanged) OnPageChanged(*this, pageNo_);
}

void TfrxPreview::GoToPage(int pageNo) {
  // The max is taken first and the min second, so with zero pages the result is 0, not 1.
  pageNo = std::max(pageNo, 1);
  pageNo = std::min(pageNo, PreviewPageCount());
  // Both views always scroll to the page, but they repaint only when the number actually changed.
  const bool changed = pageNo != pageNo_;
  pageNo_ = pageNo;
  for (TfrxPreviewWorkspace* view : {workspace_, thumbnails_}) {
    view->SetPageNo(pageNo);
    view->ScrollToPage(pageNo);
    if (changed) view->viewport()->update();
  }
  AnnouncePage();
}

void TfrxPreview::ShowPageAt(int pageNo, int top) {
  // The min comes first here and 1 is the floor, so an empty store yields 1. The missing-store
  // check then returns.
  pageNo = std::min(pageNo, PreviewPageCount());
  if (pageNo <= 0) pageNo = 1;
  if (!pages_) return;
  // The page is built only to read its top margin. A null result means there is nothing to scroll
  // to.
  TfrxComponent* page = pages_->BuildPage(pageNo - 1);
  if (!page) return;
  int b = 0;
  if (top != 0) {
    const auto* reportPage = dynamic_cast<const TfrxReportPage*>(page);
    const double topMargin = reportPage ? reportPage->TopMargin() : 0;
    // The outline's top offset is shifted by the margin converted to pixels, then scaled. A 10 mm
    // margin, top 100 and zoom 1 give (37.795 + 100) * 1 = 137.8, rounded to 138.
    b = Round((topMargin * kPixelsPerMm + top) * zoom_);
  }
  // Leaves 10 pixels of space above the target.
  workspace_->SetOffsetY(workspace_->PageRect(pageNo - 1).Top + b - 10);
}

void TfrxPreview::WheelScroll(int amount, bool horizontal, bool control) {
  if (amount == 0) return;
  // Only the sign of the amount is used, so amounts of 120 and 1 both make one step.
  const int s = amount > 0 ? 1 : -1;
  if (control) {
    // Each step changes zoom by 0.1 and switches to the default zoom mode.
    SetZoomFactor(std::max(zoom_ + s / 10.0, kMinWheelZoom));
  } else if (horizontal) {
    // A positive amount moves the offset back 20 pixels, toward the start.
    workspace_->SetOffsetX(workspace_->OffsetX() - s * 20);
  } else {
    workspace_->SetOffsetY(workspace_->OffsetY() - s * 20);
  }
}

void TfrxPreview::CancelRun() {
  // Only raises the report's terminate flag. The run then ends through its own progress calls.
  if (running_ && report_) report_->SetTerminated(true);
}

// --- keys ----------------------------------------------------------------------------------

bool TfrxPreview::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  TfrxPreviewWorkspace& view = *workspace_;
  switch (key) {
    case Qt::Key_Up: view.SetOffsetY(view.OffsetY() - TfrxPreviewWorkspace::kSmallChange); return true;
    case Qt::Key_Down: view.SetOffsetY(view.OffsetY() + TfrxPreviewWorkspace::kSmallChange); return true;
    case Qt::Key_Left: view.SetOffsetX(view.OffsetX() - TfrxPreviewWorkspace::kSmallChange); return true;
    case Qt::Key_Right: view.SetOffsetX(view.OffsetX() + TfrxPreviewWorkspace::kSmallChange); return true;
    case Qt::Key_PageUp:
      // Ctrl+PageUp changes the page, and GoToPage clamps it at 1. Plain PageUp scrolls by a large
      // step.
      if (control)
        GoToPage(pageNo_ - 1);
      else
        view.SetOffsetY(view.OffsetY() - TfrxPreviewWorkspace::kLargeChange);
      return true;
    case Qt::Key_PageDown:
      if (control)
        GoToPage(pageNo_ + 1);
      else
        view.SetOffsetY(view.OffsetY() + TfrxPreviewWorkspace::kLargeChange);
      return true;
    case Qt::Key_Home: GoToPage(1); return true;
    case Qt::Key_End: GoToPage(PreviewPageCount()); return true;
    case Qt::Key_F3:
      if (HasButton(pbFind)) FindNext();
      return true;
    default: break;
  }
  // The letter shortcuts below act only with Ctrl held.
  if (!control) return false;
  switch (key) {
    case Qt::Key_P:
      if (HasButton(pbPrint)) DoPrint();
      return true;
    case Qt::Key_S:
      if (HasButton(pbSave)) SaveWithDialog();
      return true;
    case Qt::Key_F:
      if (HasButton(pbFind)) FindWithDialog();
      return true;
    case Qt::Key_O:
      if (HasButton(pbLoad)) LoadWithDialog();
      return true;
    default: return false;
  }
}

void TfrxPreview::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

// --- the run progress ----------------------------------------------------------------------

void TfrxPreview::RunStarted() {
  // During Reprepare the old views stay on screen, and its restore step rebuilds them afterwards.
  if (refreshing_) return;
  // The views start empty; the store itself is the run's (a run may append to it).
  ClearViews();
  // Drill-down state belongs to the previous run and is cleared.
  if (report_) report_->DrillState().clear();
  running_ = true;
  if (host_) host_->UpdateControls();
  // Pumping events lets the emptied views and the changed host controls paint before the run fills
  // the store.
  ProcessPending();
}

void TfrxPreview::RunPageAdded(int index) {
  // While refreshing, only the counter is announced. Layout waits for Reprepare's restore step.
  if (refreshing_) {
    AnnouncePage();
    return;
  }
  if (!pages_) return;
  // Without a report or engine, every run counts as final. Pages from earlier passes of a
  // multi-pass report only drive the counter.
  const bool finalPass = !report_ || !report_->Engine() || report_->Engine()->FinalPass();
  // Each incremental page redoes CalcBounds, and the 50-page cap bounds that repeated cost.
  if (finalPass && index < kIncrementalPages) {
    const TfrxCustomPreviewPages::TPageSize s = pages_->PageSize(index);
    workspace_->PageList().AddPage(s.Width, s.Height, zoom_);
    workspace_->PageList().CalcBounds(workspace_->LayoutWidth());
  }
  if (index == 0) {
    GoToPage(1);
    if (finalPass) UpdateLayout();
    if (host_) host_->ShowCancelCaption(true);
    // The time of the first page starts the measurement used at index 1.
    tickCount_ = frxPreviewClock();
  } else if (index == 1) {
    const int64_t elapsed = frxPreviewClock() - tickCount_;
    // The gap between the first two pages sets how often later pages announce: 4 or less gives
    // every 50th page, over 9 gives every 5th, and anything else every 20th. A gap of 7 announces
    // pages 20, 40 and so on.
    refreshInterval_ = elapsed <= 4 ? 50 : elapsed > 9 ? 5 : 20;
    GoToPage(1);
    if (finalPass) UpdateLayout();
  } else if (index % refreshInterval_ == 0) {
    AnnouncePage();
    if (finalPass) workspace_->SetScrollRanges();
  }
  // Events are pumped after every page, so the views update and a cancel request can arrive
  // mid-run.
  ProcessPending();
}

void TfrxPreview::RunFinished() {
  if (refreshing_) return;
  // running_ is cleared before UpdateLayout so that layout builds the thumbnails too.
  running_ = false;
  AnnouncePage();
  workspace_->SetScrollRanges();
  thumbnails_->SetScrollRanges();
  UpdateLayout();
  // The outline is built only once the run has ended.
  UpdateOutlineTree();
  if (host_) host_->RunEnded();
  ProcessPending();
}

void TfrxPreview::Reprepare() {
  if (!report_) return;
  // The scroll position and page are saved here and restored after the run rebuilds the store.
  const int offsetX = workspace_->OffsetX(), offsetY = workspace_->OffsetY();
  const int pageNo = pageNo_;
  LockView();
  // refreshing_ makes RunStarted, RunPageAdded and RunFinished skip their view work.
  refreshing_ = true;
  // Shared by the success and failure paths. The workspace stays locked until its old offsets are
  // set, so it does not scroll in between.
  auto restore = [&] {
    locked_ = false;
    thumbnails_->SetLocked(false);
    // If the new run produced fewer pages than the saved number, page 1 is shown.
    pageNo_ = PreviewPageCount() >= pageNo ? pageNo : 1;
    workspace_->SetPageNo(pageNo_);
    thumbnails_->SetPageNo(pageNo_);
    // This runs while refreshing_ is still true, so there is no repaint here. The explicit updates
    // after restore() provide it.
    UpdateLayout();
    UpdateOutlineTree();
    refreshing_ = false;
  };
  try {
    report_->Prepare(true);
  } catch (...) {
    restore();
    workspace_->SetLocked(false);
    // The exception propagates only after the views are usable again.
    throw;
  }
  restore();
  workspace_->SetOffsetX(offsetX);
  workspace_->SetOffsetY(offsetY);
  workspace_->SetLocked(false);
  workspace_->viewport()->update();
  thumbnails_->viewport()->update();
  // GoToPage also scrolls and announces, which restore() does not do.
  if (PreviewPageCount() < pageNo) GoToPage(1);
}

// --- the outline and thumbnails ------------------------------------------------------------

void TfrxPreview::UpdateOutlineTree() {
  // Repainting is held off while items are added one by one.
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  if (pages_) {
    // The outline has a level cursor. It starts at the root, and putting it back at the root
    // afterwards leaves it as other users expect.
    pages_->Outline().LevelRoot();
    FillOutline(nullptr);
    pages_->Outline().LevelRoot();
    if (report_ && report_->PreviewOptions().OutlineExpand) tree_->expandAll();
    if (tree_->topLevelItemCount() > 0) tree_->scrollToItem(tree_->topLevelItem(0), QAbstractItemView::PositionAtTop);
  }
  tree_->setUpdatesEnabled(true);
}

void TfrxPreview::FillOutline(QTreeWidgetItem* parent) {
  TfrxCustomOutline& outline = pages_->Outline();
  const int count = outline.Count();
  for (int i = 0; i < count; ++i) {
    const TfrxCustomOutline::TItem item = outline.ItemAt(i);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    node->setText(0, FromAnsi(item.Text));
    // Stored 1-based to match ShowPageAt. The outline's own page index is 0-based.
    node->setData(0, kPageRole, item.Page + 1);
    node->setData(0, kTopRole, item.Top);
    // Each LevelInto must be matched by LevelUp, or later siblings would be read from the wrong
    // level.
    outline.LevelInto(i);
    FillOutline(node);
    outline.LevelUp();
  }
}

void TfrxPreview::OutlineClicked(QTreeWidgetItem* item) {
  if (!item) return;
  // An item without data yields 0 for both roles, and ShowPageAt raises that to page 1.
  ShowPageAt(item->data(0, kPageRole).toInt(), item->data(0, kTopRole).toInt());
  workspace_->setFocus();
}

void TfrxPreview::SetOutlineVisible(bool v) {
  const bool changed = v != outlineVisible_;
  outlineVisible_ = v;
  // Showing the outline hides the thumbnails. Hiding it leaves the thumbnail setting as it was.
  if (v) thumbnailVisible_ = false;
  tree_->setVisible(v);
  if (v) thumbnails_->hide();
  if (host_) host_->ShowOutlineState(outlineVisible_, thumbnailVisible_);
  if (changed) UpdateLayout();
}

void TfrxPreview::SetThumbnailVisible(bool v) {
  const bool changed = v != thumbnailVisible_;
  thumbnailVisible_ = v;
  if (v) outlineVisible_ = false;
  thumbnails_->setVisible(v);
  if (v) tree_->hide();
  // The thumbnail scroll ranges are recomputed on every call, shown or hidden.
  thumbnails_->SetScrollRanges();
  if (host_) host_->ShowOutlineState(outlineVisible_, thumbnailVisible_);
  if (changed) UpdateLayout();
}

void TfrxPreview::SetOutlineWidth(int width) {
  outlineWidth_ = width;
  tree_->resize(width, tree_->height());
  thumbnails_->resize(width, thumbnails_->height());
  QList<int> sizes = splitter_->sizes();
  // Both sidebar slots get the width and the workspace takes the rest. Sizes [0, 0, 900] with
  // width 200 give total 900 and [200, 200, 700].
  if (sizes.size() == 3) {
    const int total = sizes[0] + sizes[1] + sizes[2];
    sizes[0] = sizes[1] = width;
    sizes[2] = std::max(0, total - width);
    splitter_->setSizes(sizes);
  }
}

// These colours are only stored, with no repaint here.
void TfrxPreview::SetActiveFrameColor(TColor c) { workspace_->ActiveFrameColor = c; }
void TfrxPreview::SetBackColor(TColor c) { workspace_->BackColor = c; }
void TfrxPreview::SetFrameColor(TColor c) { workspace_->FrameColor = c; }

// --- the message panel ---------------------------------------------------------------------

void TfrxPreview::ShowMessagePanel(const std::string& text) {
  messagePanel_->move((width() - 260) / 2, (height() - 75) / 3);
  messageLabel_->setText(FromAnsi(text));
  messagePanel_->show();
  messagePanel_->raise();
  // An immediate repaint is needed because the save or load that follows may block the event loop.
  messagePanel_->repaint();
}

void TfrxPreview::HideMessagePanel() { messagePanel_->hide(); }

QString TfrxPreview::MessageText() const { return messageLabel_->text(); }

// --- pages, files, printing and exporting --------------------------------------------------

void TfrxPreview::ClearPreview() {
  if (running_ || !pages_) return;
  // Locking keeps the views from painting the store while it is emptied.
  LockView();
  pages_->ClearAll();
  // UnlockView's layout returns early on an empty store, so the page lists are cleared explicitly
  // afterwards.
  UnlockView();
  workspace_->PageList().Clear();
  thumbnails_->PageList().Clear();
  UpdateOutlineTree();
  GoToPage(1);
  workspace_->SetScrollRanges();
  if (thumbnailVisible_) thumbnails_->SetScrollRanges();
}

void TfrxPreview::InsertBlankHere() {
  if (running_ || !pages_) return;
  // The blank page is inserted at the current index, so keeping the number shows the new blank
  // page.
  pages_->InsertBlankPage(pageNo_ - 1);
  UpdateLayout();
  GoToPage(pageNo_);
}

void TfrxPreview::DeleteCurrentPage() {
  if (running_ || !pages_) return;
  pages_->RemovePage(pageNo_ - 1);
  // On the last of 5 pages, deleting leaves 4 pages, 5 >= 4, and the view moves to page 4.
  if (pageNo_ >= PreviewPageCount()) GoToPage(pageNo_ - 1);
  UpdateLayout();
  AnnouncePage();
}

// UnlockView runs whether or not the operation throws. Callers that locked the view count on this
// to unlock it.
void TfrxPreview::UnlockAfter(const std::function<void()>& operation) {
  try {
    operation();
  } catch (...) {
    UnlockView();
    throw;
  }
  UnlockView();
}

bool TfrxPreview::AskPreparedFile(bool save, std::string& fileName) {
  const auto& ask = frxPreviewDialogs().PreparedFile;
  // With no dialog hook installed, the answer is always false.
  if (!ask || !ask(this, save, fileName)) return false;
  workspace_->viewport()->update();
  return true;
}

void TfrxPreview::DoPrint() {
  if (running_ || !pages_) return;
  // The store is told the current page, so printing can refer to it.
  pages_->SetCurrentPreviewPage(pageNo_);
  UnlockAfter([this] { pages_->PrintPages(); });
}

void TfrxPreview::DoExport(TfrxCustomExportFilter& filter) {
  if (running_ || !pages_) return;
  // The filter's own file name may be another job's; a user exporting chooses the file.
  if (filter.ShowDialog() && !filter.SlaveExport()) {
    std::string fileName;
    const auto& ask = frxPreviewDialogs().ExportFile;
    if (!ask || !ask(this, filter, fileName)) return;
    filter.SetFileName(fileName);
  }
  pages_->SetCurrentPreviewPage(pageNo_);
  UnlockAfter([&] { pages_->ExportPages(filter); });
}

void TfrxPreview::SaveWithDialog() {
  if (running_ || !pages_) return;
  std::string fileName;
  // The extension is always forced, so "out.txt" and "out" both become "out.fp3".
  if (AskPreparedFile(true, fileName)) SaveToFileNamed(std::filesystem::path(fileName).replace_extension(".fp3").string());
}

void TfrxPreview::SaveToFileNamed(const std::string& fileName) {
  if (running_ || !pages_) return;
  LockView();
  // The panel stays up until UnlockAfter's UnlockView hides it.
  ShowMessagePanel(frxResources().Get("clSaving"));
  UnlockAfter([&] { pages_->SaveToFile(fileName); });
}

void TfrxPreview::LoadWithDialog() {
  if (running_ || !pages_) return;
  std::string fileName;
  if (AskPreparedFile(false, fileName)) LoadFromFileNamed(fileName);
}

void TfrxPreview::LoadFromFileNamed(const std::string& fileName) {
  if (running_ || !pages_) return;
  LockView();
  ShowMessagePanel(frxResources().Get("clLoading"));
  auto finish = [this] {
    // Also after a failed load: what is left (nothing) is shown, from page 1.
    GoToPage(1);
    UpdateOutlineTree();
    UnlockView();
  };
  try {
    pages_->LoadFromFile(fileName, false);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// --- search --------------------------------------------------------------------------------

void TfrxPreview::FindWithDialog() {
  // A function-local static, so the text is shared by every preview and kept between searches.
  static std::string lastConfirmed;  // what the find dialog offers again
  const auto& ask = frxPreviewDialogs().Find;
  if (!ask) return;
  TfrxFindRequest request;
  request.Text = lastConfirmed;
  if (ask(this, request)) {
    lastConfirmed = request.Text;
    TfrxPreviewSearch& search = frxPreviewSearch();
    // The search text is converted to a wide string through the codepage helper.
    search.Text = codepage::ToWide(request.Text);
    search.CaseSensitive = request.CaseSensitive;
    // FindPage is 0-based: 0 for from-the-top, otherwise the current page.
    workspace_->FindPage = request.FromTop ? 0 : pageNo_ - 1;
    // A record of -1 starts the search afresh on that page.
    search.LastFoundRecord = -1;
    workspace_->FindText();
  }
  // This is set even if the dialog was cancelled, so F3 then repeats the previous search.
  // UpdateLayout and ConnectReport turn it off.
  allowFindNext_ = true;
}

void TfrxPreview::FindNext() {
  if (allowFindNext_) workspace_->FindText();
}

// --- page settings -------------------------------------------------------------------------

void TfrxPreview::PageSettingsDialog() {
  if (running_ || !pages_ || !report_) return;
  // Page settings apply only when the built page is a report page.
  auto* page = dynamic_cast<TfrxReportPage*>(pages_->BuildPage(pageNo_ - 1));
  if (!page) return;
  const auto& ask = frxPreviewDialogs().PageSettings;
  TfrxPageSettingsRequest request;
  request.Page = page;
  // The dialog receives the settings file derived from the report's ini file name.
  if (!ask || !ask(this, request, frxPreviewSettingsFile(report_->IniFile()))) return;
  if (request.ApplyToAll) {
    // The edited page's orientation, paper and margins are copied to every report page among the
    // report's objects.
    for (TfrxComponent* child : report_->Objects()) {
      auto* target = dynamic_cast<TfrxReportPage*>(child);
      if (!target) continue;
      target->SetOrientation(page->Orientation());
      target->SetPaperWidth(page->PaperWidth());
      target->SetPaperHeight(page->PaperHeight());
      target->SetPaperSize(page->PaperSize());
      target->SetLeftMargin(page->LeftMargin());
      target->SetTopMargin(page->TopMargin());
      target->SetRightMargin(page->RightMargin());
      target->SetBottomMargin(page->BottomMargin());
    }
    // The run's progress rebuilds the views.
    report_->Prepare(true);
  } else {
    LockView();
    // Only the current prepared page is replaced. The view is locked first and UnlockAfter unlocks
    // it.
    UnlockAfter([&] { pages_->ReplacePage(pageNo_ - 1, *page); });
  }
}
