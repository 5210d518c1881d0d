// TfrxPreviewForm: the preview window around one preview control.
#include "output/frxPreviewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "output/frxClassExport.h"
#include "platform/Convert.h"
#include "platform/Format.h"
#include "platform/QtText.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxRes.h"

namespace {

// Looks up a resource string by its key and converts it from the ANSI encoding, for every caption,
// hint and tool tip built in this file.
QString Res(const char* key) { return FromAnsi(frxResources().Get(key)); }

constexpr int kStatusFirstWidth = 200;
// An export filter of this class never gets an entry in the export menu. A filter list that holds
// only this one hides the Export button altogether.
constexpr const char* kDotMatrixExport = "TfrxDotMatrixExport";

// The tool-bar images, by their index in the image list.
QIcon Image(QStyle& style, int index) {
  // Paints into a transparent 16x16 pixmap with antialiasing and wraps it as an icon, matching the
  // tool bar's 16x16 icon size.
  auto drawn = [](const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
  };
  // A lens circle with a handle. Either flag adds the horizontal bar, and plus also adds the
  // vertical one, so (true, false) gives a plus sign and (false, true) a minus sign.
  auto magnifier = [&](bool plus, bool minus) {
    return drawn([=](QPainter& p) {
      p.setPen(QPen(QColor(40, 40, 40), 1.6));
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
      if (plus || minus) p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    });
  };
  // Indexes not listed, such as 13 and 14 used by the context menu, fall to the default case and
  // get an empty icon.
  switch (index) {
    case 0: return style.standardIcon(QStyle::SP_DialogOpenButton);
    case 1: return style.standardIcon(QStyle::SP_DialogSaveButton);
    // The print button's image is drawn by hand: a grey body between two white sheets.
    case 2:
      return drawn([](QPainter& p) {
        p.setPen(QColor(40, 40, 40));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
      });
    case 3: return style.standardIcon(QStyle::SP_DriveFDIcon);
    case 4: return magnifier(false, false);
    case 5: return style.standardIcon(QStyle::SP_FileDialogDetailedView);
    case 7: return style.standardIcon(QStyle::SP_FileDialogInfoView);
    case 8: return style.standardIcon(QStyle::SP_MediaSkipBackward);
    case 9: return style.standardIcon(QStyle::SP_MediaSeekBackward);
    case 10: return style.standardIcon(QStyle::SP_MediaSeekForward);
    case 11: return style.standardIcon(QStyle::SP_MediaSkipForward);
    case 12: return style.standardIcon(QStyle::SP_FileDialogListView);
    case 15: return magnifier(true, false);
    case 16: return magnifier(false, true);
    case 21: return style.standardIcon(QStyle::SP_FileDialogContentsView);
    case 22: return style.standardIcon(QStyle::SP_TitleBarMaxButton);
    case 23: return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case 24: return style.standardIcon(QStyle::SP_FileIcon);
    default: return QIcon();
  }
}

}  // namespace

