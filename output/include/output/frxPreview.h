#pragma once
// The preview control: the prepared pages of a report on screen while and after they
// are produced. TfrxPreview holds the outline tree, the thumbnail view and the main
// page view (two TfrxPreviewWorkspace), and performs paging, zooming, searching,
// printing, exporting, saving and loading on the report it is attached to.
//
// Contract
// - Layout: pages are laid out in rows by TfrxPageList (10 pixels around and between
//   pages, each row centred); the zoom modes zmWholePage and zmPageWidth compute the zoom
//   again at every UpdateLayout; SetZoomFactor switches back to zmDefault and never goes
//   below 0.25.
// - Drawing: each visible page is drawn by the store's DrawPageTo at the view's zoom on
//   the Qt canvas backend; only pages within 40 positions of the page at the scroll
//   position are considered.
// - Runs: while the report is prepared (RunStarted ... RunFinished, called by the report)
//   the file, print, export, search, page-settings and clear operations do nothing;
//   during Reprepare the views stay locked and the progress only announces pages.
// - Dialogs go through frxPreviewDialogs(), which tests replace.
// - Errors of saving and loading propagate to the caller after the view is unlocked.
// - Threads: the window thread only; the search state is shared by every preview.

#include <QAbstractScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Recording.h"
#include "report/frxClassReport.h"

class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TfrxCustomExportFilter;
class TfrxPreview;
class TfrxPreviewPages;
class TfrxReportPage;

// --- page layout -----------------------------------------------------------------------

struct TfrxPageItem {
  int Width = 0, Height = 0;  // pixels at the list's zoom
  int X = 0, Y = 0;           // place in the laid-out area
};

// The pages of a view laid out in rows.
class TfrxPageList {
 public:
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const TfrxPageItem& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  // Adds a page of that size (pixels at zoom 1) at the zoom, rounded.
  void AddPage(int width, int height, double zoom);
  // Lays the pages out in rows for the available width.
  void CalcBounds(int availableWidth);
  int MaxWidth() const { return maxWidth_; }
  // The rectangle of a page on a screen area of width `clientWidth`; an index outside
  // the list gets the rectangle of an A4 page at the zoom.
  TRect PageRect(int index, int clientWidth, double zoom, bool rightToLeft = false) const;
  // (widest row, bottom of the last page); the scroll ranges are both + 10.
  TSize Extent() const;
  // The index of the page under the top edge at vertical offset `y` (a page counts as
  // reached once its top is within a fifth of its height below the edge); 0 when empty.
  int PageAtScroll(int y) const;
  // The index of the page at a point of the laid-out area.
  int PageAtPoint(int x, int y, int clientWidth, double zoom, bool rightToLeft = false) const;

 private:
  int Find(int y, bool fifth) const;
  std::vector<TfrxPageItem> items_;
  int maxWidth_ = 0;
};

// --- search ------------------------------------------------------------------------------

// What the search remembers between FindNext calls (one for the whole program).
struct TfrxPreviewSearch {
  std::u16string Text;
  bool CaseSensitive = false;
  bool Found = false;
  TRect FoundRect;           // page pixels at zoom 1
  int RecordNo = 0;          // the record counter of the walk
  int LastFoundRecord = -1;  // none
};
TfrxPreviewSearch& frxPreviewSearch();

// --- dialogs -----------------------------------------------------------------------------

struct TfrxFindRequest {
  std::string Text;  // 8-bit system text
  bool FromTop = false;
  bool CaseSensitive = false;
};

struct TfrxPageSettingsRequest {
  TfrxReportPage* Page = nullptr;  // the page being edited (already built)
  bool ApplyToAll = false;         // "Zastosuj do wszystkich stron"
};

// The dialogs the preview opens; each returns false when cancelled. Replaced by tests.
struct TfrxPreviewDialogs {
  // Open (save = false) or save dialog for prepared reports; fills the 8-bit file name.
  std::function<bool(QWidget* parent, bool save, std::string& fileName)> PreparedFile;
  // The file an export from the preview writes (save dialog with the filter's FilterDesc
  // "text|pattern" and DefaultExt); fills the 8-bit file name.
  std::function<bool(QWidget* parent, const TfrxCustomExportFilter& filter, std::string& fileName)> ExportFile;
  // The find dialog; the request holds the last text confirmed with OK on entry.
  std::function<bool(QWidget* parent, TfrxFindRequest& request)> Find;
  // The page settings dialog: changes the page in place when confirmed.
  std::function<bool(QWidget* parent, TfrxPageSettingsRequest& request, const std::string& iniFile)> PageSettings;
  // An information box and an error box (8-bit text).
  std::function<void(QWidget* parent, const std::string& text)> Message;
  std::function<void(QWidget* parent, const std::string& text)> Error;
};
const TfrxPreviewDialogs& frxPreviewDialogs();
TfrxPreviewDialogs frxSetPreviewDialogs(TfrxPreviewDialogs dialogs);

