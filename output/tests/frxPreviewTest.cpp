// Tests of the preview: the page layout, the control (zoom, paging, keys, search, files,
// page settings, runs) and the preview window (buttons, zoom box, status texts, closing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ExportTestReport.h"
#include "GuiTestApp.h"
#include "output/frxPreview.h"
#include "output/frxPreviewForm.h"
#include "output/frxPreviewUnits.h"
#include "platform/FormatSettings.h"
#include "platform/QtText.h"
#include "report/frxClassBand.h"

namespace {

constexpr int kA4Width = 794, kA4Height = 1123;  // an A4 page in pixels at zoom 1

// Texts in the source are UTF-8 and are converted with Utf8ToAnsi so that they compare equal to
// the narrow strings the preview shows and takes.
std::string Utf8(const char* text) { return codepage::Utf8ToAnsi(text); }

// --- the page layout -----------------------------------------------------------------------

TfrxPageList FourA4(double zoom, int availableWidth) {
  // CalcBounds sets each page's place and the list's extent from the pages added before it.
  TfrxPageList list;
  for (int i = 0; i < 4; ++i) list.AddPage(kA4Width, kA4Height, zoom);
  list.CalcBounds(availableWidth);
  return list;
}

TEST(TfrxPageListTest, LaysPagesOutInCentredRows) {
  struct TCase {
    double zoom;
    int width;
    std::vector<std::pair<int, int>> places;  // (x, y) of each page
    TSize extent;
  };
  // The extent counts a 10-pixel gap with each page: 4 x (1123 + 10) = 4532 high and 794 + 10 =
  // 804 wide. At zoom 0.5 a page is 397 x 562, so two per row give 2 x (397 + 10) = 814 by 2 x
  // (562 + 10) = 1144.
  const TCase cases[] = {
      // One A4 page per row at zoom 1: (1000 - 804 + 10) / 2 + 10 = 113, rows 10 apart.
      {1, 1000, {{113, 10}, {113, 1143}, {113, 2276}, {113, 3409}}, {804, 4532}},
      // Two per row at 0.5 (397 x 562 pixels): (1000 - 814 + 10) / 2 + 10 = 108.
      {0.5, 1000, {{108, 10}, {515, 10}, {108, 582}, {515, 582}}, {814, 1144}},
      // A view narrower than a page still holds one page per row, 10 from the left.
      {1, 300, {{10, 10}, {10, 1143}, {10, 2276}, {10, 3409}}, {804, 4532}},
  };
  for (const TCase& c : cases) {
    const TfrxPageList list = FourA4(c.zoom, c.width);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(list.Item(i).X, c.places[i].first) << "zoom " << c.zoom << " page " << i;
      EXPECT_EQ(list.Item(i).Y, c.places[i].second) << "zoom " << c.zoom << " page " << i;
    }
    EXPECT_EQ(list.Extent(), c.extent) << "zoom " << c.zoom;
  }
}

// Two 300-pixel pages fit in a row of 700 (2 x 310 = 620), so the third opens a second row. That
// row starts below the taller page of the first row, and the page alone in it is centred: (700 -
// 310 + 10) / 2 + 10 = 210.
TEST(TfrxPageListTest, PagesOfDifferentSizesShareTheTallestRowHeight) {
  TfrxPageList list;
  list.AddPage(300, 200, 1);
  list.AddPage(300, 500, 1);
  list.AddPage(300, 100, 1);
  list.CalcBounds(700);  // two per row
  EXPECT_EQ(list.Item(2).Y, 10 + 500 + 10);
  EXPECT_EQ(list.Item(2).X, (700 - 310 + 10) / 2 + 10);
}

// With no pages, the extent is 0 x 0 and any scroll position answers page 0. PageRect still gives
// an A4 box at the zoom, centred in the width and 10 from the top, or 10 from the left when the
// width is less than the page.
TEST(TfrxPageListTest, AnEmptyListAnswersWithAnA4Page) {
  TfrxPageList list;
  list.CalcBounds(1000);
  EXPECT_EQ(list.Extent(), (TSize{0, 0}));
  EXPECT_EQ(list.PageAtScroll(500), 0);
  const TRect r = list.PageRect(0, 1000, 1);
  EXPECT_EQ(r.Left, 103);  // (1000 - 794) / 2
  EXPECT_EQ(r.Top, 10);
  EXPECT_EQ(r.Width(), kA4Width);
  EXPECT_EQ(r.Height(), kA4Height);
  EXPECT_EQ(list.PageRect(0, 500, 1).Left, 10);  // narrower than the page
}

TEST(TfrxPageListTest, FindsThePageAtAScrollPositionAndAtAPoint) {
  const TfrxPageList list = FourA4(1, 1000);
  // The second page (top 1143) counts once its top is within a fifth of its height
  // (225 pixels) below the view's top.
  const std::pair<int, int> scrolls[] = {{0, 0}, {917, 0}, {918, 1}, {2050, 1}, {2051, 2}, {3409, 3}, {100000, 3}};
  // The same rule for the third page: top 2276 less 225 is 2051, so 2050 still answers page 1. A
  // position below the last page answers the last page.
  for (const auto& [y, page] : scrolls) EXPECT_EQ(list.PageAtScroll(y), page) << "y " << y;

  // At zoom 0.5, page 0 spans x 108 to 505 and page 1 starts at 515, so x 600 falls in page 1; y
  // 700 is in the second row, whose top is 582.
  const TfrxPageList half = FourA4(0.5, 1000);
  EXPECT_EQ(half.PageAtPoint(600, 100, 1000, 0.5), 1);  // the right page of the first row
  EXPECT_EQ(half.PageAtPoint(200, 700, 1000, 0.5), 2);
  EXPECT_EQ(half.PageAtPoint(600, 700, 1000, 0.5), 3);
  // Between the pages of the first row: the page the rows' search found.
  EXPECT_EQ(half.PageAtPoint(510, 100, 1000, 0.5), 1);
  // Right-to-left: the first page is on the right.
  EXPECT_EQ(half.PageRect(0, 1000, 0.5, true).Left, 1000 - 397 - 108);
}

// --- units and settings --------------------------------------------------------------------

