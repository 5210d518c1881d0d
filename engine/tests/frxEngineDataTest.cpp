// Data bands: which band prints when, for the rows of which dataset.
#include <gtest/gtest.h>

#include <functional>

#include "EngineTestRun.h"
#include "platform/CodePage.h"

namespace {

using Bands = std::vector<std::string>;

// Each test gets the bakery's Dane and Seria tables registered and lets the page's data bands
// build the body. Bands are stacked in the order they are added, because AddBand advances the next
// top by each band's height plus 10.
class DataBandsTest : public ::testing::Test, public BakeryRun {
 protected:
  // Master "Faktura" over Dane showing the number, detail "Pozycja" over Seria.
  TfrxMasterData* InvoiceWithLines() {
    // Faktura prints once per Dane record, and its value view puts the document number into its
    // Rows() entry, e.g. "Faktura[FV 1/2025]".
    auto* invoice = AddDataBand<TfrxMasterData>("Faktura", dane);
    Show(*invoice, "Dane.\"Numer\"");
    // Placed directly below the master, the detail band over Seria prints, for each document, only
    // the lines whose Nr matches that document, as the expected lists below show.
    auto* line = AddDataBand<TfrxDetailData>("Pozycja", seria);
    Show(*line, "Seria.\"Towar\"");
    return invoice;
  }
  // A failed Prepare is reported with the report's error text but does not stop the test. Rows()
  // is still returned, so the test's own expectation shows what was printed.
  Bands Prepared() {
    EXPECT_TRUE(report.Prepare()) << report.Errors().Text();
    return Rows();
  }
};

// Three documents with 3, 1 and 2 lines give nine entries, each line directly under its own
// document.
TEST_F(DataBandsTest, EachDocumentPrintsWithExactlyItsOwnLines) {
  InvoiceWithLines();
  EXPECT_EQ(Prepared(), (Bands{"Faktura[FV 1/2025]", "Pozycja[Chleb żytni]", "Pozycja[Bułka kajzerka]",
                               "Pozycja[Sernik]", "Faktura[FV 2/2025]", "Pozycja[Rogal]", "Faktura[FV 3/2025]",
                               "Pozycja[Makowiec]", "Pozycja[Szarlotka]"}));
}

// A progress window's cancel button: the host's hook runs at every data band loop, and
// once it stops the report the row being printed is the last.
TEST_F(DataBandsTest, ProcessMessagesRunsAtEveryDataBandLoopAndAStopThereEndsTheRun) {
  InvoiceWithLines();
  // Counts the hook's calls, so the test can show that no call happens after the stop.
  int calls = 0;
  engine->ProcessMessages = [&] {
    // Call 1 is the page loop, call 2 the first invoice, call 3 its first line. Stopping there
    // leaves those two bands printed and, as the test expects, no further calls.
    if (++calls == 3) engine->StopReport();  // the page, invoice 1, its first line
  };
  EXPECT_EQ(Prepared(), (Bands{"Faktura[FV 1/2025]", "Pozycja[Chleb żytni]"}));
  EXPECT_EQ(calls, 3);
}

// The header and footer each print once around all three Faktura rows, not once per row.
TEST_F(DataBandsTest, HeadersAndFootersFrameTheRowsOfTheirBand) {
  AddBand<TfrxHeader>("NaglowekFaktur", 20);
  AddDataBand<TfrxMasterData>("Faktura", dane);
  AddBand<TfrxFooter>("StopkaFaktur", 20);
  EXPECT_EQ(Prepared(), (Bands{"NaglowekFaktur", "Faktura", "Faktura", "Faktura", "StopkaFaktur"}));
}

TEST_F(DataBandsTest, DetailBelowAGroupFooterOfItsMasterIsStillItsDetail) {
  // The group condition is Odbiorca; the expected count shows that each document forms its own
  // group.
  auto* group = AddBand<TfrxGroupHeader>("Grupa", 20);
  group->SetCondition("Dane.\"Odbiorca\"");
  AddDataBand<TfrxMasterData>("Faktura", dane);
  AddBand<TfrxGroupFooter>("StopkaGrupy", 20);
  // The detail sits below the group footer, not directly under Faktura, yet it still follows
  // Faktura's rows.
  Show(*AddDataBand<TfrxDetailData>("Pozycja", seria), "Seria.\"Towar\"");
  const Bands bands = Prepared();
  // Rogal, the only line of the second document, appears once, so the detail is filtered per
  // document rather than printed again per group.
  EXPECT_EQ(std::count(bands.begin(), bands.end(), "Pozycja[Rogal]"), 1);
  // 3 documents × (group header, row, footer) = 9, plus the 6 lines = 15.
  EXPECT_EQ(bands.size(), 3u * 3 + 6);  // per document a group header, row and footer; six lines
}

TEST_F(DataBandsTest, OfTwoBandsAtTheSameTopOnlyTheFirstTakesPart) {
  AddDataBand<TfrxMasterData>("Faktura", dane);
  // AddBand gave Druga a top of 30. Moving it to Faktura's top plus 0.001 makes the two bands
  // share a top in the engine's eyes, and only the first one added prints.
  auto* twin = AddDataBand<TfrxMasterData>("Druga", dane);
  twin->SetTop(page->Objects().front()->Top() + 0.001);
  EXPECT_EQ(Prepared(), (Bands{"Faktura", "Faktura", "Faktura"}));
}

// Band structures the engine refuses, with the message naming the band; nothing prints.
struct StructureErrorCase {
  // Label shown by SCOPED_TRACE, so a failure tells which case broke.
  const char* name;
  // Adds the faulty bands to a fresh run and its own bakery tables.
  std::function<void(TemplateRun&, Bakery&)> setUp;
  // The expected error, written in UTF-8 and compared after Utf8ToAnsi.
  const char* message;
};

// Each case builds a new TemplateRun and Bakery and registers the tables as BakeryRun would.
// Exactly one error naming the band is expected, and the store must stay without pages.
TEST(DataBandsStructure, BandsThatBelongToNothingStopTheRunWithTheirName) {
  const StructureErrorCase cases[] = {
      {"a header with no data band below it",
       [](TemplateRun& t, Bakery& b) {
         t.AddDataBand<TfrxMasterData>("Faktura", b.dane);
         // The header comes after the only data band, so no data band lies below it.
         t.AddBand<TfrxHeader>("NaglowekPozycji", 20);
       },
       "Niepołączony nagłówek/stopka NaglowekPozycji"},
      {"a footer far from its data band",
       [](TemplateRun& t, Bakery& b) {
         // The footer is placed above its data band, so it cannot close it.
         t.AddBand<TfrxFooter>("StopkaPozycji", 20);
         t.AddDataBand<TfrxMasterData>("Faktura", b.dane);
       },
       "Niepołączony nagłówek/stopka StopkaPozycji"},
      {"a group without a data band",
       [](TemplateRun& t, Bakery& b) {
         t.AddDataBand<TfrxMasterData>("Faktura", b.dane);
         // A group header with no data band below it to group.
         t.AddBand<TfrxGroupHeader>("GrupaOdbiorcy", 20);
       },
       "Brak wstęgi danych dla grupy GrupaOdbiorcy"},
      {"a group footer without a group header",
       [](TemplateRun& t, Bakery& b) {
         t.AddDataBand<TfrxMasterData>("Faktura", b.dane);
         // The footer has no group header above it to close.
         t.AddBand<TfrxGroupFooter>("StopkaGrupy", 20);
       },
       "Brak nagłówka grupy dla StopkaGrupy"},
      {"a detail band without a master",
       [](TemplateRun& t, Bakery& b) { t.AddDataBand<TfrxDetailData>("Pozycja", b.seria); },
       "Nieprawidłowa pozycja wstęgi: Pozycja"},
  };
  for (const StructureErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateRun t;
    Bakery b;
    t.UseDataBands();
    t.report.DataSets().Add(&b.dane);
    t.report.DataSets().Add(&b.seria);
    c.setUp(t, b);
    EXPECT_FALSE(t.report.Prepare());
    EXPECT_EQ(t.report.Errors().Items(), std::vector<std::string>{codepage::Utf8ToAnsi(c.message)});
    EXPECT_EQ(t.store->Count(), 0);
  }
}

TEST_F(DataBandsTest, RowCountPrintsThatManyRowsWithoutADatasetAndAtMostThatManyWithOne) {
  auto* blank = AddBand<TfrxMasterData>("Pusty", 20);
  blank->SetRowCount(3);
  Show(*blank, "Line");
  auto* two = AddDataBand<TfrxMasterData>("Dwie", dane);
  // AddDataBand set RowCount to 0 (all records); 2 caps Dwie at the first two of the three
  // documents.
  two->SetRowCount(2);
  Show(*two, "Dane.\"Numer\"");
  EXPECT_EQ(Prepared(), (Bands{"Pusty[1]", "Pusty[2]", "Pusty[3]", "Dwie[FV 1/2025]", "Dwie[FV 2/2025]"}));
}

TEST_F(DataBandsTest, FooterAfterEachFollowsEveryRowAndNotAgainAtTheEnd) {
  auto* invoice = AddDataBand<TfrxMasterData>("Faktura", dane);
  // With FooterAfterEach the footer repeats after every row and shows that row's number. No extra
  // footer follows the last row.
  invoice->SetFooterAfterEach(true);
  Show(*AddBand<TfrxFooter>("Podpis", 20), "Dane.\"Numer\"");
  EXPECT_EQ(Prepared(), (Bands{"Faktura", "Podpis[FV 1/2025]", "Faktura", "Podpis[FV 2/2025]", "Faktura",
                               "Podpis[FV 3/2025]"}));
}

TEST_F(DataBandsTest, DocumentWithoutLinesIsSkippedWithItsNumberUnlessAskedToPrint) {
  // Document 4 has no Seria rows, and document 5 gets one just below.
  dane.AddRow({4, "FV 4/2025", "Piekarnia Kłos"});  // no lines
  dane.AddRow({5, "FV 5/2025", "Hurtownia Morwa"});
  seria.AddRow({5, "Pączek", "Ciasta"});
  auto* invoice = AddDataBand<TfrxMasterData>("Faktura", dane);
  Show(*invoice, "Line");
  Show(*invoice, "Dane.\"Numer\"");
  AddDataBand<TfrxDetailData>("Pozycja", seria);
  // Keeps only the Faktura entries; rfind at position 0 is a starts-with check. Calling it
  // prepares the report again, so it sees the current settings.
  auto documents = [this] {
    Bands printed;
    for (const std::string& band : Prepared())
      if (band.rfind("Faktura", 0) == 0) printed.push_back(band);
    return printed;
  };
  EXPECT_EQ(documents(), (Bands{"Faktura[1 FV 1/2025]", "Faktura[2 FV 2/2025]", "Faktura[3 FV 3/2025]",
                                "Faktura[4 FV 5/2025]"}));
  invoice->SetPrintIfDetailEmpty(true);
  EXPECT_EQ(documents(), (Bands{"Faktura[1 FV 1/2025]", "Faktura[2 FV 2/2025]", "Faktura[3 FV 3/2025]",
                                "Faktura[4 FV 4/2025]", "Faktura[5 FV 5/2025]"}));
}

TEST_F(DataBandsTest, LineRestartsInEveryGroupAndLineHashRunsThroughTheMasterRow) {
  AddDataBand<TfrxMasterData>("Faktura", dane);
  auto* group = AddBand<TfrxGroupHeader>("Grupa", 20);
  // The group sits between master and detail and groups each document's lines by Seria's Grupa.
  group->SetCondition("Seria.\"Grupa\"");
  Show(*group, "Line");
  auto* line = AddDataBand<TfrxDetailData>("Pozycja", seria);
  Show(*line, "Line");
  Show(*line, "Line#");
  // Line restarts inside each group (Pozycja[1 3] after Grupa[2]), while Line# runs through all
  // lines of one document. The group header's own Line counts groups within the document. Both
  // numbers restart with each Faktura.
  EXPECT_EQ(Prepared(), (Bands{"Faktura", "Grupa[1]", "Pozycja[1 1]", "Pozycja[2 2]", "Grupa[2]", "Pozycja[1 3]",
                               "Faktura", "Grupa[1]", "Pozycja[1 1]",  //
                               "Faktura", "Grupa[1]", "Pozycja[1 1]", "Pozycja[2 2]"}));
}

// Sales of the day by route and customer: two nested groups.
class NestedGroupsTest : public DataBandsTest {
 protected:
  // Rows are ordered by route, then customer, so each group's rows are contiguous. Lipa appears on
  // both routes.
  TTestTable sprzedaz{"Sprzedaz", {"Trasa", "Klient", "Towar"}};
  NestedGroupsTest() {
    report.DataSets().Add(&sprzedaz);
    for (const auto& [route, customer, item] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Północ", "Morwa", "Chleb"},
             {"Północ", "Morwa", "Bułki"},
             {"Północ", "Lipa", "Rogale"},
             {"Południe", "Lipa", "Sernik"},
             {"Południe", "Ziarno", "Makowiec"}})
      sprzedaz.AddRow({route, customer, item});
    // Headers go outer then inner above the data band, and footers inner then outer below it, so
    // the groups nest like brackets.
    auto* outer = AddBand<TfrxGroupHeader>("Trasa", 20);
    outer->SetCondition("Sprzedaz.\"Trasa\"");
    Show(*outer, "Sprzedaz.\"Trasa\"");
    auto* inner = AddBand<TfrxGroupHeader>("Klient", 20);
    inner->SetCondition("Sprzedaz.\"Klient\"");
    Show(*inner, "Sprzedaz.\"Klient\"");
    Show(*AddDataBand<TfrxMasterData>("Sprzedaz", sprzedaz), "Sprzedaz.\"Towar\"");
    innerFooter = AddBand<TfrxGroupFooter>("KoniecKlienta", 20);
    Show(*innerFooter, "Sprzedaz.\"Klient\"");
    Show(*AddBand<TfrxGroupFooter>("KoniecTrasy", 20), "Sprzedaz.\"Trasa\"");
  }
  // Kept so a test can change the inner footer's options.
  TfrxGroupFooter* innerFooter = nullptr;
};