// The vertical layout holds the tool bar, the preview and the status bar. The order in which
// buttons are added also fixes their order in buttons_, which MirrorToolBar walks up to the second
// separator.
TfrxPreviewForm::TfrxPreviewForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Res("100"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(803, 584);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->setIconSize(QSize(16, 16));
  ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  layout->addWidget(ToolBar);
  // Stretch 1 gives the preview all the height the tool bar and status bar leave.
  preview_ = new TfrxPreview(this);
  // The preview reports back to this form as its host; the destructor clears this again.
  preview_->SetHost(this);
  layout->addWidget(preview_, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  // The page status 200 pixels wide; the other two panels share the rest equally.
  for (int i = 0; i < 3; ++i) {
    StatusPanel[i] = new QLabel(StatusBar);
    StatusPanel[i]->setFrameShape(QFrame::StyledPanel);
    StatusPanel[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long texts never widen the window
    // Stretch 0 for the page panel and 1 for the other two.
    StatusBar->addWidget(StatusPanel[i], i == 0 ? 0 : 1);
  }
  StatusPanel[0]->setFixedWidth(kStatusFirstWidth);
  // Above 96 dpi the status bar gets a fixed height of 24 pixels.
  if (logicalDpiY() > 96) StatusBar->setFixedHeight(24);
  layout->addWidget(StatusBar);

  // Shorthand for the preview in the handlers that call it directly, without Guard or any form
  // state.
  auto& p = *preview_;
  // Actions that open dialogs or may throw run through Guard, which turns a std::exception into an
  // error message and re-enables the window.
  PrintB = AddButton("101", "102", 2, [this] { Guard([this] { preview_->DoPrint(); }); });
  // SetCaption runs after Guard even when loading failed, so the title follows whatever report
  // name is now current.
  OpenB = AddButton("103", "104", 0, [this] {
    Guard([this] { preview_->LoadWithDialog(); });
    SetCaption();
  });
  SaveB = AddButton("105", "106", 1, [this] { Guard([this] { preview_->SaveWithDialog(); }); });
  ExportPopup = new QMenu(this);
  // This button gets no handler: it only opens ExportPopup, which ApplyOptions fills.
  ExportB = AddButton("107", "108", 3, nullptr);
  ExportB->setMenu(ExportPopup);
  // InstantPopup makes a click anywhere on the button open the menu.
  if (auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(ExportB)))
    button->setPopupMode(QToolButton::InstantPopup);
  // This button has a hint but no caption. It does nothing until ApplyOptions has found a PDF
  // filter; the e-mail button below works the same way with the mail filter.
  PdfB = AddButton(nullptr, "151", 24, [this] {
    if (pdfFilter_) Guard([this] { preview_->DoExport(*pdfFilter_); });
  });
  EmailB = AddButton(nullptr, "152", 23, [this] {
    if (mailFilter_) Guard([this] { preview_->DoExport(*mailFilter_); });
  });
  FindB = AddButton("109", "110", 4, [this] { preview_->FindWithDialog(); });
  Sep1 = AddSeparator();
  // Each click adds 0.25 to the zoom factor, e.g. 1.0 becomes 1.25; the minus button subtracts the
  // same step.
  ZoomPlusB = AddButton("124", "125", 15, [&p] { p.SetZoomFactor(p.Zoom() + 0.25); });
  ZoomCB = new QComboBox(ToolBar);
  ZoomCB->setEditable(true);
  ZoomCB->setInsertPolicy(QComboBox::NoInsert);
  // The two zoom-mode texts sit at indexes 6 and 7, and ZoomCBClick depends on exactly these
  // indexes.
  ZoomCB->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                    QStringLiteral("150%"), QStringLiteral("200%"), Res("zmPageWidth"), Res("zmWholePage")});
  // With no item selected, the edit shows 100% without any entry being current.
  ZoomCB->setCurrentIndex(-1);
  ZoomCB->setEditText(QStringLiteral("100%"));
  ZoomCB->setToolTip(Res("119"));
  ZoomCB->setMinimumContentsLength(5);
  // Choosing an item and pressing Enter in the edit both apply the zoom through ZoomCBClick.
  connect(ZoomCB, &QComboBox::activated, this, [this] { ZoomCBClick(); });
  connect(ZoomCB->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomCBClick(); });
  ZoomCBAction = ToolBar->addWidget(ZoomCB);
  // Widgets are recorded too, so buttons_ follows the tool bar order; MirrorToolBar and
  // UpdateControls skip the Widget kind.
  buttons_.push_back({ZoomCBAction, TButton::Widget});
  ZoomMinusB = AddButton("126", "127", 16, [&p] { p.SetZoomFactor(p.Zoom() - 0.25); });
  FullScreenBtn = AddButton(nullptr, "150", 22, [this] { ToggleFullScreen(); });
  Sep2 = AddSeparator();
  // The Check kind makes the action checkable; the handler then reads the new checked state.
  OutlineB = AddButton("128", "129", 12, [this] { preview_->SetOutlineVisible(OutlineB->isChecked()); },
                       TButton::Check);
  ThumbB = AddButton("130", "131", 5, [this] { preview_->SetThumbnailVisible(ThumbB->isChecked()); },
                     TButton::Check);
  PageSettingsB = AddButton("120", "121", 7, [this] { Guard([this] { preview_->PageSettingsDialog(); }); });
  DesignerB = AddButton("132", "133", 21, [this] { preview_->EditCurrentPage(); });
  Sep5 = AddSeparator();
  FirstB = AddButton("134", "135", 8, [&p] { p.GoFirst(); });
  PriorB = AddButton("136", "137", 9, [&p] { p.GoPrior(); });
  PageE = new QLineEdit(QStringLiteral("1"), ToolBar);
  PageE->setFrame(false);
  // The pattern accepts digits only but also accepts empty text, so PageEClick can receive an
  // empty string.
  PageE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PageE));
  PageE->setToolTip(Res("142"));
  PageE->setFixedWidth(40);
  connect(PageE, &QLineEdit::returnPressed, this, [this] { PageEClick(); });
  PageEAction = ToolBar->addWidget(PageE);
  buttons_.push_back({PageEAction, TButton::Widget});
  NextB = AddButton("138", "139", 10, [&p] { p.GoNext(); });
  LastB = AddButton("140", "141", 11, [&p] { p.GoLast(); });
  auto* spacer = new QWidget(ToolBar);
  spacer->setFixedWidth(35);
  ToolBar->addWidget(spacer);
  // The close button is a plain tool button rather than an AddButton action. It is not in
  // buttons_, so it is never mirrored into the context menu.
  CancelB = new QToolButton(ToolBar);
  CancelB->setText(Res("clClose"));
  CancelB->setFixedWidth(68);
  CancelB->setAutoRaise(true);
  connect(CancelB, &QToolButton::clicked, this, [this] { CancelBClick(); });
  CancelBAction = ToolBar->addWidget(CancelB);

  // The menu starts with the two drill-down entries and N1. MirrorToolBar keeps everything up to
  // N1 and rebuilds the rest.
  RightMenu = new QMenu(this);
  CollapseMI = RightMenu->addAction(Image(*style(), 13), Res("601"), this, [this] { CollapseAllClick(); });
  ExpandMI = RightMenu->addAction(Image(*style(), 14), Res("600"), this, [this] { ExpandAllClick(); });
  N1 = RightMenu->addSeparator();

  // Page changes refresh the page panel and the page edit. A double click only leaves full screen.
  p.OnPageChanged = [this](TfrxPreview&, int pageNo) { ShowPageStatus(pageNo); };
  p.OnDblClick = [this](TfrxPreview&) {
    if (fullScreen_) ToggleFullScreen();
  };
  p.setFocus();
}

