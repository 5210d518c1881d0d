#pragma once
// The preview window: a tool bar (buttons chosen by the report's PreviewOptions.Buttons),
// a status bar and a context menu around one preview control. The report opens it from
// ShowPrepared through the registered preview window (frxRegisterPreviewWindow).
//
// Contract
// - ApplyOptions attaches the window's preview control to the report and sets the
//   buttons, zoom and caption from the report's options; the report must outlive the
//   window or detach it (the report's destructor does).
// - Closing is refused while the report is being prepared: Escape and the close button
//   stop the run instead (the report's Terminated).
// - Errors of the buttons' operations (printing, exporting, files, a zoom or page number
//   that is not a number) are shown in an error box; the window stays usable.
// - Threads: the window thread only.

#include <QDialog>
#include <string>
#include <vector>

#include "output/frxPreview.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TfrxCustomExportFilter;

class TfrxPreviewForm : public QDialog, public TfrxPreviewHost {
 public:
  explicit TfrxPreviewForm(QWidget* parent = nullptr);
  ~TfrxPreviewForm() override;

  TfrxPreview& Preview() { return *preview_; }
  void ApplyOptions(TfrxReport& report);
  bool Maximized() const { return maximized_; }

  // --- TfrxPreviewHost
  void UpdateControls() override;
  void ShowCancelCaption(bool running) override;
  void RunEnded() override;
  void ShowZoomText() override;
  void ShowOutlineState(bool outline, bool thumbnails) override;
  void SetStatusText(const std::string& text, bool second) override;

  void ShowPageStatus(int pageNo);
  void ToggleFullScreen();
  bool FullScreen() const { return fullScreen_; }

  // --- handlers
  void ZoomCBClick();
  void PageEClick();
  void CancelBClick();
  void CollapseAllClick();
  void ExpandAllClick();

  // --- controls (named as in the window's layout)
  QToolBar* ToolBar = nullptr;
  QAction *PrintB = nullptr, *OpenB = nullptr, *SaveB = nullptr, *ExportB = nullptr, *PdfB = nullptr,
          *EmailB = nullptr, *FindB = nullptr, *Sep1 = nullptr, *ZoomPlusB = nullptr, *ZoomCBAction = nullptr,
          *ZoomMinusB = nullptr, *FullScreenBtn = nullptr, *Sep2 = nullptr, *OutlineB = nullptr, *ThumbB = nullptr,
          *PageSettingsB = nullptr, *DesignerB = nullptr, *Sep5 = nullptr, *FirstB = nullptr, *PriorB = nullptr,
          *PageEAction = nullptr, *NextB = nullptr, *LastB = nullptr, *CancelBAction = nullptr;
  QComboBox* ZoomCB = nullptr;
  QLineEdit* PageE = nullptr;
  QToolButton* CancelB = nullptr;
  QMenu* ExportPopup = nullptr;
  QMenu* RightMenu = nullptr;
  QAction *CollapseMI = nullptr, *ExpandMI = nullptr, *N1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel[3] = {nullptr, nullptr, nullptr};
  // The window caption as the report gives it (resource 100 or ReportOptions.Name).
  std::string Caption() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void reject() override;

 private:
  struct TButton {
    QAction* Action;
    enum TKind { Button, Check, Separator, Widget } Kind;
    QAction* MenuItem = nullptr;
  };
  QAction* AddButton(const char* caption, const char* hint, int image, std::function<void()> handler,
                     TButton::TKind kind = TButton::Button);
  QAction* AddSeparator();
  void Guard(const std::function<void()>& operation);
  void SetCaption();
  void MirrorToolBar();
  void SetDrillDown(bool expand);
  bool HasDrillDown() const;

  TfrxPreview* preview_ = nullptr;
  TfrxReport* report_ = nullptr;
  std::vector<TButton> buttons_;
  TfrxCustomExportFilter* pdfFilter_ = nullptr;
  TfrxCustomExportFilter* mailFilter_ = nullptr;
  bool maximized_ = false;
  bool fullScreen_ = false;
  Qt::WindowStates savedState_;
};

// Shows the report's prepared pages in a preview window: modal (returns when the window
// is closed) or not (the window frees itself when closed). The pages ShowReport left to be
// prepared are prepared once the window is up.
void frxShowPreviewWindow(TfrxReport& report, bool modal);
// Registers frxShowPreviewWindow as the preview window of every report.
void frxRegisterPreviewWindow();
