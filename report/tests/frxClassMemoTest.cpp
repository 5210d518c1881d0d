// Memo views: published properties and their stored conditions, text, styles, the
// printing bracket, the component text and the difference form.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "report/frxClassMemo.h"
#include "report/frxClassReport.h"
#include "report/frxXML.h"
#include "report/frxXMLSerializer.h"
#include "frxTestClasses.h"

namespace {

// Turns a UTF-8 literal into ANSI bytes through codepage::Utf8ToAnsi, so that expected ANSI text
// can be written in readable form.
std::string Ansi(const char* utf8) { return codepage::Utf8ToAnsi(utf8); }

// Sets the global decimal separator to '.' for its own lifetime and puts back the previous one on
// destruction. Float attributes such as "0.5" then compare the same whatever separator was in
// force before.
class DotSeparator {
 public:
  DotSeparator() : saved_(frxDecimalSeparator()) { frxSetDecimalSeparator('.'); }
  ~DotSeparator() { frxSetDecimalSeparator(saved_); }

 private:
  // The separator in force at construction, restored by the destructor.
  char saved_;
};

// The attribute text the serializer writes for the object alone.
std::string Attributes(TfrxComponent& object) {
  // The serializer must be built with a stream, but the result is taken from the string
  // PropertiesToAttributes returns, not from this stream.
  TMemoryStream unused;
  TfrxXMLSerializer s(&unused);
  return s.PropertiesToAttributes(object);
}

// Serializes the whole tree under `root` through its own SaveToStream and returns the stream's
// bytes as one string, for comparisons byte by byte.
std::string SaveTree(TfrxComponent& root) {
  TMemoryStream out;
  root.SaveToStream(out);
  return out.DataString();
}

void LoadTree(TfrxComponent& root, const std::string& xml) {
  TMemoryStream in;
  in.WriteString(xml);
  // Writing leaves the position at the end, so rewinding is needed for the load to start at the
  // first byte written.
  in.SetPosition(0);
  root.LoadFromStream(in);
}

// Relies on a class's property list beginning with exactly TfrxView's properties, in the same
// order. It skips that many entries and returns the names that follow, or an empty list if there
// are none.
std::vector<std::string> PublishedAfterView(const TfrxClassInfo& cls) {
  std::vector<std::string> names;
  const size_t viewCount = TfrxView::StaticClassInfo().Properties().size();
  const auto& props = cls.Properties();
  for (size_t i = viewCount; i < props.size(); ++i) names.push_back(props[i]->Name);
  return names;
}

// Compares the names in order, so a property added, dropped or moved in either class fails this
// test.
TEST(MemoView, PublishedPropertiesInTemplateOrder) {
  const std::vector<std::string> memo = {
      "StretchMode", "FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "AllowExpressions",
      "AllowHTMLTags", "BrushStyle", "CharSpacing", "Clipped", "Color", "DataField", "DataSet", "DataSetName",
      "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Font", "Frame", "GapX", "GapY", "HAlign", "HideZeros",
      "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont", "Rotation", "RTLReading", "Style",
      "SuppressRepeated", "Underlines", "UseDefaultCharset", "WordBreak", "WordWrap", "Wysiwyg", "VAlign"};
  EXPECT_EQ(PublishedAfterView(TfrxMemoView::StaticClassInfo()), memo);
  const std::vector<std::string> sysMemo = {
      "StretchMode", "FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "BrushStyle",
      "CharSpacing", "Color", "DisplayFormat", "Font", "Frame", "GapX", "GapY", "HAlign", "HideZeros", "Highlight",
      "Memo", "ParentFont", "Rotation", "RTLReading", "Style", "SuppressRepeated", "VAlign", "WordWrap"};
  EXPECT_EQ(PublishedAfterView(TfrxSysMemoView::StaticClassInfo()), sysMemo);
}

// A memo made without a parent, so every value here is the class's own default rather than one
// inherited from a parent.
TEST(MemoView, DefaultsOfANewMemo) {
  TfrxMemoView memo(nullptr);
  EXPECT_TRUE(memo.AllowExpressions());
  EXPECT_TRUE(memo.Clipped());
  EXPECT_TRUE(memo.WordWrap());
  EXPECT_TRUE(memo.Wysiwyg());
  EXPECT_EQ(memo.GapX(), 2);
  EXPECT_EQ(memo.GapY(), 1);
  EXPECT_EQ(memo.LineSpacing(), 2);
  EXPECT_EQ(memo.ExpressionDelimiters(), "[,]");
  EXPECT_EQ(memo.Color(), clTransparent);
  EXPECT_EQ(memo.Highlight().Font().Color, clRed);
  EXPECT_EQ(memo.Highlight().Font().Name, "Arial");
  EXPECT_EQ(memo.Highlight().Color(), clTransparent);
  EXPECT_EQ(memo.DisplayFormat().Kind(), fkText);
  EXPECT_TRUE(memo.LastValue().isNull());
  // Memos write their own differences; they take part in output.
  EXPECT_EQ(memo.StyleFlags() & csoStoredInFull, 0);
  // Both checks are on bits of StyleFlags: the stored-in-full bit must be clear and the
  // copied-to-output bit set.
  EXPECT_NE(memo.StyleFlags() & csoCopiedToOutput, 0);
  EXPECT_EQ(memo.NameStem(), "Memo");
  EXPECT_EQ(TfrxSysMemoView(nullptr).NameStem(), "SysMemo");
}

// The stored value keeps the sign of the value set: 370 becomes 10, -390 becomes -30, 720 becomes
// 0. Values already within range (90, 359, -30) stay as they are.
TEST(MemoView, RotationIsKeptModulo360WithItsSign) {
  const struct {
    int set, stored;
  } cases[] = {{370, 10}, {-30, -30}, {720, 0}, {-390, -30}, {90, 90}, {359, 359}};
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetRotation(c.set);
    EXPECT_EQ(memo.Rotation(), c.stored) << c.set;
  }
}