// Disconnects every child from this form, then detaches the preview from it.
TfrxPreviewForm::~TfrxPreviewForm() {
  // The children outlive this part of the window by a little (QWidget deletes them):
  // whatever they signal then (an editable combo box losing focus) must not reach it.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // The preview is deleted later with the other children. Clearing its host and callbacks keeps it
  // from calling into the half-destroyed form in the meantime.
  preview_->SetHost(nullptr);
  preview_->OnPageChanged = nullptr;
  preview_->OnDblClick = nullptr;
}

// Caption and hint are resource keys, and null gives empty text. The hint becomes the tool tip,
// which MirrorToolBar uses as the menu text and requires to be non-empty.
QAction* TfrxPreviewForm::AddButton(const char* caption, const char* hint, int image, std::function<void()> handler,
                                    TButton::TKind kind) {
  QAction* action = ToolBar->addAction(Image(*style(), image), caption ? Res(caption) : QString());
  action->setToolTip(hint ? Res(hint) : QString());
  if (kind == TButton::Check) action->setCheckable(true);
  // A null handler, as for the export button, leaves triggered unconnected.
  if (handler) connect(action, &QAction::triggered, this, [handler] { handler(); });
  // Recorded in creation order, which MirrorToolBar depends on.
  buttons_.push_back({action, kind});
  return action;
}

QAction* TfrxPreviewForm::AddSeparator() {
  QAction* action = ToolBar->addSeparator();
  buttons_.push_back({action, TButton::Separator});
  return action;
}

