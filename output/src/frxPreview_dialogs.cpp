// The preview's dialogs: the find dialog, the page settings dialog, the prepared-report
// file dialogs and the message boxes, behind frxPreviewDialogs() so that tests can
// answer them; and where the preview's settings file is.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "output/frxClassExport.h"
#include "output/frxPreview.h"
#include "output/frxPreviewUnits.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Paper.h"
#include "platform/QtText.h"
#include "report/frxClassPage.h"
#include "report/frxRes.h"

namespace {

// Looks up a resource string by key, converted from ANSI.
QString Res(const char* key) { return FromAnsi(frxResources().Get(key)); }

QString FileFilter() { return Res("clFP3files") + QStringLiteral(" (*.fp3)"); }

// "OK" (the default button) and "Anuluj" closing the dialog.
QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(Res("clCancel"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

// A group of two radio buttons placed in the grid.
std::pair<QRadioButton*, QRadioButton*> TwoChoices(QGridLayout& grid, int row, int column, const char* caption,
                                                   const char* first, const char* second) {
  // The group box's parent is the grid's widget, and both buttons belong to that one box, so
  // checking one unchecks the other.
  auto* group = new QGroupBox(Res(caption), grid.parentWidget());
  auto* layout = new QVBoxLayout(group);
  auto* a = new QRadioButton(Res(first), group);
  auto* b = new QRadioButton(Res(second), group);
  layout->addWidget(a);
  layout->addWidget(b);
  grid.addWidget(group, row, column);
  return {a, b};
}

// Saving asks no overwrite confirmation, and opening uses a read-only dialog. Cancelling returns
// an empty name, so the function returns false and fileName is left untouched.
bool AskPreparedFile(QWidget* parent, bool save, std::string& fileName) {
  const QString name =
      save ? QFileDialog::getSaveFileName(parent, QString(), QString(), FileFilter(), nullptr,
                                          QFileDialog::DontConfirmOverwrite)
           : QFileDialog::getOpenFileName(parent, QString(), QString(), FileFilter(), nullptr,
                                          QFileDialog::ReadOnly);
  if (name.isEmpty()) return false;
  fileName = ToAnsi(name);
  return true;
}

bool AskExportFile(QWidget* parent, const TfrxCustomExportFilter& filter, std::string& fileName) {
  // "Dokument Adobe PDF (*.pdf)|*.pdf": the text before the bar is what the dialog shows.
  const std::string& desc = filter.FilterDesc();
  const QString pattern = FromAnsi(desc.substr(0, desc.find('|')));
  QFileDialog::Options options;
  // An overwrite prompt appears only when the filter asks for one.
  if (!filter.OverwritePrompt()) options |= QFileDialog::DontConfirmOverwrite;
  QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), pattern, nullptr, options);
  if (name.isEmpty()) return false;
  // DefaultExt is appended as stored, and only when the chosen name has no suffix of its own.
  if (!filter.DefaultExt().empty() && QFileInfo(name).suffix().isEmpty()) name += FromAnsi(filter.DefaultExt());
  fileName = ToAnsi(name);
  return true;
}

// TfrxSearchDialog.
bool AskFind(QWidget* parent, TfrxFindRequest& request) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Res("300"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(Res("301"), &dialog));
  auto* text = new QLineEdit(FromAnsi(request.Text), &dialog);
  text->setObjectName(QStringLiteral("TextE"));
  text->selectAll();
  layout->addWidget(text);
  auto* options = new QGroupBox(Res("302"), &dialog);
  auto* optionsLayout = new QVBoxLayout(options);
  auto* top = new QCheckBox(Res("304"), options);
  top->setObjectName(QStringLiteral("TopCB"));
  auto* caseSensitive = new QCheckBox(Res("305"), options);
  caseSensitive->setObjectName(QStringLiteral("CaseCB"));
  optionsLayout->addWidget(top);
  optionsLayout->addWidget(caseSensitive);
  layout->addWidget(options);
  layout->addWidget(OkCancel(dialog));
  text->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  request.Text = ToAnsi(text->text());
  request.FromTop = top->isChecked();
  request.CaseSensitive = caseSensitive->isChecked();
  return true;
}

