/*
 * Drives TfrxPreviewPages the way an engine run does and checks what it records and what it builds
 * back. StoreTest puts a one-page template (a strip holding a text and a box) on a report,
 * together with the store and a test engine. Each test calls StartRun, then StartOutputPage and
 * EmitBand for every page, then EndRun. It then reads the recorded page elements, the dictionary,
 * the outline and the anchors, or builds pages back and flattens them to text with Dump.
 * DictionaryTest and PictureCacheTest use those classes on their own, and PreparedFileTest loads
 * hand-written prepared files to check how unknown, damaged and foreign content is handled.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "GuiTestApp.h"
#include "TempFolder.h"
#include "frxStoreTestClasses.h"
#include "platform/QtCanvas.h"
#include "platform/Recording.h"
#include "platform/Stream.h"
#include "report/frxClassMemo.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"

namespace {

// A one-page template on a report with the store and an engine stand-in plugged in: a
// strip (like a band) holding a text and a box.
class StoreTest : public ::testing::Test {
 protected:
  // store and engine are taken from the unique_ptrs before SetPreviewPages moves them into the
  // report. The bounds set here (strip 0,0,718,40; text 10,5,200,20; box 300,5,50,20 with color
  // 255) are the numbers that the Dump expectations below repeat.
  StoreTest() {
    // Memos drawn from the store paint their text through Qt's font engine.
    EnsureGuiApp();
    auto pages = std::make_unique<TfrxPreviewPages>(report);
    auto e = std::make_unique<TfrxStoreTestEngine>();
    store = pages.get();
    engine = e.get();
    report.SetPreviewPages(std::move(pages), std::move(e));
    page = new TfrxStoreSheet(&report);
    page->SetName("Page1");
    strip = new TfrxStoreStrip(page);
    strip->SetName("Strip1");
    strip->SetBounds(0, 0, 718, 40);
    text = new TfrxStoreText(strip);
    text->SetName("Text1");
    text->SetBounds(10, 5, 200, 20);
    text->SetText("Piekarnia Kłos sp. z o.o.");
    box = new TfrxStoreBox(strip);
    box->SetName("Box1");
    box->SetBounds(300, 5, 50, 20);
    box->SetColor(255);
  }

  // The engine is marked running before the store starts, and the source page is registered
  // between StartRun and StartPass. The first test shows that its objects then carry the aliases
  // s1, s2 and s3.
  void StartRun() {
    engine->running = true;
    store->StartRun();
    store->RegisterSourcePage(*page);
    store->StartPass();
  }
  // The reverse order: the store ends its run while the engine still counts as running.
  void EndRun() {
    store->EndRun();
    engine->running = false;
  }
  // The strip at `top` with the text, as the engine places a band.
  void EmitStrip(double top, const std::string& value) {
    // Every band is emitted from the same template objects, so bands differ only in what is set
    // here.
    strip->SetTop(top);
    text->SetText(value);
    store->EmitBand(*strip);
  }
  // `pages` pages of `rows` strips each, the text naming page and row.
  void RunPages(int pages, int rows) {
    // Rows sit 40 apart, which is the strip's height. RunPages(2, 2) emits tops 0 and 40 on each
    // of two pages, and the texts count pages and rows from 1.
    StartRun();
    for (int p = 0; p < pages; ++p) {
      store->StartOutputPage(*page);
      for (int r = 0; r < rows; ++r) EmitStrip(40.0 * r, "Hurtownia Morwa, strona " + std::to_string(p + 1) + ", wiersz " + std::to_string(r + 1));
    }
    EndRun();
  }

  // Every object of a built page: class, name, bounds and text.
  static std::string Dump(TfrxComponent* built) {
    // Object names, bounds and texts in AllObjects order make two builds comparable as strings; a
    // null page gives (none).
    if (!built) return "(none)";
    std::ostringstream out;
    out << built->ClassName() << "\n";
    for (TfrxComponent* c : built->AllObjects()) {
      out << c->ClassName() << " " << c->Name() << " " << c->Left() << "," << c->Top() << "," << c->Width() << ","
          << c->Height();
      if (auto* t = dynamic_cast<TfrxStoreText*>(c)) out << " '" << t->Text() << "'";
      if (auto* b = dynamic_cast<TfrxStoreBox*>(c)) out << " color " << b->Color();
      out << "\n";
    }
    return out.str();
  }
  std::vector<std::string> DumpAll() {
    std::vector<std::string> all;
    for (int i = 0; i < store->Count(); ++i) all.push_back(Dump(store->BuildPage(i)));
    return all;
  }
  // The recorded XML of output page i, which is child i of the store's pages element.
  TfrxXMLItem& PageElement(int i) { return *store->PagesElement().Items(i); }

  TfrxReport report;
  TfrxPreviewPages* store = nullptr;
  TfrxStoreTestEngine* engine = nullptr;
  TfrxStoreSheet* page = nullptr;
  TfrxStoreStrip* strip = nullptr;
  TfrxStoreText* text = nullptr;
  TfrxStoreBox* box = nullptr;
};

TEST_F(StoreTest, SourceCopiesGetAliasesSourceNamesAndStoredTexts) {
  text->SetDataField("D1");
  StartRun();
  const TfrxDictionary& dictionary = store->Dictionary();
  // The three objects of the registered page get three aliases, numbered in the order strip, text,
  // box. Source names use the 0-based page index, as in Page0.
  EXPECT_EQ(dictionary.Count(), 3);
  EXPECT_EQ(strip->OutputAlias(), "s1");
  EXPECT_EQ(text->OutputAlias(), "s2");
  EXPECT_EQ(box->OutputAlias(), "s3");
  EXPECT_EQ(dictionary.GetSourceName("s2"), "Page0.Text1");
  TfrxComponent* copy = dictionary.GetObject("s2");
  ASSERT_NE(copy, nullptr);
  // During the run the template object and its copy point at each other. After EndRun the
  // template's link and the source page's link are cleared.
  EXPECT_EQ(text->SourceObject(), copy);
  EXPECT_EQ(copy->SourceObject(), text);
  EXPECT_EQ(copy->Name(), "Text1");
  // A text copy is not data-bound: its recorded value is final.
  EXPECT_EQ(static_cast<TfrxStoreText*>(copy)->DataField(), "");
  EXPECT_EQ(text->DataField(), "D1");
  // The stored text starts with the class name and a space, followed by attributes such as
  // Left="10".
  EXPECT_EQ(store->StoredText(*copy).rfind("TfrxStoreText ", 0), 0u);
  EXPECT_NE(store->StoredText(*copy).find("Left=\"10\""), std::string::npos);
  // A class stored in full keeps only its class name: its elements carry everything.
  EXPECT_EQ(store->StoredText(*dictionary.GetObject("s3")), "TfrxStoreBox");
  EndRun();
  EXPECT_EQ(text->SourceObject(), nullptr);
  EXPECT_EQ(store->SourcePage(0)->SourceObject(), nullptr);
}

TEST(DictionaryTest, FreshAliasTakesTheFirstFreeNumberAfterTheHalvingSearch) {
  const struct {
    std::vector<int> taken;
    std::string expected;
  } cases[] = {
      {{}, "m1"},
      {{1, 2, 3}, "m4"},
      {{2}, "m3"},  // not the first gap: the search counts up from the number it reached
      // Halving stops at the first taken number from the top and counts up from there.
      {{1, 2, 5000}, "m5001"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, "m21"},
      {{10000}, "m10001"},
  };
  // Trace for {1, 2, 5000}: 10000 is free and 5000 is taken, so halving stops there and counting
  // goes up to 5001. For 1 to 20, halving passes 10000, 5000, ..., 39 and stops at 19, then counts
  // up to 21.
  for (const auto& c : cases) {
    TfrxDictionary dictionary;
    for (int n : c.taken) dictionary.Add("m" + std::to_string(n), "Page0.Memo" + std::to_string(n), nullptr);
    EXPECT_EQ(dictionary.CreateUniqueName("m"), c.expected) << c.taken.size();
  }
  TfrxDictionary dense;
  // With all 10000 taken, halving stops at once at 10000, and one step up gives b10001.
  for (int n = 1; n <= 10000; ++n) dense.Add("b" + std::to_string(n), "Page0.B", nullptr);
  EXPECT_EQ(dense.CreateUniqueName("b"), "b10001");
}

TEST(DictionaryTest, LookupsFollowReplacedCopiedMovedAndClearedEntries) {
  // Stand-in objects: only their addresses are compared.
  TfrxComponent* const one = reinterpret_cast<TfrxComponent*>(alignof(std::max_align_t));
  TfrxComponent* const two = reinterpret_cast<TfrxComponent*>(2 * alignof(std::max_align_t));
  auto expectEntry = [](const TfrxDictionary& d, const std::string& alias, TfrxComponent* object,
                        const std::string& sourceName, const char* step) {
    EXPECT_TRUE(d.Contains(alias)) << step;
    EXPECT_EQ(d.GetObject(alias), object) << step;
    EXPECT_EQ(d.GetSourceName(alias), sourceName) << step;
  };
  TfrxDictionary dictionary;
  dictionary.Add("m1", "Page0.Memo1", one);
  dictionary.Add("m2", "Page0.Memo2", nullptr);
  dictionary.Add("m1", "Page0.Memo9", two);  // replaces, keeps one entry
  EXPECT_EQ(dictionary.Count(), 2);
  expectEntry(dictionary, "m1", two, "Page0.Memo9", "replaced");
  // Lookups need the exact alias: a prefix, an absent number or a different case finds nothing.
  EXPECT_FALSE(dictionary.Contains("m"));
  EXPECT_EQ(dictionary.GetObject("m10"), nullptr);
  EXPECT_EQ(dictionary.GetSourceName("M1"), "");

  // Copy and copy-assignment must not follow later changes to the source dictionary. Assignment
  // also drops the x1 that the target held before.
  TfrxDictionary copy(dictionary);
  TfrxDictionary assigned;
  assigned.Add("x1", "Page0.X", one);
  assigned = dictionary;
  dictionary.Add("m1", "Page0.Memo1", one);
  dictionary.Clear();
  EXPECT_EQ(dictionary.Count(), 0);
  EXPECT_FALSE(dictionary.Contains("m1"));
  EXPECT_EQ(dictionary.GetObject("m1"), nullptr);
  for (const TfrxDictionary* d : {&copy, &assigned}) {
    expectEntry(*d, "m1", two, "Page0.Memo9", "copied");
    expectEntry(*d, "m2", nullptr, "Page0.Memo2", "copied");
  }
  EXPECT_FALSE(assigned.Contains("x1"));
  // A moved dictionary still answers both lookups, and moving it back into the cleared one
  // restores its entries.
  TfrxDictionary moved(std::move(copy));
  expectEntry(moved, "m1", two, "Page0.Memo9", "moved");
  dictionary = std::move(moved);
  expectEntry(dictionary, "m2", nullptr, "Page0.Memo2", "moved back");
  std::vector<std::string> order;
  dictionary.ForEach([&](const std::string& alias, const std::string&) { order.push_back(alias); });
  EXPECT_EQ(order, (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(StoreTest, RecordsDifferencesOnlyAndBuildsThePageBack) {
  StartRun();
  store->StartOutputPage(*page);
  // Three strips with the same source. The first matches the source apart from its text, the
  // second is moved and given a new text, and the third comes after the box's color changed to
  // 65280.
  EmitStrip(0, "Piekarnia Kłos sp. z o.o.");
  EmitStrip(40, "Hurtownia Morwa");
  box->SetColor(65280);
  EmitStrip(80, "Hurtownia Morwa");
  EndRun();

  ASSERT_EQ(store->Count(), 1);
  TfrxXMLItem& element = PageElement(0);
  // The element of a page made from source page 0 is named page0 and holds one child per strip.
  EXPECT_EQ(element.Name, "page0");
  ASSERT_EQ(element.Count(), 3);
  // The first strip is exactly the source: its text carries nothing but the text itself.
  TfrxXMLItem& first = *element.Items(0);
  EXPECT_EQ(first.Name, "s1");
  EXPECT_EQ(first.Text, "");
  EXPECT_EQ(first.Items(0)->Name, "s2");
  EXPECT_EQ(first.Items(0)->Text, " u=\"Piekarnia K\xC5\x82os sp. z o.o.\"");
  // The second strip differs from the source only in its top, so its text is just t="40".
  EXPECT_EQ(element.Items(1)->Text, " t=\"40\"");
  // The box is stored in full: all of its properties, whatever changed.
  EXPECT_NE(element.Items(2)->Items(1)->Text.find("Color=\"65280\""), std::string::npos);

  // Built back, each strip carries the box with the color it had when that strip was emitted: 255
  // twice, then 65280.
  EXPECT_EQ(Dump(store->BuildPage(0)),
            "TfrxStoreSheet\n"
            "TfrxStoreStrip Strip1 0,0,718,40\n"
            "TfrxStoreText Text1 10,5,200,20 'Piekarnia Kłos sp. z o.o.'\n"
            "TfrxStoreBox Box1 300,5,50,20 color 255\n"
            "TfrxStoreStrip Strip1 0,40,718,40\n"
            "TfrxStoreText Text1 10,5,200,20 'Hurtownia Morwa'\n"
            "TfrxStoreBox Box1 300,5,50,20 color 255\n"
            "TfrxStoreStrip Strip1 0,80,718,40\n"
            "TfrxStoreText Text1 10,5,200,20 'Hurtownia Morwa'\n"
            "TfrxStoreBox Box1 300,5,50,20 color 65280\n");
  // Sizes are given as width then height. An index past the last page gives 0 by 0, and building
  // that index gives nullptr.
  EXPECT_EQ(store->PageSize(0), (TfrxCustomPreviewPages::TPageSize{794, 1123}));
  EXPECT_EQ(store->PageSize(1), (TfrxCustomPreviewPages::TPageSize{0, 0}));
  EXPECT_EQ(store->BuildPage(1), nullptr);
}

TEST_F(StoreTest, InvisibleObjectsAndObjectsWithoutSourceAreRecordedAsTheyAre) {
  StartRun();
  store->StartOutputPage(*page);
  // The box is hidden before the band is emitted, so the strip's element has only the text as its
  // one child.
  box->SetVisible(false);
  EmitStrip(0, "Faktura");
  // An object made during the run without a source copy goes in full, under its class.
  TfrxStoreText extra(nullptr);
  extra.SetName("Extra");
  extra.SetBounds(1, 2, 3, 4);
  extra.SetText("Razem");
  store->EmitBand(extra);
  EndRun();
  EXPECT_EQ(PageElement(0).Items(0)->Count(), 1);
  EXPECT_EQ(PageElement(0).Items(1)->Name, "TfrxStoreText");
  std::string dump = Dump(store->BuildPage(0));
  EXPECT_EQ(dump.find("Box1"), std::string::npos);
  // The extra object has an empty name, hence the two spaces in the dumped line.
  EXPECT_NE(dump.find("TfrxStoreText  1,2,3,4 'Razem'"), std::string::npos) << dump;
}

TEST_F(StoreTest, RunTimeObjectsGetACopyANameAndAnAlias) {
  StartRun();
  TfrxStoreText made(nullptr);
  made.SetBounds(5, 5, 50, 10);
  made.SetText("Dopisek");
  // Registered mid-run, the object gets the next alias after s1 to s3. It also gets a copy on
  // source page 0, whose name appears in the source name.
  store->RegisterSourceObject(made);
  EXPECT_EQ(made.OutputAlias(), "s4");
  ASSERT_NE(made.SourceObject(), nullptr);
  EXPECT_EQ(store->Dictionary().GetSourceName("s4"), "Page0." + made.SourceObject()->Name());
  store->StartOutputPage(*page);
  store->EmitBand(made);
  EndRun();
  EXPECT_EQ(PageElement(0).Items(0)->Name, "s4");
  EXPECT_NE(Dump(store->BuildPage(0)).find("'Dopisek'"), std::string::npos);
}

TEST_F(StoreTest, DoublePassKeepsTheFinalPassAndTheFirstPassAnchorsAndNumbers) {
  report.EngineOptions().DoublePass = true;
  // finalPass false makes this the first of two passes. The pages recorded here hold positions
  // only and are dropped below.
  engine->finalPass = false;
  StartRun();
  for (int p = 0; p < 3; ++p) {
    store->StartOutputPage(*page);
    EmitStrip(0, "pierwszy przebieg");
  }
  // The first pass records positions only.
  EXPECT_EQ(PageElement(0).Items(0)->Items(0)->Text.find(" u="), std::string::npos);
  // The anchor is taken on the third page, at the engine's curY of 120.
  engine->curY = 120;
  store->AddAnchor("Podsumowanie");
  store->DropPassOutput();
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(store->CurrentPage(), -1);

  engine->finalPass = true;
  // Anchors of the first pass are found while the final pass runs.
  EXPECT_EQ(store->GetAnchorPage("PODSUMOWANIE"), 3);
  EXPECT_EQ(store->GetAnchorPage("brak"), 1);
  for (int p = 0; p < 3; ++p) {
    store->StartOutputPage(*page);
    EmitStrip(0, "strona " + std::to_string(p + 1));
    EXPECT_EQ(store->LogicalPageNo(), p + 1);
    // During the final pass the total is the three pages of the first pass, while page numbers
    // count 1, 2, 3.
    EXPECT_EQ(store->LogicalTotalPages(), 3);
  }
  EndRun();
  ASSERT_EQ(store->Count(), 3);
  EXPECT_NE(Dump(store->BuildPage(2)).find("'strona 3'"), std::string::npos);
}

TEST_F(StoreTest, DoublePassAfterEarlierOutputDropsOnlyTheNewPass) {
  RunPages(2, 1);
  store->Outline().AddItem("Wcześniejszy", 0);
  report.EngineOptions().DoublePass = true;
  engine->finalPass = false;
  StartRun();
  // The earlier run left two pages, so this run's first page index is 2. The band on page 1 and
  // the new page are both output of this pass.
  EXPECT_EQ(store->RunFirstPage(), 2);
  store->SetCurrentPage(1);
  EmitStrip(80, "dopisane na stronie 2");
  store->StartOutputPage(*page);
  store->Outline().LevelRoot();
  store->Outline().AddItem("Nowy", 0);
  // Dropping the pass keeps what came before it: two pages, page 1 back to its one strip, one
  // outline item, and current page 1.
  store->DropPassOutput();
  EXPECT_EQ(store->Count(), 2);
  EXPECT_EQ(PageElement(1).Count(), 1);
  EXPECT_EQ(store->Outline().Count(), 1);
  EXPECT_EQ(store->CurrentPage(), 1);
  EndRun();
}

TEST_F(StoreTest, ResetPageNumbersGivesEachGroupItsOwnNumbersAndTotal) {
  StartRun();
  const int groups[] = {2, 3};
  for (int size : groups) {
    for (int p = 0; p < size; ++p) store->StartOutputPage(*page);
    store->CloseLogicalNumbering();
  }
  store->StartOutputPage(*page);  // a group whose numbering is never closed
  EndRun();
  const struct {
    int page, number, total;
  } expected[] = {{0, 1, 2}, {1, 2, 2}, {2, 1, 3}, {3, 2, 3}, {4, 3, 3}, {5, 1, 0}};
  for (const auto& e : expected) {
    store->SetCurrentPage(e.page);
    EXPECT_EQ(store->LogicalPageNo(), e.number) << e.page;
    EXPECT_EQ(store->LogicalTotalPages(), e.total) << e.page;
  }
}

TEST_F(StoreTest, KeepingMovesObjectsAnchorsAndOutlineItemsToTheNextPage) {
  StartRun();
  store->StartOutputPage(*page);
  EmitStrip(0, "nagłówek");
  engine->curY = 900;
  store->AddAnchor("Przed");
  store->Outline().AddItem("Przed", 900);
  store->Outline().LevelRoot();
  // The keep starts: remember where, then record what may have to move.
  const int position = store->ObjectPosition();
  const int anchor = store->AnchorPosition();
  TfrxXMLItem* lastItem = store->Outline().LastItem();
  EmitStrip(1000, "grupa A");
  EmitStrip(1040, "grupa B");
  engine->curY = 1040;
  store->AddAnchor("Grupa");
  store->Outline().AddItem("Grupa", 1040);
  store->Outline().LevelRoot();
  // It does not fit: set aside, new page, put back at the top.
  store->SetAsideFrom(position);
  store->StartOutputPage(*page);
  // Put back at top 30, the strips emitted at 1000 and 1040 land at 30 and 70, still 40 apart.
  store->PutBackSetAside(30, 0);
  store->MoveAnchorsDown(anchor, 30);
  store->Outline().ShiftFrom(lastItem, 30);
  EndRun();

  EXPECT_EQ(PageElement(0).Count(), 1);
  // No cutted element remains once the set-aside objects are put back.
  EXPECT_EQ(store->Root().Find("cutted"), -1);
  std::string second = Dump(store->BuildPage(1));
  EXPECT_NE(second.find("Strip1 0,30,718,40"), std::string::npos) << second;
  EXPECT_NE(second.find("Strip1 0,70,718,40"), std::string::npos) << second;
  EXPECT_EQ(store->GetAnchorPage("Grupa"), 2);
  EXPECT_EQ(store->GetAnchorPage("Przed"), 1);
  TfrxXMLItem& anchors = *store->Root().FindItem("anchors");
  // The second anchor, added at 1040, now has top 30 on page 2, while Przed stays on page 1.
  EXPECT_EQ(anchors.Items(1)->Prop("top"), "30");
  store->Outline().LevelRoot();
  // Outline pages are 0-based here, unlike GetAnchorPage: the moved item is on page 1 at top 30.
  EXPECT_EQ(store->Outline().ItemAt(0).Page, 0);
  EXPECT_EQ(store->Outline().ItemAt(1).Page, 1);
  EXPECT_EQ(store->Outline().ItemAt(1).Top, 30);
}

TEST_F(StoreTest, OutlineNestsAndWalksLevels) {
  StartRun();
  store->StartOutputPage(*page);
  TfrxOutline& outline = store->Outline();
  EXPECT_EQ(outline.LastItem(), nullptr);
  outline.AddItem("Faktury", 0);
  engine->curY = 14.6;
  // Without a top, the item takes the engine's curY of 14.6, which is stored as 15.
  outline.AddItem("FV 1/2026");
  // AddItem enters the item it adds, so the second item nests in the first. LevelUp returns to the
  // first item's children, which makes the third item a sibling of the second.
  outline.LevelUp();
  outline.AddItem("FV 2/2026", 200);
  outline.LevelRoot();
  outline.AddItem("Korekty", 300);
  outline.LevelRoot();
  EXPECT_EQ(outline.Count(), 2);
  EXPECT_EQ(outline.ItemAt(1).Text, "Korekty");
  outline.LevelInto(0);
  EXPECT_EQ(outline.Count(), 2);
  EXPECT_EQ(outline.ItemAt(0).Text, "FV 1/2026");
  EXPECT_EQ(outline.ItemAt(0).Top, 15);
  EXPECT_EQ(outline.ItemAt(1).Text, "FV 2/2026");
  outline.LevelUp();
  outline.LevelUp();  // at the root already: stays
  EXPECT_EQ(outline.Count(), 2);
  EndRun();
}

TEST_F(StoreTest, RemoveInsertAndReplacePages) {
  RunPages(1, 1);
  store->RemovePage(0);
  EXPECT_EQ(store->Count(), 1);  // the last page is never removed
  store->InsertBlankPage(0);
  ASSERT_EQ(store->Count(), 2);
  // A blank page inserted at 0 gets a page0 element and builds to a sheet with no objects.
  EXPECT_EQ(PageElement(0).Name, "page0");
  EXPECT_EQ(Dump(store->BuildPage(0)), "TfrxStoreSheet\n");
  store->RemovePage(0);
  EXPECT_EQ(store->Count(), 1);

  TfrxComponent* built = store->BuildPage(0);
  built->Objects()[0]->SetTop(333);
  // A replaced page is stored in full under its class name and is not pageable, and the page cache
  // is emptied. Building it again shows the moved strip at 333.
  store->ReplacePage(0, *built);
  EXPECT_EQ(PageElement(0).Name, "TfrxStoreSheet");
  EXPECT_FALSE(PageElement(0).Pageable);
  EXPECT_EQ(store->PagesInCache(), 0);
  EXPECT_NE(Dump(store->BuildPage(0)).find("Strip1 0,333,718,40"), std::string::npos);
}

TEST_F(StoreTest, SourcePageSizeFollowsAnEndlessPage) {
  StartRun();
  // The arguments are height 2000 then width 800, as the expected sizes show. The source copy's
  // paper size becomes 256, both lengths are divided by fr01cm, and PageSize reports width first.
  store->SetSourcePageSize(*page, 2000, 800);
  store->StartOutputPage(*page);
  EndRun();
  auto* copy = static_cast<TfrxStoreSheet*>(store->SourcePage(0));
  EXPECT_EQ(copy->PaperSize(), 256);
  EXPECT_NEAR(copy->PaperHeight(), 2000 / fr01cm, 1e-9);
  EXPECT_NEAR(copy->PaperWidth(), 800 / fr01cm, 1e-9);
  EXPECT_EQ(store->PageSize(0), (TfrxCustomPreviewPages::TPageSize{800, 2000}));
  EXPECT_EQ(page->PaperWidth(), 210);  // the template keeps its own paper
}

// A built page takes its source page's properties from a form read once; it must be the
// page Assign gives, for pages of any settings and after the store changes the source:
// forms of attributes alone, forms with a child element of the page's own, and pages
// that keep an attribute of a newer version.
TEST_F(StoreTest, BuiltPagesTakeTheSourcePagesPropertiesAsAssignDoes) {
  // Returns the bytes that page.SaveToStream writes for the page; the comparisons below use this
  // form.
  auto ownProperties = [](TfrxComponent& page) {
    TMemoryStream saved;
    page.SaveToStream(saved, false, true, true);
    return std::string(reinterpret_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
  };
  // The expected form: a new page of the source page's class, given its properties by Assign and
  // given its name.
  auto assigned = [&](int index) {
    TfrxComponent* source = store->SourcePage(index);
    std::unique_ptr<TfrxComponent> copy(source->ClassInfo().Factory()(nullptr));
    copy->Assign(*source);
    copy->SetName(source->Name());
    return ownProperties(*copy);
  };
  std::mt19937 random(2026);
  // A fixed seed makes every run draw the same settings. Values are rounded to three decimals, so
  // 123.45678 becomes 123.457.
  auto any = [&random](double low, double high) {
    return std::round(std::uniform_real_distribution<double>(low, high)(random) * 1000) / 1000;
  };
  for (int round = 0; round < 12; ++round) {
    store->ClearAll();
    page->SetPaperWidth(any(50, 500));
    page->SetPaperHeight(any(50, 900));
    page->SetPaperSize(static_cast<int32_t>(random() % 300));
    page->SetLeftMargin(any(0, 30));
    page->SetTopMargin(any(0, 30));
    page->SetRightMargin(any(0, 30));
    page->SetBottomMargin(any(0, 30));
    page->SetMirrorMargins(random() % 2 == 1);
    // Rounds cycle through the three forms: round % 3 == 1 adds notes, == 2 adds a kept attribute,
    // and the rest have neither.
    page->SetNotes(round % 3 == 1 ? "Druk dwustronny " + std::to_string(round) : "");
    page->KeptAttributes().clear();
    if (round % 3 == 2) page->KeptAttributes().push_back({"PaperSize", "Watermark", "Kopia " + std::to_string(round)});
    StartRun();
    store->StartOutputPage(*page);
    EmitStrip(0, "Hurtownia Morwa");
    EXPECT_EQ(ownProperties(*store->BuildPage(0)), assigned(0)) << round;
    // An endless page changes the source page while the run goes on.
    store->SetSourcePageSize(*page, any(100, 3000), any(100, 800));
    store->StartOutputPage(*page);
    EmitStrip(0, "Piekarnia Kłos");
    EndRun();
    // Every built page must match the source page as it is now, including the page recorded before
    // the size changed.
    for (int i = 0; i < store->Count(); ++i) EXPECT_EQ(ownProperties(*store->BuildPage(i)), assigned(0)) << round;
  }
}

TEST_F(StoreTest, ASourcePageOfNoPageClassBuildsNoPage) {
  engine->running = true;
  store->StartRun();
  // Registering a strip as the source page makes building that page throw.
  store->RegisterSourcePage(*strip);
  store->StartPass();
  store->StartOutputPage(*strip);
  EndRun();
  EXPECT_THROW(store->BuildPage(0), EfrxPreparedReportError);
}

TEST_F(StoreTest, PagingKeepsTheFirstTwoPagesAndBuildsPagedOutOnesAlike) {
  RunPages(10, 3);
  // The first run, kept in memory, gives the pages that the paged run must build back unchanged.
  const std::vector<std::string> resident = DumpAll();
  store->ClearAll();
  report.EngineOptions().UseFileCache = true;
  report.EngineOptions().MaxMemSize = 0;  // every page-start checks and pages out
  RunPages(10, 3);
  EXPECT_FALSE(store->Document().TempFileName().empty());
  // Pages 0 and 1 stay resident and are made unpageable.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(PageElement(i).Resident) << i;
    EXPECT_FALSE(PageElement(i).Pageable) << i;
  }
  // The check runs when a page starts: the page just finished and the new one stay.
  for (int i = 2; i < 8; ++i) EXPECT_FALSE(PageElement(i).Resident) << i;
  EXPECT_TRUE(PageElement(8).Resident);
  EXPECT_TRUE(PageElement(9).Resident);
  EXPECT_EQ(DumpAll(), resident);
  const std::string file = store->Document().TempFileName();
  store->ClearAll();
  // ClearAll deletes the paging file.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StoreTest, PageCacheKeepsTheMostRecentPagesAndPagesOutTheOneItDrops) {
  report.EngineOptions().UseFileCache = true;
  report.PreviewOptions().PagesInCache = 2;
  RunPages(5, 1);
  TfrxComponent* third = store->BuildPage(3);
  EXPECT_EQ(store->BuildPage(3), third);  // a hit
  store->BuildPage(4);
  EXPECT_EQ(store->PagesInCache(), 2);
  store->BuildPage(2);  // drops page 3, the least recently used
  EXPECT_EQ(store->PagesInCache(), 2);
  EXPECT_FALSE(PageElement(3).Resident);
  // Building page 3 again reads it back. Its text counts pages from 1, hence strona 4.
  EXPECT_NE(Dump(store->BuildPage(3)).find("strona 4"), std::string::npos);
}

TEST_F(StoreTest, SaveAndLoadGiveTheSamePagesOutlineAnchorsAndPictures) {
  report.ReportOptions().Name = "Faktura VAT";
  report.PreviewOptions().OutlineVisible = true;
  StartRun();
  for (int p = 0; p < 3; ++p) {
    store->StartOutputPage(*page);
    // Quotes, an ampersand and angle brackets in the text must survive saving and loading.
    EmitStrip(0, "Piekarnia Kłos, strona " + std::to_string(p + 1) + " & \"cudzysłów\" <tag>");
    store->Outline().AddItem("Strona " + std::to_string(p + 1), 0);
    store->Outline().LevelRoot();
    store->AddAnchor("Kotwica" + std::to_string(p));
  }
  EndRun();
  // The length argument keeps all 11 bytes, including the zero byte and the bytes after it.
  const std::string picture("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
  store->PictureCache().AddBytes(picture);
  store->PictureCache().AddBytes("GIF");
  const std::vector<std::string> before = DumpAll();

  TMemoryStream saved;
  store->SaveToStream(saved);
  // The saved text starts with the XML declaration, followed directly by the preparedreport
  // element.
  EXPECT_EQ(saved.DataString().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport>", 0), 0u);

  TfrxReport other;
  auto loadedStore = std::make_unique<TfrxPreviewPages>(other);
  TfrxPreviewPages& loaded = *loadedStore;
  other.SetPreviewPages(std::move(loadedStore), nullptr);
  // Partially loaded: pages beyond the first two stay in the stream until built.
  saved.SetPosition(0);
  loaded.LoadFromStream(saved, true);
  EXPECT_FALSE(loaded.PagesElement().Items(2)->Resident);
  EXPECT_TRUE(other.Errors().Empty()) << other.Errors().Text();
  EXPECT_EQ(other.ReportOptions().Name, "Faktura VAT");
  EXPECT_TRUE(other.PreviewOptions().OutlineVisible);
  ASSERT_EQ(loaded.Count(), 3);
  std::vector<std::string> after;
  for (int i = 0; i < loaded.Count(); ++i) after.push_back(Dump(loaded.BuildPage(i)));
  EXPECT_EQ(after, before);
  // The dictionary comes back with the same aliases and source names.
  EXPECT_EQ(loaded.Dictionary().GetSourceName("s2"), "Page0.Text1");
  EXPECT_EQ(loaded.Outline().Count(), 3);
  EXPECT_EQ(loaded.Outline().ItemAt(2).Text, "Strona 3");
  // Outline page 2 and anchor page 2 are different pages, because outline pages count from 0 and
  // GetAnchorPage counts from 1. The anchor lookup also ignores case.
  EXPECT_EQ(loaded.Outline().ItemAt(2).Page, 2);
  EXPECT_EQ(loaded.GetAnchorPage("kotwica1"), 2);
  ASSERT_EQ(loaded.PictureCache().Count(), 2);
  EXPECT_EQ(loaded.PictureCache().Bytes(1), picture);
  EXPECT_EQ(loaded.PictureCache().Bytes(2), "GIF");
  // Loading empties the sourcepages element, and saving fills it again.
  EXPECT_EQ(loaded.Root().FindItem("sourcepages")->Count(), 0);

  // Saved again (the pages not built still in the stream), the file is the same.
  TMemoryStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.DataString(), saved.DataString());
}

TEST_F(StoreTest, FilesAreReplacedWholeAndMissingFilesAreReported) {
  TempFolder folder;
  RunPages(2, 2);
  const std::string path = folder.Folder() + "faktura.fp3";
  store->SaveToFile(path);
  TfrxReport other;
  auto loadedStore = std::make_unique<TfrxPreviewPages>(other);
  TfrxPreviewPages& loaded = *loadedStore;
  other.SetPreviewPages(std::move(loadedStore), nullptr);
  EXPECT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.Count(), 2);
  // A missing file returns false by default and throws EFOpenError when raiseIfMissing is true.
  EXPECT_FALSE(loaded.LoadFromFile(folder.Folder() + "brak.fp3"));
  EXPECT_THROW(loaded.LoadFromFile(folder.Folder() + "brak.fp3", true), EFOpenError);
  // Only the file itself is left in the folder: no temporary copy.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Folder())) ++files;
  // A single entry means the temporary file was renamed onto the target rather than left beside
  // it.
  EXPECT_EQ(files, 1);
}

TEST_F(StoreTest, AppendPagesOfAnotherReportShiftsAnchorsAndOutline) {
  RunPages(2, 1);
  TfrxReport other;
  auto otherStore = std::make_unique<TfrxPreviewPages>(other);
  TfrxPreviewPages& theirs = *otherStore;
  other.SetPreviewPages(std::move(otherStore), nullptr);
  TempFolder folder;
  {
    // The other report's pages come from a file, as composed reports usually do.
    store->Outline().LevelRoot();
    store->SetCurrentPage(1);
    store->Outline().AddItem("Druga", 5);
    store->AddAnchor("Koniec");
    store->SaveToFile(folder.Folder() + "inny.fp3");
    theirs.LoadFromFile(folder.Folder() + "inny.fp3");
  }
  store->AppendPagesOf(other);
  // The two appended pages are stored in full under their class name and build the same as the
  // originals.
  ASSERT_EQ(store->Count(), 4);
  EXPECT_EQ(PageElement(2).Name, "TfrxStoreSheet");
  EXPECT_EQ(Dump(store->BuildPage(3)), Dump(store->BuildPage(1)));
  // GetAnchorPage gives 4 for Koniec, the page of the appended copy. The appended outline item
  // moves from page 1 to page 3 and keeps its top of 5.
  EXPECT_EQ(store->GetAnchorPage("Koniec"), 4);
  store->Outline().LevelRoot();
  ASSERT_EQ(store->Outline().Count(), 2);
  EXPECT_EQ(store->Outline().ItemAt(1).Page, 3);
  EXPECT_EQ(store->Outline().ItemAt(1).Top, 5);
}

TEST(PictureCacheTest, EntriesEndWhereTheNextBeginsInMemoryAndInFiles) {
  TempFolder folder;
  for (bool inFile : {false, true}) {
    TfrxPictureCacheStreams cache;
    cache.SetFileCaching(inFile, folder.Folder());
    EXPECT_EQ(cache.AddBytes("pierwszy"), 1);
    EXPECT_EQ(cache.AddBytes(""), 2);
    EXPECT_EQ(cache.Add([](TStream& s) { s.WriteString("trzeci obraz"); }), 3);
    EXPECT_EQ(cache.Bytes(1), "pierwszy");
    // The empty entry shares its offset with the next entry and still reads back empty.
    EXPECT_EQ(cache.Bytes(2), "");
    EXPECT_EQ(cache.Bytes(3), "trzeci obraz");
    // 0 and Count + 1 are out of range and give empty strings.
    EXPECT_EQ(cache.Bytes(0), "");
    EXPECT_EQ(cache.Bytes(4), "");
    std::vector<std::string> files = cache.FileNames();
    // All three small pictures fit in one file stream, and memory caching names no files.
    ASSERT_EQ(files.size(), inFile ? 1u : 0u);
    if (inFile) {
      EXPECT_EQ(std::filesystem::path(files[0]).filename().string().rfind("frPic", 0), 0u);
      // Folder() ends with a separator, as the paths joined with + show, so its parent_path is the
      // folder itself.
      EXPECT_EQ(std::filesystem::path(files[0]).parent_path(), std::filesystem::path(folder.Folder()).parent_path());
    }
    // A picture that fails while it is written leaves nothing behind.
    EXPECT_THROW(cache.Add([](TStream& s) {
      s.WriteString("pół");
      throw EWriteError();
    }),
                 EWriteError);
    // The partial bytes are cut off, so entry 3 still ends at the stream's end.
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Bytes(3), "trzeci obraz");
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    // Clear deletes the files it made.
    for (const std::string& f : files) EXPECT_FALSE(std::filesystem::exists(f));
  }
}

// --- prepared reports as users have them -------------------------------------------------

std::string PreparedFile(const std::string& pages, const std::string& tail = "") {
  // Builds a minimal file: one source page with Strip1 and Text1, and a dictionary naming them s1
  // and s2. The caller supplies the page elements and any further elements.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages>" + pages +
         "</previewpages><sourcepages><TfrxStoreSheet PaperWidth=\"210\" PaperHeight=\"297\">"
         "<TfrxStoreStrip Name=\"Strip1\" Height=\"40\" Width=\"718\">"
         "<TfrxStoreText Name=\"Text1\" Left=\"10\" Top=\"5\" Width=\"200\" Height=\"20\"/>"
         "</TfrxStoreStrip></TfrxStoreSheet></sourcepages>"
         "<dictionary><s1 name=\"Page0.Strip1\"/><s2 name=\"Page0.Text1\"/></dictionary>" +
         tail + "</preparedreport>";
}

class PreparedFileTest : public ::testing::Test {
 protected:
  // No engine is given, because these tests only load and build.
  PreparedFileTest() {
    auto p = std::make_unique<TfrxPreviewPages>(report);
    store = p.get();
    report.SetPreviewPages(std::move(p), nullptr);
  }
  void Load(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteString(bytes);
    stream.SetPosition(0);
    store->LoadFromStream(stream);
  }
  TfrxReport report;
  TfrxPreviewPages* store = nullptr;
};

TEST_F(PreparedFileTest, NewerFilesOpenWithWhatIsKnownAndNameUnknownClassesOnce) {
  // Unknown attributes are ignored. An unknown class is left out together with everything inside
  // it, so the s2 within TfrxFancyGauge does not appear. A page element of an unknown class builds
  // to nullptr.
  Load(PreparedFile(
      "<page0><s1 t=\"10\" Fill.Gradient=\"1\"><s2 u=\"Razem\" Fill.Angle=\"45\"/>"
      "<TfrxFancyGauge Left=\"1\"><s2 u=\"w środku\"/></TfrxFancyGauge></s1></page0>"
      "<page0><TfrxFancyGauge/><s1 t=\"20\"/></page0><TfrxPageOfTheFuture Name=\"X\"/>"));
  ASSERT_EQ(store->Count(), 3);
  TfrxComponent* first = store->BuildPage(0);
  ASSERT_NE(first, nullptr);
  std::vector<TfrxComponent*> objects = first->AllObjects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->Top(), 10);
  EXPECT_EQ(static_cast<TfrxStoreText*>(objects[1])->Text(), "Razem");
  ASSERT_NE(store->BuildPage(1), nullptr);
  EXPECT_EQ(store->BuildPage(1)->AllObjects().size(), 1u);
  EXPECT_EQ(store->BuildPage(2), nullptr);
  const std::string cannotFind = frxResources().Get("xrCantFindClass");
  // Each unknown class is reported once, although TfrxFancyGauge occurs twice.
  EXPECT_EQ(report.Errors().Items(),
            (std::vector<std::string>{cannotFind + " TfrxFancyGauge", cannotFind + " TfrxPageOfTheFuture"}));
}

TEST_F(PreparedFileTest, DamagedFilesGiveAClearErrorAndLeaveTheStoreEmpty) {
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"to nie jest plik", "Invalid file format"},
      {"<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage/></TfrxReport>", "not <preparedreport>"},
      {"<?xml version=\"1.0\"?><preparedreport><previewpages><page0></previewpages>", "Invalid file format"},
      {PreparedFile("<page0/>", "<picturecache><item stream=\"ABC\"/></picturecache>"), "odd number"},
      {PreparedFile("<page0/>", "<picturecache><item stream=\"0G\"/></picturecache>"), "not a hexadecimal"},
      {"<?xml version=\"1.0\"?><preparedreport><outline><item><item text=\"&#x41;\"/></item></outline></preparedreport>",
       "Item 1 of <outline> is damaged"},
      {"<?xml version=\"1.0\"?><preparedreport><anchors><item text=\"A\" page=\"dwa\"/></anchors></preparedreport>",
       "Item 1 of <anchors> is damaged"},
  };
  // Every case must throw with its message and leave no pages and no source pages.
  for (const auto& c : cases) {
    try {
      Load(c.bytes);
      ADD_FAILURE() << "loaded: " << c.bytes;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->Count(), 0);
    EXPECT_EQ(store->SourcePageCount(), 0);
  }
}

TEST_F(PreparedFileTest, PagesThatCannotBeBuiltSayWhyAndTheOthersStillBuild) {
  std::string deep;
  for (int i = 0; i < TfrxPreparedLimits::kMaxObjectDepth + 5; ++i) deep = "<s1>" + deep + "</s1>";
  // page7 names a source page that the file does not have, and the second page nests 5 levels past
  // kMaxObjectDepth. Both throw when built, while the third page builds.
  Load(PreparedFile("<page7/><page0>" + deep + "</page0><page0><s1 t=\"5\"/></page0>"));
  ASSERT_EQ(store->Count(), 3);
  EXPECT_THROW(store->BuildPage(0), EfrxPreparedReportError);
  EXPECT_THROW(store->BuildPage(1), EfrxPreparedReportError);
  ASSERT_NE(store->BuildPage(2), nullptr);
  EXPECT_EQ(store->BuildPage(2)->AllObjects().size(), 1u);
}

TEST_F(PreparedFileTest, OnlyThePreparedReportsOwnSettingsReachTheReport) {
  Load(PreparedFile("<page0/>",
                    "<report><TfrxReport DotMatrixReport=\"0\" PreviewOptions.OutlineWidth=\"300\" "
                    "ReportOptions.Name=\"Dowód dostawy\" ParentReport=\"/etc/passwd\" "
                    "EngineOptions.TempDir=\"/\" ScriptLanguage=\"JScript\"/></report>"));
  // The outline width and the name come from the file. The other three attributes leave the parent
  // report, temp folder and script language at their defaults.
  EXPECT_EQ(report.PreviewOptions().OutlineWidth, 300);
  EXPECT_EQ(report.ReportOptions().Name, "Dowód dostawy");
  EXPECT_EQ(report.ParentReport(), "");
  EXPECT_EQ(report.EngineOptions().TempDir, "");
  EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
}

TEST_F(StoreTest, DrawsTheViewsInsideTheMarginsAndMirrorsOddPages) {
  page->SetLeftMargin(10);
  page->SetRightMargin(30);
  page->SetTopMargin(5);
  page->SetMirrorMargins(true);
  RunPages(2, 1);
  // The box is at 300,5 inside its strip: on paper at margin + 300.
  const struct {
    int index;
    double marginMm;
  } cases[] = {{0, 10}, {1, 30}};
  for (const auto& c : cases) {
    auto bitmap = NewBitmap(900, 200, TPixelFormat::pf24bit);
    bitmap->Canvas().SetBrush(TBrush{clWhite, bsSolid});
    bitmap->Canvas().FillRect(TRect{0, 0, 900, 200});
    store->DrawPageTo(c.index, bitmap->Canvas(), 1, 1, 0, 0);
    // The margin in millimetres times fr01cm gives the strip's left edge, and the box starts 300
    // further on. Page index 1 mirrors, so its margin is the 30 set as the right margin.
    const int x = static_cast<int>(std::lround(c.marginMm * fr01cm)) + 300;
    const int y = static_cast<int>(std::lround(5 * fr01cm)) + 5;
    // Inside the box is the box's color, while three pixels left of its edge is still the white
    // fill.
    EXPECT_EQ(bitmap->Pixel(x + 2, y + 2), TColor{255}) << c.index;
    EXPECT_EQ(bitmap->Pixel(x - 3, y + 2), clWhite) << c.index;
  }
  // The margins are the page's own again after drawing.
  auto* built = static_cast<TfrxStoreSheet*>(store->BuildPage(1));
  // 10, not the 30 used while drawing the mirrored page.
  EXPECT_EQ(built->LeftMargin(), 10);
}

}  // namespace

namespace {

// Memos are built as copies of one object per source memo (TfrxCompiledObjectText):
// every built memo has every property the memo had when its band was recorded, its
// own font and its settings.
TEST_F(StoreTest, BuiltMemosAreTheMemosRecorded) {
  // Own differs from the defaults in font, frame, alignment, display format and highlight.
  // Inheriting keeps the defaults but has bounds, and Bare has neither bounds nor text.
  auto* own = new TfrxMemoView(strip);
  own->SetName("Own");
  own->SetBounds(400, 2, 100, 18);
  own->FontProps()->SetSize(14);
  own->Frame().SetTyp(15);
  own->SetHAlign(haRight);
  own->DisplayFormat().SetKind(fkNumeric);
  own->Highlight().SetCondition("Value < 0");
  auto* inheriting = new TfrxMemoView(strip);
  inheriting->SetName("Inheriting");
  inheriting->SetBounds(520, 2, 100, 18);
  auto* bare = new TfrxMemoView(strip);
  bare->SetName("Bare");
  StartRun();
  TfrxXMLSerializer writer;
  // WriteDefaults makes the comparison cover every property, not only those that differ from the
  // defaults.
  writer.WriteDefaults = true;
  std::vector<std::map<std::string, std::string>> recorded;
  for (int p = 0; p < 4; ++p) {
    store->StartOutputPage(*page);
    own->SetText(u"Strona " + codepage::Utf8ToWide(std::to_string(p + 1)));
    // On the third page Inheriting's text is empty.
    inheriting->SetText(p == 2 ? u"" : u"Zap\u0142acono");
    own->SetTop(p);
    recorded.emplace_back();
    for (TfrxMemoView* memo : {own, inheriting, bare})
      recorded.back()[memo->Name()] = writer.ObjectToText(memo) + codepage::WideToUtf8(memo->Text());
    EmitStrip(0, "wiersz");
  }
  EndRun();
  for (int p = 0; p < 4; ++p) {
    TfrxComponent* built = store->BuildPage(p);
    ASSERT_NE(built, nullptr);
    for (const auto& [name, expected] : recorded[static_cast<size_t>(p)]) {
      auto* memo = dynamic_cast<TfrxMemoView*>(built->FindObject(name));
      ASSERT_NE(memo, nullptr) << name;
      EXPECT_EQ(writer.ObjectToText(memo) + codepage::WideToUtf8(memo->Text()), expected)
          << name << " on page " << p + 1;
    }
  }
}

TEST_F(StoreTest, MemosAreRecordedByTheirTextAndGetThePageCountWhenDrawn) {
  auto* memo = new TfrxMemoView(strip);
  memo->SetName("Memo1");
  memo->SetBounds(400, 2, 100, 18);
  memo->SetDataField("D1");
  memo->SetText(u"[Dane.\"D1\"]");
  StartRun();
  // Memos get their own prefix, m, numbered separately from the s aliases.
  EXPECT_EQ(memo->OutputAlias(), "m1");
  EXPECT_EQ(store->Dictionary().GetSourceName("m1"), "Page0.Memo1");
  for (int p = 0; p < 3; ++p) {
    store->StartOutputPage(*page);
    memo->SetText(u"Strona " + codepage::Utf8ToWide(std::to_string(p + 1)) + u" z [TotalPages#]");
    EmitStrip(0, "wiersz");
  }
  EndRun();
  // Only the text differs from the source memo.
  EXPECT_EQ(PageElement(1).Items(0)->Items(2)->Name, "m1");
  // The page element differs from the source only in its text, which is stored with the bracket
  // not yet filled in.
  EXPECT_EQ(PageElement(1).Items(0)->Items(2)->Text, " u=\"Strona 2 z [TotalPages#]\"");
  // Drawn (twice: a page is drawn again for every copy), the page shows the page count.
  for (int drawing = 0; drawing < 2; ++drawing) {
    TRecordingCanvas canvas(TSize{800, 100});
    store->DrawPageTo(1, canvas, 1, 1, 0, 0);
    std::u16string shown;
    for (const TRecordedText& run : canvas.Recording().TextRuns()) shown += run.Text;
    // The bracket is filled with the 3 pages at drawing time, and the second drawing shows the
    // same.
    EXPECT_EQ(shown, u"Strona 2 z 3") << "drawing " << drawing + 1;
  }
  TfrxComponent* built = store->BuildPage(1);
  auto* drawn = dynamic_cast<TfrxCustomMemoView*>(built->FindObject("Memo1"));
  ASSERT_NE(drawn, nullptr);
  // The built copy received the count and keeps the bracket, as the recorded page does.
  EXPECT_EQ(drawn->Text(), u"Strona 2 z [TotalPages#]\r\n");
  EXPECT_EQ(drawn->DataField(), "");
  EXPECT_EQ(drawn->TotalPagesValue(), 3);
}

}  // namespace