// At the route change Lipa stays the customer, yet its group still closes and reopens, because the
// outer group ends first. Each footer shows the values of its group's last row.
TEST_F(NestedGroupsTest, OuterChangeEndsInnerFirstAndStartsOuterFirst) {
  EXPECT_EQ(Prepared(),
            (Bands{"Trasa[Północ]", "Klient[Morwa]", "Sprzedaz[Chleb]", "Sprzedaz[Bułki]", "KoniecKlienta[Morwa]",
                   "Klient[Lipa]", "Sprzedaz[Rogale]", "KoniecKlienta[Lipa]", "KoniecTrasy[Północ]",
                   "Trasa[Południe]", "Klient[Lipa]", "Sprzedaz[Sernik]", "KoniecKlienta[Lipa]", "Klient[Ziarno]",
                   "Sprzedaz[Makowiec]", "KoniecKlienta[Ziarno]", "KoniecTrasy[Południe]"}));
}

TEST_F(NestedGroupsTest, FooterHiddenForAGroupOfOneRowShownForTwo) {
  // Morwa has two rows and keeps its footer. Lipa (north), Lipa (south) and Ziarno have one each
  // and lose theirs. The route footers are unaffected.
  innerFooter->SetHideIfSingleDataRecord(true);
  Bands footers;
  for (const std::string& band : Prepared())
    if (band.rfind("Koniec", 0) == 0) footers.push_back(band);
  // Lipa on the south route had one row as well, the south route two.
  EXPECT_EQ(footers, (Bands{"KoniecKlienta[Morwa]", "KoniecTrasy[Północ]", "KoniecTrasy[Południe]"}));
}

