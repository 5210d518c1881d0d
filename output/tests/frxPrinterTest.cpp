// Printing through a real CUPS server (the tests' own, started by the CTest fixture) and
// its PDF printers "TavrelPDF" (the default) and "Faktury", both with 5 mm unprintable
// margins: what lands is read back with pdfinfo and pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>

#include "GuiTestApp.h"
#include "frxPrintDialogWindow.h"
#include "PrintTestReport.h"
#include "output/frxPrintDialog.h"
#include "output/frxPrinter.h"
#include "report/frxReportSeams.h"
#include "report/frxRes.h"

namespace {

constexpr TPrintPageKind kA4{9, poPortrait};
constexpr TPrintPageKind kA4Landscape{9, poLandscape};
constexpr TPrintPageKind kA3{8, poPortrait};
constexpr TPrintPageKind kA5{11, poPortrait};
constexpr double kA4Width = 595.28, kA4Height = 841.89;  // points

std::string Ansi(const char* utf8) { return codepage::Utf8ToAnsi(utf8); }

// Whether the word stands upright on the sheet (taller than wide means it was turned).
bool WordIsUpright(const std::string& pdf, int page, const std::string& word) {
  const std::string html = RunTool("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                   Quoted(pdf) + " -").Output;
  const size_t at = html.find(">" + word + "<");
  if (at == std::string::npos) return false;
  const size_t open = html.rfind("<word", at);
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin, &xMax,
              &yMax);
  return xMax - xMin > yMax - yMin;
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(CupsFolder().empty()) << "the tests' CUPS server is not set up";
    EnsureGuiApp();
    frxRegisterPrinting();
    previousBox_ = frxSetErrorBoxHandler([this](const std::string& text, const std::string&) { boxes.push_back(text); });
  }
  void TearDown() override { frxSetErrorBoxHandler(previousBox_); }

  // Prints and gives back the sheets the printer made.
  std::vector<TPrintedSheet> Print(TPrintTestReport& r, const std::string& printer = "TavrelPDF") {
    r.report.PrintOptions().ShowDialog = false;
    const int before = frxPrinters().Count() ? frxPrinters().Printer().LastJobId() : 0;
    EXPECT_TRUE(r.report.PrintPrepared()) << r.report.Errors().Text();
    const int job = frxPrinters().Printer().LastJobId();
    EXPECT_NE(job, before);
    EXPECT_EQ(frxPrinters().Printer().Name(), printer);
    pdf = WaitForJobPdf(printer, job);
    EXPECT_FALSE(pdf.empty()) << "job " << job << " did not land";
    return pdf.empty() ? std::vector<TPrintedSheet>{} : ReadSheets(pdf);
  }

  std::vector<std::string> boxes;
  std::string pdf;

 private:
  TfrxErrorBoxHandler previousBox_;
};

TEST_F(PrinterTest, ListsTheServersPrintersAndSelectsTheDefault) {
  TfrxPrinters& printers = frxPrinters();
  EXPECT_TRUE(printers.HasPhysicalPrinters());
  const std::vector<std::string> names = printers.Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "Faktury"), names.end());
  ASSERT_GE(printers.IndexOf("TavrelPDF"), 0);
  EXPECT_EQ(printers.PrinterIndex(), printers.IndexOf("TavrelPDF"));
  EXPECT_EQ(printers.IndexOf("fAKTURY"), printers.IndexOf("Faktury"));
  EXPECT_EQ(printers.IndexOf("Nieznana"), -1);

  printers.SetPrinterIndex(printers.IndexOf("Faktury"));
  EXPECT_EQ(printers.Printer().Name(), "Faktury");
  printers.SetPrinterIndex(-1);
  EXPECT_EQ(printers.Printer().Name(), "TavrelPDF");

  // The device as its driver describes it: A4 by default, 5 mm it cannot print on.
  const TfrxCustomPrinter& printer = printers.Printer();
  ASSERT_TRUE(printer.Initialized());
  EXPECT_GT(printer.DPIX(), 0);
  EXPECT_EQ(printer.PaperCode(), 9);
  EXPECT_EQ(printer.PaperWidth(), 210);
  EXPECT_EQ(printer.PaperHeight(), 297);
  for (double margin : {printer.LeftMargin(), printer.TopMargin(), printer.RightMargin(), printer.BottomMargin()})
    EXPECT_EQ(margin, 5);
  ASSERT_FALSE(printer.Bins().empty());
  EXPECT_EQ(printer.Bins()[0], std::make_pair(Ansi("Domyślny"), 7));
  ASSERT_FALSE(printer.Papers().empty());
  EXPECT_EQ(printer.Papers()[0], std::make_pair(Ansi("Użytkownika"), 256));
  for (int code : {8, 9, 11}) EXPECT_NE(printer.PaperCodeToName(code), "") << code;
}

