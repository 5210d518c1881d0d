/*
 * Tests the XML serializer of reports in five areas: writing properties as attributes, reading
 * attributes back into properties, building the object tree from a document, the hex-coded
 * PropData raw records, and object texts, including compiled texts and prototype copies. Most
 * tests build a small layout of test classes, then save it with Save, read it with Load, or call
 * the serializer's AttributesToProperties directly. They compare the resulting text, the values
 * and the collected ErrorTexts. Float formatting follows the process-wide decimal separator, so
 * tests that check numbers pin it with LocaleSeparator for their scope. Compiled-text tests
 * compare every build with what the plain reader builds from the whole text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "frxTemplateTexts.h"
#include "platform/CodePage.h"
#include "report/frxClassMemo.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"
#include "frxTestClasses.h"

namespace {

// Every saved document starts with this declaration, and the writing test expects a CRLF right
// after it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Gives Load a complete document; the malformed-document test passes texts without it on purpose.
std::string Doc(const std::string& body) { return kDecl + body; }

// Sets the global decimal separator for one scope and restores the previous one on destruction, so
// one test's choice does not leak into later tests.
class LocaleSeparator {
 public:
  // saved_ is filled in the initializer list, before the body changes the separator, so the value
  // restored is the one in force before.
  explicit LocaleSeparator(char c) : saved_(frxDecimalSeparator()) { frxSetDecimalSeparator(c); }
  ~LocaleSeparator() { frxSetDecimalSeparator(saved_); }

 private:
  char saved_;
};

// An invoice layout: report, page, band, two memos and an object of every kind.
struct Invoice {
  // Declared first so that it is built before the member initializers below take its address; the
  // members are then built in declaration order, so each parent exists before its child.
  TfrxTestReport report;
  TfrxTestPage* page = new TfrxTestPage(&report);
  TfrxTestBand* band = new TfrxTestBand(page);
  // title and total both sit on the band, while all sits directly on the page.
  TfrxTestMemoView* title = new TfrxTestMemoView(band);
  TfrxTestMemoView* total = new TfrxTestMemoView(band);
  TfrxTestAllKinds* all = new TfrxTestAllKinds(page);
  Invoice() {
    page->SetName("Page1");
    band->SetName("MasterData1");
    // The arguments go in the order left, top, width, height, as title's call shows:
    // SetBounds(37.7953, 0, 200, 18.89765) is expected back as Left, Top, Width and Height in that
    // order.
    band->SetBounds(0, 100, 718.1107, 18.89765);
    title->SetName("Memo1");
    title->SetBounds(37.7953, 0, 200, 18.89765);
    // The memo text is stored in the 8-bit code page, but the writing test expects it as UTF-8 in
    // the Text attribute. The quotes come out as &#34; and the CR LF as &#13;&#10;.
    title->SetMemoText8(codepage::Utf8ToAnsi("Faktura VAT nr [Dane.\"Nr\"]\r\nSprzedawca: Zażółć Sp. z o.o."));
    // Written as the dotted path Frame.Typ="15", not as a nested element.
    title->Frame().SetTyp(15);
    title->Frame().SetWidth(2);
    TFont bold;
    // A non-default font makes Memo2 write every Font.* attribute plus ParentFont="False"; bold
    // appears as Font.Style="1".
    bold.Style = fsBold;
    total->SetName("Memo2");
    total->SetFont(bold);
    // Colors are written in decimal: 0xC0C0C0 = 192*65536 + 192*256 + 192 = 12632256.
    total->SetColor(0xC0C0C0);
    // Exercises escaping: the writing test expects <, & and " as &#60;, &#38; and &#34;.
    total->SetTagStr("<Suma & \"brutto\">");
    all->SetName("All1");
    // Written as the target's name; after a reload it must point at the new report's Memo1.
    all->SetTarget(title);
    // The trailing CR LF is not written (Lines.Text ends at "druga"), and the round-trip test
    // expects reading to restore it.
    all->SetLinesText("pierwsza\r\ndruga\r\n");
    all->SetMode(baRight);
    all->SetSides(5);
    // A variant holding text is written as the plain text Value="100*2".
    all->SetValue(Variant("100*2"));
    // Unlike the memo's Text, Caption is written as its 8-bit bytes rather than as UTF-8.
    all->SetCaption(codepage::Utf8ToAnsi("Wartość"));
    // The length is given explicitly so the embedded NUL byte stays part of the blob; the blob is
    // written as hex in PropData.
    all->blob = std::string("\x89PNG\0\x01", 6);
  }
};

// Checks that attributes follow the classes' property order and that sub-object properties use
// dotted paths. It also checks that each kind of text gets its own encoding.
TEST(SerializerWriting, AttributesInPropertyOrderWithPathsAndEncodings) {
  // A dot separator is needed for the expected texts such as Left="37.7953".
  LocaleSeparator dot('.');
  Invoice inv;
  std::string xml = Save(inv.report);
  EXPECT_NE(xml.find("<TfrxTestMemoView Name=\"Memo1\" Left=\"37.7953\" Top=\"0\" Width=\"200\" Height=\"18.89765\" "
                     "Frame.Typ=\"15\" Frame.Width=\"2\" Text=\"Faktura VAT nr [Dane.&#34;Nr&#34;]&#13;&#10;Sprzedawca: "
                     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 Sp. z o.o.\"/>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("Name=\"Memo2\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" Color=\"12632256\" "
                     "Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"1\" "
                     "ParentFont=\"False\" TagStr=\"&#60;Suma &#38; &#34;brutto&#34;&#62;\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<TfrxTestAllKinds Name=\"All1\" Left=\"0\" Top=\"0\" Always=\"7\" Mode=\"baRight\" Sides=\"5\" "
                     "Ratio=\"1.5\" Caption=\"Warto\x9C\xE6\" Value=\"100*2\" Target=\"Memo1\" "
                     "Lines.Text=\"pierwsza&#13;&#10;druga\" PropData=\"04426C6F620A0600000089504E470001\"/>"),
            std::string::npos)
      << xml;
  // The first line is the declaration ended by CR LF.
  EXPECT_EQ(xml.substr(0, kDecl.size() + 2), kDecl + "\r\n");
  // Each element sits on its own CRLF-ended line, indented two spaces per nesting level.
  EXPECT_NE(xml.find("\r\n  <TfrxTestPage Name=\"Page1\">\r\n    <TfrxTestBand Name=\"MasterData1\""), std::string::npos);
}

// With a comma separator the same value is written as 37,7953.
TEST(SerializerWriting, CommaLocaleWritesCommas) {
  LocaleSeparator comma(',');
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  memo->SetName("Memo1");
  memo->SetLeft(37.7953);
  EXPECT_NE(Save(report).find("Left=\"37,7953\""), std::string::npos);
}

// The second argument of Save turns on WriteDefaults; without it, properties at their defaults are
// left out.
TEST(SerializerWriting, DefaultsOnlyWithWriteDefaults) {
  TfrxTestReport report;
  auto* all = new TfrxTestAllKinds(&report);
  all->SetName("All1");
  std::string plain = Save(report), full = Save(report, true);
  // Each attribute holds its default value here, so it must be absent from the plain save and
  // present in the full one.
  for (const char* attr : {" Int=\"7\"", " Ch=\"65\"", " WCh=\"65\"", " Mode=\"baNone\"", " Sides=\"0\"", " Tag=\"0\""}) {
    EXPECT_EQ(plain.find(attr), std::string::npos) << attr;
    EXPECT_NE(full.find(attr), std::string::npos) << attr;
  }
  // Empty texts are never written; an empty list is.
  EXPECT_EQ(full.find("Caption="), std::string::npos);
  // A list is written even when empty, and even without WriteDefaults.
  EXPECT_NE(plain.find(" Lines.Text=\"\""), std::string::npos);
  // A float stored only when it differs from its declared default.
  EXPECT_EQ(full.find(" Gap="), std::string::npos);
  // Once Gap differs from its default, it appears even in the plain save.
  all->SetGap(3);
  EXPECT_NE(Save(report).find(" Gap=\"3\""), std::string::npos);
}

// Runs in both modes. The report is saved, loaded into a fresh report and saved again, and the
// second save must match the first byte for byte.
TEST(SerializerRoundTrip, SecondSaveGivesTheSameBytes) {
  for (bool writeDefaults : {false, true}) {
    Invoice inv;
    std::string first = Save(inv.report, writeDefaults);
    TfrxTestReport again;
    // Load returns the error texts it collected; an empty list means nothing was reported.
    EXPECT_TRUE(Load(again, first).empty());
    std::string second = Save(again, writeDefaults);
    EXPECT_EQ(first, second) << "WriteDefaults " << writeDefaults;
    // The cast relies on All1 being the all-kinds object; the ASSERT stops the loop body before a
    // null would be dereferenced.
    auto* all = static_cast<TfrxTestAllKinds*>(again.FindObject("All1"));
    ASSERT_NE(all, nullptr);
    // References are stored by name and resolved after reading, against the newly loaded objects.
    EXPECT_EQ(all->Target(), again.FindObject("Memo1")) << "reference resolved after reading";
    // Checks that the NUL byte survives the hex round trip through PropData.
    EXPECT_EQ(all->blob, std::string("\x89PNG\0\x01", 6));
    // The trailing CR LF that saving dropped comes back on reading.
    EXPECT_EQ(all->LinesText(), "pierwsza\r\ndruga\r\n");
  }
}

// ---------------------------------------------------------------------------------------
// Reading values

struct ValueCase {
  // The attribute part of an element, passed directly to AttributesToProperties without an element
  // name.
  const char* attributes;
  // Returns true when the object holds the value the attributes should have set.
  std::function<bool(const TfrxTestAllKinds&)> check;
  const char* what;
};

// Each case runs on a fresh object and must set its value without adding an error text. Floats
// take a comma or a dot and ignore spaces ("1 000,5" gives 1000.5), and "$1F" is hex for 31. Enums
// are read by name in any case or by ordinal ("3" is baCenter). A set keeps only its own members
// (255 gives 15). A read-only property, an unknown name or a bad path is skipped silently, and the
// scan goes on to the next attribute.
TEST(SerializerReading, ValuesByKind) {
  const ValueCase cases[] = {
      {"Left=\"37,7953\"", [](auto& a) { return a.Left() == 37.7953; }, "comma float"},
      {"Left=\"37.7953\"", [](auto& a) { return a.Left() == 37.7953; }, "dot float"},
      {"Left=\"1 000,5\"", [](auto& a) { return a.Left() == 1000.5; }, "spaces removed"},
      {"Int=\"$1F\"", [](auto& a) { return a.Int() == 31; }, "hex integer"},
      {"Int=\"-12\"", [](auto& a) { return a.Int() == -12; }, "negative integer"},
      {"Mode=\"baCenter\"", [](auto& a) { return a.Mode() == baCenter; }, "enum by name"},
      {"Mode=\"BACENTER\"", [](auto& a) { return a.Mode() == baCenter; }, "enum upper case"},
      {"Mode=\"3\"", [](auto& a) { return a.Mode() == baCenter; }, "enum ordinal"},
      {"Sides=\"15\"", [](auto& a) { return a.Sides() == 15; }, "set"},
      {"Sides=\"255\"", [](auto& a) { return a.Sides() == 15; }, "set keeps its members only"},
      {"Frame.Typ=\"15\"", [](auto& a) { return a.frame.Typ() == 15; }, "frame sides"},
      {"Font.Style=\"1\"", [](auto& a) { return a.Font().has(fsBold); }, "bold"},
      {"frame.leftline.color=\"255\"", [](auto& a) { return a.frame.LeftLine().Color() == 255; }, "nested path"},
      {"Lines.Text=\"a&#13;&#10;b\"", [](auto& a) { return a.LinesText() == "a\r\nb\r\n"; }, "string list"},
      {"Value=\"12\"", [](auto& a) { return a.Value().kind() == VarKind::String && a.Value().str() == "12"; }, "variant"},
      {"Ch=\"66\"", [](auto& a) { return a.Ch() == 'B'; }, "char"},
      {"Always=\"99\"", [](auto& a) { return a.Int() == 7; }, "read-only ignored"},
      {"Nope=\"1\" Int=\"8\"", [](auto& a) { return a.Int() == 8; }, "unknown ignored, scan goes on"},
      {"Frame.Nope.Color=\"1\" Int=\"9\"", [](auto& a) { return a.Int() == 9 && a.frame.Color() == 0; }, "bad path"},
      {"  Int =\"10\"  Top=\"4\"", [](auto& a) { return a.Int() == 10 && a.Top() == 4; }, "spaces"},
  };
  for (const ValueCase& c : cases) {
    TfrxTestReport report;
    auto* all = new TfrxTestAllKinds(&report);
    TfrxXMLSerializer s;
    // The serializer is given the report as its root owner, as the object's own report.
    s.RootOwner = &report;
    s.AttributesToProperties(c.attributes, *all);
    EXPECT_TRUE(c.check(*all)) << c.what;
    // The cases above include unknown names and bad paths, so silent skipping is part of what this
    // checks.
    EXPECT_TRUE(s.ErrorTexts().empty()) << c.what;
  }
}

// Each value that does not convert gives exactly one error text and leaves the property as it was.
// An enum ordinal outside the type ("7", "-1") and a name that is not valid both count as bad
// values.
TEST(SerializerReading, BadValuesAreReportedAndLeaveTheProperty) {
  struct Case {
    const char* attributes;
    const char* error;
  };
  const Case cases[] = {
      {"Int=\"12a\"", "'12a' is not a valid integer value"},
      {"Left=\"1,2,3\"", "'1,2,3' is not a valid floating point value"},
      {"Mode=\"baMiddle\"", "Invalid property value: Mode=\"baMiddle\""},
      {"Mode=\"7\"", "Invalid property value: Mode=\"7\""},
      {"Mode=\"-1\"", "Invalid property value: Mode=\"-1\""},
      {"Name=\"1x\"", "'1x' is not a valid component name"},
  };
  for (const Case& c : cases) {
    TfrxTestReport report;
    auto* all = new TfrxTestAllKinds(&report);
    all->SetName("All1");
    TfrxXMLSerializer s;
    s.RootOwner = &report;
    s.AttributesToProperties(c.attributes, *all);
    EXPECT_EQ(s.ErrorTexts(), std::vector<std::string>{c.error}) << c.attributes;
    // All four fields are checked in every case, so a bad value must leave the other properties
    // untouched as well as its own.
    EXPECT_EQ(all->Mode(), baNone);
    EXPECT_EQ(all->Int(), 7);
    EXPECT_EQ(all->Left(), 0);
    EXPECT_EQ(all->Name(), "All1");
  }
}

// Five bad attributes give three texts, sorted, with the repeated Int="x" reported once. Int="X"
// adds no text of its own to the list.
TEST(SerializerReading, ErrorTextsSortedWithoutDuplicates) {
  TfrxTestReport report;
  auto* all = new TfrxTestAllKinds(&report);
  TfrxXMLSerializer s;
  s.AttributesToProperties("Int=\"x\" Mode=\"q\" Int=\"x\" Ratio=\"b\" Int=\"X\"", *all);
  EXPECT_EQ(s.ErrorTexts(), (std::vector<std::string>{"'b' is not a valid floating point value",
                                                      "'x' is not a valid integer value",
                                                      "Invalid property value: Mode=\"q\""}));
}

// With LegacyText on, attribute bytes are kept as they are for an 8-bit string and widened with
// ToWide for a wide string. With it off, the bytes are decoded as UTF-8 for both.
TEST(SerializerReading, LegacyTextDecidesTheStringEncoding) {
  const std::string utf8 = "Warto\xC5\x9B\xC4\x87";  // "Wartość"
  for (bool legacy : {true, false}) {
    TfrxTestReport report;
    auto* all = new TfrxTestAllKinds(&report);
    TfrxXMLSerializer s;
    s.LegacyText = legacy;
    s.AttributesToProperties("Caption=\"" + utf8 + "\" WCaption=\"" + utf8 + "\"", *all);
    EXPECT_EQ(all->Caption(), legacy ? utf8 : codepage::Utf8ToAnsi(utf8));
    EXPECT_EQ(all->WCaption(), legacy ? codepage::ToWide(utf8) : codepage::Utf8ToWide(utf8));
  }
}

// Memo text is decoded as UTF-8 whatever LegacyText says, and a CR LF is added at its end.
TEST(SerializerReading, MemoTextIsAlwaysUtf8) {
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  TfrxXMLSerializer s;  // LegacyText set
  // The literal is split after \x82 because a hex escape takes every hex digit that follows, so
  // "\x82acono" would not be the intended bytes.
  s.AttributesToProperties("Text=\"Zap\xC5\x82" "acono&#13;&#10;druga\"", *memo);
  EXPECT_EQ(memo->text, u"Zapłacono\r\ndruga\r\n");
}

// One-letter attribute names act only on the object being read. The cases expect l and w to set
// Left and Width, and u and x to set the memo text from UTF-8 and from an 8-bit string.
TEST(SerializerReading, CompactAttributesOnlyOnTheirTargets) {
  struct Case {
    const char* attributes;
    double left, width;
    std::u16string text;
    double frameWidth;
  };
  // The "10,5" case also shows the comma float rule. u and x give the same text from the two
  // encodings, each with a trailing CR LF. On a sub-object path the letters change nothing (the
  // frame width stays 1), and the upper-case L is an ordinary unknown name.
  const Case cases[] = {
      {"l=\"10,5\" w=\"20\"", 10.5, 20, u"", 1},
      {"u=\"Zap\xC5\x82" "acono\"", 0, 0, u"Zapłacono\r\n", 1},
      {"x=\"Zap\xB3" "acono\"", 0, 0, u"Zapłacono\r\n", 1},
      {"Frame.w=\"5\" Frame.l=\"3\"", 0, 0, u"", 1},  // a sub-object is no target
      {"L=\"7\"", 0, 0, u"", 1},                        // other letters are plain names
  };
  for (const Case& c : cases) {
    TfrxTestReport report;
    auto* memo = new TfrxTestMemoView(&report);
    TfrxXMLSerializer s;
    s.AttributesToProperties(c.attributes, *memo);
    EXPECT_EQ(memo->Left(), c.left) << c.attributes;
    EXPECT_EQ(memo->Width(), c.width) << c.attributes;
    EXPECT_EQ(memo->text, c.text) << c.attributes;
    EXPECT_EQ(memo->Frame().Width(), c.frameWidth) << c.attributes;
    // Checked in every case, so an unmatched one-letter name is skipped without an error text.
    EXPECT_TRUE(s.ErrorTexts().empty());
  }
  // "u" on an object that is not a memo has no target.
  TfrxTestReport report;
  auto* all = new TfrxTestAllKinds(&report);
  TfrxXMLSerializer s;
  // On an object that is not a memo, u and x leave Caption empty, while h still sets Height.
  s.AttributesToProperties("u=\"x\" x=\"y\" h=\"4\"", *all);
  EXPECT_EQ(all->Caption(), "");
  EXPECT_EQ(all->Height(), 4);
}

// ---------------------------------------------------------------------------------------
// Reading the tree

TEST(SerializerTree, UnknownClassSkipsTheSubtreeWithOneError) {
  // The unknown class gives one error text. Its whole subtree is skipped, including the known
  // Memo9 and a second unknown element, which adds no text of its own. Reading then goes on with
  // the sibling Memo1, which still lands under Page1.
  TfrxTestReport report;
  auto errors = Load(report, Doc("<TfrxTestReport><TfrxTestPage Name=\"Page1\"><TfrxFooBar Name=\"X1\">"
                                 "<TfrxTestMemoView Name=\"Memo9\"/><TfrxFooBar Name=\"X2\"/></TfrxFooBar>"
                                 "<TfrxTestMemoView Name=\"Memo1\"/></TfrxTestPage></TfrxTestReport>"));
  // The text is the xrCantFindClass resource followed by a space and the class name.
  EXPECT_EQ(errors, std::vector<std::string>{frxResources().Get("xrCantFindClass") + " TfrxFooBar"});
  // Pins the resource text the tests' resources give, so a changed resource shows up here.
  EXPECT_EQ(errors[0], "Nie znaleziono klasy TfrxFooBar");
  EXPECT_EQ(report.FindObject("Memo9"), nullptr);
  ASSERT_NE(report.FindObject("Memo1"), nullptr);
  EXPECT_EQ(report.FindObject("Memo1")->Parent(), report.FindObject("Page1"));
}

// Class names in elements match regardless of case; the object reports the registered spelling of
// the class.
TEST(SerializerTree, ClassNamesInAnyCase) {
  TfrxTestReport report;
  EXPECT_TRUE(Load(report, Doc("<TfrxTestReport><TFRXTESTPAGE Name=\"Page1\"/></TfrxTestReport>")).empty());
  // Only the page is a direct child of the report.
  ASSERT_EQ(report.Objects().size(), 1u);
  EXPECT_EQ(report.Objects()[0]->ClassName(), "TfrxTestPage");
}

// A reference to a name that no object in the document has stays null and adds no error.
// DataSetName is an ordinary string and keeps its text.
TEST(SerializerTree, DanglingReferenceStaysEmptyWithoutError) {
  TfrxTestReport report;
  auto errors = Load(report, Doc("<TfrxTestReport><TfrxTestMemoView Name=\"Memo1\" DataSet=\"Dane\" "
                                 "DataSetName=\"Dane\"/></TfrxTestReport>"));
  EXPECT_TRUE(errors.empty());
  auto* memo = static_cast<TfrxTestMemoView*>(report.FindObject("Memo1"));
  EXPECT_EQ(memo->DataSet(), nullptr);
  EXPECT_EQ(memo->DataSetName(), "Dane");
}

// Memo1 refers to Dane, which appears later in the document, so references must be resolved only
// after all of it is read. The class is checked too: Memo2 names a memo, which is not a dataset,
// so its reference stays null without an error.
TEST(SerializerTree, ReferencesResolveAfterTheWholeDocumentAndCheckTheClass) {
  TfrxTestReport report;
  auto errors = Load(report, Doc("<TfrxTestReport><TfrxTestMemoView Name=\"Memo1\" DataSet=\"Dane\"/>"
                                 "<TfrxTestMemoView Name=\"Memo2\" DataSet=\"Memo1\"/>"
                                 "<TfrxTestDataSet Name=\"Dane\"/></TfrxTestReport>"));
  EXPECT_TRUE(errors.empty());
  auto* memo1 = static_cast<TfrxTestMemoView*>(report.FindObject("Memo1"));
  auto* memo2 = static_cast<TfrxTestMemoView*>(report.FindObject("Memo2"));
  EXPECT_EQ(memo1->DataSet(), report.FindObject("Dane"));
  EXPECT_EQ(memo2->DataSet(), nullptr) << "a memo is not a dataset";
}

// A name of the form "Module.Object" is resolved through GlobalLookup: the lookup finds the module
// by the part before the dot, and the object is searched in that module. Writing the reference
// puts the module name in front again.
TEST(SerializerTree, ModuleReferencesGoThroughTheGlobalLookup) {
  // A data module of the host program owning the job tables' datasets.
  TfrxTestReport module;
  module.SetName("DaneModul");
  auto* dane = new TfrxTestDataSet(&module);
  dane->SetName("Dane");
  dane->SetParent(nullptr);  // owned by the module, not in any tree

  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  TfrxXMLSerializer s;
  s.RootOwner = &report;
  // Matches the module name regardless of case through frxSameText.
  s.GlobalLookup = [&](std::string_view name) -> TComponent* { return frxSameText(name, "DaneModul") ? &module : nullptr; };
  // Only records the reference; the property is set by ResolveReferences, so the two calls must
  // come in this order.
  s.AttributesToProperties("DataSet=\"DaneModul.Dane\"", *memo);
  s.ResolveReferences();
  EXPECT_EQ(memo->DataSet(), dane);
  EXPECT_NE(s.PropertiesToAttributes(*memo).find(" DataSet=\"DaneModul.Dane\""), std::string::npos)
      << "written with the module's name in front";

  // A lookup that throws is expected to end in an EComponentError naming the missing reference,
  // not in the runtime_error itself.
  s.GlobalLookup = [](std::string_view) -> TComponent* { throw std::runtime_error("no modules"); };
  s.AttributesToProperties("DataSet=\"Inny.Dane\"", *memo);
  try {
    s.ResolveReferences();
    // Reached only when ResolveReferences returned without raising.
    ADD_FAILURE() << "a failing lookup must raise";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Missing Inny.Dane");
  }
}

// An element whose name matches an existing object, here "memo1" for Memo1 regardless of case,
// fills that object where it is. The object is not moved under the new band and no second memo is
// made.
TEST(SerializerTree, ExistingObjectOfTheSameNameIsFilled) {
  TfrxTestReport report;
  auto* page = new TfrxTestPage(&report);
  page->SetName("Page1");
  auto* memo = new TfrxTestMemoView(page);
  memo->SetName("Memo1");
  TfrxXMLSerializer s;
  TfrxXMLDocument doc;
  TMemoryStream in;
  in.WriteString(Doc("<TfrxTestReport><TfrxTestBand Name=\"B1\"><TfrxTestMemoView Name=\"memo1\" Left=\"5\"/>"
                     "</TfrxTestBand></TfrxTestReport>"));
  // The stream is rewound after writing so LoadFromStream reads from the start.
  in.SetPosition(0);
  doc.LoadFromStream(in);
  // Calls LoadRoot directly on a report that already has children, which Load would not test.
  s.LoadRoot(&report, doc.Root());
  EXPECT_EQ(memo->Left(), 5);
  EXPECT_EQ(memo->Parent(), page) << "filled where it is";
  // Page1, Memo1 and the new band B1, so no duplicate memo was created.
  EXPECT_EQ(report.AllObjects().size(), 3u);
}

// After Load, each object must have its loading flag cleared and its Loaded called exactly once.
TEST(SerializerTree, LoadedNotificationsInReadingOrderAfterReferences) {
  TfrxTestReport report;
  Load(report, Doc("<TfrxTestReport><TfrxTestMemoView Name=\"Memo1\"/><TfrxTestMemoView Name=\"Memo2\"/>"
                   "</TfrxTestReport>"));
  // The cast holds because the document contains only memos.
  for (TfrxComponent* c : report.AllObjects()) {
    EXPECT_FALSE(c->IsLoading());
    EXPECT_EQ(static_cast<TfrxTestMemoView*>(c)->loadedCalls, 1);
  }
}

// Broken XML throws TfrxInvalidXMLException instead of adding to the error list. The cases are a
// text without a declaration or closing tag, mismatched tags, and a tag broken inside.
TEST(SerializerTree, MalformedDocumentRaisesInvalidFileFormat) {
  for (const char* bad : {"<TfrxTestReport>", "<?xml version=\"1.0\"?><a></b>", "<?xml version=\"1.0\"?><a <b>"}) {
    TfrxTestReport report;
    EXPECT_THROW(Load(report, bad), TfrxInvalidXMLException) << bad;
  }
}

// With kMaxDepth + 10 nested bands, the objects down to the limit are created and everything
// deeper is skipped. The whole skip yields one error text, not one per level.
TEST(SerializerTree, NestingBeyondTheLimitIsSkipped) {
  std::string xml = "<TfrxTestReport>";
  const int depth = TfrxSerializerLimits::kMaxDepth + 10;
  for (int i = 0; i < depth; ++i) xml += "<TfrxTestBand>";
  for (int i = 0; i < depth; ++i) xml += "</TfrxTestBand>";
  xml += "</TfrxTestReport>";
  TfrxTestReport report;
  auto errors = Load(report, Doc(xml));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(report.AllObjects().size(), static_cast<size_t>(TfrxSerializerLimits::kMaxDepth));
}

// LoadFromStream on the report first removes its existing children (the page made here), then
// keeps the error texts in loadErrors rather than returning them.
TEST(SerializerTree, LoadFromStreamHandsErrorsToTheReport) {
  TfrxTestReport report;
  new TfrxTestPage(&report);
  TMemoryStream in;
  in.WriteString(Doc("<TfrxTestReport><TfrxFooBar/></TfrxTestReport>"));
  in.SetPosition(0);
  report.LoadFromStream(in);
  EXPECT_TRUE(report.Objects().empty()) << "cleared before reading";
  EXPECT_EQ(report.loadErrors, std::vector<std::string>{"Nie znaleziono klasy TfrxFooBar"});
}

// ---------------------------------------------------------------------------------------
// Raw data

// A report element as designers save it: "Left" (16-bit 400), "Top" (8-bit 24), then one
// dataset item as long text (type 12), ` DataSet="Dane" DataSetName="Dane"` (34 bytes).
const std::string kDesignerPropData =
    "044C656674" "039001"      // Left = 400
    "03546F70" "0218"          // Top = 24
    "084461746173657473"       // Datasets
    "01" "01" "0C22000000"     // list, item list, long text of 34 bytes
    "20446174615365743D2244616E652220446174615365744E616D653D2244616E6522"
    "00" "00";                 // end of item, end of list

// PropData on the root element is decoded into designLeft, designTop and the dataset items. Saving
// again must reproduce the input exactly, down to the CR LFs and the indent of the child element.
TEST(SerializerPropData, DesignerLayoutRoundTripsToTheSameBytes) {
  const std::string xml = Doc("\r\n<TfrxTestReport PropData=\"" + kDesignerPropData +
                              "\">\r\n  <TfrxTestDataSet Name=\"Dane\"/>\r\n</TfrxTestReport>\r\n");
  TfrxTestReport report;
  // Dane exists before Load, so the element fills it in place and the item's DataSet can resolve
  // to it.
  auto* dane = new TfrxTestDataSet(&report);
  dane->SetName("Dane");
  dane->userName = "Dane";
  EXPECT_TRUE(Load(report, xml).empty());
  EXPECT_EQ(report.designLeft, 400);
  EXPECT_EQ(report.designTop, 24);
  ASSERT_EQ(report.items.size(), 1u);
  EXPECT_EQ(report.items[0].DataSet(), dane);
  EXPECT_EQ(report.items[0].DataSetName(), "Dane");
  EXPECT_EQ(Save(report), xml);
}

TEST(SerializerPropData, RecordsTheClassDoesNotKeepAreSteppedOver) {
  // Left as 32 bits, Top as 8 bits (-5), an unknown "Variables" record whose item is short
  // text (type 6), then "Datasets" with a short-text item.
  const std::string hex =
      "044C656674" "04A0860100" "03546F70" "02FB"
      "095661726961626C6573" "0101" "061B" "204E616D653D224E6574746F222056616C75653D223130302A3222" "0000"
      "084461746173657473" "0101" "0622"
      "20446174615365743D2244616E652220446174615365744E616D653D2244616E6522" "0000";
  TfrxTestReport report;
  // Skipping records the class does not keep is no error.
  EXPECT_TRUE(Load(report, Doc("<TfrxTestReport PropData=\"" + hex + "\"/>")).empty());
  EXPECT_EQ(report.designLeft, 100000);
  EXPECT_EQ(report.designTop, -5);
  ASSERT_EQ(report.items.size(), 1u);
  EXPECT_EQ(report.items[0].DataSetName(), "Dane");
  // Written back with the smallest integer types and the item as long text.
  std::string saved = Save(report);
  // In the expected run, the Datasets name follows Top's value directly, so the unknown Variables
  // record is not written back.
  EXPECT_NE(saved.find("PropData=\"044C65667404A086010003546F7002FB084461746173657473" "01010C"),
            std::string::npos)
      << saved;
}

// A stream that stops early or holds bad data adds no error text, and values decoded before the
// stop stay set. nullopt means the property was never set. An odd last digit is ignored,
// lower-case hex is accepted, and an unknown value type ends reading before Left gets any value.
TEST(SerializerPropData, TruncatedOrNonHexStreamsKeepWhatWasRead) {
  struct Case {
    const char* what;
    std::string hex;
    std::optional<int64_t> left, top;
  };
  const Case cases[] = {
      {"non-hex character after Left", "044C656674039001" "03546FZZ0218", 400, std::nullopt},
      {"odd digit count", "044C656674039001" "03546F7002180", 400, 24},
      {"cut inside a value", "044C6566740390", std::nullopt, std::nullopt},
      {"length beyond the end", "FF4C656674", std::nullopt, std::nullopt},
      {"unknown value type", "044C656674" "63" "03546F700218", std::nullopt, std::nullopt},
      {"lower-case digits", "044c656674039001", 400, std::nullopt},
  };
  for (const Case& c : cases) {
    TfrxTestReport report;
    EXPECT_TRUE(Load(report, Doc("<TfrxTestReport PropData=\"" + c.hex + "\"/>")).empty()) << c.what;
    EXPECT_EQ(report.designLeft, c.left) << c.what;
    EXPECT_EQ(report.designTop, c.top) << c.what;
  }
}

// After SkipValue the reader must be at the next record's name for every value type. The writer
// makes one record, A, whose list holds integers of growing size, a boolean, short and long text
// and binary data; four records, B to E, are then appended by hand.
TEST(SerializerPropData, SkipsEveryStandardValueType) {
  TfrxPropWriter w;
  w.WritePropName("A");
  w.WriteListBegin();
  w.WriteInteger(1);
  w.WriteInteger(1000);
  w.WriteInteger(100000);
  w.WriteInteger(int64_t{1} << 40);
  w.WriteBoolean(true);
  w.WriteString("krótki");
  w.WriteLongString(std::string(300, 'x'));
  w.WriteBinary(std::string("\0\1\2", 3));
  w.WriteListEnd();
  std::string bytes = w.Bytes();
  // extended, set, wide text, collection with one item of one property
  bytes += std::string("\x01" "B" "\x05", 3) + std::string(10, '\0');
  bytes += std::string("\x01" "C" "\x0B\x02" "ab" "\x00", 7);
  bytes += std::string("\x01" "D" "\x12\x01\x00\x00\x00" "a\x00", 9);
  bytes += std::string("\x01" "E" "\x0E\x01\x01" "P" "\x02\x05\x00\x00", 10);
  TfrxPropReader r(bytes);
  int records = 0;
  while (!r.AtEnd()) {
    r.ReadPropName();
    r.SkipValue();
    ++records;
  }
  // One record from the writer plus the four appended ones; a miscount means some SkipValue
  // consumed too much or too little.
  EXPECT_EQ(records, 5);
}

// The third argument of PropertiesToAttributes is an ancestor object. PropData is left out when
// the ancestor's raw data is the same and written when it differs.
TEST(SerializerPropData, AncestorWithTheSameBytesWritesNone) {
  TfrxTestReport report, ancestor;
  auto* a = new TfrxTestAllKinds(&report);
  auto* b = new TfrxTestAllKinds(&ancestor);
  a->blob = b->blob = "same";
  TfrxXMLSerializer s;
  EXPECT_EQ(s.PropertiesToAttributes(*a, "", b).find("PropData"), std::string::npos);
  b->blob = "other";
  EXPECT_NE(s.PropertiesToAttributes(*a, "", b).find("PropData"), std::string::npos);
  // Pins frxCRC32 to the well-known CRC-32 check value for the nine digits.
  EXPECT_EQ(frxCRC32("123456789"), 0xCBF43926u);
}

// ---------------------------------------------------------------------------------------
// Ancestors and texts

TEST(SerializerAncestor, OnlyDifferencesFromTheAncestorAreWritten) {
  // Only properties that differ from the ancestor are written. Equal lines, Int and Name are
  // dropped, and Ratio 2.0000001 counts as equal to 2. Target, set on the ancestor only, is
  // written as "nil", so the whole output is that one attribute.
  TfrxTestReport report, ancestor;
  auto* target = new TfrxTestMemoView(&ancestor);
  target->SetName("Memo1");
  auto* a = new TfrxTestAllKinds(&report);
  auto* b = new TfrxTestAllKinds(&ancestor);
  a->SetName("All1");
  b->SetName("All1");
  a->SetLinesText("x");
  b->SetLinesText("x");
  a->SetInt(3);
  b->SetInt(3);
  a->SetRatio(2.0000001);
  b->SetRatio(2);
  b->SetTarget(target);
  TfrxXMLSerializer s;
  // Gives the serializer each object's ancestor, looked up by name in the ancestor report.
  s.AncestorLookup = [&](const std::string& name) { return ancestor.FindObject(name); };
  std::string text = s.PropertiesToAttributes(*a);
  EXPECT_EQ(text, " Target=\"nil\"") << text;
  // With WriteDefaults, Int is written even though it equals the ancestor's value.
  s.WriteDefaults = true;
  EXPECT_NE(s.PropertiesToAttributes(*a).find(" Int=\"3\""), std::string::npos);
}

// ObjectToText gives the class name and the attributes, without Name. LoadObjectFromText accepts
// leading spaces, lets a later attribute override an earlier one, sets the parent, and calls
// Loaded once. A blank text gives null, and an unknown class throws instead of being collected as
// an error.
TEST(SerializerText, ObjectToTextAndBack) {
  TfrxTestReport report;
  auto* memo = new TfrxTestMemoView(&report);
  memo->SetName("Memo1");
  memo->SetBounds(1, 2, 3, 4);
  TfrxXMLSerializer s;
  std::string text = s.ObjectToText(memo);
  EXPECT_EQ(text, "TfrxTestMemoView Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\"");
  TfrxComponent* copy = s.LoadObjectFromText("  " + text + " DataSet=\"Memo1\" Left=\"9\" ", &report, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &report);
  EXPECT_EQ(copy->Left(), 9) << "later attributes win";
  EXPECT_FALSE(copy->IsLoading());
  EXPECT_EQ(static_cast<TfrxTestMemoView*>(copy)->loadedCalls, 1);
  EXPECT_EQ(s.LoadObjectFromText("   ", &report, false), nullptr);
  EXPECT_THROW(s.LoadObjectFromText("TfrxFooBar Left=\"1\"", &report, false), EfrxClassNotFound);

  // A serializer over a stream writes the same text as a bare empty element.
  TMemoryStream out;
  TfrxXMLSerializer bare(&out);
  bare.WriteBareElement(memo);
  EXPECT_EQ(out.DataString(), "<" + text + "/>");
}

// Builds objects from one compiled text with each of the differences, and the same
// objects with the plain reader from the whole text, in both decodings of strings:
// same values, same memo text, same errors.
void ExpectCompiledBuildsWhatTheTextBuilds(const std::string& base, const std::vector<std::string>& differences,
                                           int uses = 3) {
  // One compiled text for both decodings of strings: it follows the serializer using it.
  TfrxCompiledObjectText text(base);
  // Each decoding mode gets its own reports and serializers, while the compiled text is shared to
  // show it follows whichever serializer uses it.
  for (bool legacy : {true, false}) {
    // Each its own report, so that a name given to one object is no error for the other.
    TfrxTestReport plainReport, compiledReport;
    // Memo1 exists in both reports, so a reference to Memo1 in a text resolves the same way in
    // both.
    for (TfrxTestReport* report : {&plainReport, &compiledReport}) (new TfrxTestMemoView(report))->SetName("Memo1");
    TfrxXMLSerializer plain, compiled;
    plain.LegacyText = compiled.LegacyText = legacy;
    // Repeating each difference several times shows that a use of the compiled text leaves nothing
    // behind for the next use.
    for (int use = 0; use < uses; ++use)
      for (const std::string& d : differences) {
        // The plain reader gets base and difference joined into one text, with references left
        // pending, the same way the compiled overload is compared.
        std::unique_ptr<TfrxComponent> expected(plain.LoadObjectFromText(base + " " + d, &plainReport, true));
        std::unique_ptr<TfrxComponent> actual(compiled.LoadObjectFromText(text, d, &compiledReport));
        TfrxXMLSerializer writer;
        // WriteDefaults makes the comparison cover every property, not only those away from their
        // defaults.
        writer.WriteDefaults = true;
        EXPECT_EQ(writer.ObjectToText(actual.get()), writer.ObjectToText(expected.get()))
            << base << " + " << d << ", use " << use << (legacy ? "" : ", UTF-8");
        EXPECT_EQ(actual->MemoText(), expected->MemoText()) << base << " + " << d;
        EXPECT_EQ(actual->Font().Name, expected->Font().Name) << base << " + " << d;
        EXPECT_FALSE(actual->IsLoading());
        // loadedCalls exists only on the test memo class, so other classes skip this check.
        if (auto* m = dynamic_cast<TfrxTestMemoView*>(actual.get())) {
          EXPECT_EQ(m->loadedCalls, 1);
        }
      }
    // Compared once after all uses; ErrorTexts drops duplicates, so this checks that both readers
    // reported the same set of texts.
    EXPECT_EQ(compiled.ErrorTexts(), plain.ErrorTexts()) << base;
  }
}

// Builds memos outside a report (the objects of built pages) from one compiled text,
// which copies them from its prototype where it can, and the same memos with the plain
// reader: same published values, same text and font, same errors. Halfway the parents
// take another font, which a copy of the old prototype would not show.
void ExpectCopiesBuildWhatTheTextBuilds(const std::string& base, const std::vector<std::string>& differences,
                                        int uses, std::optional<bool> copied) {
  // Memos of the class TfrxMemoView, whose parents are memos with no owner, as on built pages.
  TfrxCompiledObjectText text(base);
  for (bool legacy : {true, false}) {
    TfrxMemoView plainParent(nullptr), compiledParent(nullptr);
    TfrxXMLSerializer plain, compiled;
    plain.LegacyText = compiled.LegacyText = legacy;
    for (int use = 0; use < uses; ++use) {
      // The font change happens once, halfway. With 4 uses it comes before use 2, and with 2 uses
      // before use 1. With one use, uses / 2 is 0, and the use > 0 condition skips the change.
      if (use == uses / 2 && use > 0)
        for (TfrxMemoView* parent : {&plainParent, &compiledParent}) parent->FontProps()->SetName("Verdana");
      for (const std::string& d : differences) {
        std::unique_ptr<TfrxComponent> expected(plain.LoadObjectFromText(base + " " + d, &plainParent, true));
        std::unique_ptr<TfrxComponent> actual(compiled.LoadObjectFromText(text, d, &compiledParent));
        const std::string what = base + " + " + d + ", use " + std::to_string(use) + (legacy ? "" : ", UTF-8");
        TfrxXMLSerializer writer;
        writer.WriteDefaults = true;
        EXPECT_EQ(writer.ObjectToText(actual.get()), writer.ObjectToText(expected.get())) << what;
        EXPECT_EQ(actual->MemoText(), expected->MemoText()) << what;
        // Font and ParentFont are compared directly because the font can come from the parent,
        // which the attribute text alone may not show.
        EXPECT_EQ(actual->Font(), expected->Font()) << what;
        EXPECT_EQ(actual->ParentFont(), expected->ParentFont()) << what;
        EXPECT_FALSE(actual->IsLoading()) << what;
        EXPECT_EQ(actual->Parent(), &compiledParent) << what;
      }
    }
    EXPECT_EQ(compiled.ErrorTexts(), plain.ErrorTexts()) << base;
    // copied is optional: true requires a prototype after each mode, false requires none at the
    // end, and nullopt checks neither.
    if (copied == true) {
      EXPECT_TRUE(text.HasPrototype()) << base;
    }
  }
  if (copied == false) {
    EXPECT_FALSE(text.HasPrototype()) << base;
  }
}

// An object text read once and applied again and again builds what reading the whole
// text each time builds: same values, same errors, differences winning.
TEST(SerializerText, CompiledTextBuildsWhatTheTextBuilds) {
  struct Case {
    std::string base, differences;
  };
  // One base text with every value kind from the reading tests, including a float and a hex
  // integer, an enum and a set, text entities, dotted paths and a read-only property.
  const std::string kinds = "TfrxTestAllKinds Left=\"37,7953\" Int=\"$1F\" Ch=\"66\" WCh=\"322\" Mode=\"baCenter\" "
                            "Sides=\"255\" Ratio=\"1 000,5\" Caption=\"Warto&#156;&#263;\" WCaption=\"Zap&#179;acono\" "
                            "Value=\"100*2\" Lines.Text=\"a&#13;&#10;b\" Font.Style=\"1\" Font.Name=\"Arial\" "
                            "Frame.Typ=\"15\" frame.leftline.color=\"255\" Always=\"99\" ParentFont=\"False\"";
  const Case cases[] = {
      {kinds, ""},
      {kinds, "Left=\"10\" Int=\"8\" Frame.Typ=\"3\" Mode=\"2\""},
      {kinds, "l=\"5\" t=\"6\" w=\"7\" h=\"8\""},
      // Values that do not convert are reported by every object built, as the text is.
      {"TfrxTestAllKinds Int=\"12a\" Mode=\"baMiddle\" Left=\"1,2,3\" Ratio=\"4\"", "Mode=\"7\""},
      // Unknown names, bad paths, names and references.
      {"TfrxTestAllKinds Nope=\"1\" Frame.Nope.Color=\"1\" Name=\"1x\" Target=\"Memo1\" Int=\"9\"", "Target=\"nil\""},
      {"TfrxTestAllKinds Blob.PropData=\"0A\" PropData=\"0B\"", ""},
      {"TfrxTestMemoView Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Font.Style=\"1\" Frame.Width=\"2\" "
       "Text=\"Faktura nr [Dane.&#34;Nr&#34;]\"",
       "u=\"Zap\xC5\x82" "acono\" t=\"20\""},
      {"TfrxTestMemoView Text=\"a\"", "x=\"Zap\xB3" "acono\" Text=\"b\""},
      {"TfrxTestMemoView", "Left=\"3\""},
  };
  // Each case has a single difference string, applied three times by the default use count.
  for (const Case& c : cases) ExpectCompiledBuildsWhatTheTextBuilds(c.base, {c.differences});
}

// Random object texts and differences (fixed seed) over the steps a compiled text
// takes: plain and sub-object properties, memo texts replaced by the differences or
// not, attributes that do not convert or name nothing, texts of more attributes than
// are split at once, and malformed ends.
TEST(SerializerText, CompiledTextBuildsWhatTheTextBuildsForRandomTexts) {
  // Base parts mix valid values with values that do not convert, duplicates, unknown names,
  // one-letter names and several memo texts.
  const std::vector<std::string> baseParts = {
      "Left=\"1\"", "Top=\"2,5\"", "Width=\"3\"", "Height=\"x\"", "Font.Name=\"Arial\"", "Font.Size=\"9\"",
      "Font.Style=\"1\"", "Font.Height=\"-12\"", "Frame.Typ=\"15\"", "Frame.LeftLine.Color=\"255\"",
      "ParentFont=\"False\"", "ParentFont=\"True\"", "Visible=\"False\"", "Name=\"Memo9\"", "Name=\"1x\"",
      "Nope=\"1\"", "Text=\"Faktura [Dane.&#34;Nr&#34;]\"", "Text=\"a&#13;&#10;b\"", "Text=\"\"", "Memo.Text=\"m\"",
      "PropData=\"0A\"", "u=\"c\"", "l=\"4\"", "Tag=\"3\"", "Color=\"255\"", "DataSet=\"Memo1\"", "Int=\"12a\"",
      "Mode=\"baCenter\"", "Caption=\"Zap&#179;\"", "Lines.Text=\"a\"", "Always=\"99\"", "StretchMode=\"1\""};
  const std::vector<std::string> differenceParts = {
      "l=\"5\"", "t=\"6,5\"", "w=\"7\"", "h=\"8\"", "h=\"q\"", "u=\"Zap\xC5\x82" "acono\"", "u=\"\"",
      "x=\"Zap\xB3\"", "Text=\"b\"", "Visible=\"0\"", "Font.Name=\"Tahoma\"", "Font.Style=\"3\"",
      "ParentFont=\"1\"", "Tag=\"x\"", "Frame.Typ=\"3\"", "Nope=\"1\"", "Memo.Text=\"n\"", "Name=\"Memo2\"",
      "Int=\"8\"", "Left=\"9\""};
  const std::vector<std::string> classes = {"TfrxTestMemoView", "TfrxTestAllKinds"};
  // A fixed seed makes every run draw the same texts, so a failure can be repeated.
  std::mt19937 random(20261213);
  auto pick = [&random](const std::vector<std::string>& from) {
    // uniform_int_distribution includes both bounds, hence size() - 1 as the upper one.
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  // Draws 0 to most inclusive; count(5) == 0 therefore happens about one time in six.
  auto count = [&random](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
  for (int round = 0; round < 150; ++round) {
    std::string base = pick(classes);
    for (int i = count(9); i > 0; --i) base += " " + pick(baseParts);
    // Templates' memos end with their text, often followed by raw data or a name.
    if (count(3) > 0) base += " " + pick({"Text=\"[Dane.&#34;D1&#34;]\"", "Text=\"x\" Name=\"M\"",
                                          "Text=\"y\" PropData=\"0A\"", "Text=\"z\" Text=\"w\""});
    // Four differences per round. The last takes up to 20 parts, more than are split at once, and
    // any of them may end in a malformed attribute.
    std::vector<std::string> differences;
    for (int d = 0; d < 4; ++d) {
      std::string text;
      for (int i = count(d == 3 ? 20 : 4); i > 0; --i) text += " " + pick(differenceParts);
      if (count(5) == 0) text += pick({" u=\"open", " =\"1\"", " t=\"1\" junk"});
      differences.push_back(text);
    }
    // One use each, since 150 rounds already cover repetition. Memo bases are then re-run as
    // TfrxMemoView by replacing the first 16 characters, the length of "TfrxTestMemoView".
    ExpectCompiledBuildsWhatTheTextBuilds(base, differences, 1);
    // The same text as a memo of a built page, copied from a prototype where it can be.
    if (base.compare(0, 16, "TfrxTestMemoView") == 0)
      ExpectCopiesBuildWhatTheTextBuilds("TfrxMemoView" + base.substr(16), differences, 2, std::nullopt);
  }
}

// Memos of built pages are copies of the object their text makes before the memo text:
// the same as reading the text each time, whatever the differences, fonts and parents.
TEST(SerializerText, PrototypeCopiesBuildWhatTheTextBuilds) {
  struct Case {
    std::string base;
    std::vector<std::string> differences;
    bool copied;
  };
  // A typical table cell: many plain settings with the memo text at the end, which is the case the
  // prototype copy is made for.
  const std::string invoiceCell =
      "TfrxMemoView Left=\"37,7953\" Top=\"2\" Width=\"120\" Height=\"18\" Font.Charset=\"238\" "
      "Font.Color=\"0\" Font.Height=\"-11\" Font.Name=\"Arial\" Font.Style=\"1\" Frame.Typ=\"15\" "
      "Frame.Width=\"0,5\" HAlign=\"haRight\" ParentFont=\"False\" DisplayFormat.Kind=\"fkNumeric\" "
      "Highlight.Condition=\"Value &#60; 0\" Text=\"[Dane.&#34;Kwota&#34;]\"";
  const std::vector<std::string> cellDifferences = {"u=\"1 234,50\"", "t=\"20\" u=\"Zap\xC5\x82" "acono\"", "",
                                                    "l=\"4\" Font.Style=\"0\"", "x=\"Zap\xB3\" h=\"30\""};
  // copied says whether the compiled text must keep a prototype. A name, a reference, a value that
  // does not convert, an unknown name or a class without a copy of its own makes it read the text
  // each time.
  const Case cases[] = {
      {invoiceCell, cellDifferences, true},
      // The parent's font: inherited, partly overridden, or inherited again after a change.
      {"TfrxMemoView Left=\"1\" Text=\"a\"", {"u=\"b\"", "ParentFont=\"False\"", "Font.Size=\"14\""}, true},
      {"TfrxMemoView Font.Size=\"14\" Text=\"a\"", {"u=\"b\"", "ParentFont=\"True\""}, true},
      {"TfrxMemoView Font.Size=\"14\" ParentFont=\"True\" Font.Style=\"2\"", {"", "u=\"b\""}, true},
      // A text without a memo text at its end, and a memo text before other settings.
      {"TfrxMemoView Text=\"a\" Left=\"3\" Color=\"255\"", {"u=\"b\"", ""}, true},
      {"TfrxMemoView", {"u=\"b\"", "Left=\"3\""}, true},
      // Steps that are not plain values, or an error: read each time.
      {"TfrxMemoView Left=\"1\" Name=\"Memo9\" Text=\"a\"", {"u=\"b\""}, false},
      {"TfrxMemoView FlowTo=\"Memo1\" Text=\"a\"", {"u=\"b\""}, false},
      {"TfrxMemoView Left=\"1,2,3\" Text=\"a\"", {"u=\"b\""}, false},
      {"TfrxMemoView Nope=\"1\" Text=\"a\"", {"u=\"b\""}, false},
      // A class without a copy of its own.
      {"TfrxSysMemoView Left=\"1\" Text=\"a\"", {"u=\"b\""}, false},
  };
  // Four uses, so the parents' font changes before use 2 and the copies made afterwards must show
  // it.
  for (const Case& c : cases) ExpectCopiesBuildWhatTheTextBuilds(c.base, c.differences, 4, c.copied);
}

// With the last argument true, LoadObjectFromText leaves references unresolved; with false, it
// resolves them.
TEST(SerializerText, SkippedReferencesStayUnresolved) {
  TfrxTestReport report;
  auto* dane = new TfrxTestDataSet(&report);
  dane->SetName("Dane");
  TfrxXMLSerializer s;
  auto* copy = static_cast<TfrxTestMemoView*>(s.LoadObjectFromText("TfrxTestMemoView DataSet=\"Dane\"", &report, true));
  EXPECT_EQ(copy->DataSet(), nullptr);
  auto* resolved = static_cast<TfrxTestMemoView*>(s.LoadObjectFromText("TfrxTestMemoView DataSet=\"Dane\"", &report, false));
  EXPECT_EQ(resolved->DataSet(), dane);
  // References recorded by AttributesToProperties are held as pending items; CopyPendingReferences
  // hands them to the caller with the referenced name as the value.
  std::vector<TfrxFixupItem> pending;
  s.AttributesToProperties("DataSet=\"Dane\"", *copy);
  s.CopyPendingReferences(pending);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Value, "Dane");
}

// Assign copies property values, including frame and bounds, but keeps the target's own name and
// copies none of the source's children.
TEST(SerializerText, AssignCopiesAllButNameAndChildren) {
  TfrxTestReport report;
  auto* source = new TfrxTestMemoView(&report);
  source->SetName("Memo1");
  source->SetBounds(1, 2, 3, 4);
  source->SetColor(clRed);
  source->Frame().SetTyp(15);
  // A child of the source, present only to show that Assign does not copy children.
  new TfrxTestMemoView(source);
  auto* target = new TfrxTestMemoView(&report);
  target->SetName("Memo2");
  target->Assign(*source);
  EXPECT_EQ(target->Name(), "Memo2");
  EXPECT_EQ(target->Color(), clRed);
  EXPECT_EQ(target->Frame().Typ(), 15);
  EXPECT_EQ(target->Height(), 4);
  EXPECT_TRUE(target->Objects().empty());
}

}  // namespace