// Each case changes a fresh memo, then checks that one fragment is in the attribute text and
// another is not. Default values such as GapX 2, GapY 1 and LineSpacing 2 must be left out; other
// values must be written.
TEST(MemoView, StoredConditionsDecideTheAttributes) {
  // Needed for the "0.5" in the CharSpacing case.
  DotSeparator dot;
  const struct {
    const char* what;
    std::function<void(TfrxMemoView&)> change;
    const char* attribute;  // expected in the attribute text
    const char* absent;     // must not be in it
  } cases[] = {
      {"GapX at its default", [](TfrxMemoView& m) { m.SetGapX(2); }, "", "GapX"},
      {"GapX of 3", [](TfrxMemoView& m) { m.SetGapX(3); }, " GapX=\"3\"", ""},
      {"GapY at its default", [](TfrxMemoView& m) { m.SetGapY(1); }, "", "GapY"},
      {"GapY of 0", [](TfrxMemoView& m) { m.SetGapY(0); }, " GapY=\"0\"", ""},
      {"LineSpacing of 2", [](TfrxMemoView& m) { m.SetLineSpacing(2); }, "", "LineSpacing"},
      {"LineSpacing of -2", [](TfrxMemoView& m) { m.SetLineSpacing(-2); }, " LineSpacing=\"-2\"", ""},
      {"CharSpacing of 0", [](TfrxMemoView&) {}, "", "CharSpacing"},
      {"CharSpacing of 0.5", [](TfrxMemoView& m) { m.SetCharSpacing(0.5); }, " CharSpacing=\"0.5\"", ""},
      {"ParagraphGap of 0", [](TfrxMemoView&) {}, "", "ParagraphGap"},
      {"ParagraphGap of 10", [](TfrxMemoView& m) { m.SetParagraphGap(10); }, " ParagraphGap=\"10\"", ""},
      {"delimiters [,]", [](TfrxMemoView&) {}, "", "ExpressionDelimiters"},
      {"delimiters <%,%>", [](TfrxMemoView& m) { m.SetExpressionDelimiters("<%,%>"); },
       " ExpressionDelimiters=\"&#60;%,%&#62;\"", ""},
      {"blank highlight condition", [](TfrxMemoView& m) { m.Highlight().SetCondition("  \t "); }, "", "Highlight"},
      {"highlight condition", [](TfrxMemoView& m) { m.Highlight().SetCondition("<Dane.\"D3\"> < 0"); },
       " Highlight.Font.Charset=\"1\" Highlight.Font.Color=\"255\"", ""},
      {"parent font", [](TfrxMemoView&) {}, "", "Font."},
      {"own font", [](TfrxMemoView& m) { m.SetFont(TFont{}); }, " Font.Charset=\"1\"", ""},
      {"rotation", [](TfrxMemoView& m) { m.SetRotation(450); }, " Rotation=\"90\"", ""},
      {"alignment", [](TfrxMemoView& m) { m.SetHAlign(haBlock); }, " HAlign=\"haBlock\"", ""},
      {"no word wrap", [](TfrxMemoView& m) { m.SetWordWrap(false); }, " WordWrap=\"False\"", ""},
      {"display format", [](TfrxMemoView& m) {
         m.DisplayFormat().SetKind(fkNumeric);
         m.DisplayFormat().SetFormatStr("%2.2n");
       }, " DisplayFormat.FormatStr=\"%2.2n\" DisplayFormat.Kind=\"fkNumeric\"", ""},
  };
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    c.change(memo);
    std::string attrs = Attributes(memo);
    // An empty expectation means "no check"; find("") would always succeed at position 0.
    if (*c.attribute) {
      EXPECT_NE(attrs.find(c.attribute), std::string::npos) << c.what << ": " << attrs;
    }
    // The same guard, here because find("") would always succeed and so fail every case.
    if (*c.absent) {
      EXPECT_EQ(attrs.find(c.absent), std::string::npos) << c.what << ": " << attrs;
    }
  }
}