// TfrxPageSettingsForm.
bool AskPageSettings(QWidget* parent, TfrxPageSettingsRequest& request, const std::string& iniFile) {
  TfrxReportPage& page = *request.Page;
  // Units follow the designer's Units setting in the ini file.
  const TfrxPageUnits units = frxPageUnitsOf(TIniFile(iniFile).ReadInteger("Form.TfrxDesignerForm", "Units", 0));
  const QString unitText = Res(units == TfrxPageUnits::Inches ? "uInch" : "uCm");

  QDialog dialog(parent);
  dialog.setWindowTitle(Res("400"));
  auto* layout = new QGridLayout(&dialog);
  auto edit = [&](double millimetres) {
    auto* e = new QLineEdit(FromAnsi(frxFormatPageUnits(millimetres, units)), &dialog);
    return e;
  };
  auto row = [&](QGridLayout* grid, int r, const char* caption, QLineEdit* e) {
    grid->addWidget(new QLabel(Res(caption), grid->parentWidget()), r, 0);
    grid->addWidget(e, r, 1);
    grid->addWidget(new QLabel(unitText, grid->parentWidget()), r, 2);
  };

  auto* size = new QGroupBox(Res("403"), &dialog);
  auto* sizeGrid = new QGridLayout(size);
  auto* papers = new QComboBox(size);
  papers->addItem(Res("prCustom"), paper::kCustomPaper);
  for (const paper::TPaperSize& p : paper::Sizes()) papers->addItem(FromAnsi(std::string(p.Name)), p.Code);
  const int selected = papers->findData(page.PaperSize());
  // A paper code not in the list selects Custom at index 0.
  papers->setCurrentIndex(selected < 0 ? 0 : selected);
  sizeGrid->addWidget(papers, 0, 0, 1, 3);
  QLineEdit* width = edit(page.PaperWidth());
  QLineEdit* height = edit(page.PaperHeight());
  row(sizeGrid, 1, "401", width);
  row(sizeGrid, 2, "402", height);
  layout->addWidget(size, 0, 0);

  const auto [portrait, landscape] = TwoChoices(*layout, 0, 1, "404", "410", "411");
  (page.Orientation() == poLandscape ? landscape : portrait)->setChecked(true);

  auto* margins = new QGroupBox(Res("409"), &dialog);
  auto* marginGrid = new QGridLayout(margins);
  QLineEdit* left = edit(page.LeftMargin());
  QLineEdit* top = edit(page.TopMargin());
  QLineEdit* right = edit(page.RightMargin());
  QLineEdit* bottom = edit(page.BottomMargin());
  row(marginGrid, 0, "405", left);
  row(marginGrid, 1, "406", top);
  row(marginGrid, 2, "407", right);
  row(marginGrid, 3, "408", bottom);
  layout->addWidget(margins, 1, 0);

  const auto [current, all] = TwoChoices(*layout, 1, 1, "412", "413", "414");
  current->setChecked(true);

  // Choosing a paper or an orientation shows that paper's size as oriented.
  auto showPaper = [&] {
    const auto dimensions = paper::DimensionsOf(papers->currentData().toInt());
    // Custom and unknown codes have no dimensions, so the edits keep what they show.
    if (!dimensions) return;
    double w = dimensions->Width, h = dimensions->Height;
    if (landscape->isChecked()) std::swap(w, h);
    width->setText(FromAnsi(frxFormatPageUnits(w, units)));
    height->setText(FromAnsi(frxFormatPageUnits(h, units)));
  };
  QObject::connect(papers, &QComboBox::activated, &dialog, showPaper);
  // Toggling fires once per orientation change. On Custom paper the typed width and height are
  // swapped; a known paper is shown again at its standard size in the new orientation.
  QObject::connect(landscape, &QRadioButton::toggled, &dialog, [&](bool) {
    if (papers->currentData().toInt() == paper::kCustomPaper) {
      const QString w = width->text();
      width->setText(height->text());
      height->setText(w);
    } else {
      showPaper();
    }
  });
  // Typing a size switches the paper to Custom. setCurrentIndex does not emit activated, so
  // showPaper does not overwrite the typed value.
  for (QLineEdit* e : {width, height})
    QObject::connect(e, &QLineEdit::textEdited, &dialog, [&] { papers->setCurrentIndex(0); });

  layout->addWidget(OkCancel(dialog), 2, 0, 1, 2);
  if (dialog.exec() != QDialog::Accepted) return false;

  // Values that are not numbers keep the page's own.
  auto read = [&](QLineEdit* e, double fallback) {
    return frxParsePageUnits(ToAnsi(e->text()), units).value_or(fallback);
  };
  const int paperCode = papers->currentData().toInt();
  page.SetOrientation(landscape->isChecked() ? poLandscape : poPortrait);
  page.SetPaperWidth(read(width, page.PaperWidth()));
  page.SetPaperHeight(read(height, page.PaperHeight()));
  // With Custom chosen, the page's paper code stays as it was and only width and height change.
  if (paperCode != paper::kCustomPaper) page.SetPaperSize(paperCode);
  page.SetLeftMargin(read(left, page.LeftMargin()));
  page.SetTopMargin(read(top, page.TopMargin()));
  page.SetRightMargin(read(right, page.RightMargin()));
  page.SetBottomMargin(read(bottom, page.BottomMargin()));
  page.ApplyAlignment();
  // Reported back so that the caller can apply the settings to all pages.
  request.ApplyToAll = all->isChecked();
  return true;
}

