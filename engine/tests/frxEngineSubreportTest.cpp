// Subreports: a page printed in the place of a subreport object, below its band or
// merged into it.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestRun.h"
#include "report/frxClassSubreport.h"

namespace {

using Pages = std::vector<std::string>;

// Piekarnia Kłos's invoices with their lines printed by a subreport: the master band
// "Faktura" (30 pixels, the number at its left) holds the subreport "Pozycje" at
// (120, 10), whose page prints a band "Pozycja" per line of the invoice.
class SubreportTest : public ::testing::Test, public BakeryRun {
 protected:
  SubreportTest() {
    invoice = AddDataBand<TfrxMasterData>("Faktura", dane, 30);
    Show(*invoice, "Dane.\"Numer\"");
    lines = AddSubreport("Pozycje", 120, 10);
    line = AddBand<TfrxMasterData>("Pozycja", 20, lines->Page());
    line->SetDataSet(&seria);
    line->SetRowCount(0);
    TfrxTestValue* item = Show(*line, "Seria.\"Towar\"");
    item->SetLeft(5);
    item->SetHeight(20);
  }
  TfrxSubreport* AddSubreport(const std::string& name, double left, double top) {
    auto* subreport = new TfrxSubreport(invoice);
    subreport->SetName(name);
    subreport->SetBounds(left, top, 200, 20);
    subreport->SetPage(AddPage("Strona" + name));
    return subreport;
  }

  TfrxMasterData* invoice = nullptr;
  TfrxSubreport* lines = nullptr;
  TfrxMasterData* line = nullptr;
};

TEST_F(SubreportTest, LinesPrintAtTheSubreportAndTheNextInvoiceFollowsTheLastLine) {
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), Pages{"Faktura@0 Pozycja@120,10 Pozycja@120,30 Pozycja@120,50 Faktura@70 Pozycja@120,80 "
                            "Faktura@100 Pozycja@120,110 Pozycja@120,130"});
  EXPECT_EQ(Rows(), (Pages{"Faktura[FV 1/2025]", "Pozycja[Chleb żytni]", "Pozycja[Bułka kajzerka]", "Pozycja[Sernik]",
                           "Faktura[FV 2/2025]", "Pozycja[Rogal]", "Faktura[FV 3/2025]", "Pozycja[Makowiec]",
                           "Pozycja[Szarlotka]"}));
}

TEST_F(SubreportTest, LinesBreakThePageAtTheSubreportsPlaceAndTheInvoicesGoOnFromThere) {
  line->SetHeight(150);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), (Pages{"Faktura@0 Pozycja@120,10 Pozycja@120,160",
                             "Pozycja@120,0 Faktura@150 Pozycja@120,160 Faktura@310",
                             "Pozycja@120,0 Pozycja@120,150"}));
}

TEST_F(SubreportTest, OfTwoSubreportsSideBySideTheLongerDecidesWhereTheNextInvoiceGoes) {
  // Remarks beside the lines: one band of 45 pixels for every invoice.
  TfrxSubreport* remarks = AddSubreport("Uwagi", 250, 0);
  AddBand<TfrxMasterData>("Uwaga", 45, remarks->Page())->SetRowCount(1);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // Invoice 1: three lines reach 70, the remark 45; invoice 2 at 70: one line reaches 100,
  // the remark 115.
  EXPECT_EQ(Layout(), Pages{"Faktura@0 Pozycja@120,10 Pozycja@120,30 Pozycja@120,50 Uwaga@250,0 Faktura@70 "
                            "Pozycja@120,80 Uwaga@250,70 Faktura@115 Pozycja@120,125 Pozycja@120,145 Uwaga@250,115"});
}

TEST_F(SubreportTest, AHiddenSubreportPrintsNothing) {
  report.OnBeforePrint = [this](TfrxComponent& c) {
    if (&c == lines) lines->SetVisible(false);
  };
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  EXPECT_EQ(Layout(), Pages{"Faktura@0 Faktura@30 Faktura@60"});
}

TEST_F(SubreportTest, PrintedOnItsParentTheLinesBecomePartOfTheInvoiceBand) {
  lines->SetPrintOnParent(true);
  invoice->SetStretched(true);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // No band of the subreport's own: the invoice grows to hold its lines.
  EXPECT_EQ(Layout(), Pages{"Faktura@0 Faktura@70 Faktura@100"});
  EXPECT_EQ(Rows(), (Pages{"Faktura[FV 1/2025 Chleb żytni Bułka kajzerka Sernik]", "Faktura[FV 2/2025 Rogal]",
                           "Faktura[FV 3/2025 Makowiec Szarlotka]"}));
  // Each line stands where the subreport put it, relative to the invoice band.
  std::vector<std::string> places;
  for (TfrxComponent* c : store->BuildPage(0)->Objects().at(0)->Objects())
    places.push_back(std::to_string(std::lround(c->Left())) + "," + std::to_string(std::lround(c->Top())));
  EXPECT_EQ(places, (Pages{"0,0", "125,10", "125,30", "125,50"}));
  // The template band is as it was: its own two objects, its own height.
  EXPECT_EQ(invoice->Objects().size(), 2u);
  EXPECT_EQ(invoice->Height(), 30);
}

TEST_F(SubreportTest, PrintedOnItsParentTheLinesMoveWithTheBandToTheNextPage) {
  lines->SetPrintOnParent(true);
  invoice->SetStretched(true);
  AddBand<TfrxReportTitle>("Tytul", 320);
  ASSERT_TRUE(report.Prepare()) << report.Errors().Text();
  // Invoice 1 (70 pixels with its lines) does not fit below the title: it moves whole.
  EXPECT_EQ(Layout(), (Pages{"Tytul@0", "Faktura@0 Faktura@70 Faktura@100"}));
}

TEST_F(SubreportTest, ASubreportPrintingAPageAlreadyBeingPrintedIsAnErrorNotAnEndlessRun) {
  for (bool onParent : {false, true}) {
    SCOPED_TRACE(onParent);
    lines->SetPrintOnParent(onParent);
    // A line that would print the lines again, and so on without end.
    auto* again = new TfrxSubreport(line);
    again->SetName("Znowu");
    again->SetBounds(200, 0, 50, 20);
    again->SetPage(lines->Page());
    EXPECT_FALSE(report.Prepare());
    ASSERT_FALSE(report.Errors().Empty());
    EXPECT_EQ(report.Errors()[0].rfind("Znowu: strona StronaPozycje", 0), 0u) << report.Errors().Text();
    delete again;
  }
}

}  // namespace