TEST_F(DataBandsTest, ReprintedHeaderOpensEveryPageTheRowsRunOnto) {
  auto* header = AddBand<TfrxHeader>("Naglowek", 30);
  header->SetReprintOnNewPage(true);
  // Document 1 already has 3 lines, and 30 more with Nr 1 give it 33.
  for (int i = 0; i < 30; ++i) seria.AddRow({1, "Bułka " + std::to_string(i), "Pieczywo"});
  // RowCount 1 limits the run to the first document, so only its lines fill the pages.
  AddDataBand<TfrxMasterData>("Faktura", dane)->SetRowCount(1);
  AddBand<TfrxHeader>("NaglowekPozycji", 20)->SetReprintOnNewPage(true);
  AddDataBand<TfrxDetailData>("Pozycja", seria, 20);
  AddBand<TfrxFooter>("Razem", 20);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  const std::vector<std::string> pages = Layout();
  ASSERT_EQ(pages.size(), 3u);
  // 378 pixels: header 30, the invoice 20, the lines' header 20, then 15 lines of 20;
  // on the next pages 16 lines below both headers, and the last two with the footer.
  EXPECT_TRUE(pages[0].starts_with("Naglowek@0 Faktura@30 NaglowekPozycji@50 Pozycja@70 ")) << pages[0];
  // Lines on page 1 start at 70 and end at 70 + 14 × 20 = 350. A 16th at 370 would end at 390,
  // past 378.
  EXPECT_TRUE(pages[0].ends_with(" Pozycja@350")) << pages[0];
  // Page 2 holds 16 lines from 50 to 350. With 15 before, that leaves 2 for page 3.
  EXPECT_TRUE(pages[1].starts_with("Naglowek@0 NaglowekPozycji@30 Pozycja@50 ")) << pages[1];
  EXPECT_EQ(pages[2], "Naglowek@0 NaglowekPozycji@30 Pozycja@50 Pozycja@70 Razem@90");
  size_t lines = 0;
  // The bool adds 1 for each Pozycja entry.
  for (const std::string& band : Rows()) lines += band == "Pozycja";
  EXPECT_EQ(lines, 33u);
}