TEST(TfrxPreviewUnitsTest, ShowsAndReadsCentimetresAndInches) {
  // The scoped Polish settings make the comma the decimal separator and put back the previous
  // settings when the test ends.
  TScopedFormatSettings polish(PolishFormatSettings());
  struct TCase {
    int setting;
    double millimetres;
    const char* shown;
  };
  // Settings 0 and 2 both show centimetres and 1 shows inches. Whole values drop the decimals
  // ("21", "1"); others keep two, as in 210 / 25.4 = 8,27.
  const TCase cases[] = {{0, 210, "21"}, {0, 25, "2,50"}, {2, 297, "29,70"}, {1, 25.4, "1"}, {1, 210, "8,27"}};
  for (const TCase& c : cases) EXPECT_EQ(frxFormatPageUnits(c.millimetres, frxPageUnitsOf(c.setting)), c.shown);

  // Typed values are read back as millimetres. Either a comma or a point is accepted, and spaces
  // are dropped even between digits, so " 2 1 " is 21 cm. Empty text, letters, a unit suffix or a
  // second separator give no value.
  const std::pair<const char*, double> typed[] = {{"2,5", 25}, {"2.5", 25}, {" 2 1 ", 210}, {"0", 0}};
  for (const auto& [text, mm] : typed) {
    const auto value = frxParsePageUnits(text, TfrxPageUnits::Centimetres);
    ASSERT_TRUE(value) << text;
    EXPECT_DOUBLE_EQ(*value, mm) << text;
  }
  EXPECT_DOUBLE_EQ(*frxParsePageUnits("1", TfrxPageUnits::Inches), 25.4);
  for (const char* bad : {"", "abc", "2,5cm", "1,2,3"}) EXPECT_FALSE(frxParsePageUnits(bad, TfrxPageUnits::Centimetres)) << bad;
}

// XDG_CONFIG_HOME is saved and pointed at a fixed folder so that the expected paths do not depend
// on the machine; it is restored, or unset if it was unset, at the end.
TEST(TfrxPreviewSettingsTest, RegistryPathsBecomeFilesUnderTheConfigurationFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string previous = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/konfiguracja", 1);
  const std::pair<const char*, const char*> cases[] = {
      {"\\Software\\Tavrel", "/tmp/konfiguracja/Tavrel.ini"},
      {"\\Software\\Tavrel\\Podglad\\", "/tmp/konfiguracja/Tavrel/Podglad.ini"},
      // No part of the key leads out of the configuration folder.
      {"\\Software\\..\\..\\etc\\passwd", "/tmp/konfiguracja/etc/passwd.ini"},
      {"\\Software\\", "/tmp/konfiguracja/Tavrel.ini"},
      // Anything else is the INI file itself.
      {"/home/ola/podglad.ini", "/home/ola/podglad.ini"},
  };
  // A registry-style key drops its leading "\Software\" and its trailing backslash, and maps the
  // rest to folders, with ".ini" added to the last part. "\Software\" alone gives the same file as
  // the first case.
  for (const auto& [iniFile, file] : cases) EXPECT_EQ(frxPreviewSettingsFile(iniFile), file) << iniFile;
  if (saved)
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// --- the control ---------------------------------------------------------------------------

// Answers the preview's dialogs as a test says and records what they were asked.
struct TDialogAnswers {
  // Replaces the preview's six dialogs, in the order TfrxPreviewDialogs takes them: open or save
  // file, export file, find, page settings, message, error. The file dialogs answer OK only when a
  // test has set a name. Find records the text it was offered, then replaces the request with
  // `find`. Each dialog counts its calls.
  TDialogAnswers() {
    previous = frxSetPreviewDialogs(
        {[this](QWidget*, bool save, std::string& name) {
           ++fileAsked;
           name = fileName;
           return !fileName.empty();
         },
         [this](QWidget*, const TfrxCustomExportFilter&, std::string& name) {
           ++exportAsked;
           name = exportFile;
           return !exportFile.empty();
         },
         [this](QWidget*, TfrxFindRequest& request) {
           ++findAsked;
           offered = request.Text;
           request = find;
           return findConfirmed;
         },
         [this](QWidget*, TfrxPageSettingsRequest& request, const std::string&) {
           ++pageSettingsAsked;
           // Without a pageSettings callback the page is left as it is, and ApplyToAll still takes
           // the test's choice.
           if (pageSettings) pageSettings(*request.Page);
           request.ApplyToAll = applyToAll;
           return true;
         },
         [this](QWidget*, const std::string& text) { messages.push_back(text); },
         [this](QWidget*, const std::string& text) { errors.push_back(text); }});
  }
  // Puts back the dialogs this object replaced, so no test's answers reach another.
  ~TDialogAnswers() { frxSetPreviewDialogs(previous); }

  TfrxPreviewDialogs previous;
  std::string fileName;
  TfrxFindRequest find;
  bool findConfirmed = true;
  std::string offered;
  std::function<void(TfrxReportPage&)> pageSettings;
  bool applyToAll = false;
  std::string exportFile;
  int fileAsked = 0, exportAsked = 0, findAsked = 0, pageSettingsAsked = 0;
  std::vector<std::string> messages, errors;
};

class PreviewTest : public ::testing::Test {
 protected:
  // EnsureGuiApp comes first because widgets need a QApplication. The search state is global and
  // is reset so that no earlier match carries over. simReThrow lets errors reach the test. Each
  // run of the report calls the replaced engine run, which builds pageCount pages of 20 rows, so
  // Reprepare and the window's runs use the current pageCount.
  void SetUp() override {
    EnsureGuiApp();
    previousWalk = frxSetExportWalk(&frxExportPages);
    frxPreviewSearch() = {};
    fixture.report.EngineOptions().KeepTemplateCopy = false;
    fixture.report.EngineOptions().NewSilentMode = simReThrow;
    fixture.Engine().run = [this] {
      fixture.Prepare(pageCount, 20);
      return true;
    };
  }

  void TearDown() override { frxSetExportWalk(previousWalk); }

  // A preview whose main view lays pages out for `layoutWidth` pixels.
  void Show(TfrxPreview& preview, int layoutWidth = 1000, int height = 700) {
    // The widget is made the scroll bar's width plus 26 pixels wider than layoutWidth, so that the
    // workspace lays pages out for exactly layoutWidth. processEvents lets the layout settle
    // before the check.
    const int scrollBar = preview.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    preview.resize(layoutWidth + scrollBar + 26, height);
    preview.show();
    QApplication::processEvents();
    ASSERT_EQ(preview.Workspace().LayoutWidth(), layoutWidth);
  }

  void Prepare(int pages) {
    pageCount = pages;
    fixture.report.Prepare(true);
  }

  TfrxExportWalk previousWalk;
  TExportTestReport fixture;
  int pageCount = 4;
  TDialogAnswers dialogs;
};

// With no prepared pages, GoToPage leaves the page number at 0, and painting covers the red fill
// with the gray background only.
TEST_F(PreviewTest, AnEmptyStoreShowsOnlyTheBackground) {
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  EXPECT_EQ(preview.PreviewPageCount(), 0);
  EXPECT_EQ(preview.Workspace().PageList().Count(), 0);
  preview.GoToPage(5);
  EXPECT_EQ(preview.PageNo(), 0);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  preview.Workspace().PaintTo(painter, image.rect());
  painter.end();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixel(199, 99), qRgb(0x80, 0x80, 0x80));
}

