/*
 * Drives the report engine through small templates and checks where bands and objects land on the
 * prepared pages. Most tests configure a TemplateRun (its page, bands, row count or a custom build
 * callback), call report.Prepare, and compare Layout, one string per output page listing each band
 * as name@position, against what is expected. A few tests step inside the run through
 * OnBeforePrint, ProcessMessages or RunDialogHandler to read engine state or stop the run midway.
 * The figures follow from the page height of 378 pixels that the expectations imply, such as a
 * footer of 18 standing at 360.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "EngineTestRun.h"
#include "engine/frxEngine.h"
#include "prepared/frxPreviewPages.h"

namespace {

// Every test of this fixture starts from a fresh TemplateRun, so nothing set up in one test
// reaches the next.
class EngineTest : public ::testing::Test, public TemplateRun {};

using Pages = std::vector<std::string>;

// One template of ours: how it is set up, and where its bands come out.
struct LayoutCase {
  const char* name;
  // Runs on a fresh TemplateRun before Prepare; it adds bands, sets the row count or replaces
  // build.
  std::function<void(TemplateRun&)> setUp;
  // One string per output page, in page order.
  Pages expected;
};

// A row, NewColumn, a row again, on a page of that many columns.
std::function<void(TemplateRun&)> NewColumnOn(int columns) {
  // columns is captured by value because the returned function runs after NewColumnOn has
  // returned; t is captured by reference, since build runs later on the same TemplateRun.
  return [columns](TemplateRun& t) {
    t.page->SetColumns(columns);
    t.AddRow(40);
    t.build = [&t](TfrxReportPage&) {
      t.engine->ShowBand(t.row);
      // With zero or one column there is no next column to move to, so the two cases that use this
      // expect a second page.
      t.engine->NewColumn();
      t.engine->ShowBand(t.row);
    };
  };
}

// A row of 100 pixels, then a band "Trzymany" keeping its child "Dziecko" with it (or
// not); a splittable child holds lines of text that may be split.
std::function<void(TemplateRun&)> BandWithChild(double band, double child, bool kept, bool splittable) {
  // Captures everything by value, since it runs after BandWithChild has returned.
  return [=](TemplateRun& t) {
    t.AddRow(100);
    auto* below = t.AddBand<TfrxChild>("Dziecko", child);
    if (splittable) {
      below->SetAllowSplit(true);
      auto* text = new TfrxTestLines(below);
      text->SetName("Tekst");
      text->SetBounds(0, 0, 100, child);
      // Fills the child with as many whole lines as its height holds, so a splittable child has
      // lines to break between.
      text->SetLines(static_cast<int32_t>(child / TfrxTestLines::kLine));
    }
    auto* above = t.AddBand<TfrxMasterData>("Trzymany", band);
    above->SetChild(below);
    above->SetKeepChild(kept);
    t.build = [&t, above](TfrxReportPage&) {
      t.engine->ShowBand(t.row);
      t.engine->ShowBand(above);
    };
  };
}

// Checks these cases on a page of 378: title 30 and header 20 put the first row at 50, rows of 40
// end at 170, the summary follows at 170, and the footer sits at 378 - 18 = 360.
TEST(EngineLayout, PageFurnitureBreaksAndKeepingPutBandsWhereTheReportSays) {
  const LayoutCase cases[] = {
      {"title, header, rows, summary and footer on one page",
       [](TemplateRun& t) {
         t.AddBand<TfrxReportTitle>("Tytul", 30);
         t.AddBand<TfrxPageHeader>("Naglowek", 20);
         t.AddBand<TfrxPageFooter>("Stopka", 18);
         t.AddBand<TfrxReportSummary>("Podsumowanie", 25);
         t.AddRow(40);
         t.rows = 3;
       },
       {"Tytul@0 Naglowek@30 Wiersz@50 Wiersz@90 Wiersz@130 Podsumowanie@170 Stopka@360"}},
      {"rows break the page above the footer; header repeats, the title does not",
       [](TemplateRun& t) {
         t.AddBand<TfrxReportTitle>("Tytul", 30);
         t.AddBand<TfrxPageHeader>("Naglowek", 20);
         t.AddBand<TfrxPageFooter>("Stopka", 18);
         // Rows of 100 from 50 reach 350; a fourth would end at 450, past the footer's 360, so it
         // opens page two below the repeated header.
         t.AddRow(100);
         t.rows = 4;
       },
       {"Tytul@0 Naglowek@30 Wiersz@50 Wiersz@150 Wiersz@250 Stopka@360", "Naglowek@0 Wiersz@20 Stopka@360"}},
      {"header above the title when the title does not come first",
       [](TemplateRun& t) {
         t.page->SetTitleBeforeHeader(false);
         t.AddBand<TfrxReportTitle>("Tytul", 30);
         t.AddBand<TfrxPageHeader>("Naglowek", 20);
         t.AddRow(40);
         t.rows = 1;
       },
       {"Naglowek@0 Tytul@20 Wiersz@50"}},
      {"a footer not printed on the first page",
       [](TemplateRun& t) {
         t.AddBand<TfrxPageFooter>("Stopka", 18)->SetPrintOnFirstPage(false);
         // Two rows of 150 end at 300 and a third would reach 450, so it breaks even without a
         // footer on the first page.
         t.AddRow(150);
         t.rows = 3;
       },
       {"Wiersz@0 Wiersz@150", "Wiersz@0 Stopka@360"}},
      {"a footer not printed on the last page",
       [](TemplateRun& t) {
         t.AddBand<TfrxPageFooter>("Stopka", 18)->SetPrintOnLastPage(false);
         t.AddRow(150);
         t.rows = 3;
       },
       {"Wiersz@0 Wiersz@150 Stopka@360", "Wiersz@0"}},
      {"a page header not printed on the first page",
       [](TemplateRun& t) {
         t.AddBand<TfrxPageHeader>("Naglowek", 20)->SetPrintOnFirstPage(false);
         t.AddRow(150);
         t.rows = 3;
       },
       {"Wiersz@0 Wiersz@150", "Naglowek@0 Wiersz@20"}},
      {"overlays under and over everything",
       [](TemplateRun& t) {
         t.AddBand<TfrxOverlay>("Pod", 50);
         auto* over = t.AddBand<TfrxOverlay>("Nad", 50, t.AddPage("Strona2"));
         over->SetPrintOnTop(true);
         t.AddRow(40);
         t.rows = 1;
       },
       {"Pod@0 Wiersz@0", "Nad@0"}},
      {"column header and footer around the rows of a page",
       [](TemplateRun& t) {
         t.AddBand<TfrxColumnHeader>("NaglowekKolumny", 15);
         t.AddBand<TfrxColumnFooter>("StopkaKolumny", 12);
         // Rows of 150 below the 15 pixel column header end at 315, and the column footer follows
         // them there, not at the foot of the page.
         t.AddRow(150);
         t.rows = 3;
       },
       {"NaglowekKolumny@0 Wiersz@15 Wiersz@165 StopkaKolumny@315", "NaglowekKolumny@0 Wiersz@15 StopkaKolumny@165"}},
      {"a page continues the last page with PrintOnPreviousPage",
       [](TemplateRun& t) {
         t.AddRow(100);
         t.rows = 1;
         TfrxReportPage* second = t.AddPage("Strona2");
         second->SetPrintOnPreviousPage(true);
         t.AddBand<TfrxReportTitle>("Tytul2", 30, second);
       },
       {"Wiersz@0 Tytul2@100"}},
      {"a band starting a new page (not the first of its rows)",
       [](TemplateRun& t) {
         t.AddRow(40)->SetStartNewPage(true);
         t.build = [&t](TfrxReportPage&) {
           for (int i = 1; i <= 3; ++i) {
             // Each pass sets the row number, so only rows after the first open a new page; the
             // first does not leave an empty page before it.
             t.row->BandRowNo = i;
             t.engine->ShowBand(t.row);
           }
         };
       },
       {"Wiersz@0", "Wiersz@0", "Wiersz@0"}},
      {"NewColumn on a page without columns opens a new page", NewColumnOn(0), {"Wiersz@0", "Wiersz@0"}},
      {"NewColumn on a page of one column opens a new page", NewColumnOn(1), {"Wiersz@0", "Wiersz@0"}},
      {"PrintOnPreviousPage on the first report page opens a page",
       [](TemplateRun& t) {
         t.page->SetPrintOnPreviousPage(true);
         t.AddBand<TfrxReportTitle>("Tytul", 30);
         t.AddRow(40);
         t.rows = 1;
       },
       {"Tytul@0 Wiersz@30"}},
      {"a kept child that would not fit an empty page with its band either stays behind",
       BandWithChild(200, 200, true, false),
       {"Wiersz@0 Trzymany@100", "Dziecko@0"}},
      // The child of 250 pixels does not fit in the 178 left below the band.
      {"a band with AllowSplit that does not fit is split where it stands",
       BandWithChild(100, 250, false, true),
       {"Wiersz@0 Trzymany@100 Dziecko@200", "Dziecko@0"}},
      {"a band with AllowSplit moves whole, with what is kept, while bands are kept together",
       BandWithChild(100, 250, true, true),
       {"Wiersz@0", "Trzymany@0 Dziecko@100"}},
      {"a child kept with its band moves to the next page with it",
       [](TemplateRun& t) {
         t.AddBand<TfrxReportTitle>("Tytul", 30);
         // Title 30 and row 150 leave the band at 180..280; its child would end at 380, past 378,
         // so band and child move together.
         t.AddRow(150);
         auto* child = t.AddBand<TfrxChild>("Dziecko", 100);
         auto* kept = t.AddBand<TfrxMasterData>("Trzymany", 100);
         kept->SetChild(child);
         kept->SetKeepChild(true);
         t.build = [&t, kept](TfrxReportPage&) {
           t.engine->ShowBand(t.row);
           t.engine->ShowBand(kept);
         };
       },
       {"Tytul@0 Wiersz@30", "Trzymany@0 Dziecko@100"}},
      {"a band taller than a page without AllowSplit is split where it starts",
       [](TemplateRun& t) {
         t.AddRow(100);
         TfrxMasterData* tall = t.AddTallBand();
         t.build = [&t, tall](TfrxReportPage&) {
           t.engine->ShowBand(t.row);
           t.engine->ShowBand(tall);
         };
       },
       {"Wiersz@0 Wysoki@100", "Wysoki@0"}},
      {"a later row taller than a page starts on a new page before it is split",
       [](TemplateRun& t) {
         t.AddRow(100);
         TfrxMasterData* tall = t.AddTallBand();
         t.build = [&t, tall](TfrxReportPage&) {
           t.engine->ShowBand(t.row);
           // A row number past the first makes the tall band open a new page before it starts
           // splitting.
           tall->BandRowNoThrough = 2;
           t.engine->ShowBand(tall);
         };
       },
       {"Wiersz@0", "Wysoki@0", "Wysoki@0"}},
      {"two columns: the column header repeats at the top of the second column",
       [](TemplateRun& t) {
         t.page->SetColumns(2);
         t.AddBand<TfrxPageHeader>("Naglowek", 20);
         t.AddBand<TfrxColumnHeader>("NaglowekKolumny", 15);
         t.AddBand<TfrxColumnFooter>("StopkaKolumny", 12);
         t.AddRow(150);
         t.rows = 5;
       },
       {"Naglowek@0 NaglowekKolumny@20 Wiersz@35 Wiersz@185 StopkaKolumny@335 NaglowekKolumny@189,20 "
        "Wiersz@189,35 Wiersz@189,185 StopkaKolumny@189,335",
        "Naglowek@0 NaglowekKolumny@20 Wiersz@35 StopkaKolumny@185"}},
      {"a band that does not fit moves whole to the next page",
       [](TemplateRun& t) {
         t.AddRow(300);
         t.rows = 2;
       },
       {"Wiersz@0", "Wiersz@0"}},
  };
  // Each case builds its own TemplateRun, so one case's bands and settings never reach another.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateRun t;
    c.setUp(t);
    ASSERT_TRUE(t.report.Prepare()) << t.report.Errors().Text();
    EXPECT_EQ(t.Layout(), c.expected);
  }
}

TEST_F(EngineTest, AReportWithoutBandsPreparesOneEmptyPage) {
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // With no bands the page list still holds one page, and its layout string is empty.
  EXPECT_EQ(Layout(), Pages{""});
}

TEST_F(EngineTest, EndlessPageHoldsAllRowsOnOnePageSizedToThem) {
  page->SetEndlessHeight(true);
  AddRow(100);
  rows = 7;
  double freeSpace = 0;
  // Reads the free space while bands print; an endless page reports 1000000 instead of the room
  // left on a page of fixed height.
  report.OnBeforePrint = [&](TfrxComponent&) { freeSpace = engine->FreeSpace(); };
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), Pages{"Wiersz@0 Wiersz@100 Wiersz@200 Wiersz@300 Wiersz@400 Wiersz@500 Wiersz@600"});
  EXPECT_EQ(freeSpace, 1000000);
  // The page is cut to the height its content used: seven rows of 100 give 700.
  EXPECT_EQ(store->PageSize(0).Height, 700);
}

TEST_F(EngineTest, EndlessPageBrokenByTheHostKeepsTheHeightOfEachPart) {
  page->SetEndlessHeight(true);
  AddRow(100);
  build = [this](TfrxReportPage&) {
    engine->ShowBand(row);
    engine->ShowBand(row);
    engine->NewPage();
    engine->ShowBand(row);
  };
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), (Pages{"Wiersz@0 Wiersz@100", "Wiersz@0"}));
  // A NewPage from the host ends an endless page, and each part keeps its own height: two rows
  // give 200, one row gives 100.
  EXPECT_EQ(store->PageSize(0).Height, 200);
  EXPECT_EQ(store->PageSize(1).Height, 100);
}

// An object below a growing one, by its ShiftMode: where it ends up.
struct ShiftCase {
  TfrxShiftMode mode;
  double top;       // of the object below; the growing object is 0..20 and grows to 50
  double expected;  // its top after preparation
};

// Opis grows from 20 to 50 high, 30 pixels, and each case sets Suma's top and mode and checks
// where Suma and Podpis end up.
TEST_F(EngineTest, ObjectsBelowAGrowingObjectMoveByTheirShiftMode) {
  const ShiftCase cases[] = {
      {smAlways, 30, 60},          // moves by the 30 pixels of growth
      {smAlways, 80, 110},
      {smWhenOverlapped, 30, 50},  // moves just below the grown object
      {smWhenOverlapped, 80, 80},  // not overlapped: stays
      {smDontShift, 30, 30},
  };
  AddRow(200);
  auto* text = new TfrxTestLines(row);
  text->SetName("Opis");
  text->SetBounds(0, 0, 100, 20);
  text->SetLines(5);
  text->SetStretchMode(smActualHeight);
  auto* below = new TfrxTestLines(row);
  below->SetName("Suma");
  below->SetWidth(100);
  below->SetHeight(10);
  // Two levels: what stands below the shifted object follows it when it moved.
  auto* last = new TfrxTestLines(row);
  last->SetName("Podpis");
  last->SetBounds(0, 150, 100, 10);
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " top " << c.top);
    below->SetTop(c.top);
    below->SetShiftMode(c.mode);
    // Clears the dependent lists left on the band and its objects by the previous case, so each
    // case starts without them.
    for (TfrxComponent* o : row->Objects()) static_cast<TfrxReportComponent*>(o)->ShiftDependents().clear();
    row->ShiftDependents().clear();
    engine->PrepareBand(*row);
    EXPECT_EQ(text->Height(), 50);
    EXPECT_EQ(below->Top(), c.expected);
    // With smWhenOverlapped at 30 Suma moves 20, so Podpis goes from 150 to 170; at 80 Suma stays
    // and so does Podpis; in the other modes Podpis moves the full 30 of Opis's growth.
    EXPECT_EQ(last->Top(), 150 + (c.mode == smWhenOverlapped ? c.expected - c.top : 30));
    // ReleaseBand puts the template back; the following check shows Suma returned to the top it
    // had before PrepareBand.
    engine->ReleaseBand(*row);
    EXPECT_EQ(below->Top(), c.top);
  }
}

TEST_F(EngineTest, ObjectsOnThePageItselfPrintOnTheFirstPageOfEachInstance) {
  // Two instances of the page, each holding two rows of 300 that cannot share a page (600 > 378),
  // give four output pages.
  page->SetPageCount(2);
  auto* stamp = new TfrxTestLines(page);
  stamp->SetName("Pieczec");
  stamp->SetBounds(250, 300, 100, 30);
  AddRow(300);
  rows = 2;
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  ASSERT_EQ(store->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> stamps;
    for (TfrxComponent* c : store->BuildPage(i)->AllObjects())
      if (c->Name() == "Pieczec") stamps.push_back(std::to_string(std::lround(c->AbsLeft())) + "," +
                                                  std::to_string(std::lround(c->AbsTop())));
    // The stamp appears only on output pages 0 and 2, the first page of each instance, at its
    // template position.
    EXPECT_EQ(stamps, i % 2 == 0 ? std::vector<std::string>{"250,300"} : std::vector<std::string>{});
  }
  // Back on its page, where the template had it.
  EXPECT_EQ(stamp->Parent(), page);
  EXPECT_EQ(row->Top(), 0);
}

TEST_F(EngineTest, PageOutlineTextAddsAnItemOnEveryOutputPage) {
  page->SetOutlineText("Page#");
  AddRow(300);
  rows = 3;
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  TfrxCustomOutline& outline = store->Outline();
  // Moves to the root level before the count, so Count and ItemAt read the items at the top of the
  // outline.
  outline.LevelRoot();
  ASSERT_EQ(outline.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    // Output pages are numbered from 1 in the text while Page holds the index from 0.
    EXPECT_EQ(outline.ItemAt(i).Text, std::to_string(i + 1));
    EXPECT_EQ(outline.ItemAt(i).Page, i);
  }
}

TEST_F(EngineTest, TotalPagesIsZeroInOnePassAndTheFirstPassCountWithTwo) {
  AddRow(150);
  rows = 5;  // three pages
  // Rows of 150 fit two to a page (a third would reach 450 > 378), so five rows make three pages.
  for (bool doublePass : {false, true}) {
    SCOPED_TRACE(doublePass);
    report.EngineOptions().DoublePass = doublePass;
    std::vector<int64_t> seen;
    report.OnBeforePrint = [&](TfrxComponent&) {
      bool found = false;
      // Only values from the final pass are kept, so with DoublePass the first pass's figures do
      // not end up in seen.
      if (engine->FinalPass()) seen.push_back(report.LookupValue("TotalPages#", found).toInt64());
    };
    ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
    EXPECT_EQ(store->Count(), 3);
    ASSERT_FALSE(seen.empty());
    // One pass knows no total while printing and gives 0; with two, the final pass already has the
    // 3 pages of the first.
    for (int64_t total : seen) EXPECT_EQ(total, doublePass ? 3 : 0);
  }
}

TEST_F(EngineTest, StopReportKeepsThePagesSoFar) {
  page->SetPageCount(5);
  AddRow(40);
  rows = 2;
  int shown = 0;
  report.OnBeforePrint = [&](TfrxComponent& band) {
    // The stop comes at the third row, the first of the second instance; the expected layout shows
    // that instance still finishing both its rows while the three later instances never print.
    if (&band == row && ++shown == 3) engine->StopReport();
  };
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), (Pages{"Wiersz@0 Wiersz@40", "Wiersz@0 Wiersz@40"}));
}

TEST_F(EngineTest, GrowingObjectStretchesItsBandAndShiftsWhatIsBelow) {
  // The band of 60 grows by Opis's 30 to the 80 where the second row starts.
  AddRow(60)->SetStretched(true);
  auto* text = new TfrxTestLines(row);
  text->SetName("Opis");
  text->SetBounds(0, 0, 100, 20);
  text->SetLines(5);
  text->SetStretchMode(smActualHeight);
  auto* below = new TfrxTestLines(row);
  below->SetName("Suma");
  below->SetBounds(0, 30, 100, 20);
  auto* beside = new TfrxTestLines(row);
  beside->SetName("Obok");
  beside->SetBounds(200, 30, 100, 20);
  rows = 2;
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), Pages{"Wiersz@0 Wiersz@80"});
  TfrxComponent* built = store->BuildPage(0);
  // Index 1 is the second row band on the built page; the first test in Layout order is at 0.
  TfrxComponent* band = built->Objects()[1];
  ASSERT_EQ(band->Objects().size(), 3u);
  EXPECT_EQ(band->Objects()[0]->Height(), 50);
  EXPECT_EQ(band->Objects()[1]->Top(), 60);  // moved down by the 30 pixels Opis grew
  // Obok stands at left 200, beside Opis rather than below it, so its growth does not move it.
  EXPECT_EQ(band->Objects()[2]->Top(), 30);  // not under Opis: stays
  // The template is as it was.
  EXPECT_EQ(text->Height(), 20);
  EXPECT_EQ(below->Top(), 30);
}

TEST_F(EngineTest, LinesSpanningThreePagesAreSplitAtWholeLinesWithNothingLostOrDoubled) {
  // Ninety lines are 900 high: 37 lines of 10 fit in 378 (38 would need 380), giving 37, 37 and
  // the 16 left.
  AddRow(900);
  auto* text = new TfrxTestLines(row);
  text->SetName("Opis");
  text->SetBounds(0, 0, 100, 20);
  text->SetLines(90);
  text->SetStretchMode(smActualHeight);
  auto* total = new TfrxTestLines(row);
  total->SetName("Suma");
  total->SetBounds(0, 25, 100, 10);
  row->SetAllowSplit(true);
  row->SetStretched(true);
  rows = 1;
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // 378 pixels a page: 37 whole lines, 37 more, and the 16 left.
  std::vector<int> parts;
  for (int i = 0; i < store->Count(); ++i) {
    TfrxComponent* band = store->BuildPage(i)->Objects().at(0);
    auto* part = dynamic_cast<TfrxTestLines*>(band->Objects().at(0));
    ASSERT_NE(part, nullptr);
    // Each part begins at the top of its page's band, showing no line repeated and no gap carried
    // over.
    EXPECT_EQ(part->Top(), 0) << "page " << i + 1;
    parts.push_back(part->PartLines());
  }
  EXPECT_EQ(parts, (std::vector<int>{37, 37, 16}));
  // What stood below the text follows its last line, 5 pixels apart as in the template.
  TfrxComponent* last = store->BuildPage(2)->Objects().at(0);
  ASSERT_EQ(last->Objects().size(), 2u);
  EXPECT_EQ(last->Objects()[1]->Name(), "Suma");
  // Suma stood 5 below Opis's bottom at 20; the last part's 16 lines end at 160, so Suma lands at
  // 165.
  EXPECT_DOUBLE_EQ(last->Objects()[1]->Top(), 165);
}

TEST_F(EngineTest, ProcessMessagesRunsAtEverySplitStepAndAStopThereEndsTheSplit) {
  AddRow(900);
  auto* text = new TfrxTestLines(row);
  text->SetName("Opis");
  text->SetBounds(0, 0, 100, 900);
  text->SetLines(90);
  row->SetAllowSplit(true);
  rows = 1;
  int calls = 0;
  // Stopping on the second call lets the first part print; the page already opened for the second
  // part stays empty.
  engine->ProcessMessages = [&] {
    if (++calls == 2) engine->StopReport();
  };
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // The first part printed; the page opened for the second stays empty.
  EXPECT_EQ(Layout(), (Pages{"Wiersz@0", ""}));
  // Exactly two calls show that no further split step ran after the stop.
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, DateAndTimeAreTakenWhenTheRunStarts) {
  AddRow(40);
  rows = 1;
  Variant date;
  report.OnBeforePrint = [&](TfrxComponent&) {
    bool found = false;
    date = report.LookupValue("Date", found);
  };
  ASSERT_TRUE(report.Prepare());
  // The Date value seen while printing equals the start time the engine took, not a time read as
  // each band prints.
  EXPECT_EQ(date.toDouble(), engine->StartDate());
  EXPECT_GT(engine->StartDate(), 40000);  // a date of this century
}

// Two dialog pages before the report, "Okres" and "Odbiorca", each holding a field: which
// the host is asked about, and whether the report prints.
struct DialogCase {
  const char* name;
  std::function<void(TemplateRun&, TfrxDialogPage& okres, TfrxDialogPage& odbiorca)> setUp;
  bool withHandler;
  // Answers run out after the listed ones; further pages are answered with OK by the handler
  // below.
  std::vector<int> answers;  // the host's modal results, in the order it is asked
  // The dialog pages the handler was called for, in order.
  std::vector<std::string> asked;
  bool printed;
};

TEST(EngineDialogs, EachShownDialogPageMayCancelTheReport) {
  // Modal results as the host returns them and as pages hold them in ModalResult.
  constexpr int ok = 1, cancel = 2;
  const auto none = [](TemplateRun&, TfrxDialogPage&, TfrxDialogPage&) {};
  const DialogCase cases[] = {
      {"both accepted", none, true, {ok, ok}, {"Okres", "Odbiorca"}, true},
      {"the first cancelled: the second is not shown", none, true, {cancel}, {"Okres"}, false},
      {"the second cancelled", none, true, {ok, cancel}, {"Okres", "Odbiorca"}, false},
      {"an invisible page is not shown",
       [](TemplateRun&, TfrxDialogPage& okres, TfrxDialogPage&) { okres.SetVisible(false); }, true, {ok},
       {"Odbiorca"}, true},
      {"a page without controls is not shown",
       [](TemplateRun&, TfrxDialogPage& okres, TfrxDialogPage&) { delete okres.Objects().front(); }, true, {ok},
       {"Odbiorca"}, true},
      {"a page holding only a dataset is not shown",
       [](TemplateRun&, TfrxDialogPage& okres, TfrxDialogPage&) {
         delete okres.Objects().front();
         new TfrxUserDataSet(&okres);
       },
       true, {ok}, {"Odbiorca"}, true},
      {"without a host, pages nobody answered let the report print", none, false, {}, {}, true},
      {"without a host, a page left at Cancel cancels",
       [](TemplateRun&, TfrxDialogPage&, TfrxDialogPage& odbiorca) { odbiorca.SetModalResult(cancel); }, false, {},
       {}, false},
      {"without a host, pages left at OK let the report print",
       [](TemplateRun&, TfrxDialogPage& okres, TfrxDialogPage& odbiorca) {
         okres.SetModalResult(ok);
         odbiorca.SetModalResult(ok);
       },
       false, {}, {}, true},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateRun t;
    t.AddRow(40);
    t.rows = 1;
    TfrxDialogPage* pages[2] = {};
    for (int i = 0; i < 2; ++i) {
      pages[i] = new TfrxDialogPage(&t.report);
      pages[i]->SetName(i == 0 ? "Okres" : "Odbiorca");
      // Gives each dialog page one control, so that it is shown unless a case hides it or deletes
      // that control.
      new TfrxTestValue(pages[i]);
    }
    c.setUp(t, *pages[0], *pages[1]);
    std::vector<std::string> asked;
    if (c.withHandler)
      t.engine->RunDialogHandler = [&](TfrxDialogPage& page) {
        asked.push_back(page.Name());
        // Returns the answer for this position in the list, or OK once the list is exhausted.
        return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1] : ok;
      };
    EXPECT_EQ(t.report.Prepare(), c.printed);
    // A cancel makes Prepare return false but leaves no error behind.
    EXPECT_TRUE(t.report.Errors().Empty()) << t.report.Errors().Text();
    EXPECT_EQ(asked, c.asked);
    // A cancelled report produces no pages at all.
    EXPECT_EQ(t.Layout(), c.printed ? Pages{"Wiersz@0"} : Pages{});
  }
}

TEST(EngineRegistration, PreparedReportsGetPagesThroughTheSeam) {
  // Saves the collaborators in place before registering, so the last line can put them back for
  // later tests.
  TfrxReportCollaborators saved = frxReportCollaborators();
  frxRegisterPreviewPages();
  frxRegisterEngine();
  {
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->SetName("Strona1");
    auto* title = new TfrxReportTitle(page);
    title->SetName("Tytul");
    title->SetHeight(30);
    // After registration a new report's engine is a TfrxEngine, and its prepared pages go to the
    // registered preview pages.
    EXPECT_NE(dynamic_cast<TfrxEngine*>(report.Engine()), nullptr);
    ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
    EXPECT_EQ(report.PreviewPages()->Count(), 1);
  }
  frxSetReportCollaborators(saved);
}

}  // namespace
