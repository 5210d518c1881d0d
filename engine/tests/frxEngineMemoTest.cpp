// Memos through a whole run: the engine fills them row by row through the interpreter,
// the store records them, and drawing a page puts in the final page count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frxEngine.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Recording.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxVariables.h"
#include "script/fs_ireportscript.h"

namespace {

// Converts the canvas's wide text runs for comparison with UTF-8 literals.
std::string Utf8(const std::u16string& text) { return codepage::WideToUtf8(text); }

// A delivery note of Hurtownia Morwa: a page header with the page count, and rows of
// 100 pixels (three to a page of 100 mm) built by the host from a list of goods.
class DeliveryNote : public ::testing::Test {
 protected:
  void SetUp() override {
    // The collaborators are saved before the script engine is installed; TearDown restores them.
    previous_ = frxReportCollaborators();
    fsUseScriptEngineForReports();
    report = std::make_unique<TfrxReport>();
    // The store and engine go to the report through SetPreviewPages. The raw pointers kept here
    // stay valid while the report lives.
    auto pages = std::make_unique<TfrxPreviewPages>(*report);
    store = pages.get();
    auto e = std::make_unique<TfrxEngine>(*report, *store);
    engine = e.get();
    report->SetPreviewPages(std::move(pages), std::move(e));
    report->EngineOptions().NewSilentMode = simSilent;
    report->EngineOptions().KeepTemplateCopy = false;

    page = new TfrxReportPage(report.get());
    page->SetName("Strona1");
    page->SetPaper(256, 100, 100);
    // Zero margins leave the whole page printable; the row arithmetic in the tests relies on this.
    for (auto margin : {&TfrxReportPage::SetLeftMargin, &TfrxReportPage::SetRightMargin,
                        &TfrxReportPage::SetTopMargin, &TfrxReportPage::SetBottomMargin})
      (page->*margin)(0);
    auto* header = new TfrxPageHeader(page);
    header->SetName("Naglowek");
    header->SetBounds(0, 0, 378, 20);
    pageCount = AddMemo(header, "Strony", u"Strona [Page#] z [TotalPages#]");
    row = new TfrxMasterData(page);
    row->SetName("Wiersz");
    row->SetBounds(0, 0, 378, 100);
    group = AddMemo(row, "Grupa", u"[Grupa]");
    // Within one page, repeated group names show only on their first row.
    group->SetSuppressRepeated(true);
    // With Polish settings, 2 × 3.5 reads "7,00 zł", and 1000 × 2.99 reads "2 990,00 zł" with a
    // no-break space as the thousands separator.
    amount = AddMemo(row, "Kwota", u"[<Ilosc> * <Cena> #n%2,2n] zł");
    amount->SetLeft(150);
    amount->SetWidth(200);

    // For each item the host sets the row's variables, then shows the row. The group name is
    // wrapped in single quotes as a string literal.
    report->OnManualBuild = [this](TfrxComponent&) {
      for (const Item& item : items) {
        report->Variables().Set("Grupa", Variant("'" + codepage::Utf8ToAnsi(item.group) + "'"));
        report->Variables().Set("Ilosc", Variant(item.quantity));
        report->Variables().Set("Cena", Variant(item.price));
        engine->ShowBand(row);
      }
    };
  }
  void TearDown() override {
    // The report is destroyed before the saved collaborators come back.
    report.reset();
    frxSetReportCollaborators(previous_);
  }

  TfrxMemoView* AddMemo(TfrxComponent* band, const std::string& name, const std::u16string& text) {
    auto* memo = new TfrxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(0, 0, 150, 20);
    memo->SetText(text);
    return memo;
  }

  // The texts drawn on each page, in drawing order, joined by "|".
  std::vector<std::string> DrawnPages() {
    std::vector<std::string> pages;
    for (int i = 0; i < store->Count(); ++i) {
      // Each page is drawn at scale 1 onto a fresh recording canvas, so texts from different pages
      // never mix.
      TRecordingCanvas canvas(TSize{400, 400});
      store->DrawPageTo(i, canvas, 1, 1, 0, 0);
      std::string text;
      for (const TRecordedText& run : canvas.Recording().TextRuns()) text += (text.empty() ? "" : "|") + Utf8(run.Text);
      pages.push_back(text);
    }
    return pages;
  }