// At zoom 1 in a 1000-pixel view each page sits alone in its row at x 113, and the rows are 1133
// apart.
TEST_F(PreviewTest, LaysTheStoresPagesOutAtTheZoom) {
  Prepare(4);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  ASSERT_EQ(preview.PreviewPageCount(), 4);
  const TfrxPageList& list = preview.Workspace().PageList();
  ASSERT_EQ(list.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Item(i).X, 113);
    EXPECT_EQ(list.Item(i).Y, 10 + i * (kA4Height + 10));
  }
  // The scroll range is the extent's height plus 10 more pixels, less what the viewport shows.
  EXPECT_EQ(preview.Workspace().verticalScrollBar()->maximum(), 4532 + 10 - preview.Workspace().viewport()->height());
  // The zoom change lays out again the same list the reference points to, so `list` shows the new
  // places.
  preview.SetZoomFactor(0.5);
  EXPECT_EQ(list.Item(1).Y, list.Item(0).Y);  // two per row
  EXPECT_EQ(list.Item(2).Y, 582);
  // The thumbnails keep their own zoom.
  EXPECT_EQ(preview.Thumbnails().PageList().Item(0).Width, 79);
}

// The wheel with the control key steps the zoom by 0.1 and will not take it below 0.3 (0.35, 0.3,
// 0.3, 0.4), while SetZoomFactor raises 0.1 to 0.25 and leaves the mode at zmDefault. A wheel
// delta of 0 leaves the zoom unchanged.
TEST_F(PreviewTest, ZoomStepsAndLimits) {
  Prepare(2);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  preview.SetZoomFactor(0.35);
  preview.WheelScroll(-120, false, true);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.3);
  preview.WheelScroll(-120, false, true);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.3);
  preview.WheelScroll(120, false, true);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.4);
  preview.SetZoomFactor(0.1);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.25);
  EXPECT_EQ(preview.ZoomMode(), zmDefault);
  // Without the control key the wheel scrolls by 20 pixels.
  preview.SetZoomFactor(1);
  preview.Workspace().SetOffsetY(100);
  preview.WheelScroll(-120, false, false);
  EXPECT_EQ(preview.Workspace().OffsetY(), 120);
  preview.WheelScroll(0, false, true);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 1);
}