// The settings file of a report's IniFile: a path beginning "\Software\" names a file
// "<key>.ini" under the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config),
// any other text is the INI file itself.
std::string frxPreviewSettingsFile(const std::string& iniFile);

// --- the page view -----------------------------------------------------------------------

class TfrxPreviewWorkspace : public QAbstractScrollArea {
 public:
  static constexpr int kSmallChange = 8;
  static constexpr int kLargeChange = 300;

  TfrxPreviewWorkspace(TfrxPreview& preview, bool thumbnail, QWidget* parent);

  bool Thumbnail() const { return thumbnail_; }
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom) { zoom_ = zoom; }
  TfrxPageList& PageList() { return pages_; }
  const TfrxPageList& PageList() const { return pages_; }
  int PageNo() const { return pageNo_; }
  void SetPageNo(int n) { pageNo_ = n; }
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { locked_ = v; }
  bool NoScroll() const { return noScroll_; }
  bool RightToLeft() const { return rightToLeft_; }
  void SetRightToLeft(bool v) { rightToLeft_ = v; }
  TColor ActiveFrameColor = 0x804020, BackColor = 0x808080, FrameColor = 0;

  int OffsetX() const;
  int OffsetY() const;
  void SetOffsetX(int x);
  void SetOffsetY(int y);
  // The width pages are laid out for: the view's width less a scroll bar and 26 pixels.
  int LayoutWidth() const;
  // The scroll ranges from the page list's extent; positions clamped again.
  void SetScrollRanges();
  // The rectangle of a page in layout coordinates.
  TRect PageRect(int index) const;
  // Scrolls vertically so that the page's top is 10 pixels below the view's top.
  void ScrollToPage(int pageNo);
  // The page under a point of the view (layout coordinates), 0-based.
  int PageAtViewPoint(QPoint point) const;

  // The search on this view, from `FindPage` on (see TfrxPreview::FindNext).
  int FindPage = 0;
  void ForgetFoundPage() { findRecording_.reset(); findRecordingPage_ = -1; }
  bool FindText();
  // The text runs of a page as DrawPageTo draws it at zoom 1 (cached for one page).
  const TRecording& PageRecording(int index);

  // Draws the view into a painter (paint events; tests draw into an image).
  void PaintTo(QPainter& painter, const QRect& area, bool frameOnly = false);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void VerticalScrolled();
  QPoint LayoutPoint(QPoint viewPoint) const;
  void DrawPage(QPainter& painter, int index, const TRect& r);

  TfrxPreview& preview_;
  bool thumbnail_;
  double zoom_ = 1;
  TfrxPageList pages_;
  int pageNo_ = 1;
  bool locked_ = false;
  bool noScroll_ = false;
  bool dragging_ = false;
  QPoint lastPoint_;
  bool rightToLeft_ = false;
  int64_t lastClickTime_ = 0;
  std::optional<TRecording> findRecording_;
  int findRecordingPage_ = -1;
};

// --- the preview control -----------------------------------------------------------------

// What the preview window does when the control's state changes (the window's part of
// the run progress and of the layout).
class TfrxPreviewHost {
 public:
  virtual ~TfrxPreviewHost() = default;
  virtual void UpdateControls() = 0;
  // "Anuluj" while a run is in progress, "Zamknij" otherwise.
  virtual void ShowCancelCaption(bool running) = 0;
  virtual void RunEnded() = 0;
  virtual void ShowZoomText() = 0;
  virtual void ShowOutlineState(bool outline, bool thumbnails) = 0;
  // The URL (first) or the long hint (second) of the object under the mouse.
  virtual void SetStatusText(const std::string& text, bool second) = 0;
};

class TfrxPreview : public QWidget, public TfrxCustomPreview {
 public:
  explicit TfrxPreview(QWidget* parent = nullptr);
  ~TfrxPreview() override;

  // --- attaching
  // Attaches to the report (its Preview becomes this control) and shows its pages.
  void Attach(TfrxReport& report);
  // Forgets the report; its Preview is cleared when it is this control.
  void Detach();
  TfrxReport* Report() const { return report_; }
  TfrxPreviewPages* Pages() const { return pages_; }
  void SetHost(TfrxPreviewHost* host) { host_ = host; }