TEST_F(DataBandsTest, BandColumnsFillLeftToRightThenStartANewRow) {
  auto* invoice = AddDataBand<TfrxMasterData>("Faktura", dane);
  invoice->SetColumns(2);
  invoice->SetColumnWidth(150);
  invoice->SetColumnGap(10);
  AddBand<TfrxReportSummary>("Podsumowanie", 20);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // Column 2 starts at 150 + 10 = 160. The third row wraps back to left 0, one band height lower
  // at 20. The summary follows at 40.
  EXPECT_EQ(Layout(), (std::vector<std::string>{"Faktura@0 Faktura@160,0 Faktura@20 Podsumowanie@40"}));
}

TEST_F(DataBandsTest, DataRowsAndGroupsGoIntoTheOutlineUnderEachOther) {
  auto* invoice = InvoiceWithLines();
  invoice->SetOutlineText("Dane.\"Numer\"");
  // The outline text is set on the detail found by name, since InvoiceWithLines returns only the
  // master.
  static_cast<TfrxBand*>(report.FindObject("Pozycja"))->SetOutlineText("Seria.\"Towar\"");
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  TfrxCustomOutline& outline = store->Outline();
  outline.LevelRoot();
  // One root entry per document. ItemAt counts from 0, so item 1 is the second document.
  ASSERT_EQ(outline.Count(), 3);
  EXPECT_EQ(outline.ItemAt(1).Text, "FV 2/2025");
  // Enters the third document, whose lines Makowiec and Szarlotka are its two entries.
  outline.LevelInto(2);
  ASSERT_EQ(outline.Count(), 2);
  EXPECT_EQ(outline.ItemAt(1).Text, "Szarlotka");
}