  struct Item {
    const char* group;
    int32_t quantity;
    double price;
  };
  std::vector<Item> items;
  // Polish number formats for the fixture's whole life: decimal comma and grouped thousands.
  TScopedFormatSettings polish{PolishFormatSettings()};
  std::unique_ptr<TfrxReport> report;
  TfrxPreviewPages* store = nullptr;
  TfrxEngine* engine = nullptr;
  TfrxReportPage* page = nullptr;
  TfrxMasterData* row = nullptr;
  TfrxMemoView *pageCount = nullptr, *group = nullptr, *amount = nullptr;

 private:
  TfrxReportCollaborators previous_;
};

TEST_F(DeliveryNote, RowsArePrintedWithTheirValuesAndEveryPageKnowsTheCount) {
  // Rows of 100 below a 20-pixel header fit three to a page (20 + 300 = 320; a fourth would end at
  // 420), so five items take two pages.
  items = {{"Pieczywo", 2, 3.5}, {"Pieczywo", 10, 1.25}, {"Nabiał", 1000, 2.99},
           {"Nabiał", 3, 4.2},   {"Słodycze", 1, 12}};
  ASSERT_TRUE(report->Prepare()) << report->Errors().Text();
  // The repeated Pieczywo on row 2 is suppressed and draws nothing. "z 2" appears on page 1
  // because the count is put in when the page is drawn.
  EXPECT_EQ(DrawnPages(), (std::vector<std::string>{
                              "Strona 1 z 2|Pieczywo|7,00 zł|12,50 zł|Nabiał|2\u00a0990,00 zł",
                              // The first row of a page shows its group although it repeats.
                              "Strona 2 z 2|Nabiał|12,60 zł|Słodycze|12,00 zł",
                          }));
}

// Row 4 does not fit on page 1: it moves to page 2 and, as a memo of it hides repeated
// values, is prepared a second time there (Engine.SecondScriptCall true) to show them.
TEST_F(DeliveryNote, ARowMovedToANewPageIsPreparedAgainOnlyWhenItHidesRepeatedValues) {
  items = {{"Pieczywo", 2, 3.5}, {"Pieczywo", 10, 1.25}, {"Nabiał", 1000, 2.99},
           {"Nabiał", 3, 4.2},   {"Słodycze", 1, 12}};
  std::vector<bool> secondCalls;
  // Records, for each preparation of the row, whether the engine marks it as the second call.
  report->OnBeforePrint = [&](TfrxComponent& c) {
    if (&c == row) secondCalls.push_back(engine->SecondScriptCall());
  };
  for (bool suppressing : {true, false}) {
    SCOPED_TRACE(suppressing);
    group->SetSuppressRepeated(suppressing);
    secondCalls.clear();
    ASSERT_TRUE(report->Prepare()) << report->Errors().Text();
    // With suppression, row 4 is prepared on page 1, then again on page 2, giving six entries.
    // Without it, each row is prepared once, giving five.
    const std::vector<bool> expected = suppressing ? std::vector<bool>{false, false, false, false, true, false}
                                                   : std::vector<bool>{false, false, false, false, false};
    EXPECT_EQ(secondCalls, expected);
    // The flag is cleared once the run ends.
    EXPECT_FALSE(engine->SecondScriptCall());
  }
}

TEST_F(DeliveryNote, AFailingExpressionStopsThePreparationWithTheMemosName) {
  items = {{"Pieczywo", 2, 3.5}};
  amount->SetText(u"[<Ilosc> / 0]");
  EXPECT_FALSE(report->Prepare());
  ASSERT_EQ(report->Errors().Count(), 1) << report->Errors().Text();
  // The single error starts with the memo's name and a colon.
  EXPECT_EQ(report->Errors()[0].rfind("Kwota: ", 0), 0u) << report->Errors()[0];

  // Real and integer division alike.
  report->EngineOptions().IgnoreDevByZero = true;
  EXPECT_TRUE(report->Prepare()) << report->Errors().Text();
  amount->SetText(u"[<Ilosc> div 0]");
  EXPECT_TRUE(report->Prepare()) << report->Errors().Text();
}

TEST_F(DeliveryNote, AMemoOverThreePagesIsSplitAtWholeLinesWithNothingLostOrDoubled) {
  items = {{"Pieczywo", 2, 3.5}};
  // The row may split across pages and grows with its memo.
  row->SetAllowSplit(true);
  row->SetStretched(true);
  std::u16string text;
  constexpr int kLines = 55;
  for (int i = 1; i <= kLines; ++i) text += u"Linia " + codepage::Utf8ToWide(std::to_string(i)) + u"\r\n";
  TfrxMemoView* description = AddMemo(row, "Opis", text);
  description->SetTop(20);
  // The memo grows to its text's actual height, so 55 lines cannot fit on one page.
  description->SetStretchMode(smActualHeight);
  ASSERT_TRUE(report->Prepare()) << report->Errors().Text();
  ASSERT_EQ(store->Count(), 3);
  std::vector<std::string> printed;
  for (int i = 0; i < store->Count(); ++i) {
    TRecordingCanvas canvas(TSize{400, 400});
    store->DrawPageTo(i, canvas, 1, 1, 0, 0);
    int onPage = 0;
    for (const TRecordedText& run : canvas.Recording().TextRuns())
      if (Utf8(run.Text).rfind("Linia", 0) == 0) {
        printed.push_back(Utf8(run.Text));
        ++onPage;
      }
    // Each of the three pages must carry part of the text.
    EXPECT_GT(onPage, 0) << "page " << i + 1;
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= kLines; ++i) expected.push_back("Linia " + std::to_string(i));
  EXPECT_EQ(printed, expected);
}

TEST_F(DeliveryNote, CopyNameIsTheNameOfTheCopyBeingDrawn) {
  items = {{"Pieczywo", 2, 3.5}};
  pageCount->SetText(u"[CopyName#]");
  // CopyName# reads CopyName0 or CopyName1 by copy number.
  frxGlobalVariables().Set("CopyName0", Variant(codepage::Utf8ToAnsi("Oryginał")));
  frxGlobalVariables().Set("CopyName1", Variant(std::string("Kopia")));
  ASSERT_TRUE(report->Prepare()) << report->Errors().Text();
  for (int copy : {0, 1}) {
    // The copy number is set after preparation and read as each page is drawn, so the same
    // prepared page shows each name.
    store->SetCopyNumber(copy);
    const std::string name = copy == 0 ? "Oryginał" : "Kopia";
    EXPECT_EQ(DrawnPages(), std::vector<std::string>{name + "|Pieczywo|7,00 zł"});
  }
  // The globals outlive the report, so they are removed here.
  frxGlobalVariables().DeleteVariable("CopyName0");
  frxGlobalVariables().DeleteVariable("CopyName1");
}

TEST_F(DeliveryNote, OnRunDialogsDecidesThroughItsVarArgumentWhetherTheNotePrints) {
  items = {{"Pieczywo", 2, 3.5}};
  // A dialog page the host would be asked about, were the script not deciding.
  auto* dialog = new TfrxDialogPage(report.get());
  dialog->SetName("Pytanie");
  AddMemo(dialog, "Pole", u"");
  int asked = 0;
  // Would count dialogs shown to the host and continue with 1.
  engine->RunDialogHandler = [&asked](TfrxDialogPage&) {
    ++asked;
    return 1;
  };
  report->OnRunDialogs = " Dialogi ";
  for (bool goOn : {true, false}) {
    SCOPED_TRACE(goOn);
    // The argument starts as True: "and" keeps it only then.
    report->ScriptText() = {"procedure Dialogi(var Dalej: Boolean);", "begin",
                            std::string("  Dalej := Dalej and ") + (goOn ? "True" : "False") + ";", "end;", "",
                            "begin", "end."};
    // A cancelled run returns false without errors and leaves no pages.
    EXPECT_EQ(report->Prepare(), goOn);
    EXPECT_TRUE(report->Errors().Empty()) << report->Errors().Text();
    EXPECT_EQ(store->Count(), goOn ? 1 : 0);
  }
  // The script decided both times, so the host's handler was never asked.
  EXPECT_EQ(asked, 0);
}

}  // namespace