TEST_F(PrinterTest, CopiesAreCollatedByTheWalkOrMadeByTheDevice) {
  const struct {
    bool collate;
    std::vector<int> sheets;
  } cases[] = {
      {true, {1, 2, 3, 1, 2, 3}},
      {false, {1, 1, 2, 2, 3, 3}},
  };
  for (const auto& c : cases) {
    TPrintTestReport r;
    r.Prepare({kA4, kA4, kA4});
    r.report.PrintOptions().Copies = 2;
    r.report.PrintOptions().Collate = c.collate;
    const std::vector<TPrintedSheet> sheets = Print(r);
    EXPECT_EQ(SheetPageNumbers(sheets), c.sheets) << "collate " << c.collate;
    for (const TPrintedSheet& sheet : sheets) {
      EXPECT_NEAR(sheet.Width, kA4Width, 1);
      EXPECT_NEAR(sheet.Height, kA4Height, 1);
    }
    // The options of one print do not outlive it.
    EXPECT_EQ(r.report.PrintOptions().Copies, 2);
  }
}

TEST_F(PrinterTest, PageRangesFiltersAndOrder) {
  const struct {
    const char* pageNumbers;
    TfrxPrintPages pages;
    bool reverse;
    std::vector<int> sheets;
  } cases[] = {
      {"2-3", ppOdd, false, {3}},
      {"", ppEven, true, {4, 2}},
      {"1,3-4", ppAll, true, {4, 3, 1}},
      {"3-", ppAll, false, {3, 4}},
  };
  for (const auto& c : cases) {
    TPrintTestReport r;
    r.Prepare({kA4, kA4, kA4, kA4});
    r.report.PrintOptions().PageNumbers = c.pageNumbers;
    r.report.PrintOptions().PrintPages = c.pages;
    r.report.PrintOptions().Reverse = c.reverse;
    EXPECT_EQ(SheetPageNumbers(Print(r)), c.sheets) << c.pageNumbers;
  }
}

// The print system shows the job under the report's name, or its file's without one;
// Polish letters reach it intact.
TEST_F(PrinterTest, JobIsTitledByTheReportsNameOrItsFile) {
  const struct {
    const char* name;
    const char* fileName;
    const char* title;
  } cases[] = {
      {"Faktura VAT – Piekarnia Kłos", "", "Faktura VAT – Piekarnia Kłos"},
      {"", "/home/biuro/wzory/dostawa_łódź.fr3", "/home/biuro/wzory/dostawa_łódź.fr3"},
  };
  for (const auto& c : cases) {
    TPrintTestReport r;
    r.Prepare({kA4});
    r.report.ReportOptions().Name = Ansi(c.name);
    r.report.SetFileName(Ansi(c.fileName));
    Print(r);
    ASSERT_FALSE(pdf.empty());
    std::ifstream title(pdf.substr(0, pdf.size() - 4) + ".title");
    std::string line;
    std::getline(title, line);
    EXPECT_EQ(line, c.title);
  }
}