TEST_F(DataBandsTest, CollapsedDrillDownGroupsShowOnlyTheirHeaders) {
  AddDataBand<TfrxMasterData>("Faktura", dane);
  auto* group = AddBand<TfrxGroupHeader>("Grupa", 20);
  group->SetCondition("Seria.\"Grupa\"");
  group->SetDrillDown(true);
  AddDataBand<TfrxDetailData>("Pozycja", seria);
  AddBand<TfrxGroupFooter>("KoniecGrupy", 20);
  // DrillState lists the expanded groups. Every other drill-down group prints only its header,
  // without lines or footer.
  report.DrillState() = {"Faktura.1.Grupa.2"};  // the second group of the first document
  // The first document's first group is collapsed ("Grupa"), its second expanded ("Grupa",
  // "Pozycja", "KoniecGrupy"). Documents 2 and 3 show one collapsed group each.
  EXPECT_EQ(Prepared(), (Bands{"Faktura", "Grupa", "Grupa", "Pozycja", "KoniecGrupy", "Faktura", "Grupa",
                               "Faktura", "Grupa"}));
  // After the run, DrillName holds the name of the last group: document 3, group 1.
  EXPECT_EQ(group->DrillName(), "Faktura.3.Grupa.1");
}

TEST_F(DataBandsTest, EmptyReportPrintsNothingWhenPagesWithoutDataAreNotWanted) {
  TTestTable empty{"Puste", {"Nr"}};
  report.DataSets().Add(&empty);
  AddDataBand<TfrxMasterData>("Faktura", empty);
  // The dataset is empty, so PrintIfEmpty alone decides whether a page is made: none when false,
  // one when true.
  report.EngineOptions().PrintIfEmpty = false;
  EXPECT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(store->Count(), 0);
  report.EngineOptions().PrintIfEmpty = true;
  EXPECT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(store->Count(), 1);
}

