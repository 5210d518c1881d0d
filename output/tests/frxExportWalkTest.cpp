// The export walk over prepared pages: page ranges, the order of a filter's calls, page
// positions, the values prepared into objects, errors, Cancel and progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExportTestReport.h"
#include "platform/Convert.h"
#include "report/frxRes.h"

namespace {

// Records the walk's calls as short texts ("start", "begin 0", "item Row", "end 0",
// "finish"), and can refuse, cancel or fail where a test asks.
class TRecordingFilter : public TfrxCustomExportFilter {
 public:
  // The constructor passes no owner and turns the settings dialog off, so ExportTo skips
  // ShowSettings and goes straight to StartExport; a test that wants the settings step turns
  // ShowDialog back on.
  TRecordingFilter() : TfrxCustomExportFilter(nullptr) { SetShowDialog(false); }

  // Returns settingsResult so a test can play a user who cancels the dialog; with mrCancel,
  // ExportTo returns false and calls nothing after this.
  int ShowSettings() override {
    calls.push_back("settings");
    return settingsResult;
  }
  // Returning false stops the walk before any page, yet ExportTo still reports success, as
  // RefusedStartOrCancelledSettingsCallNothingElse checks.
  bool StartExport() override {
    calls.push_back("start");
    return startResult;
  }
  // The index is zero-based and counts the report's pages, not the typed numbers: the range "2 - 4
  // , 7" gives begin 1, 2, 3 and 6. The cache count is taken here on each page, so after a walk it
  // holds the value seen at the last page begun; -1 means the filter had no report.
  void BeginPage(TfrxComponent& page, int index) override {
    calls.push_back("begin " + std::to_string(index));
    pagesInCacheAtBegin = Report() ? frxPreviewPagesOf(*Report())->PagesInCache() : -1;
    (void)page;
  }
  // Logs every object by Name. It also keeps the background's Left for the margin test and
  // converts memo texts for the page-count test. It throws when the name equals failAt, so tests
  // can see how the walk handles a filter's exception.
  void ExportItem(TfrxComponent& object) override {
    calls.push_back("item " + object.Name());
    if (object.Name() == "_pagebackground") backgroundLefts.push_back(object.Left());
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(&object)) texts.push_back(codepage::FromWide(memo->Text()));
    if (object.Name() == failAt) throw std::runtime_error("Brak miejsca na dysku");
  }
  // Setting Terminated once the page whose index equals cancelAfterPage has ended plays a Cancel
  // press; the default -1 matches no index.
  void EndPage(TfrxComponent&, int index) override {
    calls.push_back("end " + std::to_string(index));
    if (cancelAfterPage == index) Report()->SetTerminated(true);
  }
  // "finish" ends every walk that got past StartExport, even after an error or a Cancel.
  void EndExport() override { calls.push_back("finish"); }

  // The pages begun, in order.
  std::vector<int> Pages() const {
    // Reads the numbers back out of the "begin N" entries, so tests can compare the order of pages
    // while ignoring the items.
    std::vector<int> pages;
    // rfind at position 0 tests whether the entry starts with "begin ", and substr(6) skips those
    // six characters.
    for (const std::string& call : calls)
      if (call.rfind("begin ", 0) == 0) pages.push_back(std::stoi(call.substr(6)));
    return pages;
  }

  std::vector<std::string> calls, texts;
  std::vector<double> backgroundLefts;
  // These defaults let a walk run to its end: settings accepted and start accepted. failAt names
  // the object whose ExportItem throws, and a -1 in the int fields means unset.
  int settingsResult = mrOk;
  bool startResult = true;
  std::string failAt;
  int cancelAfterPage = -1;
  int pagesInCacheAtBegin = -1;
};

// Each test gets a fresh report and recording filter. The real export walk is installed before
// each test and the one it replaced is put back afterwards, so no test depends on what was
// registered before it.
class ExportWalkTest : public ::testing::Test {
 protected:
  // frxSetExportWalk returns the walk it replaces, and TearDown restores that walk.
  void SetUp() override { previousWalk = frxSetExportWalk(&frxExportPages); }
  void TearDown() override { frxSetExportWalk(previousWalk); }

  TExportTestReport invoice;
  TRecordingFilter filter;
  TfrxExportWalk previousWalk;
};

