/*
 * Checks the component base on small test classes: the owner and parent tree, case-insensitive
 * lookup, and the notifications that detach or clear references when an object is destroyed.
 * Further groups cover font inheritance down the tree and design-time restrictions on geometry.
 * Others cover the bracket rewriting between BeforePrint and AfterPrint, band alignment and the
 * naming rules. Later groups test the class registry and property declarations, dotted property
 * paths read and written as Variant values, float text in both directions, and WriteDifferences
 * against a reference object. Each group stands alone; the InvoiceTree fixture gives a shared
 * four-object tree under a report.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "report/frxClassDataSet.h"
#include "report/frxClassView.h"
#include "frxTestClasses.h"

namespace {

// Expected messages with non-ASCII letters are compared after conversion from UTF-8 to the ANSI
// code page, the form in which the component's error text is compared.
std::string Ansi(const char* utf8) { return codepage::Utf8ToAnsi(utf8); }

// Report > Page1 > Band1 > Memo1, Memo2.
struct InvoiceTree : ::testing::Test {
  TfrxTestReport report;
  TfrxTestPage* page = new TfrxTestPage(&report);
  TfrxTestBand* band = new TfrxTestBand(page);
  TfrxTestMemoView* memo1 = new TfrxTestMemoView(band);
  TfrxTestMemoView* memo2 = new TfrxTestMemoView(band);
  void SetUp() override {
    page->SetName("Page1");
    band->SetName("MasterData1");
    memo1->SetName("Memo1");
    memo2->SetName("Memo2");
  }
};

// Owner is the report for every object, while Parent is the direct container. The report's four
// components are the page, the band and both memos. Page() of a page is the page itself.
TEST_F(InvoiceTree, OwnerIsTheReportAndParentsHoldTheChildren) {
  EXPECT_EQ(memo1->Owner(), &report);
  EXPECT_EQ(band->Owner(), &report);
  EXPECT_EQ(memo1->Parent(), band);
  EXPECT_EQ(band->Objects(), (std::vector<TfrxComponent*>{memo1, memo2}));
  EXPECT_EQ(report.Components().size(), 4u);
  EXPECT_EQ(memo1->Page(), page);
  EXPECT_EQ(memo1->OwningReport(), &report);
  EXPECT_EQ(page->Page(), page);
}

// memo3 hangs on the page, after the band, so it comes after the band's whole subtree in the
// pre-order walk. FindObject from the band searches only below it, so Page1 is not found there.
TEST_F(InvoiceTree, AllObjectsIsPreOrderAndFindObjectIgnoresCase) {
  auto* memo3 = new TfrxTestMemoView(page);
  memo3->SetName("Memo3");
  EXPECT_EQ(report.AllObjects(), (std::vector<TfrxComponent*>{page, band, memo1, memo2, memo3}));
  EXPECT_EQ(band->AllObjects(), (std::vector<TfrxComponent*>{memo1, memo2}));
  EXPECT_EQ(report.FindObject("MEMO2"), memo2);
  EXPECT_EQ(report.FindObject("Nope"), nullptr);
  EXPECT_EQ(band->FindObject("Page1"), nullptr);
}

TEST_F(InvoiceTree, DestroyingRemovesFromParentAndOwner) {
  delete memo1;
  EXPECT_EQ(band->Objects(), (std::vector<TfrxComponent*>{memo2}));
  EXPECT_EQ(report.FindComponent("Memo1"), nullptr);
  // Deleting memo1 detached it from both its parent's list and the owner's component list.
  delete page;  // takes the band and the other memo with it
  EXPECT_TRUE(report.Objects().empty());
  EXPECT_TRUE(report.Components().empty());
}

// The inherited band stays on the page but loses its children, memo1 among them. The non-inherited
// band added here is removed.
TEST_F(InvoiceTree, ClearKeepsInheritedChildrenAndClearsThem) {
  band->SetInherited(true);
  auto* other = new TfrxTestBand(page);
  page->Clear();
  EXPECT_EQ(page->Objects(), (std::vector<TfrxComponent*>{band}));
  EXPECT_TRUE(band->Objects().empty());
  EXPECT_EQ(report.FindObject("Memo1"), nullptr);
  (void)other;
}

// The component and the user name are both "Dane" here; the next tests show DataSetName comes from
// the user name.
TEST_F(InvoiceTree, RemovalNotificationClearsDataSetReference) {
  auto* dane = new TfrxTestDataSet(page);
  dane->SetName("Dane");
  dane->userName = "Dane";
  memo1->SetDataSet(dane);
  EXPECT_EQ(memo1->DataSetName(), "Dane");
  delete dane;
  EXPECT_EQ(memo1->DataSet(), nullptr);
}

// The data set's owner is a second report that is destroyed at the end of the inner block. The
// memo is still told about the removal and drops its pointer.
TEST(ComponentNotification, ReachesComponentsOfAnotherOwner) {
  // A dataset owned outside the report (as the job tables' datasets are).
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  {
    TfrxTestReport host;
    auto* dane = new TfrxTestDataSet(&host);
    dane->userName = "Dane";
    memo->SetDataSet(dane);
    EXPECT_EQ(memo->DataSet(), dane);
  }
  EXPECT_EQ(memo->DataSet(), nullptr);
}

// The component name frxDane differs from the user name Dane. The lookup goes through the report's
// data set list by user name, ignoring case, and DataSetName then reads back the data set's own
// spelling. An unknown name is kept as text with no data set.
TEST_F(InvoiceTree, DataSetNameLooksUpThroughTheReport) {
  auto* dane = new TfrxTestDataSet(page);
  dane->SetName("frxDane");
  dane->userName = "Dane";
  report.dataSets.push_back(dane);
  memo1->SetDataSetName("DANE");
  EXPECT_EQ(memo1->DataSet(), dane);
  EXPECT_EQ(memo1->DataSetName(), "Dane");
  memo2->SetDataSetName("Seria");
  EXPECT_EQ(memo2->DataSet(), nullptr);
  EXPECT_EQ(memo2->DataSetName(), "Seria");
  report.dataSets.clear();
}

// 100 + 10 = 110 and 5 + 7 = 12. The page's Left is left at its default and adds nothing.
TEST_F(InvoiceTree, AbsolutePositionSumsTheChain) {
  page->SetTop(0);
  band->SetTop(100);
  memo1->SetTop(10);
  band->SetLeft(5);
  memo1->SetLeft(7);
  EXPECT_DOUBLE_EQ(memo1->AbsTop(), 110);
  EXPECT_DOUBLE_EQ(memo1->AbsLeft(), 12);
}

// The dialog page's own 300, 200 are not added, so the memo's absolute position equals its own.
TEST(ComponentTree, AbsolutePositionStopsBelowADialogPage) {
  TfrxTestReport report;
  auto* dialog = new TfrxTestDialogPage(&report);
  dialog->SetLeft(300);
  dialog->SetTop(200);
  auto* memo = new TfrxTestMemoView(dialog);
  memo->SetLeft(8);
  memo->SetTop(16);
  EXPECT_DOUBLE_EQ(memo->AbsLeft(), 8);
  EXPECT_DOUBLE_EQ(memo->AbsTop(), 16);
}

// ---------------------------------------------------------------------------------------
// Fonts

TFont Font(const char* name, int size, TFontStyles style = 0) {
  // Builds a TFont by value for comparisons; the style defaults to none.
  TFont f;
  f.Name = name;
  f.Size = size;
  f.Style = style;
  return f;
}

// memo2 gets its own font first, so it stops inheriting. The band's later font reaches only memo1,
// which still has ParentFont set. Setting a font on the band clears the band's own ParentFont.
TEST_F(InvoiceTree, BandFontReachesInheritingChildrenOnly) {
  memo2->SetFont(Font("Courier New", 8));
  band->SetFont(Font("Tahoma", 12, fsBold));
  EXPECT_EQ(memo1->Font(), Font("Tahoma", 12, fsBold));
  EXPECT_TRUE(memo1->ParentFont());
  EXPECT_EQ(memo2->Font(), Font("Courier New", 8));
  EXPECT_FALSE(memo2->ParentFont());
  EXPECT_FALSE(band->ParentFont());
}

// The page's font passes through the band and through memo1 to a memo nested inside memo1.
TEST_F(InvoiceTree, FontPropagatesRecursively) {
  auto* inner = new TfrxTestMemoView(memo1);
  page->SetFont(Font("Verdana", 9));
  EXPECT_EQ(band->Font().Name, "Verdana");
  EXPECT_EQ(inner->Font().Name, "Verdana");
}

// Writing a single field through the Font.Name property path acts like SetFont: it clears
// ParentFont on the band and propagates to inheriting children.
TEST_F(InvoiceTree, ChangingOneFontFieldThroughItsPropertyPropagates) {
  TfrxPropTarget target = frxFindProp(*band, "Font.Name");
  ASSERT_NE(target.Object, nullptr);
  frxSetPropValue(*target.Object, *target.Prop, Variant("Times New Roman"));
  EXPECT_EQ(band->Font().Name, "Times New Roman");
  EXPECT_FALSE(band->ParentFont());
  EXPECT_EQ(memo1->Font().Name, "Times New Roman");
}

// Reparenting an inheriting memo gives it the new parent's font at once. Reparenting also moves it
// between the two parents' object lists.
TEST_F(InvoiceTree, MovedNodeTakesItsNewParentsFontWhenInheriting) {
  auto* footer = new TfrxTestBand(page);
  footer->SetFont(Font("Georgia", 14));
  memo1->SetParent(footer);
  EXPECT_EQ(memo1->Font(), Font("Georgia", 14));
  EXPECT_EQ(footer->Objects(), (std::vector<TfrxComponent*>{memo1}));
  EXPECT_EQ(band->Objects(), (std::vector<TfrxComponent*>{memo2}));

  memo2->SetFont(Font("Arial", 20));
  memo2->SetParent(footer);
  EXPECT_EQ(memo2->Font(), Font("Arial", 20)) << "a node with its own font keeps it";
}

// A default TFont is Arial at size 10, the font of an object with no parent. A memo created on a
// page starts with the page's font.
TEST(ComponentFont, NewObjectStartsWithArial10AndItsParentsFont) {
  TfrxTestReport report;
  auto* orphan = new TfrxTestMemoView(nullptr);
  EXPECT_EQ(orphan->Font(), TFont{});
  EXPECT_EQ(orphan->Font().Name, "Arial");
  EXPECT_EQ(orphan->Font().Size, 10);
  delete orphan;
  auto* page = new TfrxTestPage(&report);
  page->SetFont(Font("Tahoma", 8));
  auto* memo = new TfrxTestMemoView(page);
  EXPECT_EQ(memo->Font().Name, "Tahoma");
}

// Size and Height convert at 96 pixels per inch as Height = −round(Size × 96 / 72). Size 10 gives
// −13.33, written −13, and size 9 gives −12. In reverse, 13 × 72 / 96 = 9.75 rounds to 10, and 16
// × 72 / 96 = 12.
TEST(ComponentFont, HeightAndSizeConvertAt96PixelsPerInch) {
  TfrxTestMemoView memo(nullptr);
  TfrxFontProps& font = *memo.FontProps();
  EXPECT_EQ(font.Height(), -13);  // Arial 10
  font.SetHeight(-13);
  EXPECT_EQ(memo.Font().Size, 10);
  font.SetHeight(-16);
  EXPECT_EQ(memo.Font().Size, 12);
  font.SetSize(9);
  EXPECT_EQ(font.Height(), -12);
}

// ---------------------------------------------------------------------------------------
// Geometry

TEST(ComponentGeometry, RestrictionsApplyOnlyWhileDesigning) {
  // Restrictions are bit masks of 1 shifted by the flag. When not designing, nothing is blocked.
  // rfDontSize keeps Width at 10, rfDontMove keeps Left at 5, and rfDontDelete blocks neither.
  struct Case {
    bool designing;
    TfrxRestrictions restrictions;
    double expectLeft, expectWidth;
  };
  const Case cases[] = {
      {false, 1 << rfDontSize, 20, 50},
      {true, 1 << rfDontSize, 20, 10},
      {true, 1 << rfDontMove, 5, 50},
      {true, (1 << rfDontMove) | (1 << rfDontSize), 5, 10},
      {true, 1 << rfDontDelete, 20, 50},
  };
  for (const Case& c : cases) {
    TfrxTestMemoView memo(nullptr);
    // The starting bounds are set before the restrictions and designing take effect, so they
    // always apply.
    memo.SetBounds(5, 5, 10, 10);
    memo.SetRestrictions(c.restrictions);
    memo.SetDesigning(c.designing);
    memo.SetLeft(20);
    memo.SetWidth(50);
    EXPECT_EQ(memo.Left(), c.expectLeft) << c.designing << " " << int(c.restrictions);
    EXPECT_EQ(memo.Width(), c.expectWidth) << c.designing << " " << int(c.restrictions);
  }
}

TEST(ComponentGeometry, CreateForDesignerSetsDesigning) {
  TfrxTestReport report;
  // A component built for the designer is marked as designing and placed under the given parent.
  TfrxComponent* memo = TfrxComponent::CreateForDesigner(TfrxTestMemoView::StaticClassInfo(), &report, 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->Designing());
  EXPECT_EQ(memo->Parent(), &report);
}

// BeforePrint makes the memo the report's scriptSelf and saves the bounds, tag and URL. FetchData
// rewrites square-bracket expressions as angle-bracket ones. AfterPrint puts the saved text and
// bounds back, undoing both FetchData and the later SetBounds.
TEST(ComponentGeometry, BeforeAndAfterPrintRestoreBoundsTagAndUrl) {
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  memo->SetBounds(1, 2, 3, 4);
  memo->SetTagStr("[Dane.\"Nr\"]");
  memo->SetURL("http://x/[Id]");
  memo->BeforePrint();
  EXPECT_EQ(report.scriptSelf, memo);
  memo->FetchData();
  EXPECT_EQ(memo->TagStr(), "<Dane.\"Nr\">");
  EXPECT_EQ(memo->URL(), "http://x/<Id>");
  memo->SetBounds(10, 20, 30, 40);
  memo->AfterPrint();
  EXPECT_EQ(memo->TagStr(), "[Dane.\"Nr\"]");
  EXPECT_EQ(memo->URL(), "http://x/[Id]");
  EXPECT_EQ(memo->Left(), 1);
  EXPECT_EQ(memo->Height(), 4);
}

// Only the outermost brackets are rewritten. The inner [x] stays because it is nested, and the
// quoted ']' does not close the expression. The unmatched "[open" is left as it is.
TEST(ComponentGeometry, BracketsNestAndQuotedBracketsDoNotClose) {
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  memo->SetTagStr("a[IIF([x]>0,']',1)]b[open");
  memo->FetchData();
  EXPECT_EQ(memo->TagStr(), "a<IIF([x]>0,']',1)>b[open");
}

// ---------------------------------------------------------------------------------------
// Alignment

struct AlignCase {
  // One case: the two views' alignments, the second view's Top, and the expected Left of both and
  // the Width of the second.
  const char* what;
  TfrxAlign align1, align2;
  double top2;
  double expectLeft1, expectLeft2, expectWidth2;
};

// The band is 200 wide. v1 spans Left 40–70 and Top 0–20, and v2 is 20 wide. A top2 of 50 puts v2
// clear of v1 vertically; 5 makes them overlap. With overlap, baLeft puts v2 at 30, just after v1.
// baRight puts v2 at 200 − 20 = 180 and v1 before it at 180 − 30 = 150. baWidth stretches v2 from
// 30 to the edge, giving 170.
TEST(ComponentAlignment, LeftRightAndWidthFindVerticalNeighbours) {
  const AlignCase cases[] = {
      {"baLeft, no overlap: both at 0", baLeft, baLeft, 50, 0, 0, 20},
      {"baLeft, overlap: second after first", baLeft, baLeft, 5, 0, 30, 20},
      {"baRight, no overlap: both at the right edge", baRight, baRight, 50, 170, 180, 20},
      {"baRight, overlap: first before second", baRight, baRight, 5, 150, 180, 20},
      {"baWidth after a baLeft neighbour fills to the edge", baLeft, baWidth, 5, 0, 30, 170},
  };
  for (const AlignCase& c : cases) {
    TfrxTestBand band(nullptr);
    band.SetBounds(0, 0, 200, 100);
    auto* v1 = new TfrxTestMemoView(&band);
    auto* v2 = new TfrxTestMemoView(&band);
    v1->SetBounds(40, 0, 30, 20);
    v2->SetBounds(90, c.top2, 20, 20);
    v1->SetAlign(c.align1);
    v2->SetAlign(c.align2);
    band.ApplyAlignment();
    EXPECT_DOUBLE_EQ(v1->Left(), c.expectLeft1) << c.what;
    EXPECT_DOUBLE_EQ(v2->Left(), c.expectLeft2) << c.what;
    EXPECT_DOUBLE_EQ(v2->Width(), c.expectWidth2) << c.what;
  }
}

// baCenter gives (200 − 50) / 2 = 75, and baBottom gives 100 − 10 = 90. baClient fills the whole
// band, 200 × 100 from the origin.
TEST(ComponentAlignment, CenterBottomAndClient) {
  TfrxTestBand band(nullptr);
  band.SetBounds(0, 0, 200, 100);
  auto* center = new TfrxTestMemoView(&band);
  auto* bottom = new TfrxTestMemoView(&band);
  auto* client = new TfrxTestMemoView(&band);
  center->SetBounds(3, 3, 50, 10);
  bottom->SetBounds(3, 3, 50, 10);
  client->SetBounds(3, 3, 50, 10);
  center->SetAlign(baCenter);
  bottom->SetAlign(baBottom);
  client->SetAlign(baClient);
  band.ApplyAlignment();
  EXPECT_DOUBLE_EQ(center->Left(), 75);
  EXPECT_DOUBLE_EQ(bottom->Top(), 90);
  EXPECT_EQ((std::vector<double>{client->Left(), client->Top(), client->Width(), client->Height()}),
            (std::vector<double>{0, 0, 200, 100}));
}

// ---------------------------------------------------------------------------------------
// Naming

TEST_F(InvoiceTree, RenamingFollowsTheReportAndPlatformRules) {
  // A new name that clashes with any name in the report's tree, ignoring case, is refused with the
  // ANSI message. A name that is not a plain identifier, such as one with a non-ASCII letter or
  // one starting with a digit, is refused with a message that quotes it. An empty name is
  // accepted.
  struct Case {
    TfrxComponent* object;
    const char* newName;
    std::string error;  // empty: accepted
    const char* nameAfter;
  };
  const std::string used = Ansi("Nazwa jest już użyta");
  const Case cases[] = {
      {memo1, "memo1", "", "Memo1"},  // same name ignoring case: nothing happens
      {memo1, "MasterData1", used, "Memo1"},
      {memo1, "PAGE1", used, "Memo1"},
      {memo1, "Wartość", "'Wartość' is not a valid component name", "Memo1"},
      {memo1, "1Memo", "'1Memo' is not a valid component name", "Memo1"},
      {memo1, "Netto", "", "Netto"},
      {memo1, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string before = c.object->Name();
    try {
      c.object->SetName(c.newName);
      EXPECT_EQ(c.error, "") << c.newName;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.what(), c.error) << c.newName;
    }
    EXPECT_EQ(c.object->Name(), c.nameAfter) << c.newName;
    // Renames back after an accepted change, so each case starts from Memo1.
    if (c.object->Name() != before) c.object->SetName(before);
  }
}

// An object that came from the ancestor report keeps its name. The inner handler checks the
// message and rethrows so that EXPECT_THROW still sees the exception.
TEST_F(InvoiceTree, InheritedObjectCannotBeRenamed) {
  memo1->SetFromAncestor(true);
  EXPECT_THROW(
      {
        try {
          memo1->SetName("Memo9");
        } catch (const EComponentError& e) {
          EXPECT_STREQ(e.what(), "Could not rename Memo1, it was introduced in the ancestor report");
          throw;
        }
      },
      EComponentError);
  EXPECT_EQ(memo1->Name(), "Memo1");
}

// loose has no parent, so the tree check does not find the clash. The owner's own check still
// refuses memo1 against Memo1, ignoring case, and its message quotes the new name. The name stays
// empty after the refusal.
TEST_F(InvoiceTree, OwnedNamesStayUniqueOutsideTheTree) {
  // Owned by the report but moved out of its tree: only the platform rule applies.
  auto* loose = new TfrxTestMemoView(&report);
  loose->SetParent(nullptr);
  try {
    loose->SetName("memo1");
    ADD_FAILURE() << "duplicate owned name accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "A component named memo1 already exists");
  }
  EXPECT_EQ(loose->Name(), "");
  loose->SetName("Loose1");
  // FindComponent on the owner also ignores case.
  EXPECT_EQ(report.FindComponent("LOOSE1"), loose);
}

// TakeNameOf copies memo1's name while applying whichever rule covers the target. An object with
// no report and no owner takes the name freely. One in the tree fails on the tree rule, and one
// owned outside the tree fails on the owner rule. A data set also takes the name as its UserName.
TEST_F(InvoiceTree, TakingAnotherObjectsNameChecksItWhereOtherNamesAre) {
  // Built pages name their objects after source objects, whose names passed SetName.
  auto* unowned = new TfrxTestMemoView(nullptr);  // in the report's tree, owned by none
  unowned->SetParent(band);
  auto* loose = new TfrxTestMemoView(&report);  // owned by the report, outside its tree
  loose->SetParent(nullptr);
  TfrxTestMemoView standalone(nullptr);
  TfrxUserDataSet dataSet(nullptr);
  struct Case {
    const char* what;
    TComponent* object;
    std::string error;  // empty: taken
    std::string nameAfter;
  };
  const Case cases[] = {
      {"an object in no report and of no owner", &standalone, "", "Memo1"},
      {"an unowned object of the report's tree", unowned, Ansi("Nazwa jest już użyta"), ""},
      {"an object of the report outside its tree", loose, "A component named Memo1 already exists", ""},
      {"a dataset, which takes the name as its alias too", &dataSet, "", "Memo1"},
  };
  for (const Case& c : cases) {
    try {
      c.object->TakeNameOf(*memo1);
      EXPECT_EQ(c.error, "") << c.what;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.what(), c.error) << c.what;
    }
    EXPECT_EQ(c.object->Name(), c.nameAfter) << c.what;
  }
  EXPECT_EQ(dataSet.UserName(), "Memo1");
}

// Renaming memo2 to Memo3 leaves a gap at 2. With the default stem TestMemo nothing clashes, so
// the result is TestMemo1. With the stem Memo, Memo1 and Memo3 exist and the gap gives Memo2. Once
// Memo2 is taken, the next free number is 4.
TEST_F(InvoiceTree, UniqueNamesFillTheFirstGap) {
  memo2->SetName("Memo3");
  auto* added = new TfrxTestMemoView(band);
  added->MakeUniqueName();
  EXPECT_EQ(added->Name(), "TestMemo1");  // stem of TfrxTestMemoView
  added->SetNameStem("Memo");
  added->SetName("");
  added->MakeUniqueName();
  EXPECT_EQ(added->Name(), "Memo2");
  auto* third = new TfrxTestMemoView(band);
  third->SetNameStem("Memo");
  third->MakeUniqueName();
  EXPECT_EQ(third->Name(), "Memo4");
}

// The stem is the class name without the leading Tfrx and the trailing View.
TEST(ComponentNaming, NameStemDropsTfrxAndView) {
  TfrxTestMemoView memo(nullptr);
  EXPECT_EQ(memo.NameStem(), "TestMemo");
  TfrxTestBand band(nullptr);
  EXPECT_EQ(band.NameStem(), "TestBand");
}

// ---------------------------------------------------------------------------------------
// Registry and declarations

TEST(ClassRegistry, NamesAreCaseInsensitive) {
  // Lookup ignores case, and an unknown name gives null. The factory of a found class builds an
  // object of that exact class under the given parent.
  EXPECT_EQ(frxFindClass("TfrxTestMemoView"), &TfrxTestMemoView::StaticClassInfo());
  EXPECT_EQ(frxFindClass("TFRXTESTMEMOVIEW"), &TfrxTestMemoView::StaticClassInfo());
  EXPECT_EQ(frxFindClass("tfrxframe"), &TfrxFrame::StaticClassInfo());
  EXPECT_EQ(frxFindClass("TfrxFooBar"), nullptr);
  TfrxTestReport report;
  TfrxComponent* made = frxFindClass("tfrxtestmemoview")->Factory()(&report);
  EXPECT_EQ(made->ClassName(), "TfrxTestMemoView");
  EXPECT_EQ(made->Parent(), &report);
}

// The constant-time ancestor check against a walk up the parents, for every pair of a
// branching tree of classes and of the report classes in use.
TEST(ClassRegistry, InheritsFromAgreesWithAWalkUpTheParents) {
  // The reference answer: true when ancestor is cls itself or any of its parents.
  auto walkFinds = [](const TfrxClassInfo* cls, const TfrxClassInfo& ancestor) {
    for (; cls; cls = cls->Parent())
      if (cls == &ancestor) return true;
    return false;
  };
  // Two roots; below the first a chain of six with a branch of two at every level.
  std::vector<std::unique_ptr<TfrxClassInfo>> tree;
  // Each call appends one class named TTest plus its index, with the given parent, and returns it.
  auto add = [&tree](const TfrxClassInfo* parent) {
    tree.push_back(std::make_unique<TfrxClassInfo>("TTest" + std::to_string(tree.size()), parent, nullptr, nullptr));
    return tree.back().get();
  };
  const TfrxClassInfo* chain = add(nullptr);
  add(nullptr);
  // Six levels add three classes each: a branch under the chain, a child under that branch, and
  // the next chain link. With the two roots that makes 20 classes.
  for (int level = 0; level < 6; ++level) {
    const TfrxClassInfo* branch = add(chain);
    add(branch);
    chain = add(chain);
  }
  std::vector<const TfrxClassInfo*> classes;
  for (const auto& cls : tree) classes.push_back(cls.get());
  for (const TfrxClassInfo* cls : {&TComponent::StaticClassInfo(), &TfrxComponent::StaticClassInfo(),
                                   &TfrxView::StaticClassInfo(), &TfrxFrame::StaticClassInfo(),
                                   &TfrxTestMemoView::StaticClassInfo(), &TfrxTestBand::StaticClassInfo(),
                                   &TfrxTestPage::StaticClassInfo(), &TfrxTestReport::StaticClassInfo()})
    classes.push_back(cls);
  // Each class inherits from itself, so related is at least the number of classes. The final check
  // needs at least one real ancestor pair on top of those.
  int related = 0;
  for (const TfrxClassInfo* cls : classes)
    for (const TfrxClassInfo* other : classes) {
      const bool expected = walkFinds(cls, *other);
      related += expected;
      EXPECT_EQ(cls->InheritsFrom(*other), expected) << cls->Name() << " from " << other->Name();
    }
  EXPECT_GT(related, static_cast<int>(classes.size()));  // the table holds more than each class itself
}

// Property names in the order Properties() returns them.
std::vector<std::string> PropertyNames(const TfrxClassInfo& cls) {
  std::vector<std::string> names;
  for (const TfrxPropInfo* p : cls.Properties()) names.push_back(p->Name);
  return names;
}

// TfrxView has 20 properties, and the memo's list begins with the same 20, so its own properties
// start at index 20. Frame and font lists follow declaration order.
TEST(PropertyDeclarations, ViewOrderIsBaseClassesFirstThenDeclarationOrder) {
  EXPECT_EQ(PropertyNames(TfrxView::StaticClassInfo()),
            (std::vector<std::string>{"Name", "Tag", "Description", "Align", "Printable", "ShiftMode", "Left", "Top",
                                      "Width", "Height", "GroupIndex", "Restrictions", "Visible", "OnAfterData",
                                      "OnAfterPrint", "OnBeforePrint", "OnPreviewClick", "OnPreviewDblClick", "Hint",
                                      "ShowHint"}));
  std::vector<std::string> memo = PropertyNames(TfrxTestMemoView::StaticClassInfo());
  std::vector<std::string> tail(memo.begin() + 20, memo.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"StretchMode", "BrushStyle", "Color", "Cursor", "DataField", "DataSet",
                                            "DataSetName", "Font", "Frame", "ParentFont", "TagStr", "URL", "Memo"}));
  EXPECT_EQ(PropertyNames(TfrxFrame::StaticClassInfo()),
            (std::vector<std::string>{"Color", "DropShadow", "ShadowWidth", "ShadowColor", "Style", "Typ", "Width",
                                      "LeftLine", "TopLine", "RightLine", "BottomLine"}));
  EXPECT_EQ(PropertyNames(TfrxFontProps::StaticClassInfo()),
            (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
}

// Color is declared on TfrxView but not published there, so only FindDeclared finds it. The memo
// publishes it, and FindProperty ignores case.
TEST(PropertyDeclarations, UnpublishedPropertiesAreNotFoundByName) {
  EXPECT_EQ(TfrxView::StaticClassInfo().FindProperty("Color"), nullptr);
  EXPECT_NE(TfrxView::StaticClassInfo().FindDeclared("Color"), nullptr);
  EXPECT_NE(TfrxTestMemoView::StaticClassInfo().FindProperty("color"), nullptr);
}

TEST(PropertyDeclarations, KindsDefaultsAndStoredConditions) {
  TfrxTestMemoView memo(nullptr);
  const TfrxClassInfo& cls = memo.ClassInfo();
  struct Case {
    const char* name;
    TfrxPropKind kind;
    const char* typeName;
    bool stored;
    bool isDefault;
  };
  const Case cases[] = {
      {"Align", TfrxPropKind::Enumeration, "TfrxAlign", true, true},
      {"Printable", TfrxPropKind::Enumeration, "Boolean", true, true},
      {"Restrictions", TfrxPropKind::Set, "TfrxRestrictions", true, true},
      {"Color", TfrxPropKind::Integer, "", true, true},
      {"Left", TfrxPropKind::Float, "", true, false},
      {"Font", TfrxPropKind::Object, "", false, false},  // stored only without ParentFont
      {"Frame", TfrxPropKind::Object, "", true, false},
      {"DataSet", TfrxPropKind::Reference, "", true, false},
      {"TagStr", TfrxPropKind::String, "", true, false},
  };
  for (const Case& c : cases) {
    const TfrxPropInfo* p = cls.FindProperty(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Kind, c.kind) << c.name;
    EXPECT_EQ(p->Enum ? p->Enum->Name : std::string(), c.typeName) << c.name;
    EXPECT_EQ(p->IsStored(memo), c.stored) << c.name;
    EXPECT_EQ(p->IsDefaultValue(memo), c.isDefault) << c.name;
  }
  // Turning ParentFont off makes Font stored, and a non-default color makes Color no longer
  // default.
  memo.SetParentFont(false);
  EXPECT_TRUE(cls.FindProperty("Font")->IsStored(memo));
  memo.SetColor(clRed);
  EXPECT_FALSE(cls.FindProperty("Color")->IsDefaultValue(memo));
}

// The frame's sides follow its Color and Width. LeftLine is stored only once it differs from the
// frame, and a changed Width of 2 is stored. Within a side, only the value that differs is stored:
// Color after SetColor(clBlue), not Width.
TEST(PropertyDeclarations, FrameSidesAreStoredWhenTheyDifferFromTheFrame) {
  TfrxFrame frame;
  const TfrxClassInfo& cls = frame.ClassInfo();
  const TfrxPropInfo& left = *cls.FindProperty("LeftLine");
  const TfrxPropInfo& width = *cls.FindProperty("Width");
  EXPECT_FALSE(left.IsStored(frame));
  EXPECT_FALSE(width.IsStored(frame)) << "a float at its declared default is not stored";
  frame.SetColor(clRed);
  frame.SetWidth(2);
  EXPECT_EQ(frame.LeftLine().Color(), clRed);
  EXPECT_EQ(frame.BottomLine().Width(), 2);
  EXPECT_FALSE(left.IsStored(frame));
  EXPECT_TRUE(width.IsStored(frame));
  frame.LeftLine().SetColor(clBlue);
  EXPECT_TRUE(left.IsStored(frame));
  const TfrxClassInfo& lineCls = frame.LeftLine().ClassInfo();
  EXPECT_TRUE(lineCls.FindProperty("Color")->IsStored(frame.LeftLine()));
  EXPECT_FALSE(lineCls.FindProperty("Width")->IsStored(frame.LeftLine()));
}

// Each path, in any case and through nested objects, finds the object and property to write. The
// value read back must be identical to the written one. Font.Style 1 shows up as fsBold on the
// font. An unknown segment at either end gives a null object, and the Name property goes through
// SetName.
TEST(PropertyAccess, DottedPathsAndVariantValues) {
  TfrxTestMemoView memo(nullptr);
  struct Case {
    const char* path;
    Variant value;
    Variant readBack;
  };
  const Case cases[] = {
      {"Frame.Typ", Variant(int32_t{15}), Variant(int32_t{15})},
      {"frame.leftline.color", Variant(int32_t{255}), Variant(int32_t{255})},
      {"Font.Style", Variant(int32_t{1}), Variant(int32_t{1})},
      {"Align", Variant(int32_t{baCenter}), Variant(int32_t{baCenter})},
      {"Printable", Variant(false), Variant(false)},
      {"Left", Variant(37.7953), Variant(37.7953)},
      {"TagStr", Variant("Faktura"), Variant("Faktura")},
      {"Restrictions", Variant(int32_t{6}), Variant(int32_t{6})},
  };
  for (const Case& c : cases) {
    TfrxPropTarget t = frxFindProp(memo, c.path);
    ASSERT_NE(t.Object, nullptr) << c.path;
    frxSetPropValue(*t.Object, *t.Prop, c.value);
    EXPECT_TRUE(frxGetPropValue(*t.Object, *t.Prop).identical(c.readBack)) << c.path;
  }
  EXPECT_EQ(memo.Frame().Typ(), 15);
  EXPECT_EQ(memo.Frame().LeftLine().Color(), 255);
  EXPECT_TRUE(memo.Font().has(fsBold));
  EXPECT_EQ(frxFindProp(memo, "Frame.Nope").Object, nullptr);
  EXPECT_EQ(frxFindProp(memo, "Nope.Typ").Object, nullptr);
  TfrxPropTarget name = frxFindProp(memo, "Name");
  frxSetPropValue(*name.Object, *name.Prop, Variant("Memo7"));
  EXPECT_EQ(memo.Name(), "Memo7");
}

// ---------------------------------------------------------------------------------------
// Float texts

TEST(FloatText, GeneralFormWithTheLocaleSeparator) {
  // Up to 15 significant digits with the current separator. An exponent is written as E with no
  // plus sign or leading zeros. 0.00001 stays fixed but 0.000001 becomes 1E-6. Whole numbers from
  // 10^15 round to 15 digits, so 1e15 + 2 gives 1E15, and the smallest subnormal is written as
  // 4.94065645841247E-324.
  struct Case {
    double value;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {37.7953, ',', "37,7953"}, {37.7953, '.', "37.7953"}, {1000.5, '.', "1000.5"}, {0, '.', "0"},
      {-2.5, ',', "-2,5"},       {100, '.', "100"},         {0.1, '.', "0.1"},       {1e20, '.', "1E20"},
      {1.5e-6, ',', "1,5E-6"},   {0.0001, '.', "0.0001"},   {123456789012345.0, '.', "123456789012345"},
      {1.0 / 3, '.', "0.333333333333333"},
      // Whole numbers up to 15 digits are written as they are; from 10^15 they are
      // rounded to 15 significant digits like every other value.
      {999999999999999.0, '.', "999999999999999"}, {-999999999999999.0, ',', "-999999999999999"},
      {-42, ',', "-42"},         {1e15, '.', "1E15"},       {1e15 + 2, '.', "1E15"},  {-1e300, '.', "-1E300"},
      {718.111, ',', "718,111"}, {-0.00001, '.', "-0.00001"}, {0.000001, '.', "1E-6"},
      {5e-324, ',', "4,94065645841247E-324"},
  };
  // The separator is global, so it is saved and put back after the loop. Failing EXPECTs do not
  // stop the loop, so the restore always runs.
  char saved = frxDecimalSeparator();
  for (const Case& c : cases) {
    frxSetDecimalSeparator(c.separator);
    EXPECT_EQ(frxFloatToStr(c.value), c.text);
  }
  frxSetDecimalSeparator(saved);
}

// Reading accepts a comma or a point, drops spaces as in "1 000,5", and accepts a leading plus.
// Empty or space-only text, two separators, trailing characters and an overflowing exponent each
// throw EConvertError.
TEST(FloatText, ReadingTakesEitherSeparatorAndDropsSpaces) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"37,7953", 37.7953}, {"37.7953", 37.7953}, {"1 000,5", 1000.5},
                        {"-2,5", -2.5},       {"1E20", 1e20},       {"+4", 4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(frxStrToFloat(c.text), c.value) << c.text;
  for (const char* bad : {"", "abc", "1,2,3", "12x", " ", "1e999"})
    EXPECT_THROW(frxStrToFloat(bad), EConvertError) << bad;
}

// ---------------------------------------------------------------------------------------
// Differences

TEST(Differences, OnlyChangedPropertiesInTheirOrder) {
  TfrxTestMemoView reference(nullptr), copy(nullptr);
  reference.SetBounds(10, 20, 100, 18);
  copy.SetBounds(10, 40.5, 100, 36);
  copy.SetVisible(false);
  copy.SetTag(7);
  copy.SetColor(clRed);
  copy.SetTagStr("a\"b");
  EXPECT_EQ(copy.WriteDifferences(&reference),
            " t=\"40.5\" h=\"36\" Visible=\"0\" Tag=\"7\" Color=\"255\" TagStr=\"a&#34;b\"");
  EXPECT_EQ(reference.WriteDifferences(&reference), "");
}

// A Left of 0.00005 against 0 is within the tolerance and not written. Only the changed font field
// is written, as Font.Style: 3 for bold plus italic. ParentFont="0" follows because SetFont
// cleared it.
TEST(Differences, SmallFloatChangesAreIgnoredAndFontOnlyWithoutParentFont) {
  TfrxTestMemoView reference(nullptr), copy(nullptr);
  copy.SetLeft(0.00005);
  TFont f;
  f.Style = fsBold | fsItalic;
  copy.SetFont(f);
  EXPECT_EQ(copy.WriteDifferences(&reference), " Font.Style=\"3\" ParentFont=\"0\"");
}

// Frame values come out in declaration order, Color before Typ. TopLine's blue is written because
// it differs from the frame's red. Sides that follow the frame's red are not written.
TEST(Differences, FrameSidesAgainstTheFrameOrTheReference) {
  TfrxTestMemoView reference(nullptr), copy(nullptr);
  copy.Frame().SetTyp(15);
  copy.Frame().SetColor(clRed);
  copy.Frame().TopLine().SetColor(clBlue);
  copy.Frame().BottomLine().SetWidth(3);
  EXPECT_EQ(copy.WriteDifferences(&reference),
            " Frame.Color=\"255\" Frame.Typ=\"15\" Frame.TopLine.Color=\"16711680\" Frame.BottomLine.Width=\"3\"");
}

// Each value of a frame, changed alone, is written: none is taken for unchanged.
TEST(Differences, EveryFrameValueChangedAloneIsWritten) {
  struct Case {
    const char* expected;
    void (*change)(TfrxFrame&);
  };
  const Case cases[] = {
      {" Frame.Color=\"255\"", [](TfrxFrame& f) { f.SetColor(clRed); }},
      {" Frame.DropShadow=\"1\"", [](TfrxFrame& f) { f.SetDropShadow(true); }},
      {" Frame.ShadowColor=\"255\"", [](TfrxFrame& f) { f.SetShadowColor(clRed); }},
      {" Frame.ShadowWidth=\"2\"", [](TfrxFrame& f) { f.SetShadowWidth(2); }},
      {" Frame.Style=\"1\"", [](TfrxFrame& f) { f.SetStyle(fsDash); }},
      {" Frame.Typ=\"5\"", [](TfrxFrame& f) { f.SetTyp(5); }},
      {" Frame.Width=\"2\"", [](TfrxFrame& f) { f.SetWidth(2); }},
      {" Frame.LeftLine.Color=\"255\"", [](TfrxFrame& f) { f.LeftLine().SetColor(clRed); }},
      {" Frame.TopLine.Style=\"1\"", [](TfrxFrame& f) { f.TopLine().SetStyle(fsDash); }},
      {" Frame.RightLine.Width=\"0.5\"", [](TfrxFrame& f) { f.RightLine().SetWidth(0.5); }},
      {" Frame.BottomLine.Color=\"255\"", [](TfrxFrame& f) { f.BottomLine().SetColor(clRed); }},
      {" Frame.BottomLine.Style=\"1\"", [](TfrxFrame& f) { f.BottomLine().SetStyle(fsDash); }},
      {" Frame.BottomLine.Width=\"3\"", [](TfrxFrame& f) { f.BottomLine().SetWidth(3); }},
      // A float within the tolerance differs but is not written.
      {"", [](TfrxFrame& f) { f.SetShadowWidth(4.00005); }},
  };
  // A fresh pair per case, so each expected string shows one change alone.
  for (const Case& c : cases) {
    TfrxTestMemoView reference(nullptr), copy(nullptr);
    c.change(copy.Frame());
    EXPECT_EQ(copy.WriteDifferences(&reference), c.expected) << c.expected;
  }
}

}  // namespace