TEST(MemoView, TextIsKeptAsLinesEachEndedByCrLf) {
  const struct {
    std::u16string set, text;
  } cases[] = {
      {u"", u""},
      {u"Razem", u"Razem\r\n"},
      {u"Razem\r\n", u"Razem\r\n"},
      {u"a\rb\nc\u2028d", u"a\r\nb\r\nc\r\nd\r\n"},
      {u"a\r\n\r\nb", u"a\r\n\r\nb\r\n"},
      {u"\r\n", u"\r\n"},
  };
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetText(c.set);
    EXPECT_EQ(memo.Text(), c.text);
  }
}

// AnsiText converts through the code page of the font's charset. The font is therefore set before
// SetAnsiText, so the bytes are read in the new code page.
TEST(MemoView, AnsiTextUsesTheCodePageOfTheFontCharset) {
  TfrxMemoView memo(nullptr);
  memo.SetText(u"Łódź");
  EXPECT_EQ(memo.AnsiText(), Ansi("Łódź\r\n"));
  TFont cyrillic;
  cyrillic.Charset = 204;
  memo.SetFont(cyrillic);
  memo.SetAnsiText("\xCF\xF0\xE8");  // "При" in Windows-1251
  EXPECT_EQ(memo.Text(), u"При\r\n");
}

// Saving writes the lines as one Text attribute, with CR and LF as character references, and never
// as Memo.Text. Loading still accepts a Memo.Text attribute.
TEST(MemoView, TextAttributesOfTheTemplate) {
  TfrxTestReport report;
  auto* memo = new TfrxMemoView(&report);
  memo->SetName("Memo1");
  memo->SetText(u"Hurtownia Morwa\r\nul. Polna 5");
  std::string xml = SaveTree(report);
  EXPECT_NE(xml.find(" Text=\"Hurtownia Morwa&#13;&#10;ul. Polna 5\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Memo.Text"), std::string::npos);

  TfrxTestReport other;
  LoadTree(other, "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxTestReport><TfrxMemoView Name=\"Memo1\" "
                  "Memo.Text=\"Piekarnia K\xB3os\"/></TfrxTestReport>");  // 8-bit, as such lists are read
  auto* loaded = dynamic_cast<TfrxMemoView*>(other.FindObject("Memo1"));
  ASSERT_NE(loaded, nullptr);
  // The loaded text gains the trailing CR LF like any other text that is set.
  EXPECT_EQ(loaded->Text(), u"Piekarnia Kłos\r\n");
}

// Sets almost every memo property, saves, loads into a second report and saves again. The two
// saves must match byte for byte.
TEST(MemoView, AMemoWithEverySettingRoundTripsToIdenticalBytes) {
  TfrxTestReport report;
  auto* page = new TfrxTestPage(&report);
  page->SetName("Page1");
  auto* memo = new TfrxMemoView(page);
  auto* next = new TfrxMemoView(page);
  auto* sys = new TfrxSysMemoView(page);
  next->SetName("Memo2");
  sys->SetName("SysMemo1");
  sys->SetText(u"[SUM(<Dane.\"D1\">,MasterData1)]");
  sys->SetHAlign(haRight);
  memo->SetName("Memo1");
  // The bounds are left, top, width and height, as the geometry test below also uses them.
  memo->SetBounds(18.89765, 3.77953, 317.48052, 37.7953);
  memo->SetText(u"Nabywca: [Dane.\"Nabywca\"]\r\nNIP: [Dane.\"NIP\"]");
  memo->SetStretchMode(smActualHeight);
  memo->SetAutoWidth(true);
  memo->SetAllowHTMLTags(true);
  memo->SetCharSpacing(1.5);
  memo->SetClipped(false);
  memo->SetColor(0xE0FFFF);
  memo->SetBrushStyle(bsBDiagonal);
  memo->DisplayFormat().SetKind(fkDateTime);
  memo->DisplayFormat().SetFormatStr("dd.mm.yyyy");
  memo->SetExpressionDelimiters("<,>");
  // FlowTo is a reference to another object. `next` was named earlier so that the reference can be
  // written and found again on loading.
  memo->SetFlowTo(next);
  memo->Frame().SetTyp(15);
  memo->Frame().SetStyle(fsDouble);
  memo->Frame().BottomLine().SetWidth(3);
  memo->SetGapX(4);
  memo->SetGapY(0);
  memo->SetHAlign(haCenter);
  memo->SetHideZeros(true);
  memo->Highlight().SetCondition("<Dane.\"Kwota\"> < 0");
  memo->Highlight().SetColor(0x0000C0);
  memo->SetLineSpacing(4);
  memo->SetParagraphGap(12);
  memo->SetRotation(270);
  memo->SetRTLReading(true);
  memo->SetSuppressRepeated(true);
  memo->SetUnderlines(true);
  memo->SetUseDefaultCharset(true);
  memo->SetWordBreak(true);
  memo->SetWysiwyg(false);
  memo->SetVAlign(vaCenter);
  memo->SetTagStr("[Dane.\"Id\"]");

  const std::string saved = SaveTree(report);
  TfrxTestReport copy;
  LoadTree(copy, saved);
  auto* loaded = dynamic_cast<TfrxMemoView*>(copy.FindObject("Memo1"));
  ASSERT_NE(loaded, nullptr);
  // The reference must resolve to the object in the loaded tree, not to the original one.
  EXPECT_EQ(loaded->FlowTo(), copy.FindObject("Memo2"));
  EXPECT_EQ(loaded->Rotation(), 270);
  EXPECT_EQ(loaded->Frame().BottomLine().Width(), 3);
  EXPECT_EQ(SaveTree(copy), saved);
}