// Only std::exception is caught, and it is passed to the registered Error dialog if one is set.
// setEnabled(true) runs whether or not the operation threw such an exception; other exception
// types skip it and propagate.
void TfrxPreviewForm::Guard(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& e) {
    if (const auto& error = frxPreviewDialogs().Error) error(this, e.what());
  }
  setEnabled(true);
}

// --- options -------------------------------------------------------------------------------

std::string TfrxPreviewForm::Caption() const {
  // Falls back to the resource title when there is no report or the report's name is empty.
  if (report_ && !report_->ReportOptions().Name.empty()) return report_->ReportOptions().Name;
  return frxResources().Get("100");
}

void TfrxPreviewForm::SetCaption() { setWindowTitle(FromAnsi(Caption())); }

// Keeps a pointer to the report for later calls (caption, drill-down, designer state) and attaches
// the preview to it.
void TfrxPreviewForm::ApplyOptions(TfrxReport& report) {
  report_ = &report;
  TfrxPreviewOptions& options = report.PreviewOptions();
  preview_->Attach(report);
  maximized_ = options.Maximized;
  preview_->SetZoomFactor(options.Zoom);
  preview_->SetZoomMode(options.ZoomMode);
  DesignerB->setEnabled(options.AllowEdit);

  // Buttons is a bit set indexed by TfrxPreviewButton: button b is shown when bit 1u << b is set.
  auto has = [&](TfrxPreviewButton b) { return (options.Buttons & (1u << b)) != 0; };
  PrintB->setVisible(has(pbPrint));
  OpenB->setVisible(has(pbLoad));
  SaveB->setVisible(has(pbSave));
  ExportB->setVisible(has(pbExport));
  FindB->setVisible(has(pbFind));
  // The PDF and e-mail buttons start hidden. The filter loop shows them only if a matching filter
  // exists and pbExportQuick is set.
  PdfB->setVisible(false);
  EmailB->setVisible(false);
  ZoomPlusB->setVisible(has(pbZoom));
  ZoomMinusB->setVisible(has(pbZoom));
  ZoomCBAction->setVisible(has(pbZoom));
  // The full screen button needs both the zoom group and the absence of pbNoFullScreen.
  FullScreenBtn->setVisible(has(pbZoom) && !has(pbNoFullScreen));
  Sep1->setVisible(has(pbZoom));
  OutlineB->setVisible(has(pbOutline));
  ThumbB->setVisible(has(pbOutline));
  PageSettingsB->setVisible(has(pbPageSetup));
  DesignerB->setVisible(has(pbEdit));
  // The second separator stays visible if either page setup or edit is present.
  Sep2->setVisible(has(pbPageSetup) || has(pbEdit));
  for (QAction* a : {FirstB, PriorB, NextB, LastB, PageEAction, Sep5}) a->setVisible(has(pbNavigator));
  CancelBAction->setVisible(!has(pbNoClose));
  ToolBar->setToolButtonStyle(options.ShowCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);

  // The popup and both quick filters are reset, so calling ApplyOptions again leaves no duplicate
  // entries or stale filters.
  ExportPopup->clear();
  pdfFilter_ = mailFilter_ = nullptr;
  const std::vector<TfrxCustomExportFilter*>& filters = frxExportFilters();
  // Export is hidden when there are no filters, or when the only one is the dot matrix filter.
  if (filters.empty() || (filters.size() == 1 && filters[0]->ClassName() == kDotMatrixExport))
    ExportB->setVisible(false);
  for (size_t i = 0; i < filters.size(); ++i) {
    TfrxCustomExportFilter* filter = filters[i];
    if (filter->ClassName() == kDotMatrixExport) continue;
    const std::string description = filter->FilterDescription().empty() ? filter->ClassName() : filter->FilterDescription();
    QAction* item = ExportPopup->addAction(FromAnsi(description + "..."));
    // The entry's data holds its index in frxExportFilters(); MirrorToolBar copies it into the
    // context submenu.
    item->setData(static_cast<int>(i));
    connect(item, &QAction::triggered, this, [this, filter] { Guard([this, filter] { preview_->DoExport(*filter); }); });
    // If several filters have this class name, the last one becomes pdfFilter_.
    if (filter->ClassName() == "TfrxPDFExport") {
      pdfFilter_ = filter;
      PdfB->setVisible(has(pbExportQuick));
    }
    // With pbNoEmail, mailFilter_ stays null, so the e-mail button stays hidden and inactive.
    if (!has(pbNoEmail) && filter->ClassName() == "TfrxMailExport") {
      mailFilter_ = filter;
      EmailB->setVisible(has(pbExportQuick));
    }
  }
  // This order matters. MirrorToolBar copies only actions already made visible above.
  // UpdateControls then enables those menu copies through MenuItem.
  SetCaption();
  MirrorToolBar();
  UpdateControls();
  ShowPageStatus(preview_->PageNo());
}