// The parser returns one-based page numbers as a set, so "3,3,1-2" collapses to {1, 2, 3} and
// order does not count. A reversed range adds nothing. An open end runs to pageCount ("5-" with 9
// pages gives 5 to 9). A range is cut at the last page but keeps its start: "5-12" with 3 pages
// gives {5}, "2-2000000000" gives {2, 3}.
TEST(PageNumbersTest, SelectsWhatTheRangeTextSays) {
  const struct {
    const char* text;
    int pageCount;
    std::set<int> pages;
  } cases[] = {
      {"", 9, {}},
      {"2 - 4 , 7", 9, {2, 3, 4, 7}},
      {"5-", 9, {5, 6, 7, 8, 9}},
      {"4-2", 9, {}},
      {"4-2,7", 9, {7}},
      {"3,3,1-2", 9, {1, 2, 3}},
      {"12", 3, {12}},             // a page that does not exist: nothing, not everything
      {"5-12", 3, {5}},            // likewise for a range past the end
      {"2-2000000000", 3, {2, 3}},  // a huge range costs no more than the pages there are
  };
  // The text streamed after the check names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(frxParsePageNumbers(c.text, c.pageCount), c.pages) << c.text;
}

// A leading dash counts as malformed. Empty parts between or around commas, letters, and
// separators other than commas and dashes throw EConvertError instead of being skipped.
TEST(PageNumbersTest, PartsThatAreNotNumbersAreConversionErrors) {
  for (const char* text : {"-5", "a", "1,,3", "1-b", "2;3", ","})
    EXPECT_THROW(frxParsePageNumbers(text, 9), EConvertError) << text;
}

// Builds the expected log from the page-0 sequence copied once per page with its begin and end
// indexes rewritten. Objects arrive in the order of the prepared page, with _pagebackground first.
TEST_F(ExportWalkTest, CallsTheFilterInOrderForEveryPage) {
  invoice.Prepare(2, 1);
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  const std::vector<std::string> page0 = {"begin 0",   "item _pagebackground", "item PageHeader1", "item Title",
                                          "item MasterData1", "item Row", "item Amount", "item PageFooter1",
                                          "item PageNo", "end 0"};
  std::vector<std::string> expected = {"start"};
  for (int p = 0; p < 2; ++p)
    for (std::string call : page0) {
      if (call == "begin 0") call = "begin " + std::to_string(p);
      if (call == "end 0") call = "end " + std::to_string(p);
      expected.push_back(call);
    }
  expected.push_back("finish");
  EXPECT_EQ(filter.calls, expected);
  // The walk hands the filter the report it exports, which BeginPage uses to reach the page store.
  EXPECT_EQ(filter.Report(), &invoice.report);
}

// Unlike the parser's own result, an empty selection from the walk's point of view means all
// pages. So "" and the reversed "4-2" export all nine pages. "12" selects a page that does not
// exist, so nothing is begun, yet ExportTo still returns true.
TEST_F(ExportWalkTest, ExportsTheSelectedPages) {
  invoice.Prepare(9, 1);
  const struct {
    const char* range;
    std::vector<int> pages;  // indexes
  } cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"2 - 4 , 7", {1, 2, 3, 6}},
      {"5-", {4, 5, 6, 7, 8}},
      {"4-2", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"4-2,7", {6}},
      {"12", {}},
  };
  for (const auto& c : cases) {
    // The filter is reused across cases, so its log is cleared and its range set anew each time.
    filter.calls.clear();
    filter.SetPageNumbers(c.range);
    EXPECT_TRUE(invoice.report.ExportTo(filter)) << c.range;
    EXPECT_EQ(filter.Pages(), c.pages) << c.range;
  }
}

// The range is parsed before any filter call, so the conversion error reaches the caller of
// ExportTo and the filter logs nothing, not even "start".
TEST_F(ExportWalkTest, MalformedRangeRaisesToTheCallerBeforeAnything) {
  invoice.Prepare(3, 1);
  filter.SetPageNumbers("-5");
  EXPECT_THROW(invoice.report.ExportTo(filter), EConvertError);
  EXPECT_TRUE(filter.calls.empty());
}

// With no preview there is no current page to take, so the first page is exported, and the walk
// writes the chosen page back into PageNumbers as the one-based text "1".
TEST_F(ExportWalkTest, CurrentPageOnlyWithoutPreviewIsTheFirstPage) {
  invoice.Prepare(3, 1);
  filter.SetCurrentPageOnly(true);
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), std::vector<int>{0});
  EXPECT_EQ(filter.PageNumbers(), "1");
}