// Every published property below `object` by its path, as text.
void CollectValues(const TPersistent& object, const std::string& prefix, std::map<std::string, std::string>& out) {
  // Flattens the properties into "Parent.Child" paths, recursing into sub-objects such as Font and
  // Frame. A sub-object that is absent adds nothing.
  for (const TfrxPropInfo* p : object.ClassInfo().Properties()) {
    const std::string name = prefix + p->Name;
    std::ostringstream value;
    // Seventeen significant digits tell apart any two distinct doubles, so a float that changed
    // only slightly still compares unequal.
    value.precision(17);
    switch (p->Kind) {
      case TfrxPropKind::Object:
        if (const TPersistent* sub = p->SubObject(object)) CollectValues(*sub, name + ".", out);
        continue;
      case TfrxPropKind::Float: value << p->GetFloat(object); break;
      case TfrxPropKind::String:
      case TfrxPropKind::Strings: value << p->GetStr(object); break;
      case TfrxPropKind::WideString:
      case TfrxPropKind::WideStrings: value << codepage::WideToUtf8(p->GetWStr(object)); break;
      case TfrxPropKind::Variant: {
        std::string text;
        // A variant that cannot be turned into text is shown as "?".
        value << (TryVarToStr(p->GetVar(object), text) ? text : "?");
        break;
      }
      case TfrxPropKind::Reference: value << p->GetRef(object); break;
      default: value << p->GetOrd(object);
    }
    out[name] = value.str();
  }
}

// Returns the values in a std::map, so comparisons do not depend on property order.
std::map<std::string, std::string> Values(const TPersistent& object) {
  std::map<std::string, std::string> values;
  CollectValues(object, "", values);
  return values;
}

// Sets every published property below `object` that a copy takes to a value other than
// the one it has (references, the name and ParentFont have tests of their own).
void ChangeEveryProperty(TPersistent& object, bool subObject = false) {
  // Name and ParentFont are skipped only at the top level, so Font.Name is still changed.
  // References are skipped at every level, and read-only properties after recursion.
  for (const TfrxPropInfo* p : object.ClassInfo().Properties()) {
    if ((!subObject && (p->Name == "Name" || p->Name == "ParentFont")) || p->Kind == TfrxPropKind::Reference) continue;
    if (p->Kind == TfrxPropKind::Object) {
      if (TPersistent* sub = p->GetObject(object)) ChangeEveryProperty(*sub, true);
      continue;
    }
    if (p->IsReadOnly()) continue;
    switch (p->Kind) {
      case TfrxPropKind::Enumeration:
        // Moves to the next enumeration value and wraps around: with three values, 2 becomes 0.
        p->SetOrd(object, (p->GetOrd(object) + 1) % static_cast<int64_t>(p->Enum->Values.size()));
        break;
      // Toggles the lowest bit of the set.
      case TfrxPropKind::Set: p->SetOrd(object, p->GetOrd(object) ^ 1); break;
      case TfrxPropKind::Float: p->SetFloat(object, p->GetFloat(object) + 1.25); break;
      case TfrxPropKind::String: p->SetStr(object, p->GetStr(object) + "Q"); break;
      case TfrxPropKind::Strings:
      // The same two-line text is used whatever the old value was; it contains a non-ASCII
      // character and an expression.
      case TfrxPropKind::WideStrings: p->SetStr(object, "Zap\xC5\x82" "acono\r\n[Dane.\"Kwota\"]"); break;
      case TfrxPropKind::WideString: p->SetWStr(object, p->GetWStr(object) + u"\u017C"); break;
      // If the variant already held "7" it would stay unchanged, and the check in the test would
      // report it.
      case TfrxPropKind::Variant: p->SetVar(object, Variant(std::string("7"))); break;
      default: p->SetOrd(object, p->GetOrd(object) + 3);
    }
  }
}