// A script that only records the event procedures it is asked to run.
class TRecordingScript : public TfrxReportScript {
 public:
  explicit TRecordingScript(std::vector<std::string>& calls) : calls_(calls) {}
  void Reset(const std::string&) override {}
  void AddObject(const std::string&, TfrxComponent*) override {}
  void RegisterReport(TfrxReport&) override {}
  // Compiling succeeds without looking at the text, so the run reaches the event calls.
  bool Compile(const std::vector<std::string>&, const std::string&, TfrxScriptError&) override { return true; }
  bool HasMainStatements() const override { return false; }
  void Execute() override {}
  void Terminate() override {}
  // Records "procedure band" for each call, e.g. "FiltrujPozycje Pozycja".
  void CallProcedure(const std::string& name, TfrxComponent* argument) override {
    calls_.push_back(name + " " + argument->Name());
  }
  // Any expression fails, and the error text names it.
  bool Evaluate(const std::string& expression, Variant&, std::string& errorText) override {
    errorText = "no expressions here: " + expression;
    return false;
  }
  bool FindVariable(const std::string&, Variant&) const override { return false; }
  void SetValueVariable(const Variant&) override {}
  void SetSelfVariable(TfrxComponent*) override {}

 private:
  // Refers to the test's vector, which must outlive the script.
  std::vector<std::string>& calls_;
};

TEST_F(DataBandsTest, OnMasterDetailRunsForTheDetailBeforeEachDocumentIsTested) {
  std::vector<std::string> calls;
  report.SetScript(std::make_unique<TRecordingScript>(calls));
  InvoiceWithLines();
  // Named after the band is found by name, since InvoiceWithLines returns only the master.
  static_cast<TfrxDataBand*>(report.FindObject("Pozycja"))->SetOnMasterDetail("FiltrujPozycje");
  // The handler does nothing, so the bands printed are the same nine as without it.
  EXPECT_EQ(Prepared().size(), 9u);
  // One call per document, all for the detail band.
  EXPECT_EQ(calls, std::vector<std::string>(3, "FiltrujPozycje Pozycja"));
}