// A refused start counts as a choice, so ExportTo returns true. A cancelled settings dialog
// returns false and never reaches StartExport.
TEST_F(ExportWalkTest, RefusedStartOrCancelledSettingsCallNothingElse) {
  invoice.Prepare(3, 1);
  filter.startResult = false;
  EXPECT_TRUE(invoice.report.ExportTo(filter));  // refused, not failed
  EXPECT_EQ(filter.calls, std::vector<std::string>{"start"});

  filter.calls.clear();
  // ShowSettings is called only while ShowDialog is on.
  filter.SetShowDialog(true);
  filter.settingsResult = mrCancel;
  EXPECT_FALSE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.calls, std::vector<std::string>{"settings"});
}

// OnBeginExport gets the filter as sender and runs before StartExport; ExportTo's result is not
// checked here.
TEST_F(ExportWalkTest, OnBeginExportComesBeforeStartExport) {
  invoice.Prepare(1, 1);
  filter.OnBeginExport = [this](TfrxCustomExportFilter& sender) {
    EXPECT_EQ(&sender, &filter);
    filter.calls.push_back("begin export");
  };
  invoice.report.ExportTo(filter);
  ASSERT_GE(filter.calls.size(), 2u);
  EXPECT_EQ(filter.calls[0], "begin export");
  EXPECT_EQ(filter.calls[1], "start");
}

TEST_F(ExportWalkTest, PagesStandAtTheirMarginsMirroredOnOddIndexes) {
  invoice.page->SetRightMargin(25);
  invoice.page->SetMirrorMargins(true);
  invoice.Prepare(3, 1);
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  // The expected lefts are the margins in the same scale the walk gives object positions. The left
  // margin is 10, and on the odd index 1 the mirrored right margin of 25 takes its place.
  const double left = 10 * fr01cm, right = 25 * fr01cm;
  EXPECT_EQ(filter.backgroundLefts, (std::vector<double>{left, right, left}));
}

// The footer memo gets the total page count filled in at export, so each page's footer differs.
// Footers are picked by their leading word and cut at the first '\r', so only their first line is
// compared.
TEST_F(ExportWalkTest, MemosGetThePageCount) {
  invoice.Prepare(3, 1);
  std::vector<std::string> footers;
  invoice.report.ExportTo(filter);
  for (const std::string& text : filter.texts)
    if (text.rfind("Strona", 0) == 0) footers.push_back(text.substr(0, text.find('\r')));
  EXPECT_EQ(footers, (std::vector<std::string>{"Strona 1 z 3", "Strona 2 z 3", "Strona 3 z 3"}));
}

// An exception from the filter stops the walk at that object, but EndPage for that page and
// EndExport still run. With simSilent the message goes to Errors and ExportTo returns false. With
// simReThrow the same message comes out as EfrxReportError, after the clErrors heading and a CRLF.
TEST_F(ExportWalkTest, AnErrorEndsTheExportButClosesThePageAndTheExport) {
  invoice.Prepare(3, 1);
  invoice.report.EngineOptions().NewSilentMode = simSilent;
  filter.failAt = "Row";
  EXPECT_FALSE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), std::vector<int>{0});
  ASSERT_GE(filter.calls.size(), 2u);
  // "end 0" is second to last, so no item of page 0 after the failing Row was exported.
  EXPECT_EQ(filter.calls[filter.calls.size() - 2], "end 0");
  EXPECT_EQ(filter.calls.back(), "finish");
  EXPECT_EQ(invoice.report.Errors().Items(), std::vector<std::string>{"Brak miejsca na dysku"});

  invoice.report.EngineOptions().NewSilentMode = simReThrow;
  try {
    invoice.report.ExportTo(filter);
    // Reached only if ExportTo let nothing escape.
    ADD_FAILURE() << "simReThrow passes the error on";
  } catch (const EfrxReportError& e) {
    EXPECT_EQ(std::string(e.what()), frxResources().Get("clErrors") + "\r\nBrak miejsca na dysku");
  }
}

// Terminated set after page 0 stops the walk before page 1, and ExportTo still returns true. The
// second run exports all three pages although the test never calls SetTerminated(false).
TEST_F(ExportWalkTest, TerminatedStopsAfterThePageButEndsTheExport) {
  invoice.Prepare(3, 1);
  filter.cancelAfterPage = 0;
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), std::vector<int>{0});
  EXPECT_EQ(filter.calls.back(), "finish");
  // The next export starts afresh.
  filter.cancelAfterPage = -1;
  filter.calls.clear();
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), (std::vector<int>{0, 1, 2}));
}