// A copy is the memo again, property by property, under a parent of the same font; it
// takes its own place in the tree and none of the memo's name.
TEST(MemoView, ACopyHasEveryPublishedPropertyOfTheMemo) {
  // Both bands get the same font, so a memo that takes its font from its parent would show the
  // same values under either band.
  TFont bandFont;
  bandFont.Name = "Tahoma";
  bandFont.Size = 11;
  TfrxMemoView firstBand(nullptr), secondBand(nullptr);
  firstBand.SetFont(bandFont);
  secondBand.SetFont(bandFont);
  // A memo left at its defaults under the same parent, to compare against.
  TfrxMemoView fresh(&firstBand);
  auto* memo = new TfrxMemoView(&firstBand);
  ChangeEveryProperty(*memo);
  const std::map<std::string, std::string> freshValues = Values(fresh), memoValues = Values(*memo);
  // All but the references and the name.
  std::vector<std::string> unchanged;
  for (const auto& [name, value] : memoValues)
    if (freshValues.at(name) == value) unchanged.push_back(name);
  // The unchanged list comes out sorted, because it is built from a map. ParentFont is skipped by
  // the changer but is not in the list, so it must differ from the fresh memo as a result of the
  // other changes.
  EXPECT_EQ(unchanged, (std::vector<std::string>{"DataSet", "FlowTo", "Name"})) << "every other property must change";

  // NewCopy returns a new object owned by the caller, here by the unique_ptr. It is placed as the
  // last child of `secondBand`.
  std::unique_ptr<TfrxComponent> copy(memo->NewCopy(&secondBand));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(&copy->ClassInfo(), &TfrxMemoView::StaticClassInfo());
  EXPECT_EQ(Values(*copy), memoValues);
  TfrxXMLSerializer writer;
  // With WriteDefaults every property is written, not only those that differ from their defaults.
  writer.WriteDefaults = true;
  EXPECT_EQ(writer.ObjectToText(copy.get()), writer.ObjectToText(memo));
  EXPECT_EQ(copy->MemoText(), memo->MemoText());
  EXPECT_EQ(copy->Parent(), &secondBand);
  EXPECT_EQ(secondBand.Objects().back(), copy.get());
  EXPECT_EQ(copy->Name(), "");
  // The band holds `fresh` and `memo`.
  EXPECT_EQ(firstBand.Objects().size(), 2u) << "the memo stays where it is";

  // A memo that inherits its parent's font takes the new parent's.
  auto* inheriting = new TfrxMemoView(&firstBand);
  inheriting->SetParentFont(true);
  TfrxMemoView otherBand(nullptr);
  otherBand.FontProps()->SetName("Courier New");
  std::unique_ptr<TfrxComponent> moved(inheriting->NewCopy(&otherBand));
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->ParentFont());
  // The copy keeps ParentFont and takes the font of its new parent.
  EXPECT_EQ(moved->Font(), otherBand.Font());
}

// Objects with a name, children, or references to other objects are read instead, and a
// class derived from the memo without a copy of its own has none.
TEST(MemoView, NoCopyOfNamedLinkedOrDerivedMemos) {
  // In each case NewCopy must return null and add nothing to the target.
  struct Case {
    const char* what;
    std::function<TfrxComponent*(TfrxComponent& parent)> make;
  };
  TfrxTestReport report;
  auto* dataSet = new TfrxTestDataSet(&report);
  dataSet->SetName("Dane");
  const Case cases[] = {
      {"named", [](TfrxComponent& parent) {
         auto* memo = new TfrxMemoView(&parent);
         memo->SetName("Memo1");
         return memo;
       }},
      {"with a child", [](TfrxComponent& parent) {
         auto* memo = new TfrxMemoView(&parent);
         new TfrxMemoView(memo);
         return memo;
       }},
      {"flowing into another", [](TfrxComponent& parent) {
         auto* memo = new TfrxMemoView(&parent);
         memo->SetFlowTo(new TfrxMemoView(&parent));
         return memo;
       }},
      {"of a dataset", [dataSet](TfrxComponent& parent) {
         auto* memo = new TfrxMemoView(&parent);
         memo->SetDataSet(dataSet);
         return memo;
       }},
      {"a system memo", [](TfrxComponent& parent) { return new TfrxSysMemoView(&parent); }},
  };
  for (const Case& c : cases) {
    TfrxMemoView band(nullptr), target(nullptr);
    TfrxComponent* memo = c.make(band);
    EXPECT_EQ(memo->NewCopy(&target), nullptr) << c.what;
    EXPECT_TRUE(target.Objects().empty()) << c.what;
  }
  TfrxMemoView band(nullptr), target(nullptr);
  auto* plain = new TfrxMemoView(&band);
  // The band is not in the report, so the name "Dane" finds nothing. The name is copied as plain
  // text.
  plain->SetDataSetName("Dane");  // a name the parent's tree cannot find is no reference
  std::unique_ptr<TfrxComponent> copy(plain->NewCopy(&target));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<TfrxMemoView&>(*copy).DataSetName(), "Dane");
}

