// preview_screenshots FOLDER: pictures of the preview window with a two-page invoice, for
// a person to look at (scripts/preview-screenshots.sh runs it under Xvfb): at 100% with
// the outline, and at "Cała strona" with the thumbnails.
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QTimer>
#include <iostream>

#include "ExportTestReport.h"
#include "output/frxPreviewForm.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

bool Save(QWidget& window, const QString& path) {
  Settle();
  if (!window.grab().save(path)) {
    std::cerr << "cannot write " << path.toStdString() << '\n';
    return false;
  }
  std::cout << path.toStdString() << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: preview_screenshots FOLDER\n";
    return 2;
  }
  QApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);

  TExportTestReport invoice;
  // The rows as a table: every cell framed.
  for (TfrxMemoView* cell : {invoice.row, invoice.amount}) cell->Frame().SetTyp(15);
  invoice.Prepare(2, 40);
  for (int page = 0; page < 2; ++page) {
    invoice.store->SetCurrentPage(page);
    invoice.store->Outline().LevelRoot();
    invoice.store->Outline().AddItem(codepage::Utf8ToAnsi("Faktura FV/12/2026, strona " + std::to_string(page + 1)), 0);
    invoice.store->Outline().AddItem(codepage::Utf8ToAnsi("Pozycje"), 60);
  }
  invoice.report.PreviewOptions().Maximized = false;
  invoice.report.PreviewOptions().OutlineVisible = true;
  invoice.report.ReportOptions().Name = codepage::Utf8ToAnsi("Faktura VAT - Piekarnia Kłos");

  TfrxPreviewForm form;
  form.ApplyOptions(invoice.report);
  form.resize(1000, 760);
  form.show();
  bool ok = Save(form, folder + "/preview_100_outline.png");

  form.Preview().SetThumbnailVisible(true);
  form.ZoomCB->setCurrentIndex(7);
  form.ZoomCBClick();
  ok = Save(form, folder + "/preview_whole_page_thumbnails.png") && ok;

  form.Preview().GoToPage(2);
  ok = Save(form, folder + "/preview_whole_page_page2.png") && ok;
  form.Preview().SetOutlineVisible(false);
  form.Preview().SetThumbnailVisible(false);
  return ok ? 0 : 1;
}
