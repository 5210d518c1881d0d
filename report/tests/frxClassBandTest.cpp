/*
 * Checks band classes built through the class registry, with no report or with a fresh one. Each
 * kind reports a fixed kind index and name, and the XML serializer writes the shared bounds and
 * event attributes first, then the flags that kind publishes, in template order. SetChild refuses
 * any link that would close a loop and leaves the old child in place, both when called directly
 * and while a template loads. The data-band tests cover how the row count bounds the record
 * counter, how the current column moves the band, and which attributes WriteDifferences always
 * emits.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/Stream.h"
#include "report/frxClassBand.h"
#include "report/frxClassDataSet.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxXMLSerializer.h"

namespace {

// The null band reuses index 0, the report title's index, but names itself "Null", so index and
// name are checked separately for every kind.
TEST(TfrxBand, KindIndexAndKindNameOfEveryKind) {
  struct Case {
    const char* className;
    int index;
    const char* kindName;
  } cases[] = {
      {"TfrxReportTitle", 0, "ReportTitle"},   {"TfrxReportSummary", 1, "ReportSummary"},
      {"TfrxPageHeader", 2, "PageHeader"},     {"TfrxPageFooter", 3, "PageFooter"},
      {"TfrxHeader", 4, "Header"},             {"TfrxFooter", 5, "Footer"},
      {"TfrxMasterData", 6, "MasterData"},     {"TfrxDetailData", 7, "DetailData"},
      {"TfrxSubdetailData", 8, "SubdetailData"}, {"TfrxDataBand4", 9, "Data4"},
      {"TfrxDataBand5", 10, "Data5"},          {"TfrxDataBand6", 11, "Data6"},
      {"TfrxGroupHeader", 12, "GroupHeader"},  {"TfrxGroupFooter", 13, "GroupFooter"},
      {"TfrxChild", 14, "Child"},              {"TfrxColumnHeader", 15, "ColumnHeader"},
      {"TfrxColumnFooter", 16, "ColumnFooter"}, {"TfrxOverlay", 17, "Overlay"},
      {"TfrxNullBand", 0, "Null"},
  };
  // The page has no report and lives on the stack; the factory receives its address as the new
  // band's owner.
  TfrxReportPage page(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const TfrxClassInfo* cls = frxFindClass(c.className);
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->Factory(), nullptr);
    // dynamic_cast rather than static_cast, so a registered class that is not a band gives null
    // and fails the assertion instead of being misused.
    auto* band = dynamic_cast<TfrxBand*>(cls->Factory()(&page));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->KindIndex(), c.index);
    EXPECT_EQ(band->KindName(), c.kindName);
  }
}

// Every setter is called on every kind, so the expected string shows exactly which flags a kind
// publishes. A kind with an empty tail, such as the column footer, writes only the common
// attributes.
TEST(TfrxBand, EachKindPublishesItsOwnFlagsInTemplateOrder) {
  // Every shared flag set, so each kind writes exactly the ones it publishes.
  struct Case {
    const char* className;
    const char* own;  // attributes after the common band ones
  } cases[] = {
      {"TfrxReportTitle",
       " AllowSplit=\"True\" Child=\"Child1\" KeepChild=\"True\" PrintChildIfInvisible=\"True\" StartNewPage=\"True\""
       " Stretched=\"True\""},
      {"TfrxPageHeader",
       " Child=\"Child1\" PrintChildIfInvisible=\"True\" PrintOnFirstPage=\"False\" Stretched=\"True\""},
      {"TfrxPageFooter", " PrintOnFirstPage=\"False\""},
      {"TfrxHeader",
       " AllowSplit=\"True\" Child=\"Child1\" KeepChild=\"True\" PrintChildIfInvisible=\"True\""
       " ReprintOnNewPage=\"True\" StartNewPage=\"True\" Stretched=\"True\""},
      {"TfrxFooter", " AllowSplit=\"True\" Child=\"Child1\" KeepChild=\"True\" PrintChildIfInvisible=\"True\""
                     " Stretched=\"True\""},
      {"TfrxMasterData",
       " AllowSplit=\"True\" Child=\"Child1\" ColumnWidth=\"0\" ColumnGap=\"0\" KeepChild=\"True\""
       " KeepTogether=\"True\" OutlineText=\"&#60;Dane.&#34;Nr&#34;&#62;\" PrintChildIfInvisible=\"True\""
       " RowCount=\"1\" StartNewPage=\"True\" Stretched=\"True\""},
      {"TfrxGroupHeader",
       " AllowSplit=\"True\" Child=\"Child1\" KeepChild=\"True\" KeepTogether=\"True\" ReprintOnNewPage=\"True\""
       " OutlineText=\"&#60;Dane.&#34;Nr&#34;&#62;\" PrintChildIfInvisible=\"True\" StartNewPage=\"True\""
       " Stretched=\"True\""},
      {"TfrxGroupFooter", " AllowSplit=\"True\" Child=\"Child1\" KeepChild=\"True\" PrintChildIfInvisible=\"True\""
                          " Stretched=\"True\""},
      {"TfrxColumnHeader", " Child=\"Child1\" Stretched=\"True\""},
      {"TfrxColumnFooter", ""},
      {"TfrxNullBand", ""},
      {"TfrxOverlay", ""},
  };
  // A new report per case, so the name Child1 is given once per report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    auto* child = new TfrxChild(page);
    child->SetName("Child1");
    // static_cast is enough here because the kind test above already checked with dynamic_cast
    // that each of these classes builds a band.
    auto* band = static_cast<TfrxBand*>(frxFindClass(c.className)->Factory()(page));
    band->SetBounds(0, 18.89765, 718.1107, 22.67718);
    band->SetAllowSplit(true);
    band->SetChild(child);
    band->SetKeepChild(true);
    band->SetKeepTogether(true);
    // The serializer writes the angle brackets and double quotes of this text as the numeric
    // entities &#60;, &#62; and &#34;, as the expected master-data and group-header tails show.
    band->SetOutlineText("<Dane.\"Nr\">");
    band->SetPrintChildIfInvisible(true);
    band->SetPrintOnFirstPage(false);
    band->SetReprintOnNewPage(true);
    band->SetStartNewPage(true);
    band->SetStretched(true);
    // OnBeforePrint belongs to the common part, so it appears for every kind, even those whose own
    // tail is empty.
    band->SetOnBeforePrint("PasekOnBeforePrint");
    TfrxXMLSerializer serializer;
    // The Child flag comes out as the name Child1 given to the child band above.
    serializer.RootOwner = &report;
    EXPECT_EQ(serializer.PropertiesToAttributes(*band),
              std::string(" Height=\"22.67718\" Left=\"0\" Top=\"18.89765\" Width=\"718.1107\""
                          " OnBeforePrint=\"PasekOnBeforePrint\"") +
                  c.own);
  }
}

// Properties that only data bands, group headers, group footers and overlays carry, each written
// after the four bounds.
TEST(TfrxBand, DataBandAndGroupHeaderWriteTheirOwnProperties) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  auto* master = new TfrxMasterData(page);
  master->SetColumns(2);
  master->SetColumnWidth(300);
  master->SetColumnGap(10.5);
  master->SetDataSetName("Dane");
  master->SetFooterAfterEach(true);
  master->SetKeepFooter(true);
  master->SetPrintIfDetailEmpty(true);
  master->SetRowCount(0);
  master->SetOnMasterDetail("M");
  TfrxXMLSerializer serializer;
  // ColumnWidth, ColumnGap and RowCount also appear in the previous test at 0, 0 and 1 without
  // being set, so a master data band writes them even at a new band's values. Here they carry the
  // values set above.
  EXPECT_EQ(serializer.PropertiesToAttributes(*master),
            " Height=\"0\" Left=\"0\" Top=\"0\" Width=\"0\" Columns=\"2\" ColumnWidth=\"300\" ColumnGap=\"10.5\""
            " DataSetName=\"Dane\" FooterAfterEach=\"True\" KeepFooter=\"True\" PrintIfDetailEmpty=\"True\""
            " RowCount=\"0\" OnMasterDetail=\"M\"");

  auto* group = new TfrxGroupHeader(page);
  group->SetCondition("Dane.\"Nabywca\"");
  group->SetDrillDown(true);
  group->SetResetPageNumbers(true);
  group->SetShowChildIfDrillDown(true);
  group->SetDrillName("GroupHeader1");
  // DrillName comes after the flags, and the quotes in the condition are written as &#34;.
  EXPECT_EQ(serializer.PropertiesToAttributes(*group),
            " Height=\"0\" Left=\"0\" Top=\"0\" Width=\"0\" Condition=\"Dane.&#34;Nabywca&#34;\""
            " DrillDown=\"True\" ResetPageNumbers=\"True\" ShowChildIfDrillDown=\"True\" DrillName=\"GroupHeader1\"");

  auto* footer = new TfrxGroupFooter(page);
  footer->SetHideIfSingleDataRecord(true);
  EXPECT_EQ(serializer.PropertiesToAttributes(*footer),
            " Height=\"0\" Left=\"0\" Top=\"0\" Width=\"0\" HideIfSingleDataRecord=\"True\"");
  auto* overlay = new TfrxOverlay(page);
  overlay->SetPrintOnTop(true);
  overlay->SetVertical(true);
  // Vertical sits among the bounds, between Top and Width, while PrintOnTop follows them.
  EXPECT_EQ(serializer.PropertiesToAttributes(*overlay),
            " Height=\"0\" Left=\"0\" Top=\"0\" Vertical=\"True\" Width=\"0\" PrintOnTop=\"True\"");
}

// The chain is master → a → b → c. Each case would close a loop: c→a, b→a, a→a (a band as its own
// child) and c→b. Each must throw and leave the band's current child unchanged.
TEST(TfrxBand, CircularChildChainsAreRefusedAndChangeNothing) {
  TfrxReportPage page(nullptr);
  auto* master = new TfrxMasterData(&page);
  auto* a = new TfrxChild(&page);
  auto* b = new TfrxChild(&page);
  auto* c = new TfrxChild(&page);
  master->SetChild(a);
  a->SetChild(b);
  b->SetChild(c);
  struct Case {
    TfrxBand* band;
    TfrxChild* child;
  } cycles[] = {{c, a}, {b, a}, {a, a}, {c, b}};
  for (const Case& cycle : cycles) {
    // Saved so the check after the throw can show that a refused SetChild changed nothing.
    TfrxChild* before = cycle.band->Child();
    try {
      cycle.band->SetChild(cycle.child);
      ADD_FAILURE() << "no error";
    } catch (const EfrxBandError& e) {
      EXPECT_STREQ(e.what(), "Circular child reference is not allowed");
    }
    EXPECT_EQ(cycle.band->Child(), before);
  }
  // Not a cycle: a chain may be joined from another band.
  auto* other = new TfrxFooter(&page);
  other->SetChild(b);
  EXPECT_EQ(other->Child(), b);

  // Deleting b clears the Child of both bands that pointed at it, so neither keeps a dangling
  // pointer.
  delete b;
  EXPECT_EQ(a->Child(), nullptr);
  EXPECT_EQ(other->Child(), nullptr);
}

// Child2 → Child1 would close the loop Child1 → Child2 → Child1. Loading records the one error and
// drops only that link. MasterData1 → Child1, Child1 → Child2 and Footer1 → Child2 all resolve, as
// does the data set named in DataSetName.
TEST(TfrxBand, ACircularChildInATemplateIsALoadErrorAndTheRestResolves) {
  // Declared before the report, so it outlives it. MasterData1 finds it through the user name
  // "Dane", not through a component name.
  TfrxUserDataSet dane(nullptr);
  dane.SetUserName("Dane");
  TfrxReport report;
  // With the engine in silent mode, LoadFromStream does not throw here; the error is read back
  // from Errors().
  report.EngineOptions().NewSilentMode = simSilent;
  TMemoryStream stream;
  stream.WriteString(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
      "<TfrxMasterData Name=\"MasterData1\" Child=\"Child1\" DataSetName=\"Dane\"/>"
      "<TfrxChild Name=\"Child1\" Child=\"Child2\"/>"
      "<TfrxChild Name=\"Child2\" Child=\"Child1\"/>"
      "<TfrxFooter Name=\"Footer1\" Child=\"Child2\"/>"
      "</TfrxReportPage></TfrxReport>");
  // Rewinds after writing, so loading reads the template from its first byte.
  stream.SetPosition(0);
  report.LoadFromStream(stream);
  EXPECT_EQ(report.Errors().Items(), (std::vector<std::string>{"Circular child reference is not allowed"}));
  auto* master = static_cast<TfrxMasterData*>(report.FindObject("MasterData1"));
  auto* child1 = static_cast<TfrxChild*>(report.FindObject("Child1"));
  EXPECT_EQ(master->Child(), child1);
  EXPECT_EQ(child1->Child(), report.FindObject("Child2"));
  EXPECT_EQ(static_cast<TfrxChild*>(report.FindObject("Child2"))->Child(), nullptr);
  EXPECT_EQ(static_cast<TfrxFooter*>(report.FindObject("Footer1"))->Child(), report.FindObject("Child2"));
  EXPECT_EQ(master->DataSet(), &dane);
}

// Traced for the last case: SetRowCount(2), then RecordCounter() creates the counter, then
// SetRowCount(5). RowCount() is 5 and the counter yields 5 records. The later value wins even
// though the counter already exists.
TEST(TfrxDataBand, RowCountBoundsTheRecordCounter) {
  // The counter is made on first use: a row count set before or after that bounds it.
  struct Case {
    const char* name;
    std::optional<int> before, after;
    int rows;
  } cases[] = {
      {"a new band prints one row", std::nullopt, std::nullopt, 1},
      {"set before the counter is used", 3, std::nullopt, 3},
      {"set after the counter is used", std::nullopt, 4, 4},
      {"set before and after", 2, 5, 5},
  };
  for (const Case& c : cases) {
    TfrxReportPage page(nullptr);
    TfrxMasterData band(&page);
    if (c.before) band.SetRowCount(*c.before);
    // Forces the counter into existence between the two optional SetRowCount calls, so both orders
    // are tested.
    band.RecordCounter();
    if (c.after) band.SetRowCount(*c.after);
    EXPECT_EQ(band.RowCount(), c.rows) << c.name;
    TfrxUserDataSet& counter = band.RecordCounter();
    int rows = 0;
    // Counts the records by walking the counter as a data set, First to Eof.
    for (counter.First(); !counter.Eof(); counter.Next()) ++rows;
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// With 3 columns of width 100 and gap 10, Left is (column − 1) × 110: column 2 gives 110 and
// column 3 gives 220. Column 4 wraps to column 1 at Left 0. Moving to column 1 also resets
// ColumnsBottom to 0; other columns keep it.
TEST(TfrxDataBand, CurrentColumnMovesTheBandAndWrapsPastTheLastColumn) {
  TfrxReportPage page(nullptr);
  TfrxMasterData band(&page);
  band.SetColumns(3);
  band.SetColumnWidth(100);
  band.SetColumnGap(10);
  struct Case {
    int column;
    int current;
    double left;
  } cases[] = {{2, 2, 110}, {3, 3, 220}, {4, 1, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    // Set to 500 before each case, so the reset to 0 is seen only when the band lands on column 1.
    band.ColumnsBottom = 500;
    band.SetCurrentColumn(c.column);
    EXPECT_EQ(band.CurrentColumn(), c.current);
    EXPECT_EQ(band.Left(), c.left);
    EXPECT_EQ(band.ColumnsBottom, c.current == 1 ? 0 : 500);
  }
}

// t is written even when Top equals the reference's. h appears only after the height changes.
// DrillName is written only once DrillDown is on, although it was set earlier.
TEST(TfrxBand, DifferencesAlwaysCarryTopAndADrillDownGroupItsName) {
  TfrxReportPage page(nullptr);
  TfrxGroupHeader reference(&page), group(&page);
  group.SetDrillName("GroupHeader1.2");
  EXPECT_EQ(group.WriteDifferences(&reference), " t=\"0\"");
  group.SetDrillDown(true);
  group.SetHeight(20);
  EXPECT_EQ(group.WriteDifferences(&reference), " t=\"0\" h=\"20\" DrillName=\"GroupHeader1.2\"");
  TfrxPageFooter footer(&page), footerReference(&page);
  footer.SetTop(1000.5);
  EXPECT_EQ(footer.WriteDifferences(&footerReference), " t=\"1000.5\"");
}

}  // namespace