  // --- TfrxCustomPreview
  void ConnectAndRefresh(TfrxReport& report) override;
  void RunStarted() override;
  void RunPageAdded(int index) override;
  void RunFinished() override;
  void LockView() override;
  void UnlockView() override;
  void Reprepare() override;
  void ShowPageAt(int pageNo, int top) override;
  void ReportDestroyed() override;

  // --- state
  int PageNo() const { return pageNo_; }
  double Zoom() const { return zoom_; }
  TfrxZoomMode ZoomMode() const { return zoomMode_; }
  bool Running() const { return running_; }
  bool Refreshing() const { return refreshing_; }
  bool Locked() const { return locked_; }
  bool FindNextAllowed() const { return allowFindNext_; }
  int PreviewPageCount() const;
  TfrxPreviewWorkspace& Workspace() { return *workspace_; }
  TfrxPreviewWorkspace& Thumbnails() { return *thumbnails_; }
  QTreeWidget& OutlineTree() { return *tree_; }
  QFrame& MessagePanel() { return *messagePanel_; }
  QString MessageText() const;

  // --- operations
  void ConnectReport();
  void GoToPage(int pageNo);
  void GoFirst() { GoToPage(1); }
  void GoPrior() { GoToPage(pageNo_ - 1); }
  void GoNext() { GoToPage(pageNo_ + 1); }
  void GoLast() { GoToPage(PreviewPageCount()); }
  void SetZoomFactor(double zoom);
  void SetZoomMode(TfrxZoomMode mode);
  void UpdateLayout();
  void UpdateOutlineTree();
  void DoPrint();
  // A filter that shows its dialog is first given the file it writes (ExportFile); the
  // export does not run when that is cancelled.
  void DoExport(TfrxCustomExportFilter& filter);
  void SaveWithDialog();
  void SaveToFileNamed(const std::string& fileName);
  void LoadWithDialog();
  void LoadFromFileNamed(const std::string& fileName);
  void FindWithDialog();
  void FindNext();
  void PageSettingsDialog();
  // Without a designer in this program both do nothing.
  void EditCurrentPage() {}
  void ShowSourceTemplate() {}
  void ClearPreview();
  void InsertBlankHere();
  void DeleteCurrentPage();
  void ShowMessagePanel(const std::string& text);
  void HideMessagePanel();
  void WheelScroll(int amount, bool horizontal, bool control);
  void CancelRun();

  bool OutlineVisible() const { return outlineVisible_; }
  void SetOutlineVisible(bool v);
  bool ThumbnailVisible() const { return thumbnailVisible_; }
  void SetThumbnailVisible(bool v);
  int OutlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(int width);
  void SetActiveFrameColor(TColor c);
  void SetBackColor(TColor c);
  void SetFrameColor(TColor c);
  bool UseReportHints = true;

  // --- events
  std::function<void(TfrxPreview& sender, int pageNo)> OnPageChanged;
  std::function<void(TfrxPreview& sender)> OnClick, OnDblClick;
  std::function<void(TfrxPreview& sender, QMouseEvent& event)> OnMouseDown;

  // Keys of the control (also reached from the workspaces); true when handled.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  // A page clicked on, pointed at or double-clicked in the main view.
  void PageMouse(int pageIndex, QPoint pagePoint, Qt::MouseButton button, bool click, bool doubleClick,
                 Qt::CursorShape& cursor);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TfrxPreviewWorkspace;
  void AnnouncePage();
  // Empties both page lists, the outline tree and the found page; ranges to nothing.
  void ClearViews();
  // Runs the operation and unlocks the view, also when the operation fails.
  void UnlockAfter(const std::function<void()>& operation);
  bool AskPreparedFile(bool save, std::string& fileName);
  bool HasButton(TfrxPreviewButton button) const;
  void OutlineClicked(QTreeWidgetItem* item);
  void FillOutline(QTreeWidgetItem* parent);

  TfrxReport* report_ = nullptr;
  TfrxPreviewPages* pages_ = nullptr;
  TfrxPreviewHost* host_ = nullptr;
  int pageNo_ = 1;
  double zoom_ = 1;
  TfrxZoomMode zoomMode_ = zmDefault;
  bool running_ = false;
  bool refreshing_ = false;
  bool locked_ = false;
  bool allowFindNext_ = false;
  int64_t tickCount_ = 0;
  int refreshInterval_ = 50;
  bool outlineVisible_ = false;
  bool thumbnailVisible_ = false;
  int outlineWidth_ = 120;

  QSplitter* splitter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  TfrxPreviewWorkspace* thumbnails_ = nullptr;
  TfrxPreviewWorkspace* workspace_ = nullptr;
  QFrame* messagePanel_ = nullptr;
  QLabel* messageLabel_ = nullptr;
};