void TfrxPreviewForm::MirrorToolBar() {
  // Everything after the drill-down entries is rebuilt.
  const QList<QAction*> items = RightMenu->actions();
  // Removes every action after N1; deleteLater defers the actual deletion to the event loop.
  for (qsizetype i = items.indexOf(N1) + 1; i < items.size(); ++i) {
    RightMenu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  int separators = 0;
  bool dashAdded = false;
  // The walk stops at the second separator. Only the print-to-find group and the zoom group are
  // mirrored, with one menu separator between them.
  for (TButton& button : buttons_) {
    // Cleared for each button reached, so no button keeps a pointer to an item deleted above.
    button.MenuItem = nullptr;
    if (button.Kind == TButton::Separator) {
      if (++separators == 2) break;
      if (!dashAdded) RightMenu->addSeparator();
      dashAdded = true;
      continue;
    }
    // Skips widgets, separators, hidden actions and actions without a tool tip. The zoom combo box
    // and the page edit therefore never appear in the menu.
    if (button.Kind != TButton::Button || !button.Action->isVisible() || button.Action->toolTip().isEmpty()) continue;
    QAction* item = RightMenu->addAction(button.Action->icon(), button.Action->toolTip());
    // The export popup is copied into a submenu whose entries trigger the original entries, so
    // both menus run the same export.
    if (QMenu* popup = button.Action->menu()) {
      auto* sub = new QMenu(RightMenu);
      for (QAction* entry : popup->actions()) {
        QAction* copy = sub->addAction(entry->text());
        copy->setData(entry->data());
        connect(copy, &QAction::triggered, entry, &QAction::trigger);
      }
      item->setMenu(sub);
    } else {
      // The menu item triggers the tool bar action itself, so the same handler and Guard run.
      connect(item, &QAction::triggered, button.Action, &QAction::trigger);
    }
    button.MenuItem = item;
  }
}

// --- state ---------------------------------------------------------------------------------

void TfrxPreviewForm::UpdateControls() {
  const bool running = preview_->Running();
  // File, export, find and page settings actions work only outside a run and with at least one
  // prepared page.
  const bool enabled = !running && preview_->PreviewPageCount() > 0;
  // Keeps each mirrored context-menu item enabled exactly when its tool bar action is.
  auto set = [&](QAction* action, bool on) {
    action->setEnabled(on);
    for (const TButton& b : buttons_)
      if (b.Action == action && b.MenuItem) b.MenuItem->setEnabled(on);
  };
  for (QAction* a : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB}) set(a, enabled);
  set(DesignerB, !running && report_ && report_->PreviewOptions().AllowEdit);
  // The drill-down entries and their separator appear only outside a run and when some group
  // header uses drill-down.
  const bool drill = !running && HasDrillDown();
  CollapseMI->setVisible(drill);
  ExpandMI->setVisible(drill);
  N1->setVisible(drill);
}

// Scans every report object for a group header with DrillDown set. Without a report the answer is
// false.
bool TfrxPreviewForm::HasDrillDown() const {
  if (!report_) return false;
  for (TfrxComponent* c : report_->AllObjects()) {
    const auto* group = dynamic_cast<const TfrxGroupHeader*>(c);
    if (group && group->DrillDown()) return true;
  }
  return false;
}