// A run reports progress from the page store: a start, one caption per page, then a stop. An
// export reports nothing while ShowProgress is off. With it on, the export reports only the
// one-based numbers of the pages it exports, so "2-3" gives captions for pages 2 and 3.
TEST_F(ExportWalkTest, ProgressGoesPageByPageWhenShown) {
  std::vector<std::string> events;
  invoice.report.OnProgressStart = [&](TfrxReport& report, TfrxProgressType type, int) {
    events.push_back(type == TfrxProgressType::Exporting ? "start exporting" : "start running");
  };
  // The caption for n depends on whether a run or an export is in progress, as the two expected
  // lists show.
  invoice.report.OnProgress = [&](TfrxReport& report, TfrxProgressType, int n) {
    events.push_back(report.ProgressCaption(n));
  };
  invoice.report.OnProgressStop = [&](TfrxReport&, TfrxProgressType, int) { events.push_back("stop"); };
  invoice.Prepare(2, 1);  // the store reports the pages of a run
  EXPECT_EQ(events, (std::vector<std::string>{"start running", "Tworzenie strony 1", "Tworzenie strony 2", "stop"}));
  invoice.Prepare(1, 1);  // adds a third page
  events.clear();
  filter.SetShowProgress(false);
  invoice.report.ExportTo(filter);
  EXPECT_TRUE(events.empty());
  filter.SetShowProgress(true);
  filter.SetPageNumbers("2-3");
  invoice.report.ExportTo(filter);
  EXPECT_EQ(events, (std::vector<std::string>{"start exporting", "Eksportowanie strony 2", "Eksportowanie strony 3",
                                              "stop"}));
}

// The report's collaborators supply the progress window. This window sets Terminated on its first
// caption, so only index 0 is exported. The collaborators are global, so the previous set is put
// back right after the export.
TEST_F(ExportWalkTest, ProgressWindowShowsTheCaptionAndItsCancelStops) {
  invoice.Prepare(3, 1);
  struct TWindow : TfrxProgressWindow {
    TWindow(TfrxReport& r, std::vector<std::string>& c) : report(r), captions(c) {}
    void ShowCaption(const std::string& caption) override {
      captions.push_back(caption);
      report.SetTerminated(true);  // the user presses Cancel at once
    }
    TfrxReport& report;
    std::vector<std::string>& captions;
  };
  std::vector<std::string> captions;
  TfrxReportCollaborators collaborators = frxReportCollaborators();
  // The factory is called with the report, which the window keeps so that it can set Terminated.
  collaborators.ProgressWindow = [&](TfrxReport& report) { return std::make_unique<TWindow>(report, captions); };
  const TfrxReportCollaborators previous = frxSetReportCollaborators(collaborators);
  filter.SetShowProgress(true);
  invoice.report.ExportTo(filter);
  frxSetReportCollaborators(previous);
  EXPECT_EQ(captions, std::vector<std::string>{"Eksportowanie strony 1"});
  EXPECT_EQ(filter.Pages(), std::vector<int>{0});
}

// With suppression on, the page header appears only on the first page, before "end 0". The page
// footer appears only on the last page, after "begin 2". The counts of one each show that the
// middle page gets neither.
TEST_F(ExportWalkTest, RepeatedPageBandsCanBeLeftToTheFirstAndLastPage) {
  invoice.Prepare(3, 1);
  filter.SetSuppressPageHeadersFooters(true);
  invoice.report.ExportTo(filter);
  int headers = 0, footers = 0;
  for (const std::string& call : filter.calls) {
    headers += call == "item PageHeader1";
    footers += call == "item PageFooter1";
  }
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(footers, 1);
  // Both finds search the same log, so comparing the iterators compares positions in the call
  // order.
  EXPECT_LT(std::find(filter.calls.begin(), filter.calls.end(), "item PageHeader1"),
            std::find(filter.calls.begin(), filter.calls.end(), "end 0"));
  EXPECT_GT(std::find(filter.calls.begin(), filter.calls.end(), "item PageFooter1"),
            std::find(filter.calls.begin(), filter.calls.end(), "begin 2"));
}

// With four pages prepared, only the page being exported is in the store's cache at BeginPage, and
// the cache is empty once ExportTo returns.
TEST_F(ExportWalkTest, PagesLeaveTheCacheAfterTheyAreExported) {
  invoice.Prepare(4, 1);
  invoice.report.ExportTo(filter);
  EXPECT_EQ(filter.pagesInCacheAtBegin, 1);  // only the page being exported
  EXPECT_EQ(invoice.store->PagesInCache(), 0);
}

