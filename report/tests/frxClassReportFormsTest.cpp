// Templates as newer versions write them: the report's collections and a memo's display
// formats as child elements, attributes this version does not know, and the fixtures of
// each form: read into the same objects and written back to the same bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Stream.h"
#include "report/frxClassBand.h"
#include "report/frxClassDMP.h"
#include "report/frxClassGradient.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxRes.h"
#include "report/frxXML.h"
#include "frxReportTestDoubles.h"
#include "frxTemplateTexts.h"

namespace {

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The report read from `xml`; its errors in `errors`.
std::string LoadReport(TfrxReport& report, const std::string& xml) {
  report.EngineOptions().NewSilentMode = simSilent;
  TMemoryStream in;
  in.WriteString(xml);
  in.SetPosition(0);
  report.LoadFromStream(in);
  // The silent mode is the test's, not the template's.
  report.EngineOptions().NewSilentMode = TfrxEngineOptions().NewSilentMode;
  return report.Errors().Text();
}

// An element and its subtree as the writer puts them on one line.
std::string Render(const TfrxXMLItem& item) {
  std::string out = "<" + item.Name;
  if (!item.Text.empty()) out += (item.Text.front() == ' ' ? "" : " ") + item.Text;
  if (item.Count() == 0) return out + "/>";
  out += ">";
  for (int i = 0; i < item.Count(); ++i) out += Render(*item.Items(i));
  return out + "</" + item.Name + ">";
}

std::vector<std::string> VariableNames(TfrxReport& report) {
  std::vector<std::string> names;
  for (int i = 0; i < report.Variables().Count(); ++i) names.push_back(report.Variables().Items(i).Name());
  return names;
}

std::vector<std::string> DataSetNames(TfrxReport& report) {
  std::vector<std::string> names;
  for (int i = 0; i < report.DataSets().Count(); ++i) names.push_back(report.DataSets().Items(i).DataSetName());
  return names;
}

// Collections as child elements, wherever the template put them, come back where they
// stood; raw-data collections stay raw data.
TEST(TfrxReportForms, CollectionsAsChildElementsRoundTripInTheirPlace) {
  const std::string page = "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                           "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
                           "ColumnWidth=\"0\" ColumnPositions.Text=\"\" HGuides.Text=\"\" VGuides.Text=\"\"/>\r\n";
  const std::string datasets = "  <Datasets>\r\n    <item DataSetName=\"Dane\"/>\r\n"
                               "    <item DataSetName=\"Seria\"/>\r\n  </Datasets>\r\n";
  const std::string variables = "  <Variables>\r\n    <item Name=\" Faktura\"/>\r\n"
                                "    <item Name=\"Netto\" Value=\"100*2\"/>\r\n  </Variables>\r\n";
  const std::string report = "<TfrxReport Version=\"5.6.8\" ScriptLanguage=\"PascalScript\" "
                             "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\">\r\n";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> dataSets, variables;
  };
  const std::vector<Case> cases = {
      {"before the pages", datasets + variables + page, {"Dane", "Seria"}, {" Faktura", "Netto"}},
      {"after the pages", page + datasets + variables, {"Dane", "Seria"}, {" Faktura", "Netto"}},
      {"around a page", datasets + page + variables, {"Dane", "Seria"}, {" Faktura", "Netto"}},
      {"variables only", variables + page, {}, {" Faktura", "Netto"}},
      {"an empty element", "  <Variables/>\r\n" + page, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = kHead + report + c.body + "</TfrxReport>\r\n";
    TfrxReport r;
    EXPECT_EQ(LoadReport(r, xml), "");
    EXPECT_EQ(DataSetNames(r), c.dataSets);
    EXPECT_EQ(VariableNames(r), c.variables);
    EXPECT_EQ(r.Objects().size(), 1u);
    // The report's own attributes are the report's; what follows its start tag is the
    // template's.
    const auto body = [](const std::string& text) { return text.substr(text.find(">\r\n", text.find("<TfrxReport"))); };
    EXPECT_EQ(body(Saved(r)), body(xml));
  }
}

// The issue's own example: a DataSet reference in an item resolves like the raw-data
// form's, a blank-led name is a category, and a text value is an expression.
TEST(TfrxReportForms, ChildElementItemsAreReadLikeRawDataItems) {
  TfrxUserDataSet dane(nullptr);
  dane.SetName("Dane");
  TfrxReport report;
  EXPECT_EQ(LoadReport(report, std::string(kHead) +
                                   "<TfrxReport><Datasets><item DataSet=\"Dane\" DataSetName=\"Dane\"/><other/>"
                                   "</Datasets><Variables><item Name=\" Faktura\"/><item Name=\"Netto\" "
                                   "Value=\"100*2\"/></Variables></TfrxReport>"),
            "");
  ASSERT_EQ(report.DataSets().Count(), 1);
  EXPECT_EQ(report.DataSets().Items(0).DataSet(), &dane);
  EXPECT_EQ(report.GetDataset("dane"), &dane);
  EXPECT_EQ(report.Variables().GetCategoriesList(), std::vector<std::string>{"Faktura"});
  EXPECT_EQ(report.Variables().Get("Netto").toString8(), "100*2");
}

// References of objects read before a collection element may name objects read after
// it; a second element of the same name replaces the first without leaving its items
// behind in the pending references.
TEST(TfrxReportForms, ElementsBetweenObjectsLeaveTheirReferencesIntact) {
  TfrxUserDataSet dane(nullptr);
  dane.SetName("Dane");
  TfrxReport report;
  const std::string xml = std::string(kHead) +
                          "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"B\">"
                          "<TfrxMemoView Name=\"A\" FlowTo=\"C\"/></TfrxMasterData></TfrxReportPage>"
                          "<Datasets><item DataSetName=\"Dane\"/></Datasets>"
                          "<Datasets><item DataSetName=\"Dane\"/><item DataSetName=\"Seria\"/></Datasets>"
                          "<TfrxReportPage Name=\"Page2\"><TfrxMasterData Name=\"D\">"
                          "<TfrxMemoView Name=\"C\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
  EXPECT_EQ(LoadReport(report, xml), "");
  auto* a = dynamic_cast<TfrxMemoView*>(report.FindObject("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FlowTo(), report.FindObject("C"));
  EXPECT_EQ(DataSetNames(report), (std::vector<std::string>{"Dane", "Seria"}));
  EXPECT_EQ(report.DataSets().Items(0).DataSet(), &dane);
}

// A memo's <Formats>: the first item is its DisplayFormat, written back as an element
// with the items after it as they were; text forms carry the format as attributes.
TEST(TfrxReportForms, MemoFormatsElementIsTheDisplayFormat) {
  struct Case {
    const char* name;
    std::string formats;
    TfrxFormatKind kind;
    std::string formatStr, decimalSeparator;
  };
  const std::vector<Case> cases = {
      {"one numeric item",
       "<Formats><item DecimalSeparator=\",\" FormatStr=\"%2.2n\" Kind=\"fkNumeric\"/></Formats>", fkNumeric, "%2.2n",
       ","},
      {"an empty item and more", "<Formats><item/><item FormatStr=\"dd.mm.yyyy\" Kind=\"fkDateTime\"/></Formats>",
       fkText, "", ""},
      {"no item", "<Formats/>", fkText, "", ""},
      {"a date first", "<Formats><item FormatStr=\"dd.mm.yyyy\" Kind=\"fkDateTime\"/><item/></Formats>", fkDateTime,
       "dd.mm.yyyy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrxReportPage page(nullptr);
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") +
                            "<TfrxReportPage><TfrxMemoView Name=\"Kwota\" Left=\"0\" Top=\"0\" Width=\"100\" "
                            "Height=\"20\" Text=\"[Netto]\">" +
                            c.formats + "</TfrxMemoView></TfrxReportPage>";
    EXPECT_TRUE(Load(page, xml).empty());
    auto* memo = dynamic_cast<TfrxMemoView*>(page.FindObject("Kwota"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->DisplayFormat().Kind(), c.kind);
    EXPECT_EQ(memo->DisplayFormat().FormatStr(), c.formatStr);
    EXPECT_EQ(memo->DisplayFormat().DecimalSeparator(), c.decimalSeparator);
    EXPECT_EQ(memo->Objects().size(), 0u);

    // Written back as read: no DisplayFormat attributes beside the element.
    TfrxXMLDocument written;
    TfrxXMLSerializer writer;
    writer.SaveRoot(&page, true, false, written.Root());
    ASSERT_EQ(written.Root()->Count(), 1);
    EXPECT_EQ(Render(*written.Root()->Items(0)), xml.substr(xml.find("<TfrxMemoView"), xml.find("</TfrxReportPage>") - xml.find("<TfrxMemoView")));

    // A copy of the memo keeps the format, and so does the text form.
    TfrxMemoView copy(nullptr);
    copy.Assign(*memo);
    EXPECT_EQ(copy.DisplayFormat().Kind(), c.kind);
    EXPECT_EQ(copy.DisplayFormat().FormatStr(), c.formatStr);
    TfrxXMLSerializer text;
    const std::string asText = text.ObjectToText(memo);
    EXPECT_EQ(asText.find("DisplayFormat.Kind") != std::string::npos, c.kind != fkText) << asText;
  }
}

// Attributes of newer versions on known classes: no error, no change of any known
// property, and written back where they stood.
TEST(TfrxReportForms, NewerAttributesChangeNothingAndAreWrittenBack) {
  struct Case {
    const char* element;  // class and the known attributes
    const char* newer;    // the newer attributes, put in after the first known one
  };
  const std::vector<Case> cases = {
      {"TfrxMemoView Name=\"M\" Left=\"10\" Top=\"0\" Width=\"100\" Height=\"20\" Color=\"255\" Text=\"Netto\"",
       " AllowVectorExport=\"True\" Fill.BackColor=\"65280\" FillType=\"ftGradient\" IndexTag=\"3\""},
      {"TfrxMemoView Name=\"M\" Left=\"10\" Top=\"0\" Width=\"100\" Height=\"20\" Font.Charset=\"1\" "
       "Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"0\" ParentFont=\"False\"",
       " Font.Quality=\"fqClearType\" Frame.ShadowStyle=\"2\" Highlight.ApplyFont=\"False\""},
      {"TfrxMasterData Name=\"B\" Height=\"20\" Left=\"0\" Top=\"40\" Width=\"700\" ColumnWidth=\"0\" "
       "ColumnGap=\"0\" RowCount=\"0\"",
       " FillType=\"ftBrush\" Fill.BackColor=\"536870911\" FillGap.Top=\"0\" FillGap.Left=\"0\" Frame.Typ.x=\"1\""},
      {"TfrxShapeView Name=\"S\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"50\" Color=\"16711680\"",
       " Fill.BackColor=\"255\" Fill.Style=\"bsClear\" AllowVectorExport=\"True\""},
      {"TfrxLineView Name=\"L\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"0\" Frame.Typ=\"4\"",
       " AllowVectorExport=\"True\" Frame.TopLine.Pattern=\"1\""},
      {"TfrxGradientView Name=\"G\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" BeginColor=\"255\"",
       " ColorCount=\"64\" IndexTag=\"7\""},
      {"TfrxDMPMemoView Name=\"D\" Left=\"9.6\" Top=\"17\" Width=\"96\" Height=\"17\" FontStyle=\"1\"",
       " TruncOutboundText=\"True\" IndexTag=\"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string known = c.element;
    const size_t firstEnd = known.find('"', known.find('"') + 1) + 1;  // after Name="..."
    const std::string newer = known.substr(0, firstEnd) + c.newer + known.substr(firstEnd);
    auto page = [](const std::string& e) {
      const bool band = e.rfind("TfrxMasterData", 0) == 0;
      return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReportPage>") +
             (band ? "" : "<TfrxMasterData Name=\"Pasmo\">") + "<" + e + "/>" + (band ? "" : "</TfrxMasterData>") +
             "</TfrxReportPage>";
    };
    TfrxReportPage plain(nullptr), read(nullptr);
    ASSERT_TRUE(Load(plain, page(known)).empty());
    std::vector<std::string> errors = Load(read, page(newer));
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(read.AllObjects().size(), plain.AllObjects().size());
    TfrxComponent* a = plain.AllObjects().back();
    TfrxComponent* b = read.AllObjects().back();
    TfrxXMLSerializer s1, s2;
    EXPECT_EQ(s2.ObjectToText(b), s1.ObjectToText(a));
    EXPECT_TRUE(a->KeptAttributes().empty());

    TfrxXMLDocument written;
    TfrxXMLSerializer writer;
    writer.SaveRoot(&read, true, false, written.Root());
    const TfrxXMLItem* element = written.Root();
    while (element->Count() == 1) element = element->Items(0);
    EXPECT_EQ(element->Text, newer.substr(newer.find(' ') + 1));
  }
}

// A kept attribute whose neighbour is no longer written goes last; one before the
// first attribute stays first.
TEST(TfrxReportForms, KeptAttributesFollowTheirNeighbourOrGoLast) {
  TfrxReportPage page(nullptr);
  ASSERT_TRUE(Load(page, "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReportPage><TfrxMasterData Name=\"B\">"
                         "<TfrxMemoView Nowe=\"1\" Name=\"M\" Left=\"1\" HAlign=\"haRight\" Stare=\"2\" Top=\"0\" "
                         "Width=\"9\" Height=\"9\"/></TfrxMasterData></TfrxReportPage>")
                  .empty());
  auto* memo = dynamic_cast<TfrxMemoView*>(page.FindObject("M"));
  ASSERT_NE(memo, nullptr);
  ASSERT_EQ(memo->KeptAttributes().size(), 2u);
  EXPECT_EQ(memo->KeptAttributes()[1], (TfrxKeptAttribute{"HAlign", "Stare", "2"}));
  memo->SetHAlign(haLeft);  // the default: HAlign is no longer written
  TfrxXMLDocument written;
  TfrxXMLSerializer writer;
  writer.SaveRoot(&page, true, false, written.Root());
  EXPECT_EQ(written.Root()->Items(0)->Items(0)->Text,
            "Nowe=\"1\" Name=\"M\" Left=\"1\" Top=\"0\" Width=\"9\" Height=\"9\" Stare=\"2\"");
}

// Our fixtures of each form load without errors, keep what they say, and are written
// back to the very same bytes.
TEST(TfrxReportForms, FixturesOfEachFormRoundTripToTheSameBytes) {
  for (const char* name : {"faktura_nowsza.fr3", "wz_iglowa.fr3", "tytul_gradient.fr3"}) {
    SCOPED_TRACE(name);
    const std::string original = FileText(FixturePath(name));
    TfrxReport report;
    EXPECT_EQ(LoadReport(report, original), "");
    EXPECT_EQ(Saved(report), original);
  }
}

TEST(TfrxReportForms, NewerInvoiceKeepsItsCollectionsAndFormats) {
  TfrxReport report;
  ASSERT_EQ(LoadReport(report, FileText(FixturePath("faktura_nowsza.fr3"))), "");
  EXPECT_EQ(DataSetNames(report), (std::vector<std::string>{"Dane", "Seria", "Sumy"}));
  EXPECT_EQ(VariableNames(report), (std::vector<std::string>{" Faktura", "Netto", "Dostawa"}));
  auto* total = dynamic_cast<TfrxMemoView*>(report.FindObject("RazemNetto"));
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->DisplayFormat().Kind(), fkNumeric);
  EXPECT_EQ(total->DisplayFormat().FormatStr(), "%2.2n");
  auto* seller = dynamic_cast<TfrxMemoView*>(report.FindObject("Sprzedawca"));
  ASSERT_NE(seller, nullptr);
  EXPECT_EQ(seller->Color(), clTransparent);  // Fill.BackColor is not the memo's colour
}

TEST(TfrxReportForms, DotMatrixNoteIsMadeOfDotMatrixObjects) {
  TfrxReport report;
  ASSERT_EQ(LoadReport(report, FileText(FixturePath("wz_iglowa.fr3"))), "");
  EXPECT_NE(dynamic_cast<TfrxDMPPage*>(report.FindObject("Page1")), nullptr);
  auto* title = dynamic_cast<TfrxDMPMemoView*>(report.FindObject("Tytul"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->FontStyle(), 1 << fsxBold);
  EXPECT_EQ(title->Font().Name, "Courier New");
  EXPECT_TRUE(title->Font().has(fsBold));
  auto* command = dynamic_cast<TfrxDMPCommand*>(report.FindObject("Pogrubienie"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Command(), "#27#69");
  EXPECT_NE(dynamic_cast<TfrxDMPLineView*>(report.FindObject("Kreska")), nullptr);
}

TEST(TfrxReportForms, TemplateWithUnknownClassesNamesEachOnceAndKeepsTheRest) {
  TfrxReport report;
  LoadReport(report, FileText(FixturePath("sprzedaz_nieznane_klasy.fr3")));
  const std::string prefix = frxResources().Get("xrCantFindClass") + " ";
  std::vector<std::string> expected;
  for (const char* cls : {"TfrxADOQuery", "TfrxBarcode2DView", "TfrxBarCodeView", "TfrxButtonControl",
                          "TfrxCrossView", "TfrxDateEditControl", "TfrxLabelControl", "TfrxTableObject"})
    expected.push_back(prefix + cls);
  EXPECT_EQ(report.Errors().Items(), expected);
  for (const char* kept : {"Okno", "Data", "Tytul", "Naglowek", "Faktura", "Numer", "Podsumowanie", "Koniec"})
    EXPECT_NE(report.FindObject(kept), nullptr) << kept;
  for (const char* skipped : {"Ok", "Zapytanie", "KodTytulu", "Krzyzowa", "KomorkaKrzyzowej", "Komorka1"})
    EXPECT_EQ(report.FindObject(skipped), nullptr) << skipped;
}

}  // namespace