// GoToPage keeps the one-based page number between 1 and the count: 0 gives 1, and 99 gives 4.
// Page 3 is list item 2, and the view scrolls to that item's top less the 10-pixel gap.
TEST_F(PreviewTest, PagingStaysWithinThePages) {
  Prepare(4);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  std::vector<int> announced;
  preview.OnPageChanged = [&](TfrxPreview&, int pageNo) { announced.push_back(pageNo); };
  preview.GoToPage(0);
  EXPECT_EQ(preview.PageNo(), 1);
  preview.GoToPage(3);
  EXPECT_EQ(preview.PageNo(), 3);
  EXPECT_EQ(preview.Workspace().OffsetY(), preview.Workspace().PageList().Item(2).Y - 10);
  preview.GoLast();
  EXPECT_EQ(preview.PageNo(), 4);
  // Ctrl+Page Down on the last page stays on it, even though the view cannot scroll the
  // last page to its top.
  EXPECT_TRUE(preview.HandleKey(Qt::Key_PageDown, Qt::ControlModifier));
  EXPECT_EQ(preview.PageNo(), 4);
  EXPECT_TRUE(preview.HandleKey(Qt::Key_PageUp, Qt::ControlModifier));
  EXPECT_EQ(preview.PageNo(), 3);
  EXPECT_TRUE(preview.HandleKey(Qt::Key_Home, Qt::NoModifier));
  EXPECT_EQ(preview.PageNo(), 1);
  EXPECT_TRUE(preview.HandleKey(Qt::Key_End, Qt::NoModifier));
  EXPECT_EQ(preview.PageNo(), 4);
  preview.GoToPage(99);
  EXPECT_EQ(preview.PageNo(), 4);
  // OnPageChanged fires on every move, even one that stays on the same page, which is why 4 comes
  // twice in a row.
  EXPECT_EQ(announced, (std::vector<int>{1, 3, 4, 4, 3, 1, 4, 4}));

  // Scrolling makes the page at the top of the view current.
  preview.GoFirst();
  // Scrolled 100 pixels above page 2's top, page 2 is within a fifth of its height of the view's
  // top, so it becomes current.
  preview.Workspace().SetOffsetY(preview.Workspace().PageList().Item(1).Y - 100);
  EXPECT_EQ(preview.PageNo(), 2);
  // Keys move the view by the small and the large change.
  preview.GoFirst();
  // Starting from the top, Down moves the view 8 pixels and Page Down 300 more.
  preview.HandleKey(Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(preview.Workspace().OffsetY(), 8);
  preview.HandleKey(Qt::Key_PageDown, Qt::NoModifier);
  EXPECT_EQ(preview.Workspace().OffsetY(), 308);
}

TEST_F(PreviewTest, DrawsThePagesWithTheCurrentPageFramed) {
  Prepare(2);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  TfrxPreviewWorkspace& view = preview.Workspace();
  // Paints into an image the size of the viewport, so page rectangles in viewport coordinates
  // index the image directly.
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintTo(painter, image.rect());
  painter.end();
  const TRect page = view.PageRect(0);
  EXPECT_EQ(image.pixel(page.Left - 20, page.Top + 50), qRgb(0x80, 0x80, 0x80));   // background
  EXPECT_EQ(image.pixel(page.Left - 1, page.Top + 50), qRgb(0x20, 0x40, 0x80));    // the active frame
  EXPECT_EQ(image.pixel(page.Left + 5, page.Top + 5), qRgb(0xFF, 0xFF, 0xFF));     // paper
  // The page's own drawing: some dark text pixels in the header.
  int dark = 0;
  // A band near the page's top is searched; more than 50 pixels darker than gray 100 show that the
  // page's content was drawn, without fixing its exact pixels.
  for (int y = page.Top + 38; y < page.Top + 62; ++y)
    for (int x = page.Left + 38; x < page.Left + 400; ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 50);
}

TEST_F(PreviewTest, SearchWalksTheMatchesPageAfterPage) {
  Prepare(3);
  TfrxPreview preview;
  Show(preview);
  // All buttons are on so that F3 is allowed; keys need their buttons, as KeysNeedTheirButtons
  // shows.
  fixture.report.PreviewOptions().Buttons = frxAllPreviewButtons;
  preview.Attach(fixture.report);
  // "Bułka kajzerka" is rows 1, 6, 11 and 16 of each page (20 rows a page).
  dialogs.find = {Utf8("BUŁKA"), false, false};
  preview.FindWithDialog();
  TfrxPreviewSearch& search = frxPreviewSearch();
  ASSERT_TRUE(search.Found);
  EXPECT_EQ(preview.Workspace().FindPage, 0);
  const int first = search.LastFoundRecord;
  const TRect firstRect = search.FoundRect;
  // F3 moves on from the last found record, so the second match lies further down the same page.
  EXPECT_TRUE(preview.HandleKey(Qt::Key_F3, Qt::NoModifier));
  ASSERT_TRUE(search.Found);
  EXPECT_GT(search.LastFoundRecord, first);
  EXPECT_GT(search.FoundRect.Top, firstRect.Top);
  // Four matches a page: the fifth is on the second page.
  for (int i = 0; i < 3; ++i) preview.FindNext();
  // FindPage is zero-based: 1 is the second page.
  ASSERT_EQ(preview.Workspace().FindPage, 1);
  // The view scrolled so that the match is visible.
  const TfrxPreviewWorkspace& view = preview.Workspace();
  // FoundRect is relative to its page, so adding the page's top gives the match's bottom in layout
  // coordinates, which must lie within the visible band.
  const int foundBottom = view.PageRect(1).Top + search.FoundRect.Bottom;
  EXPECT_GT(foundBottom, view.OffsetY());
  EXPECT_LE(foundBottom, view.OffsetY() + view.viewport()->height());
  // Case matters only when asked: nothing, then the same message again.
  dialogs.find = {Utf8("BUŁKA"), true, true};
  preview.FindWithDialog();
  EXPECT_FALSE(search.Found);
  EXPECT_EQ(dialogs.offered, Utf8("BUŁKA"));  // the last confirmed text is offered again
  // After a search that found nothing, FindNext shows the same message again instead of searching.
  preview.FindNext();
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Text not found", "Text not found"}));
  dialogs.find = {Utf8("Bułka"), true, true};
  preview.FindWithDialog();
  EXPECT_TRUE(search.Found);
}

// The search starts on the current page rather than the first, so with page 3 current the first
// match is at index 2.
TEST_F(PreviewTest, SearchStartsAtTheCurrentPageAndTheFoundTextIsInverted) {
  Prepare(3);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  preview.GoToPage(3);
  dialogs.find = {"Strona", false, false};
  preview.FindWithDialog();
  ASSERT_TRUE(frxPreviewSearch().Found);
  EXPECT_EQ(preview.Workspace().FindPage, 2);

  TfrxPreviewWorkspace& view = preview.Workspace();
  const TRect page = view.PageRect(2);
  const TRect& found = frxPreviewSearch().FoundRect;
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintTo(painter, image.rect());
  painter.end();
  // Paper inside the found rectangle turns black.
  const int x = page.Left - view.OffsetX() + found.Left + 1;
  const int y = page.Top - view.OffsetY() + found.Top + 1;
  ASSERT_TRUE(image.rect().contains(x, y));
  EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
  // A layout change ends find-next until the dialog is used again.
  preview.SetZoomFactor(0.5);
  EXPECT_FALSE(preview.FindNextAllowed());
}

// Keys whose buttons are off are still taken as handled, but they open nothing. The buttons are
// read when the key arrives: turning them all back on, without attaching again, lets Ctrl+F ask
// the find dialog once.
TEST_F(PreviewTest, KeysNeedTheirButtons) {
  Prepare(2);
  TfrxPreview preview;
  Show(preview);
  // Buttons is a bit set with one bit per button; pbFind and pbSave are cleared here.
  fixture.report.PreviewOptions().Buttons = frxAllPreviewButtons & ~((1 << pbFind) | (1 << pbSave));
  preview.Attach(fixture.report);
  // A file name is set so that a save, had Ctrl+S been let through, would have gone ahead and
  // counted.
  dialogs.fileName = "/nonexistent/x.fp3";
  EXPECT_TRUE(preview.HandleKey(Qt::Key_F, Qt::ControlModifier));
  EXPECT_TRUE(preview.HandleKey(Qt::Key_F3, Qt::NoModifier));
  EXPECT_TRUE(preview.HandleKey(Qt::Key_S, Qt::ControlModifier));
  EXPECT_EQ(dialogs.findAsked, 0);
  EXPECT_EQ(dialogs.fileAsked, 0);
  fixture.report.PreviewOptions().Buttons = frxAllPreviewButtons;
  preview.HandleKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(dialogs.findAsked, 1);
}

TEST_F(PreviewTest, SavesUnderTheFp3ExtensionAndLoadsBack) {
  Prepare(3);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  // The folder is emptied first so that files left from an earlier run do not decide the checks
  // that follow.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavrel_preview_save";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  dialogs.fileName = (folder / "raport.txt").string();
  preview.SaveWithDialog();
  EXPECT_TRUE(std::filesystem::exists(folder / "raport.fp3"));
  EXPECT_FALSE(std::filesystem::exists(folder / "raport.txt"));
  EXPECT_FALSE(preview.MessagePanel().isVisible());
  // The panel is hidden once the save ends, while its text stays the saving message.
  EXPECT_EQ(preview.MessageText(), FromAnsi(Utf8("Zapisywanie pliku...")));

  TExportTestReport other;
  TfrxPreview second;
  Show(second);
  second.Attach(other.report);
  // A second preview on another report loads the file back and shows its three pages from page 1.
  dialogs.fileName = (folder / "raport.fp3").string();
  second.LoadWithDialog();
  EXPECT_EQ(second.PreviewPageCount(), 3);
  EXPECT_EQ(second.PageNo(), 1);
  EXPECT_EQ(second.Workspace().PageList().Count(), 3);

  // A failed load leaves the view unlocked, on page 1, and the error with the caller.
  std::filesystem::path broken = folder / "zepsuty.fp3";
  { std::ofstream(broken) << "to nie jest raport"; }
  // A file that is not a saved report makes the load throw, and the preview still ends unlocked
  // with its panel hidden.
  EXPECT_ANY_THROW(second.LoadFromFileNamed(broken.string()));
  EXPECT_FALSE(second.Locked());
  EXPECT_FALSE(second.MessagePanel().isVisible());
  std::filesystem::remove_all(folder);
}

// Without ApplyToAll, only the current page (index 1) in the store gets the new settings, and the
// template keeps its margin of 10. With ApplyToAll, the template page is changed and the report
// runs again, so every page has margin 30 and the count stays 3.
TEST_F(PreviewTest, PageSettingsForOnePageReplaceItAndForAllPrepareAgain) {
  Prepare(3);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  preview.GoToPage(2);
  dialogs.pageSettings = [](TfrxReportPage& page) {
    page.SetOrientation(poLandscape);
    page.SetLeftMargin(30);
  };
  // Rebuilds a page from the store to read back the margin it now holds.
  auto leftMargin = [&](int index) {
    return dynamic_cast<TfrxReportPage&>(*fixture.store->BuildPage(index)).LeftMargin();
  };
  preview.PageSettingsDialog();
  EXPECT_EQ(dialogs.pageSettingsAsked, 1);
  EXPECT_DOUBLE_EQ(leftMargin(1), 30);
  EXPECT_DOUBLE_EQ(leftMargin(0), 10);
  EXPECT_DOUBLE_EQ(fixture.page->LeftMargin(), 10);  // the template is untouched
  // The landscape page is laid out wider than the others.
  EXPECT_GT(preview.Workspace().PageList().Item(1).Width, preview.Workspace().PageList().Item(0).Width);

  dialogs.applyToAll = true;
  preview.PageSettingsDialog();
  EXPECT_DOUBLE_EQ(fixture.page->LeftMargin(), 30);
  EXPECT_EQ(fixture.page->Orientation(), poLandscape);
  ASSERT_EQ(preview.PreviewPageCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(leftMargin(i), 30) << i;
}

TEST_F(PreviewTest, OutlineTreeAndThumbnailsTakeTurns) {
  Prepare(3);
  // For each page, the outline returns to its root level, then gets an entry at 200 and one at
  // 400. The tree shows the three entries at the top level, each with one child and expanded.
  for (int i = 0; i < 3; ++i) {
    fixture.store->SetCurrentPage(i);
    fixture.store->Outline().LevelRoot();
    fixture.store->Outline().AddItem(Utf8("Faktura ") + std::to_string(i + 1), 200);
    fixture.store->Outline().AddItem(Utf8("Pozycje"), 400);
  }
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  QTreeWidget& tree = preview.OutlineTree();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Faktura 2"));
  ASSERT_EQ(tree.topLevelItem(1)->childCount(), 1);
  EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());

  // The outline and the thumbnails share one place: showing either hides the other.
  preview.SetOutlineVisible(true);
  EXPECT_TRUE(tree.isVisible());
  preview.SetThumbnailVisible(true);
  EXPECT_FALSE(preview.OutlineVisible());
  EXPECT_FALSE(tree.isVisible());
  EXPECT_TRUE(preview.Thumbnails().isVisible());
  preview.SetOutlineVisible(true);
  EXPECT_FALSE(preview.ThumbnailVisible());

  // Clicking an entry shows its place: the page's top margin plus the entry's top.
  emit tree.itemClicked(tree.topLevelItem(2), 0);
  // Expected offset: page 2's top, plus the margin of 10 scaled by 3.77953, plus the entry's 200,
  // less the 10-pixel gap, capped at the scroll maximum because the last page cannot always reach
  // the top.
  EXPECT_EQ(preview.Workspace().OffsetY(),
            std::min(preview.Workspace().PageList().Item(2).Y + static_cast<int>(std::lround(10 * 3.77953 + 200)) - 10,
                     preview.Workspace().verticalScrollBar()->maximum()));
}

TEST_F(PreviewTest, RunsFillTheViewAndReprepareKeepsThePlace) {
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  std::vector<int> counts;
  // The count is read from inside the run, when Running is true; -1 would show a progress call
  // outside a run.
  fixture.report.OnProgress = [&](TfrxReport&, TfrxProgressType, int) {
    counts.push_back(preview.Running() ? preview.Workspace().PageList().Count() : -1);
  };
  // Each progress call sees the pages that came before it, so three pages give 0, 1 and 2.
  Prepare(3);
  // Each page joins the view as it is produced (the store reports it when it begins).
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(preview.Running());
  EXPECT_EQ(preview.Workspace().PageList().Count(), 3);
  EXPECT_EQ(preview.Thumbnails().PageList().Count(), 3);

  preview.GoToPage(3);
  const int offset = preview.Workspace().OffsetY();
  // Reprepare keeps the page and the scroll offset while that page still exists. With one page the
  // next run falls back to page 1.
  preview.Reprepare();
  EXPECT_EQ(preview.PageNo(), 3);
  EXPECT_EQ(preview.Workspace().OffsetY(), offset);
  EXPECT_FALSE(preview.Locked());
  pageCount = 1;
  preview.Reprepare();
  EXPECT_EQ(preview.PageNo(), 1);
}

TEST_F(PreviewTest, OperationsWaitForTheRunToEnd) {
  Prepare(2);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  // The file is removed first, so its absence afterwards shows that no save happened during the
  // run.
  dialogs.fileName = "/tmp/tavrel_preview_running.fp3";
  std::filesystem::remove(dialogs.fileName);
  // At the second page of the run, it asks to save, clear, delete and open page settings. None of
  // them acts: no dialog is asked, all three pages remain and no file is written.
  fixture.report.OnProgress = [&](TfrxReport&, TfrxProgressType, int page) {
    if (page != 2) return;
    preview.SaveWithDialog();
    preview.ClearPreview();
    preview.DeleteCurrentPage();
    preview.PageSettingsDialog();
  };
  Prepare(3);
  EXPECT_EQ(dialogs.fileAsked, 0);
  EXPECT_EQ(dialogs.pageSettingsAsked, 0);
  EXPECT_EQ(preview.PreviewPageCount(), 3);
  EXPECT_FALSE(std::filesystem::exists(dialogs.fileName));
}

// When the report is destroyed while attached, the preview drops it and paints only the
// background. FindNext and UpdateLayout are still called with no report.
TEST_F(PreviewTest, APreviewOutlivingItsReportShowsNothing) {
  TfrxPreview preview;
  Show(preview);
  {
    TExportTestReport shortLived;
    shortLived.Prepare(2);
    preview.Attach(shortLived.report);
    EXPECT_EQ(shortLived.report.Preview(), &preview);
  }
  EXPECT_EQ(preview.Report(), nullptr);
  EXPECT_EQ(preview.PreviewPageCount(), 0);
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  preview.Workspace().PaintTo(painter, image.rect());
  painter.end();
  EXPECT_EQ(image.pixel(50, 50), qRgb(0x80, 0x80, 0x80));
  preview.FindNext();
  preview.UpdateLayout();

  // And a report outliving its preview is let go.
  auto second = std::make_unique<TfrxPreview>();
  // The reverse case: destroying the preview clears the report's Preview.
  second->Attach(fixture.report);
  second.reset();
  EXPECT_EQ(fixture.report.Preview(), nullptr);
}

TEST_F(PreviewTest, BlankPagesAreInsertedAndPagesDeletedHere) {
  Prepare(3);
  TfrxPreview preview;
  Show(preview);
  preview.Attach(fixture.report);
  preview.GoToPage(2);
  // A blank page inserted at page 2 joins both the store and the layout.
  preview.InsertBlankHere();
  EXPECT_EQ(preview.PreviewPageCount(), 4);
  EXPECT_EQ(preview.Workspace().PageList().Count(), 4);
  preview.GoLast();
  // Deleting the last of four pages leaves three, and the current page moves to the new last page.
  preview.DeleteCurrentPage();
  EXPECT_EQ(preview.PreviewPageCount(), 3);
  EXPECT_EQ(preview.PageNo(), 3);
}

// --- the window ----------------------------------------------------------------------------

class TTestExportFilter : public TfrxCustomExportFilter {
 public:
  TTestExportFilter() : TfrxCustomExportFilter(nullptr) {}
  // The description becomes the export menu entry's text, with "..." added.
  std::string FilterDescription() const override { return Utf8("Plik próbny"); }
  void ExportItem(TfrxComponent&) override { ++items; }
  void BeginPage(TfrxComponent&, int index) override { pages.push_back(index); }
  int items = 0;
  std::vector<int> pages;
};

class PreviewFormTest : public PreviewTest {
 protected:
  // Sizes and shows the window, then ApplyOptions reads the buttons and title from the report;
  // tests that change the options call ApplyOptions again.
  void Open(TfrxPreviewForm& form) {
    form.resize(900, 700);
    form.show();
    QApplication::processEvents();
    form.ApplyOptions(fixture.report);
  }
  // sendEvent delivers the key press at once, before the next check.
  static void Key(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&target, &event);
  }
  // Lists the visible actions only, with "-" standing for each separator.
  static QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
      if (a->isVisible()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
  }
};