// A dataset that counts its BeginUse and EndUse, and can refuse to begin.
class TCountingDataSet : public TfrxUserDataSet {
 public:
  TCountingDataSet(const std::string& alias, bool fails) : TfrxUserDataSet(nullptr), fails_(fails) {
    SetUserName(alias);
  }
  // A failing dataset throws before counting, so its begun count stays 0.
  void BeginUse() override {
    if (fails_) throw EfrxDataSetError("Źródło " + UserName() + " jest niepodłączone");
    ++begun;
  }
  void EndUse() override { ++ended; }
  int begun = 0, ended = 0;

 private:
  bool fails_;
};

TEST_F(DataBandsTest, EveryDatasetThatBeganEndsOnceAndNoOtherEnds) {
  TCountingDataSet first{"Pierwszy", false}, broken{"Zepsuty", true}, last{"Ostatni", false};
  // first is added twice. After Dane and Seria from BakeryRun, the list is Dane, Seria, first,
  // first, broken, last.
  for (TfrxDataSet* d : {static_cast<TfrxDataSet*>(&first), static_cast<TfrxDataSet*>(&first),
                         static_cast<TfrxDataSet*>(&broken), static_cast<TfrxDataSet*>(&last)})
    report.DataSets().Add(d);
  AddDataBand<TfrxMasterData>("Faktura", dane);
  EXPECT_FALSE(report.Prepare());
  EXPECT_EQ(report.Errors().Items(), std::vector<std::string>{"Źródło Zepsuty jest niepodłączone"});
  // The duplicate was begun only once. last, after broken, was never begun, so it is not ended
  // either.
  EXPECT_EQ(first.begun, 1);
  EXPECT_EQ(first.ended, 1);
  EXPECT_EQ(last.begun, 0);
  EXPECT_EQ(last.ended, 0);
  // A good run after a failed one pairs them again.
  report.DataSets().Delete(4);
  EXPECT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(first.begun, 2);
  EXPECT_EQ(first.ended, 2);
  EXPECT_EQ(last.begun, 1);
  EXPECT_EQ(last.ended, 1);
}

// Monthly sales: the months are vertical columns, each product a row of cells.
TEST_F(DataBandsTest, VerticalBandsLayCellsOfEachRowToTheRight) {
  TTestTable miesiace{"Miesiace", {"Nazwa"}};
  for (const char* month : {"styczeń", "luty", "marzec"}) miesiace.AddRow({month});
  report.DataSets().Add(&miesiace);
  // The product band's name view is narrowed to 80, so it stays left of the month cells at 100.
  auto* products = AddDataBand<TfrxMasterData>("Produkt", dane, 20);
  auto* name = Show(*products, "Dane.\"Numer\"");
  name->SetWidth(80);
  // The height of 0 is replaced below by the vertical band's own bounds, a column at left 100, 60
  // wide.
  auto* months = AddDataBand<TfrxMasterData>("Miesiac", miesiace, 0);
  months->SetVertical(true);
  months->SetBounds(100, 0, 60, 400);
  // A cell on the product band that lies within the vertical band's column, so each month repeats
  // it to the right.
  auto* cell = Show(*products, "Miesiace.\"Nazwa\"");
  cell->SetBounds(100, 0, 60, 20);
  EXPECT_EQ(Prepared(), (Bands{"Produkt[FV 1/2025 styczeń luty marzec]", "Produkt[FV 2/2025 styczeń luty marzec]",
                               "Produkt[FV 3/2025 styczeń luty marzec]"}));
  // The template is as it was: the cell back on its band where the designer put it.
  EXPECT_EQ(cell->Parent(), products);
  EXPECT_EQ(cell->Left(), 100);
}

}  // namespace