// The button reads Cancel during a run; CancelBClick then cancels instead of closing.
void TfrxPreviewForm::ShowCancelCaption(bool running) { CancelB->setText(Res(running ? "clCancel" : "clClose")); }

// Restores the Close caption, clears the middle status panel and re-evaluates what is enabled now
// that the run is over.
void TfrxPreviewForm::RunEnded() {
  ShowCancelCaption(false);
  StatusPanel[1]->clear();
  UpdateControls();
}

void TfrxPreviewForm::ShowZoomText() {
  // A factor of 1.25 shows as 125%, and 0.3333 rounds to 33%.
  ZoomCB->setEditText(QString::number(std::lround(preview_->Zoom() * 100)) + QLatin1Char('%'));
}

void TfrxPreviewForm::ShowOutlineState(bool outline, bool thumbnails) {
  OutlineB->setChecked(outline);
  ThumbB->setChecked(thumbnails);
}

// The first text always replaces panel 1. The second text replaces panel 2 unless both the new
// text and the panel's current text are empty.
void TfrxPreviewForm::SetStatusText(const std::string& text, bool second) {
  if (!second) {
    StatusPanel[1]->setText(FromAnsi(text));
  } else if (!text.empty() || !StatusPanel[2]->text().isEmpty()) {
    StatusPanel[2]->setText(FromAnsi(text));
  }
}

void TfrxPreviewForm::ShowPageStatus(int pageNo) {
  TfrxPreviewPages* pages = preview_->Pages();
  const TfrxReportEngine* engine = report_ ? report_->Engine() : nullptr;
  std::string text;
  // During a first pass that is still running, the panel shows the first-pass label and the page
  // count so far. Otherwise clPageOf is formatted with the page number and the count, e.g. 3 and
  // 12.
  if (pages && engine && !engine->FinalPass() && preview_->Running()) {
    text = frxResources().Get("clFirstPass") + " " + std::to_string(preview_->PreviewPageCount());
  } else {
    const Variant args[] = {Variant(pageNo), Variant(preview_->PreviewPageCount())};
    text = Format(frxResources().Get("clPageOf"), args);
  }
  StatusPanel[0]->setText(FromAnsi(text));
  PageE->setText(QString::number(pageNo));
}

// Entering full screen saves the window state and hides both bars. Leaving restores the saved
// state, e.g. maximized, and shows them again.
void TfrxPreviewForm::ToggleFullScreen() {
  if (!fullScreen_) {
    savedState_ = windowState();
    StatusBar->hide();
    ToolBar->hide();
    setWindowState(Qt::WindowFullScreen);
  } else {
    setWindowState(savedState_);
    StatusBar->show();
    ToolBar->show();
  }
  fullScreen_ = !fullScreen_;
}

// --- handlers ------------------------------------------------------------------------------

void TfrxPreviewForm::ZoomCBClick() {
  // Focus goes back to the preview first, so keys reach the pages afterwards.
  preview_->setFocus();
  // Typed text that exactly matches an item counts as choosing it; only indexes 6 and 7 switch
  // zoom modes.
  const int index = ZoomCB->findText(ZoomCB->currentText(), Qt::MatchExactly);
  if (index == 6) {
    preview_->SetZoomMode(zmPageWidth);
  } else if (index == 7) {
    preview_->SetZoomMode(zmWholePage);
  } else {
    // For example, "150 %" has its '%' turned into a space, all spaces are removed to leave "150",
    // and the zoom factor becomes 1.5.
    QString text = ZoomCB->currentText();
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0) text[percent] = QLatin1Char(' ');
    text.remove(QLatin1Char(' '));
    if (!text.isEmpty()) {
      // Guard reports any std::exception raised by the conversion.
      Guard([&] {
        TFormatSettings settings = CurrentFormatSettings();
        std::string number = ToAnsi(text);
        // Both ',' and '.' become the current decimal separator, so "12.5" and "12,5" both give
        // 12.5 and a factor of 0.125.
        for (char& c : number)
          if (c == ',' || c == '.') c = settings.DecimalSeparator;
        preview_->SetZoomFactor(StrToFloat(number, settings) / 100);
      });
    }
  }
  // Deferred to the next event-loop pass, after the combo box has finished handling the activation
  // or Enter key. The text then shows the zoom actually in effect, e.g. the computed percentage
  // for page width.
  QTimer::singleShot(0, this, [this] { ShowZoomText(); });
}