TEST_F(PreviewFormTest, TheZoomBoxTakesTypedPercentagesAndModes) {
  Prepare(2);
  TfrxPreviewForm form;
  Open(form);
  struct TCase {
    const char* typed;
    double zoom;
    const char* shown;
  };
  // Percent signs and spaces are optional, and a comma is a decimal separator. Anything below 25%
  // becomes 25%. "abc" raises one error and leaves the zoom where the case before put it.
  const TCase cases[] = {{"35 %", 0.35, "35%"}, {"10", 0.25, "25%"}, {"150%", 1.5, "150%"}, {"12,5", 0.25, "25%"},
                         {"abc", 0.25, "25%"}};
  for (const TCase& c : cases) {
    form.ZoomCB->setEditText(QString::fromUtf8(c.typed));
    form.ZoomCBClick();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(form.Preview().Zoom(), c.zoom) << c.typed;
    EXPECT_EQ(form.ZoomCB->currentText(), QString::fromUtf8(c.shown)) << c.typed;
  }
  EXPECT_EQ(dialogs.errors.size(), 1u);  // "abc" is not a number
  // Enter in the box applies what was typed.
  form.ZoomCB->lineEdit()->setText(QStringLiteral("50"));
  // Return in the box's line edit applies the text typed there without ZoomCBClick.
  Key(*form.ZoomCB->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(form.Preview().Zoom(), 0.5);

  // "Cała strona": an A4 page is taller than the view's proportion, so its height fits.
  form.ZoomCB->setCurrentIndex(7);
  // Index 7 is the whole-page entry; the zoom fits the page's 1123-pixel height to the workspace's
  // height less 26.
  EXPECT_EQ(form.ZoomCB->currentText(), QString::fromUtf8("Cała strona"));
  form.ZoomCBClick();
  QApplication::processEvents();
  EXPECT_EQ(form.Preview().ZoomMode(), zmWholePage);
  EXPECT_DOUBLE_EQ(form.Preview().Zoom(), (form.Preview().Workspace().height() - 26) / double(kA4Height));
  // Index 6 fits the page's 794-pixel width to the workspace's width less the scroll bar and 26.
  form.ZoomCB->setCurrentIndex(6);
  form.ZoomCBClick();
  const int scrollBar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_DOUBLE_EQ(form.Preview().Zoom(), (form.Preview().Workspace().width() - scrollBar - 26) / double(kA4Width));
  // The buttons step by a quarter and never below it.
  form.Preview().SetZoomFactor(0.5);
  // From 0.5 the first step gives 0.25, and the second leaves it there.
  form.ZoomMinusB->trigger();
  form.ZoomMinusB->trigger();
  EXPECT_DOUBLE_EQ(form.Preview().Zoom(), 0.25);
  form.ZoomPlusB->trigger();
  EXPECT_DOUBLE_EQ(form.Preview().Zoom(), 0.5);
}

TEST_F(PreviewFormTest, ButtonsFollowTheOptions) {
  Prepare(2);
  TTestExportFilter filter;
  // The settings of the job processing application.
  fixture.report.PreviewOptions().Buttons = (1 << pbPrint) | (1 << pbExport) | (1 << pbZoom) | (1 << pbFind) |
                                            (1 << pbOutline) | (1 << pbPageSetup) | (1 << pbTools) |
                                            (1 << pbNavigator);
  // Constructing the filter put it on the export filter list, and the popup holds exactly one
  // entry for it.
  TfrxPreviewForm form;
  Open(form);
  EXPECT_TRUE(form.PrintB->isVisible());
  EXPECT_FALSE(form.OpenB->isVisible());
  EXPECT_FALSE(form.SaveB->isVisible());
  EXPECT_FALSE(form.PdfB->isVisible());
  EXPECT_FALSE(form.DesignerB->isVisible());
  EXPECT_TRUE(form.Sep2->isVisible());
  EXPECT_TRUE(form.CancelBAction->isVisible());
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Podgląd"));
  ASSERT_EQ(form.ExportPopup->actions().size(), 1);
  EXPECT_EQ(form.ExportPopup->actions()[0]->text(), QString::fromUtf8("Plik próbny..."));
  // The context menu mirrors the tool bar up to its second separator; no drill-down
  // entries for a report without drill-down groups.
  EXPECT_EQ(MenuTexts(*form.RightMenu),
            (QStringList{"Wydruk", "Eksport", QString::fromUtf8("Znajdź"), "-", QString::fromUtf8("Przybliż"), "Oddal",
                         QString::fromUtf8("Pełny ekran")}));

  // Exporting from the menu asks for the file, then walks the pages; cancelled, nothing.
  filter.SetFileName("/tmp/poprzednie_zadanie.pdf");
  // With no export file chosen, the dialog counts as cancelled: no page is begun and the filter's
  // file name stays as it was.
  form.ExportPopup->actions()[0]->trigger();
  EXPECT_EQ(dialogs.exportAsked, 1);
  EXPECT_TRUE(filter.pages.empty());
  EXPECT_EQ(filter.FileName(), "/tmp/poprzednie_zadanie.pdf");
  dialogs.exportFile = "/tmp/faktura.pdf";
  form.ExportPopup->actions()[0]->trigger();
  EXPECT_EQ(filter.pages, (std::vector<int>{0, 1}));
  EXPECT_EQ(filter.FileName(), "/tmp/faktura.pdf");
  // A filter the host set up without its dialog writes where it was told.
  filter.pages.clear();
  // With the filter's own dialog off, the file dialog is not asked a third time, yet both pages
  // are exported.
  filter.SetShowDialog(false);
  form.ExportPopup->actions()[0]->trigger();
  EXPECT_EQ(dialogs.exportAsked, 2);
  EXPECT_EQ(filter.pages, (std::vector<int>{0, 1}));

  // Only pbNoClose and pbExportQuick are set, so the tool bar's buttons, separators and navigation
  // hide, and pbNoClose hides the cancel button. The title becomes the report's name.
  fixture.report.PreviewOptions().Buttons = (1 << pbNoClose) | (1 << pbExportQuick);
  fixture.report.ReportOptions().Name = Utf8("Faktury za grudzień");
  form.ApplyOptions(fixture.report);
  EXPECT_FALSE(form.PrintB->isVisible());
  EXPECT_FALSE(form.ZoomCBAction->isVisible());
  EXPECT_FALSE(form.Sep1->isVisible());
  EXPECT_FALSE(form.FirstB->isVisible());
  EXPECT_FALSE(form.CancelBAction->isVisible());
  EXPECT_FALSE(form.ExportB->isVisible());
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Faktury za grudzień"));
}

TEST_F(PreviewFormTest, TheWindowKeepsTheSizeItIsGiven) {
  Prepare(2);
  TfrxPreviewForm form;
  Open(form);
  // A 300-character status text must not make the window grow past the sizes it is given.
  form.SetStatusText(std::string(300, 'x'), false);
  for (const QSize size : {QSize(850, 650), QSize(1000, 700), QSize(850, 650)}) {
    form.resize(size);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), size);
    // The first panel keeps 200 pixels, and the other two split the rest to within a pixel.
    EXPECT_EQ(form.StatusPanel[0]->width(), 200);
    EXPECT_NEAR(form.StatusPanel[1]->width(), form.StatusPanel[2]->width(), 1);
  }
}