TEST_F(PrinterTest, PortraitAndLandscapePagesEachGetTheirOwnSheetSettings) {
  TPrintTestReport r;
  r.Prepare({kA4, kA4Landscape, kA4, kA4Landscape});
  const std::vector<TPrintedSheet> sheets = Print(r);
  ASSERT_EQ(SheetPageNumbers(sheets), (std::vector<int>{1, 2, 3, 4}));
  // The print system lays every sheet on the A4 paper in the printer: the landscape
  // pages arrive turned, their text running up the sheet.
  for (int page = 1; page <= 4; ++page)
    EXPECT_EQ(WordIsUpright(pdf, page, "Strona"), page % 2 == 1) << "sheet " << page;
}

TEST_F(PrinterTest, PrinterNamedByTheTemplateOrTheLastOneSelected) {
  const struct {
    const char* named;
    const char* printsOn;
  } steps[] = {
      {"Nieznana", "TavrelPDF"},  // not installed: the system's default
      {"faktury", "Faktury"},     // names are compared without regard to case
      {"Nieznana", "Faktury"},    // the selection outlives the print that made it
      {"Domyślny", "Faktury"},    // the host's "default printer" names no printer either
  };
  for (const auto& step : steps) {
    TPrintTestReport r;
    r.Prepare({kA4});
    r.report.PrintOptions().Printer = Ansi(step.named);
    EXPECT_EQ(SheetPageNumbers(Print(r, step.printsOn)), std::vector<int>{1}) << step.named;
  }
}

TEST_F(PrinterTest, ScaleModePrintsEachA3PageReducedOnOneA4Sheet) {
  TPrintTestReport r;
  r.Prepare({kA3, kA3});
  r.report.PrintOptions().PrintMode = pmScale;
  r.report.PrintOptions().PrintOnSheet = 9;
  const std::vector<TPrintedSheet> sheets = Print(r);
  ASSERT_EQ(sheets.size(), 2u);
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_NE(sheets[i].Text.find("Strona " + n), std::string::npos) << sheets[i].Text;
    EXPECT_NE(sheets[i].Text.find("Koniec " + n), std::string::npos) << sheets[i].Text;
    EXPECT_NEAR(sheets[i].Width, kA4Width, 1);
    EXPECT_NEAR(sheets[i].Height, kA4Height, 1);
  }
  EXPECT_EQ(r.report.PrintOptions().PrintOnSheet, 9);
}

TEST_F(PrinterTest, SplitModePrintsAnA3PageOnThreeLandscapeSheets) {
  TPrintTestReport r;
  r.Prepare({kA3});
  r.report.PrintOptions().PrintMode = pmSplit;
  r.report.PrintOptions().PrintOnSheet = 9;
  const std::vector<TPrintedSheet> sheets = Print(r);
  ASSERT_EQ(sheets.size(), 3u);
  // One column of three rows: the top of the page on the first sheet, its bottom right
  // corner on the last; every sheet turned.
  EXPECT_NE(sheets[0].Text.find("Strona 1"), std::string::npos) << sheets[0].Text;
  EXPECT_EQ(sheets[0].Text.find("Koniec 1"), std::string::npos) << sheets[0].Text;
  EXPECT_EQ(sheets[2].Text.find("Strona 1"), std::string::npos) << sheets[2].Text;
  EXPECT_NE(sheets[2].Text.find("Koniec 1"), std::string::npos) << sheets[2].Text;
  EXPECT_FALSE(WordIsUpright(pdf, 1, "Strona"));
  EXPECT_FALSE(WordIsUpright(pdf, 3, "Koniec"));
}

TEST_F(PrinterTest, JoinModePrintsTwoA5PagesSideBySideOnEachA4Sheet) {
  TPrintTestReport r;
  r.Prepare({kA5, kA5, kA5});
  r.report.PrintOptions().PrintMode = pmJoin;
  r.report.PrintOptions().PrintOnSheet = 9;
  const std::vector<TPrintedSheet> sheets = Print(r);
  ASSERT_EQ(sheets.size(), 2u);
  for (const char* text : {"Strona 1", "Koniec 1", "Strona 2", "Koniec 2"})
    EXPECT_NE(sheets[0].Text.find(text), std::string::npos) << text << "\n" << sheets[0].Text;
  EXPECT_NE(sheets[1].Text.find("Strona 3"), std::string::npos) << sheets[1].Text;
  EXPECT_EQ(sheets[1].Text.find("Strona 4"), std::string::npos) << sheets[1].Text;
  // The sheet is landscape, so on the A4 paper the pages' text runs up the sheet.
  EXPECT_FALSE(WordIsUpright(pdf, 1, "Strona"));
}