// One static set of default handlers. frxSetPreviewDialogs replaces it and returns the previous
// set, so the old handlers can be put back.
TfrxPreviewDialogs& Dialogs() {
  static TfrxPreviewDialogs dialogs{
      AskPreparedFile, AskExportFile, AskFind, AskPageSettings,
      [](QWidget* parent, const std::string& text) { QMessageBox::information(parent, QString(), FromAnsi(text)); },
      [](QWidget* parent, const std::string& text) { messagebox::ShowError(text, parent); }};
  return dialogs;
}

}  // namespace

const TfrxPreviewDialogs& frxPreviewDialogs() { return Dialogs(); }

TfrxPreviewDialogs frxSetPreviewDialogs(TfrxPreviewDialogs dialogs) { return std::exchange(Dialogs(), std::move(dialogs)); }

std::string frxPreviewSettingsFile(const std::string& iniFile) {
  static constexpr std::string_view kRegistry = "\\Software\\";
  // Paths that do not start with the registry prefix are returned unchanged.
  if (iniFile.compare(0, kRegistry.size(), kRegistry) != 0) return iniFile;
  // The registry key's parts become folders; none may lead out of the configuration folder.
  std::string key;
  std::string part;
  auto addPart = [&] {
    // Empty, "." and ".." parts are dropped, so "\Software\..\A\\B" becomes "A/B".
    if (!part.empty() && part != "." && part != "..") key += (key.empty() ? "" : "/") + part;
    part.clear();
  };
  for (const char c : iniFile.substr(kRegistry.size())) {
    if (c == '\\' || c == '/')
      addPart();
    else
      part += c;
  }
  addPart();
  // A key with no usable part gets a fixed default name.
  if (key.empty()) key = "Tavrel";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is set to an absolute path; otherwise ".config" under the
  // home folder is used.
  std::string folder = config && *config == '/' ? std::string(config) : fsys::HomeFolder() + ".config";
  // Ensures exactly one slash before the key, so "A/B" becomes "<folder>/A/B.ini".
  if (folder.back() != '/') folder += '/';
  return folder + key + ".ini";
}