TEST_F(PreviewFormTest, FindKeysNeedTheFindButton) {
  Prepare(2);
  fixture.report.PreviewOptions().Buttons = frxAllPreviewButtons & ~(1 << pbFind);
  TfrxPreviewForm form;
  Open(form);
  Key(form, Qt::Key_F, Qt::ControlModifier);
  Key(form, Qt::Key_F3);
  EXPECT_EQ(dialogs.findAsked, 0);
  fixture.report.PreviewOptions().Buttons = frxAllPreviewButtons;
  // After ApplyOptions turns all the buttons back on, Ctrl+F asks the find dialog once.
  form.ApplyOptions(fixture.report);
  Key(form, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(dialogs.findAsked, 1);
}

TEST_F(PreviewFormTest, StatusTextsDuringAndAfterTheRun) {
  TfrxPreviewForm form;
  Open(form);
  std::vector<QString> seen;
  // The form's status is read at the last page of each run.
  fixture.report.OnProgress = [&](TfrxReport&, TfrxProgressType, int page) {
    if (page != 12) return;
    form.ShowPageStatus(1);
    seen.push_back(form.StatusPanel[0]->text());
  };
  // A run that is not the final pass shows the pass text with the page number. The final run shows
  // the current page out of the count.
  fixture.Engine().finalPass = false;
  Prepare(12);
  fixture.Engine().finalPass = true;
  Prepare(12);
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Pierwszy przebieg: strona  12"), QStringLiteral("Strona 1 z 12")}));
  EXPECT_EQ(form.StatusPanel[0]->text(), QStringLiteral("Strona 1 z 12"));
  form.Preview().GoToPage(5);
  EXPECT_EQ(form.StatusPanel[0]->text(), QStringLiteral("Strona 5 z 12"));
  EXPECT_EQ(form.PageE->text(), QStringLiteral("5"));
  // The page box: a number goes there, anything else is an error and changes nothing.
  form.PageE->setText(QStringLiteral("7"));
  // A number in the page box goes to that page.
  form.PageEClick();
  EXPECT_EQ(form.Preview().PageNo(), 7);
  // Empty text raises one error and leaves page 7 current.
  form.PageE->setText(QString());
  form.PageEClick();
  EXPECT_EQ(form.Preview().PageNo(), 7);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  // A number past the last page, applied with Return, goes to the last page, 12.
  form.PageE->setText(QStringLiteral("99"));
  Key(*form.PageE, Qt::Key_Return);
  EXPECT_EQ(form.Preview().PageNo(), 12);
}

TEST_F(PreviewFormTest, EscapeStopsTheRunAndTheWindowStaysOpenUntilItEnds) {
  TfrxPreviewForm form;
  Open(form);
  QString captionDuring;
  bool stillOpen = false;
  bool buttonsDuring = true;
  // At page 3 of the run, it records the cancel button's caption and the print button's state,
  // then tries to close the window. The window stays open, and Escape sets Terminated. After the
  // run the caption changes, the buttons come back, and a second Escape closes the window.
  fixture.report.OnProgress = [&](TfrxReport& report, TfrxProgressType, int page) {
    if (page != 3) return;
    captionDuring = form.CancelB->text();
    buttonsDuring = form.PrintB->isEnabled();
    form.close();
    stillOpen = form.isVisible();
    Key(form, Qt::Key_Escape);
  };
  Prepare(5);
  EXPECT_EQ(captionDuring, QStringLiteral("Anuluj"));
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(buttonsDuring);
  EXPECT_TRUE(fixture.report.Terminated());
  EXPECT_EQ(form.CancelB->text(), QStringLiteral("Zamknij"));
  EXPECT_TRUE(form.PrintB->isEnabled());
  Key(form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PreviewFormTest, DrillDownEntriesAppearOnceTheRunHasFinished) {
  // A group header with drill-down gives the report drill-down groups, which adds the expand and
  // collapse entries to the context menu once a run has finished.
  auto* group = new TfrxGroupHeader(fixture.page);
  group->SetName("GroupHeader1");
  group->SetDrillDown(true);
  TfrxPreviewForm form;
  Open(form);
  bool visibleDuring = true;
  fixture.report.OnProgress = [&](TfrxReport&, TfrxProgressType, int) { visibleDuring = form.ExpandMI->isVisible(); };
  Prepare(2);
  EXPECT_FALSE(visibleDuring);
  EXPECT_EQ(MenuTexts(*form.RightMenu).mid(0, 3),
            (QStringList{QString::fromUtf8("Zwiń wszystkie"), QString::fromUtf8("Rozwiń wszystkie"), "-"}));
  // A non-empty drill state shows that ExpandAllClick empties it, while the run it starts keeps
  // two pages.
  fixture.report.DrillState() = {"g1"};
  form.ExpandAllClick();
  EXPECT_TRUE(group->ExpandDrillDown());
  EXPECT_TRUE(fixture.report.DrillState().empty());
  EXPECT_EQ(form.Preview().PreviewPageCount(), 2);
  // CollapseAllClick clears the group's expansion again.
  form.CollapseAllClick();
  EXPECT_FALSE(group->ExpandDrillDown());
}

// ShowReport opens the modal window that frxRegisterPreviewWindow sets up, and the run takes place
// while that window is open, as the progress callback finds it active. A timer closes the window,
// and the collaborators are put back afterwards.
TEST_F(PreviewFormTest, TheModalWindowPreparesThePagesWhileItIsOpen) {
  TfrxPreviewForm* seen = nullptr;
  int pagesShown = 0;
  fixture.report.PreviewOptions().Maximized = false;
  fixture.report.OnProgress = [&](TfrxReport&, TfrxProgressType, int) {
    seen = dynamic_cast<TfrxPreviewForm*>(QApplication::activeModalWidget());
  };
  const TfrxReportCollaborators previous = frxReportCollaborators();
  frxRegisterPreviewWindow();
  pageCount = 2;
  // Closes the window once the run has ended, as a user would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = dynamic_cast<TfrxPreviewForm*>(QApplication::activeModalWidget());
    // The timer fires inside the modal loop, so it waits until the run has ended and pages exist
    // before closing the window, as a user would.
    if (!form || form->Preview().Running() || form->Preview().PreviewPageCount() == 0) return;
    pagesShown = form->Preview().Workspace().PageList().Count();
    form->CancelBClick();
  });
  closer.start(10);
  fixture.report.ShowReport(true);
  frxSetReportCollaborators(previous);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(pagesShown, 2);
  EXPECT_EQ(fixture.report.Preview(), nullptr);  // the window let the report go
}

}  // namespace