// Deleting the target clears FlowTo. A memo set to flow into itself also ends with no target.
TEST(MemoView, FlowToIsClearedWhenItsTargetGoes) {
  TfrxTestReport report;
  auto* first = new TfrxMemoView(&report);
  auto* second = new TfrxMemoView(&report);
  first->SetFlowTo(second);
  delete second;
  EXPECT_EQ(first->FlowTo(), nullptr);
  first->SetFlowTo(first);
  EXPECT_EQ(first->FlowTo(), nullptr);
}

// A report with one style, "Style1", and a white memo that it owns. `report` is declared first, so
// it is built before the memo that takes its address.
struct StyledReport {
  TfrxReport report;
  TfrxMemoView* memo = new TfrxMemoView(&report);
  StyledReport() {
    TfrxStyleItem& item = report.Styles().Add();
    item.SetName("Style1");
    item.SetColor(0x00FFFF);
    TFont font;
    font.Name = "Tahoma";
    font.Size = 14;
    font.Style = fsBold;
    item.SetFont(font);
    item.Frame().SetTyp(15);
    item.Frame().SetWidth(2);
    // White, so that a memo whose style is not found can be told apart from the style's own
    // colour.
    memo->SetColor(clWhite);
  }
};

TEST(MemoView, AStyleFoundInTheReportGivesColourFontAndFrame) {
  StyledReport r;
  // Found though it differs in case from "Style1". The name is kept as it was given.
  r.memo->SetStyle("STYLE1");
  EXPECT_EQ(r.memo->Style(), "STYLE1");
  EXPECT_EQ(r.memo->Color(), 0x00FFFFu);
  EXPECT_EQ(r.memo->Font().Name, "Tahoma");
  EXPECT_EQ(r.memo->Font().Size, 14);
  EXPECT_FALSE(r.memo->ParentFont());
  EXPECT_EQ(r.memo->Frame().Typ(), 15);
  // A frame width of 2 in the style shows up as the width of each line, the left line included.
  EXPECT_EQ(r.memo->Frame().LeftLine().Width(), 2);
  // A copy: changing the memo's frame leaves the style's alone.
  r.memo->Frame().SetTyp(0);
  EXPECT_EQ(r.report.Styles().Find("Style1")->Frame().Typ(), 15);
}

TEST(MemoView, AStyleNotFoundChangesNothingButTheName) {
  StyledReport r;
  // A name that is not found leaves colour, font, ParentFont and frame as they were.
  r.memo->SetStyle("nope");
  EXPECT_EQ(r.memo->Style(), "nope");
  EXPECT_EQ(r.memo->Color(), clWhite);
  EXPECT_EQ(r.memo->Font().Name, "Arial");
  EXPECT_TRUE(r.memo->ParentFont());
  EXPECT_EQ(r.memo->Frame().Typ(), 0);
}

// Between BeforePrint and AfterPrint the text and the height are changed. AfterPrint must put the
// height back to 18. It restores the template text only when the memo is not bound to a dataset
// field; a bound memo keeps its printed text.
TEST(MemoView, PrintingRestoresTheTemplateTextUnlessDataBound) {
  TfrxTestReport report;
  auto* dataSet = new TfrxTestDataSet(&report);
  dataSet->userName = "Dane";
  report.dataSets.push_back(dataSet);
  const struct {
    bool dataBound;
    std::u16string after;
  } cases[] = {{false, u"[Dane.\"D1\"]\r\n"}, {true, u"Hurtownia Morwa\r\n"}};
  for (const auto& c : cases) {
    auto* memo = new TfrxMemoView(&report);
    memo->SetBounds(10, 20, 100, 18);
    memo->SetText(u"[Dane.\"D1\"]");
    if (c.dataBound) {
      memo->SetDataSet(dataSet);
      memo->SetDataField("D1");
    }
    memo->BeforePrint();
    memo->SetText(u"Hurtownia Morwa");
    memo->SetHeight(40);
    memo->AfterPrint();
    EXPECT_EQ(memo->Text(), c.after) << c.dataBound;
    EXPECT_EQ(memo->Height(), 18);
    // The report's scriptSelf must point to the memo after the bracket.
    EXPECT_EQ(report.scriptSelf, memo);
    // Each memo is deleted before the next case creates a new one.
    delete memo;
  }
}