// The page at index 1 exports with its unknown objects left out. The page at index 2 cannot be
// built, which ends the walk there with "finish" and a false result. The errors come in page
// order, and two unknown objects of one class give one error.
TEST_F(ExportWalkTest, PagesThatCannotBeBuiltReportInPageOrder) {
  invoice.Prepare(4, 1);
  invoice.report.EngineOptions().NewSilentMode = simSilent;
  TfrxXMLItem& pages = invoice.store->PagesElement();
  // Page 2 holds objects of a class this program does not know: they are left out.
  for (int i = 0; i < 2; ++i) pages.Items(1)->Add()->Name = "TfrxPieczatkaView";
  // Page 3 nests objects deeper than a page may: the page cannot be built.
  TfrxXMLItem* parent = pages.Items(2);
  // A chain of kMaxObjectDepth + 2 memo elements, each nested in the one before, goes one level
  // past the depth a page may hold.
  for (int depth = 0; depth <= TfrxPreparedLimits::kMaxObjectDepth + 1; ++depth) {
    parent = parent->Add();
    parent->Name = "TfrxMemoView";
  }
  EXPECT_FALSE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), (std::vector<int>{0, 1}));
  EXPECT_EQ(filter.calls.back(), "finish");
  const std::vector<std::string>& errors = invoice.report.Errors().Items();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], frxResources().Get("xrCantFindClass") + " TfrxPieczatkaView");  // once for the class
  EXPECT_NE(errors[1].find("nested deeper"), std::string::npos) << errors[1];

  // Without the damaged page the others export.
  filter.calls.clear();
  // "2,4" selects indexes 1 and 3, skipping the page that cannot be built, so the export succeeds.
  filter.SetPageNumbers("2,4");
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  EXPECT_EQ(filter.Pages(), (std::vector<int>{1, 3}));
}

// Constructing a filter appends it to the global frxExportFilters list, and destroying it takes it
// out. Passing true as the second constructor argument keeps a filter off the list, which
// NoRegistration reports. The inner block destroys both filters before the last check.
TEST(ExportFilterListTest, FiltersJoinTheListUnlessAskedNotTo) {
  const size_t before = frxExportFilters().size();
  {
    TRecordingFilter listed;
    EXPECT_EQ(frxExportFilters().size(), before + 1);
    EXPECT_EQ(frxExportFilters().back(), &listed);
    struct TUnlisted : TfrxCustomExportFilter {
      TUnlisted() : TfrxCustomExportFilter(nullptr, true) {}
      void ExportItem(TfrxComponent&) override {}
    } unlisted;
    EXPECT_TRUE(unlisted.NoRegistration());
    EXPECT_EQ(frxExportFilters().size(), before + 1);
  }
  EXPECT_EQ(frxExportFilters().size(), before);
}

// Calls through the base reference still reach overrides, so ShowSettings returns the recorder's
// settingsResult, mrOk by default. The other values come from the base class, and ClassName names
// the base class even for the recorder.
TEST(ExportFilterListTest, DefaultsAreThoseOfEveryFilter) {
  TRecordingFilter filter;
  TfrxCustomExportFilter& base = filter;
  EXPECT_EQ(base.ShowSettings(), mrOk);
  EXPECT_FALSE(base.ExportNotPrintable());
  EXPECT_TRUE(base.UseFileCache());
  EXPECT_TRUE(base.ShowProgress());
  EXPECT_FALSE(base.OverwritePrompt());
  EXPECT_FALSE(base.SlaveExport());
  EXPECT_TRUE(base.FileNames().empty());
  EXPECT_EQ(base.ClassName(), "TfrxCustomExportFilter");
  EXPECT_TRUE(base.ClassInfo().FindProperty("ShowDialog"));
}

// With no walk set, ExportTo throws EfrxPreparedReportError. frxRegisterExportFilters installs a
// walk, so the second export works. This test is outside the fixture, so it restores the previous
// walk itself.
TEST(ExportWalkRegistrationTest, WithoutTheWalkExportingIsAClearError) {
  const TfrxExportWalk previous = frxSetExportWalk(nullptr);
  TExportTestReport invoice;
  invoice.Prepare(1, 1);
  TRecordingFilter filter;
  EXPECT_THROW(invoice.report.ExportTo(filter), EfrxPreparedReportError);
  frxRegisterExportFilters();
  EXPECT_TRUE(invoice.report.ExportTo(filter));
  frxSetExportWalk(previous);
}

}  // namespace
