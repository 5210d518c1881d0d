#pragma once
// A report with prepared pages of chosen papers, recorded the way the engine records
// them, and what the printing tests need to read back what a CUPS printer of the tests'
// server (cups/cups-server.sh) made of a print.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PdfTools.h"
#include "frxStoreTestClasses.h"
#include "platform/CodePage.h"
#include "report/frxClassBand.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"

struct TPrintPageKind {
  int Paper = 9;
  TPrinterOrientation Orientation = poPortrait;
};

// Page n carries "Strona n" at its top left and "Koniec n" at its bottom right.
class TPrintTestReport {
 public:
  TPrintTestReport() {
    auto pages = std::make_unique<TfrxPreviewPages>(report);
    auto engine = std::make_unique<TfrxStoreTestEngine>();
    store = pages.get();
    engine_ = engine.get();
    report.SetPreviewPages(std::move(pages), std::move(engine));
    report.EngineOptions().SetSilentMode(true);
    report.ReportOptions().Name = "Wydruk testowy Tavrel";
  }

  void Prepare(const std::vector<TPrintPageKind>& kinds) {
    std::vector<TTemplatePage*> templates;
    for (const TPrintPageKind& kind : kinds) templates.push_back(&TemplateFor(kind));
    engine_->running = true;
    store->StartRun();
    for (auto& [key, page] : templates_) store->RegisterSourcePage(*page.Page);
    store->StartPass();
    for (size_t i = 0; i < kinds.size(); ++i) {
      TTemplatePage& t = *templates[i];
      store->SetNewPageMode(TfrxNewPageMode::Append);
      store->StartOutputPage(*t.Page);
      const std::u16string number = codepage::ToWide(std::to_string(i + 1));
      t.Top->SetText(u"Strona " + number);
      t.Bottom->SetText(u"Koniec " + number);
      t.Band->SetTop(0);
      store->EmitBand(*t.Band);
    }
    store->EndRun();
    engine_->running = false;
  }

  TfrxReport report;
  TfrxPreviewPages* store = nullptr;

 private:
  struct TTemplatePage {
    TfrxReportPage* Page = nullptr;
    TfrxPageHeader* Band = nullptr;
    TfrxMemoView *Top = nullptr, *Bottom = nullptr;
  };

  TTemplatePage& TemplateFor(const TPrintPageKind& kind) {
    const auto key = std::make_pair(kind.Paper, static_cast<int>(kind.Orientation));
    auto found = templates_.find(key);
    if (found != templates_.end()) return found->second;
    TTemplatePage t;
    t.Page = new TfrxReportPage(&report);
    t.Page->SetName("Page" + std::to_string(templates_.size() + 1));
    t.Page->SetPaperSize(kind.Paper);
    t.Page->SetOrientation(kind.Orientation);
    for (auto set : {&TfrxReportPage::SetLeftMargin, &TfrxReportPage::SetTopMargin, &TfrxReportPage::SetRightMargin,
                     &TfrxReportPage::SetBottomMargin})
      (t.Page->*set)(10);
    const double width = (t.Page->PaperWidth() - 20) * fr01cm, height = (t.Page->PaperHeight() - 20) * fr01cm;
    t.Band = new TfrxPageHeader(t.Page);
    t.Band->SetName("Band" + std::to_string(templates_.size() + 1));
    t.Band->SetBounds(0, 0, width, height);
    t.Top = Memo(*t.Band, "Top" + std::to_string(templates_.size() + 1), 0, 0);
    t.Bottom = Memo(*t.Band, "Bottom" + std::to_string(templates_.size() + 1), width - 200, height - 30);
    return templates_.emplace(key, t).first->second;
  }

  static TfrxMemoView* Memo(TfrxComponent& band, const std::string& name, double left, double top) {
    auto* memo = new TfrxMemoView(&band);
    memo->SetName(name);
    memo->SetBounds(left, top, 200, 30);
    TFont font = memo->Font();
    font.Size = 16;
    memo->SetFont(font);
    return memo;
  }

  std::map<std::pair<int, int>, TTemplatePage> templates_;
  TfrxStoreTestEngine* engine_ = nullptr;
};

// The tests' CUPS server: its folder and the PDF files its printers write.
inline std::string CupsFolder() {
  const char* dir = std::getenv("TAVREL_CUPS_DIR");
  return dir ? dir : "";
}

// The PDF of a job once the printer has written it; "" when it did not come in time.
inline std::string WaitForJobPdf(const std::string& printer, int jobId, int seconds = 60) {
  const std::string path = CupsFolder() + "/out/" + printer + "/job-" + std::to_string(jobId) + ".pdf";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(path)) return path;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// What a printed PDF holds: per sheet its size in points and its text.
struct TPrintedSheet {
  double Width = 0, Height = 0;
  std::string Text;
};

inline std::vector<TPrintedSheet> ReadSheets(const std::string& pdf) {
  std::vector<TPrintedSheet> sheets;
  std::istringstream info(RunTool("pdfinfo -f 1 -l 1000 " + Quoted(pdf)).Output);
  std::string line;
  while (std::getline(info, line)) {
    double w = 0, h = 0;
    int page = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3) sheets.push_back({w, h, {}});
  }
  const std::string text = RunTool("pdftotext -raw " + Quoted(pdf) + " -").Output;
  size_t start = 0;
  for (TPrintedSheet& sheet : sheets) {
    const size_t end = text.find('\f', start);
    // Words one blank apart, whichever way the text runs on the sheet.
    std::istringstream words(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    for (std::string word; words >> word;) sheet.Text += (sheet.Text.empty() ? "" : " ") + word;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return sheets;
}

// The first word of each sheet's text that names a page ("Strona n" gives n), 0 for none.
inline std::vector<int> SheetPageNumbers(const std::vector<TPrintedSheet>& sheets) {
  std::vector<int> numbers;
  for (const TPrintedSheet& sheet : sheets) {
    const size_t at = sheet.Text.find("Strona ");
    numbers.push_back(at == std::string::npos ? 0 : std::atoi(sheet.Text.c_str() + at + 7));
  }
  return numbers;
}