// With AllowExpressions on, only the first [TotalPages] is replaced, in any case. [Page#] and
// later occurrences stay, and with expressions off nothing is replaced. The result is a narrow
// string ending in CR LF. The last case fixes the exact bytes that non-ASCII text gives.
TEST(MemoView, ComponentTextPutsInTheTotalPagesOnce) {
  const struct {
    bool allowExpressions;
    const char16_t* text;
    const char* result;
  } cases[] = {
      {true, u"Strona [Page#] z [TotalPages]", "Strona [Page#] z 12\r\n"},
      {true, u"[TOTALPAGES]/[TOTALPAGES]", "12/[TOTALPAGES]\r\n"},
      {false, u"z [TOTALPAGES]", "z [TOTALPAGES]\r\n"},
      {true, u"Łączna kwota", "\xA3\xB9\x63zna kwota\r\n"},
  };
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetAllowExpressions(c.allowExpressions);
    memo.SetTotalPagesValue(12);
    memo.SetText(c.text);
    EXPECT_EQ(memo.ComponentText(), c.result);
  }
}

// The difference form writes view attributes such as Color first, then memo attributes in a fixed
// order. Enumerations are written as numbers, booleans as "1" or "0", and the text under "u" with
// numeric character references.
TEST(MemoDifferences, MemoAttributesInTheirOrderAfterTheViewOnes) {
  // Needed for GapY="0.5".
  DotSeparator dot;
  TfrxMemoView reference(nullptr), memo(nullptr);
  memo.SetColor(0xFF);
  memo.SetAutoWidth(true);
  memo.SetWidth(300);  // not written: the width of an auto-width memo comes from its text
  memo.SetCharSpacing(1);
  memo.SetGapX(3);
  memo.SetGapY(0.5);
  memo.SetHAlign(haRight);
  memo.Highlight().SetActive(true);
  memo.SetLineSpacing(0);
  memo.SetUseDefaultCharset(true);
  memo.SetText(u"Suma: <\"100\">\r\nZapłacono");
  memo.SetParagraphGap(5);
  memo.SetRotation(90);
  memo.SetRTLReading(true);
  memo.SetUnderlines(true);
  memo.SetVAlign(vaBottom);
  memo.SetWordWrap(false);
  memo.DisplayFormat().SetKind(fkNumeric);
  memo.DisplayFormat().SetDecimalSeparator(",");
  memo.DisplayFormat().SetThousandSeparator(" ");
  memo.DisplayFormat().SetFormatStr("%2.2m");
  EXPECT_EQ(memo.WriteDifferences(&reference),
            " Color=\"255\" AutoWidth=\"1\" CharSpacing=\"1\" GapX=\"3\" GapY=\"0.5\" HAlign=\"1\""
            " Highlight.Active=\"1\" LineSpacing=\"0\" UseDefaultCharset=\"1\""
            " u=\"Suma: &#60;&#34;100&#34;&#62;&#13;&#10;Zap\xC5\x82\x61\x63ono\" ParagraphGap=\"5\" Rotation=\"90\""
            " RTLReading=\"1\" Underlines=\"1\" VAlign=\"1\" WordWrap=\"0\" DisplayFormat.Kind=\"1\""
            " DisplayFormat.DecimalSeparator=\",\" DisplayFormat.ThousandSeparator=\" \""
            " DisplayFormat.FormatStr=\"%2.2m\"");
}

// The text is written even when it equals the reference's, and empty text gives u="".
TEST(MemoDifferences, TextIsAlwaysWrittenAndEmptyGivesAnEmptyValue) {
  TfrxMemoView reference(nullptr), memo(nullptr);
  EXPECT_EQ(memo.WriteDifferences(&reference), " u=\"\"");
  reference.SetText(u"Razem");
  memo.SetText(u"Razem");
  EXPECT_EQ(memo.WriteDifferences(&reference), " u=\"Razem\"");
}

