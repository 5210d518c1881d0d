/*
 * A Qt dialog that edits the report's print options: it loads them when built and writes them back
 * only on acceptance. Choosing a printer changes the global printer at once, so cancelling puts
 * back the printer that was active when the dialog opened. `frxUsePrintDialogWindow` installs this
 * dialog as the handler that `frxShowPrintDialog` calls.
 */
#include "frxPrintDialogWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "output/frxPrintDialog.h"
#include "output/frxPrinter.h"
#include "platform/Paper.h"
#include "platform/QtText.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"

namespace {

QString Res(const char* key) { return FromAnsi(frxResources().Get(key)); }

QComboBox* Choices(std::initializer_list<const char*> items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

}  // namespace

TfrxPrintDialog::TfrxPrintDialog(TfrxReport& report, QWidget* parent)
    : QDialog(parent), report_(report), selected_(frxPrinters().PrinterIndex()) {
  setWindowTitle(Res("200"));
  auto* layout = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox(Res("201"), this);
  auto* printerLayout = new QGridLayout(printerBox);
  printers_ = new QComboBox(printerBox);
  for (const std::string& name : frxPrinters().Names()) printers_->addItem(FromAnsi(name));
  auto* properties = new QPushButton(Res("209"), printerBox);
  port_ = new QLabel(printerBox);
  name_ = new QLabel(printerBox);
  toFile_ = new QCheckBox(Res("210"), printerBox);
  printerLayout->addWidget(new QLabel(Res("212"), printerBox), 0, 0);
  printerLayout->addWidget(printers_, 0, 1);
  printerLayout->addWidget(properties, 0, 2);
  printerLayout->addWidget(new QLabel(Res("208"), printerBox), 1, 0);
  printerLayout->addWidget(port_, 1, 1);
  printerLayout->addWidget(name_, 2, 1);
  printerLayout->addWidget(toFile_, 2, 2);
  layout->addWidget(printerBox);

  auto* pagesBox = new QGroupBox(Res("202"), this);
  auto* pagesLayout = new QGridLayout(pagesBox);
  all_ = new QRadioButton(QString::fromUtf8("Wszystkie"), pagesBox);
  current_ = new QRadioButton(QString::fromUtf8("Bieżąca strona"), pagesBox);
  range_ = new QRadioButton(QString::fromUtf8("Strony:"), pagesBox);
  pageNumbers_ = new QLineEdit(pagesBox);
  auto* hint = new QLabel(Res("9"), pagesBox);
  hint->setWordWrap(true);
  pagesLayout->addWidget(all_, 0, 0);
  pagesLayout->addWidget(current_, 1, 0);
  pagesLayout->addWidget(range_, 2, 0);
  pagesLayout->addWidget(pageNumbers_, 2, 1);
  pagesLayout->addWidget(hint, 3, 0, 1, 2);

  auto* copiesBox = new QGroupBox(Res("205"), this);
  auto* copiesLayout = new QFormLayout(copiesBox);
  copies_ = new QSpinBox(copiesBox);
  copies_->setRange(1, 999);
  collate_ = new QCheckBox(Res("204"), copiesBox);
  copiesLayout->addRow(Res("203"), copies_);
  copiesLayout->addRow(collate_);

  auto* row = new QHBoxLayout;
  row->addWidget(pagesBox);
  row->addWidget(copiesBox);
  layout->addLayout(row);

  auto* modeBox = new QGroupBox(Res("213"), this);
  auto* modeLayout = new QFormLayout(modeBox);
  // The combo positions map to enum values by index: `accept` casts `mode_` to `TfrxPrintMode` and
  // `pages_` to `TfrxPrintPages`, and stores `duplex_`'s index directly.
  mode_ = Choices({"Domyślnie", "Podziel duże strony", "Połącz małe strony", "Skala"}, modeBox);
  sheet_ = new QComboBox(modeBox);
  modeLayout->addRow(mode_);
  modeLayout->addRow(Res("214"), sheet_);

  auto* otherBox = new QGroupBox(Res("207"), this);
  auto* otherLayout = new QFormLayout(otherBox);
  pages_ = Choices({"Wszystkie strony", "Nieparzyste", "Parzyste"}, otherBox);
  order_ = Choices({"Bezpośrednio (1-9)", "Odwrotnie (9-1)"}, otherBox);
  duplex_ = Choices({"Domyślnie", "Pionowy", "Poziomy", "Simplex"}, otherBox);
  otherLayout->addRow(pages_);
  otherLayout->addRow(Res("211"), order_);
  otherLayout->addRow(Res("216"), duplex_);

  auto* row2 = new QHBoxLayout;
  row2->addWidget(modeBox);
  row2->addWidget(otherBox);
  layout->addLayout(row2);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Anuluj"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  // The report's options as they stand.
  const TfrxPrintOptions& options = report_.PrintOptions();
  // Copy counts below 1 are shown as 1, which matches the spin box's range of 1 to 999.
  copies_->setValue(options.Copies < 1 ? 1 : options.Copies);
  collate_->setChecked(options.Collate);
  if (options.PageNumbers.empty()) {
    all_->setChecked(true);
  } else {
    range_->setChecked(true);
    pageNumbers_->setText(FromAnsi(options.PageNumbers));
  }
  pages_->setCurrentIndex(options.PrintPages);
  order_->setCurrentIndex(options.Reverse ? 1 : 0);
  // A duplex value outside 0 to 3 is shown as the first choice.
  duplex_->setCurrentIndex(options.Duplex >= 0 && options.Duplex <= 3 ? options.Duplex : 0);
  printers_->setCurrentIndex(frxPrinters().PrinterIndex());
  // `PrinterChosen` is called by hand because the signals are connected only later. It fills the
  // paper list, which the sheet lookup below needs.
  PrinterChosen(frxPrinters().PrinterIndex());
  const int sheet = sheet_->findData(options.PrintOnSheet);
  // When the stored sheet code is not in the list, A4 is chosen, or the first entry if A4 is
  // missing too.
  sheet_->setCurrentIndex(sheet >= 0 ? sheet : std::max(0, sheet_->findData(paper::kA4)));
  mode_->setCurrentIndex(options.PrintMode);
  ModeChosen(options.PrintMode);

  connect(printers_, &QComboBox::currentIndexChanged, this, &TfrxPrintDialog::PrinterChosen);
  connect(mode_, &QComboBox::currentIndexChanged, this, &TfrxPrintDialog::ModeChosen);
  // Typing page numbers selects the range option on its own.
  connect(pageNumbers_, &QLineEdit::textEdited, this, [this] { range_->setChecked(true); });
  connect(properties, &QPushButton::clicked, this, [this] {
    TfrxCustomPrinter& printer = frxPrinters().Printer();
    // The duplex choice changes only if the properties dialog returns true and the printer reports
    // an override of 0 or more.
    if (printer.PropertiesDialog() && printer.DuplexOverride() >= 0) duplex_->setCurrentIndex(printer.DuplexOverride());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrxPrintDialog::PrinterChosen(int index) {
  // An index of -1 comes from an empty combo box and is ignored.
  if (index < 0) return;
  frxPrinters().SetPrinterIndex(index);
  const TfrxCustomPrinter& printer = frxPrinters().Printer();
  port_->setText(FromAnsi(printer.Port()));
  name_->setText(FromAnsi(printer.Name()));
  FillPapers();
}

void TfrxPrintDialog::FillPapers() {
  // The current paper is kept when the new printer offers the same code. The printer's own
  // custom-paper entry is skipped, because the first entry already carries that code.
  const QVariant chosen = sheet_->currentData();
  sheet_->clear();
  sheet_->addItem(QString::fromUtf8("Domyślnie"), paper::kCustomPaper);
  for (const auto& [name, code] : frxPrinters().Printer().Papers())
    if (code != paper::kCustomPaper) sheet_->addItem(FromAnsi(name), code);
  const int kept = chosen.isValid() ? sheet_->findData(chosen) : -1;
  sheet_->setCurrentIndex(kept >= 0 ? kept : std::max(0, sheet_->findData(paper::kA4)));
}

// Paper sheets are chosen only in modes other than `pmDefault`.
void TfrxPrintDialog::ModeChosen(int mode) { sheet_->setEnabled(mode != pmDefault); }

bool TfrxPrintDialog::AskFileName() {
  // Only the first `|`-separated section of the resource is used as the file filter.
  const QString filter = Res("510").section('|', 0, 0);
  QString file = QFileDialog::getSaveFileName(this, Res("210"), {}, filter);
  if (file.isEmpty()) return false;
  // ".prn" is added unless the name already ends with it in any letter case, so "out.PRN" is left
  // as is.
  if (!file.endsWith(".prn", Qt::CaseInsensitive)) file += ".prn";
  fileName_ = ToAnsi(file);
  return true;
}

void TfrxPrintDialog::accept() {
  fileName_.clear();
  // Cancelling the file chooser rejects the whole dialog, so the options stay unchanged and the
  // earlier printer is restored.
  if (toFile_->isChecked() && !AskFileName()) {
    reject();
    return;
  }
  TfrxPrintOptions& options = report_.PrintOptions();
  options.Copies = copies_->value();
  options.Collate = collate_->isChecked();
  if (all_->isChecked()) {
    options.PageNumbers.clear();
  } else if (current_->isChecked()) {
    const TfrxPreviewPages* pages = frxPreviewPagesOf(report_);
    // With no prepared preview pages, "current page" means page 1.
    options.PageNumbers = std::to_string(pages ? pages->CurrentPreviewPage() : 1);
  } else {
    options.PageNumbers = ToAnsi(pageNumbers_->text());
  }
  options.PrintPages = static_cast<TfrxPrintPages>(pages_->currentIndex());
  options.Reverse = order_->currentIndex() == 1;
  options.PrintMode = static_cast<TfrxPrintMode>(mode_->currentIndex());
  // The sheet is stored as the paper code held in the item's data, not as its position in the
  // list.
  options.PrintOnSheet = sheet_->currentData().toInt();
  options.Duplex = duplex_->currentIndex();
  QDialog::accept();
}

void TfrxPrintDialog::reject() {
  frxPrinters().SetPrinterIndex(selected_);
  QDialog::reject();
}

void frxUsePrintDialogWindow() {
  // The handler returns false only when the user cancels the dialog. On acceptance, it passes back
  // the chosen file name, which stays empty unless printing to a file.
  frxSetPrintDialog([](TfrxReport& report, std::string& fileName) {
    // Without a display there is nobody to ask: the report's own options print.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !qobject_cast<QApplication*>(qApp))
      return true;
    TfrxPrintDialog dialog(report, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    fileName = dialog.FileName();
    return true;
  });
}