TEST_F(PrinterTest, AnEmptyReportBeginsNoJob) {
  TPrintTestReport r;
  r.Prepare({});
  r.report.PrintOptions().ShowDialog = false;
  EXPECT_TRUE(r.report.PrintPrepared());
  EXPECT_EQ(frxPrinters().Printer().LastJobId(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PrinterTest, CancelStopsTheJobBeforeItReachesThePrinter) {
  TPrintTestReport r;
  r.Prepare({kA4, kA4, kA4});
  r.report.PrintOptions().ShowDialog = false;
  int printedPages = 0;
  r.report.OnPrintPage = [&](TfrxComponent&, int) {
    if (++printedPages == 2) r.report.SetTerminated(true);
  };
  r.report.PrintPrepared();
  EXPECT_EQ(printedPages, 2);
  EXPECT_EQ(frxPrinters().Printer().LastJobId(), 0);
}

TEST_F(PrinterTest, TheDialogChoosesForOnePrintAndItsCancelPrintsNothing) {
  TPrintTestReport r;
  r.Prepare({kA4, kA4, kA4});
  bool confirm = false;
  const TfrxPrintDialogHandler previous = frxSetPrintDialog([&](TfrxReport& report, std::string&) {
    report.PrintOptions().PageNumbers = "2";
    frxPrinters().SetPrinterIndex(frxPrinters().IndexOf("Faktury"));
    return confirm;
  });
  r.report.PrintOptions().ShowDialog = true;
  EXPECT_FALSE(r.report.PrintPrepared());
  EXPECT_EQ(frxPrinters().Printer().Name(), "TavrelPDF");  // the cancel put the selection back
  EXPECT_EQ(frxPrinters().Printer().LastJobId(), 0);

  confirm = true;
  r.report.PrintOptions().ShowDialog = true;
  ASSERT_TRUE(r.report.PrintPrepared());
  const std::string landed = WaitForJobPdf("Faktury", frxPrinters().Printer().LastJobId());
  ASSERT_FALSE(landed.empty());
  EXPECT_EQ(SheetPageNumbers(ReadSheets(landed)), std::vector<int>{2});
  EXPECT_EQ(r.report.PrintOptions().PageNumbers, "");
  frxSetPrintDialog(previous);
}

// The dialog window shows the report's options and writes back what was chosen; a
// cancel leaves the options and puts the printer selection back.
TEST_F(PrinterTest, DialogWindowShowsAndWritesTheOptions) {
  TPrintTestReport r;
  TfrxPrintOptions& options = r.report.PrintOptions();
  options.Copies = 2;
  options.Collate = false;
  options.PageNumbers = "2-3";
  options.PrintPages = ppOdd;
  options.Reverse = true;
  {
    TfrxPrintDialog dialog(r.report);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Drukuj");
    EXPECT_EQ(dialog.Copies()->value(), 2);
    EXPECT_FALSE(dialog.Collate()->isChecked());
    EXPECT_TRUE(dialog.PageRange()->isChecked());
    EXPECT_EQ(dialog.PageNumbers()->text().toStdString(), "2-3");
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
    EXPECT_EQ(dialog.Order()->currentIndex(), 1);
    EXPECT_EQ(dialog.PrinterList()->currentText().toStdString(), "TavrelPDF");
    EXPECT_EQ(dialog.Sheet()->currentData().toInt(), 9);  // A4 until chosen
    EXPECT_FALSE(dialog.Sheet()->isEnabled());

    dialog.PrinterList()->setCurrentIndex(dialog.PrinterList()->findText("Faktury"));
    EXPECT_EQ(frxPrinters().Printer().Name(), "Faktury");
    dialog.AllPages()->setChecked(true);
    dialog.Copies()->setValue(3);
    dialog.Collate()->setChecked(true);
    dialog.PrintMode()->setCurrentIndex(pmScale);
    EXPECT_TRUE(dialog.Sheet()->isEnabled());
    dialog.Sheet()->setCurrentIndex(dialog.Sheet()->findData(11));
    dialog.Duplex()->setCurrentIndex(3);
    dialog.accept();
    EXPECT_EQ(dialog.FileName(), "");
  }
  EXPECT_EQ(options.Copies, 3);
  EXPECT_TRUE(options.Collate);
  EXPECT_EQ(options.PageNumbers, "");
  EXPECT_EQ(options.PrintMode, pmScale);
  EXPECT_EQ(options.PrintOnSheet, 11);
  EXPECT_EQ(options.Duplex, 3);
  EXPECT_EQ(frxPrinters().Printer().Name(), "Faktury");

  {
    TfrxPrintDialog dialog(r.report);
    dialog.PrinterList()->setCurrentIndex(dialog.PrinterList()->findText("TavrelPDF"));
    dialog.Copies()->setValue(7);
    dialog.reject();
  }
  EXPECT_EQ(options.Copies, 3);
  EXPECT_EQ(frxPrinters().Printer().Name(), "Faktury");
}

// A printer removed while the pages are drawn: the job is refused when it is handed
// over, and that is an error shown whatever the silent mode, not a print.
TEST_F(PrinterTest, APrinterRemovedMidJobIsAnErrorAndNothingPrints) {
  const std::string name = "Znika" + std::to_string(::getpid());
  const std::string server = "CUPS_SERVER=" + Quoted(std::getenv("CUPS_SERVER")) + " ";
  const std::string ppd = std::string(TAVREL_SOURCE_DIR) + "/output/tests/cups/TavrelPDF.ppd";
  ASSERT_EQ(RunTool(server + "lpadmin -p " + name + " -E -v tavrel-pdf:" + CupsFolder() + "/out/TavrelPDF -P " +
                    Quoted(ppd)).Status,
            0);
  frxPrinters().Fill();
  TPrintTestReport r;
  r.Prepare({kA4, kA4, kA4});
  r.report.PrintOptions().Printer = name;
  r.report.PrintOptions().ShowDialog = false;
  bool removed = false;
  r.report.OnPrintPage = [&](TfrxComponent&, int) {
    if (removed) return;
    removed = true;
    EXPECT_EQ(RunTool(server + "lpadmin -x " + name).Status, 0);
  };
  EXPECT_FALSE(r.report.PrintPrepared());
  EXPECT_EQ(frxPrinters().Printer().Name(), name);
  EXPECT_EQ(frxPrinters().Printer().LastJobId(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(name), std::string::npos) << boxes[0];
  EXPECT_NE(r.report.Errors().Text().find(boxes[0]), std::string::npos) << r.report.Errors().Text();
}

// No server to ask (none running, or one without printers): one virtual printer, and
// printing says there is no printer, in a box shown whatever the silent mode.
TEST_F(PrinterTest, WithoutACupsServerThereIsNoPrinter) {
  // This test's process reads the printers here for the first time.
  setenv("CUPS_SERVER", (CupsFolder() + "/no-server.sock").c_str(), 1);
  TfrxPrinters& printers = frxPrinters();
  EXPECT_FALSE(printers.HasPhysicalPrinters());
  ASSERT_EQ(printers.Count(), 1);
  EXPECT_EQ(printers.Printer().Name(), Ansi("Wirtualny"));
  EXPECT_TRUE(printers.Printer().Initialized());
  EXPECT_EQ(printers.Printer().DPIX(), 600);
  EXPECT_EQ(printers.Printer().Papers().size(), 67u);  // "Użytkownika" and the 66 standard papers

  TPrintTestReport r;
  r.Prepare({kA4});
  r.report.PrintOptions().ShowDialog = false;
  EXPECT_FALSE(r.report.PrintPrepared());
  EXPECT_EQ(boxes, std::vector<std::string>{Ansi("Brak zainstalowanych drukarek w systemie")});
  EXPECT_NE(r.report.Errors().Text().find(boxes[0]), std::string::npos);
}

}  // namespace