// The text attribute is written line by line; it must be the whole text without its
// final line break, in UTF-8 and escaped, whatever the lines hold.
TEST(MemoDifferences, TextAttributeIsTheWholeTextWithoutItsFinalBreak) {
  // Each case lists the lines added one by one. Text() then ends in CR LF, and those two
  // characters are what the expectation drops.
  const std::vector<std::u16string> cases[] = {
      {u"Razem"},
      {u"Zapłacono", u"", u"Suma: <\"100\"> &quot;"},
      {u"", u""},
      {u"a\r\nb", u"c\r"},                         // breaks inside lines added one by one
      {u"\U0001F600 emoji", u"\u20AC"},              // a surrogate pair and a BMP character
      {u"samotny \xD800", u"dalej"},                 // a lone surrogate: the converter decides
      {u"koniec \xD83D", u"\xDE00 pocz\u0105tek"},  // a pair split over two lines is no pair
  };
  TfrxMemoView reference(nullptr);
  for (const auto& lines : cases) {
    TfrxMemoView memo(nullptr);
    for (const std::u16string& line : lines) memo.Lines().Add(line);
    const std::u16string whole = memo.Text();
    const std::string expected =
        " u=\"" + EscapeXMLText(codepage::WideToUtf8(std::u16string_view(whole).substr(0, whole.size() - 2))) + "\"";
    EXPECT_EQ(memo.WriteDifferences(&reference), expected) << codepage::WideToUtf8(whole);
    // Written after other attributes, only the text is escaped.
    memo.SetGapX(5);
    EXPECT_EQ(memo.WriteDifferences(&reference), " GapX=\"5\"" + expected) << codepage::WideToUtf8(whole);
  }
}

// Writing LastParaBreak clears it and sets FirstParaBreak for the next write. That next write
// emits FirstParaBreak and clears it. With both set, both are written, and FirstParaBreak stays
// true because LastParaBreak passes it on again.
TEST(MemoDifferences, ParagraphFlagsAreHandedToTheContinuation) {
  TfrxMemoView reference(nullptr), memo(nullptr);
  memo.SetLastParaBreak(true);
  EXPECT_EQ(memo.WriteDifferences(&reference), " u=\"\" LastParaBreak=\"1\"");
  EXPECT_TRUE(memo.FirstParaBreak());
  EXPECT_FALSE(memo.LastParaBreak());
  EXPECT_EQ(memo.WriteDifferences(&reference), " u=\"\" FirstParaBreak=\"1\"");
  EXPECT_FALSE(memo.FirstParaBreak());
  memo.SetFirstParaBreak(true);
  memo.SetLastParaBreak(true);
  EXPECT_EQ(memo.WriteDifferences(&reference), " u=\"\" FirstParaBreak=\"1\" LastParaBreak=\"1\"");
  EXPECT_TRUE(memo.FirstParaBreak());
}

// At scale 1 with no frame, the area is (12, 21, 109, 50), and the vertical and horizontal extras
// are 2 and 4. Each framed side adds a term to an extra: at width 3 these terms are 1 and 1.5, at
// width 1 and scale 2 they are 0 and 0.5. A shadow pulls the right and bottom in by 4 and adds 4
// to both extras.
TEST(MemoGeometry, TextAreaAndExtrasFollowGapsFrameLinesAndShadow) {
  const struct {
    const char* what;
    double scale;
    TfrxFrameTypes typ;
    double frameWidth;
    bool shadow;
    TRect area;
    double vertical, horizontal;
  } cases[] = {
      // Memo at (10, 20), 100 x 30: device rectangle (10, 20)-(110, 50) at scale 1.
      {"no frame", 1, 0, 1, false, {12, 21, 109, 50}, 2, 4},
      {"all sides of width 3", 1, 15, 3, false, {13, 22, 107, 48}, 2 + 1 + 1.5, 4 + 1 + 1.5},
      {"left and bottom only", 1, 1 | 8, 3, false, {13, 21, 109, 48}, 2 + 1.5, 4 + 1},
      {"shadow", 1, 0, 1, true, {12, 21, 105, 46}, 6, 8},
      {"scale 2, all sides of width 1", 2, 15, 1, false, {24, 42, 216, 98}, 2 + 0 + 0.5, 4 + 0 + 0.5},
  };
  for (const auto& c : cases) {
    TfrxMemoView memo(nullptr);
    memo.SetBounds(10, 20, 100, 30);
    memo.Frame().SetTyp(c.typ);
    memo.Frame().SetWidth(c.frameWidth);
    memo.Frame().SetDropShadow(c.shadow);
    auto bitmap = NewBitmap(8, 8, TPixelFormat::pf24bit);
    // The geometry is prepared on a bitmap's canvas before reading the area. CalcTextArea and the
    // stored TextArea must then agree.
    memo.PrepareDrawGeometry(bitmap->Canvas(), c.scale, c.scale, 0, 0);
    EXPECT_EQ(memo.CalcTextArea(), c.area) << c.what;
    EXPECT_EQ(memo.TextArea(), c.area) << c.what;
    EXPECT_DOUBLE_EQ(memo.VerticalExtra(), c.vertical) << c.what;
    EXPECT_DOUBLE_EQ(memo.HorizontalExtra(), c.horizontal) << c.what;
  }
}

}  // namespace