void TfrxPreviewForm::PageEClick() {
  // The validator lets empty text through; Guard reports any std::exception from converting it or
  // going to the page.
  Guard([this] { preview_->GoToPage(StrToInt(ToAnsi(PageE->text()))); });
  preview_->setFocus();
}

// Escape and the Close button both come here. During a run the report is cancelled and the window
// stays open.
void TfrxPreviewForm::CancelBClick() {
  if (preview_->Running())
    preview_->CancelRun();
  else
    close();
}

// Sets the expand flag on every drill-down group header and clears the report's drill state before
// re-preparing inside Guard. After collapsing, the view moves to page 1 at offset 0.
void TfrxPreviewForm::SetDrillDown(bool expand) {
  if (!report_) return;
  preview_->LockView();
  for (TfrxComponent* c : report_->AllObjects())
    if (auto* group = dynamic_cast<TfrxGroupHeader*>(c); group && group->DrillDown()) group->SetExpandDrillDown(expand);
  report_->DrillState().clear();
  Guard([this] { preview_->Reprepare(); });
  if (!expand) preview_->ShowPageAt(1, 0);
}

void TfrxPreviewForm::CollapseAllClick() { SetDrillDown(false); }
void TfrxPreviewForm::ExpandAllClick() { SetDrillDown(true); }

// --- window events -------------------------------------------------------------------------

void TfrxPreviewForm::keyPressEvent(QKeyEvent* event) {
  // Escape and F11 are handled here; every other key goes to the preview first.
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    CancelBClick();
  } else if (key == Qt::Key_F11) {
    ToggleFullScreen();
  } else if (!preview_->HandleKey(key, event->modifiers())) {
    event->ignore();  // no default button: Enter does nothing else
    return;
  }
  event->accept();
}

// A running report keeps the window open.
void TfrxPreviewForm::closeEvent(QCloseEvent* event) {
  if (preview_->Running()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// QDialog::reject hides the dialog through done() without a close event, so the running check is
// repeated here.
void TfrxPreviewForm::reject() {
  if (preview_->Running()) return;
  QDialog::reject();
}

// popup shows the menu at the pointer without blocking.
void TfrxPreviewForm::contextMenuEvent(QContextMenuEvent* event) { RightMenu->popup(event->globalPos()); }

// --- the window of ShowPrepared ------------------------------------------------------------

void frxShowPreviewWindow(TfrxReport& report, bool modal) {
  // The modal form lives on the stack. The pending prepare is queued with a zero timer so that it
  // runs inside exec, once the window is up. After exec the preview is detached from the report
  // before the form is destroyed.
  if (modal) {
    TfrxPreviewForm form;
    form.ApplyOptions(report);
    // Pages still to be prepared fill the window once it is up.
    QTimer::singleShot(0, &form, [&report] { report.RunPendingPrepare(); });
    if (form.Maximized()) form.setWindowState(Qt::WindowMaximized);
    form.exec();
    form.Preview().Detach();
    return;
  }
  // The non-modal form deletes itself when closed, and the pending prepare runs straight after
  // show.
  auto* form = new TfrxPreviewForm;
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->ApplyOptions(report);
  if (form->Maximized())
    form->showMaximized();
  else
    form->show();
  report.RunPendingPrepare();
}

void frxRegisterPreviewWindow() {
  // Copies the current collaborators and replaces only PreviewWindow, so the others stay as they
  // were. The third argument is ignored.
  TfrxReportCollaborators collaborators = frxReportCollaborators();
  collaborators.PreviewWindow = [](TfrxReport& report, bool modal, bool) { frxShowPreviewWindow(report, modal); };
  frxSetReportCollaborators(std::move(collaborators));
}
