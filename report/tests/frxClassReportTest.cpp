/*
 * Exercises TfrxReport through gtest: defaults and Clear, the error list and how the silent modes
 * show errors, value lookup and Calc, dataset resolution and cached field bindings, the Prepare
 * sequence, and output and script events. TestScript::Evaluate gives the script object a small
 * evaluator that handles quoted strings, integers and one `*`, `+` or `/` between two integers,
 * and records every call in calls. Two component classes are registered here so the report can
 * hold a page and a text view. Most tests build a PluggedReport and read what its script, engine
 * and pages recorded, or what ErrorBoxes collected.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"
#include "frxReportTestDoubles.h"

// ---------------------------------------------------------------------------------------
// Test doubles

bool TestScript::Evaluate(const std::string& expression, Variant& result, std::string& errorText) {
  // Every expression is logged before parsing, so tests can check exactly what text reached the
  // script, leading spaces included.
  calls.push_back("Evaluate " + expression);
  // A quoted literal yields its inner text, e.g. 'tak' gives tak; the size check keeps a lone
  // quote from counting as a literal.
  if (expression.size() >= 2 && expression.front() == '\'' && expression.back() == '\'') {
    result = Variant(expression.substr(1, expression.size() - 2));
    return true;
  }
  // Accepts only a string that strtol consumes completely: "12" passes, "12a" stops at 'a' and
  // fails, and an empty string is rejected explicitly.
  auto number = [](const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0;
  };
  long a = 0, b = 0;
  if (number(expression, a)) {
    result = Variant(static_cast<int32_t>(a));
    return true;
  }
  // Operators are tried in this order, splitting at the first occurrence of each; "100*2" splits
  // at index 3 into 100 and 2 and gives 200. "1+2+3" fails, because "2+3" is not a number, and
  // falls through to the unknown-name error.
  for (char op : {'*', '+', '/'}) {
    size_t at = expression.find(op);
    if (at == std::string::npos || !number(expression.substr(0, at), a) || !number(expression.substr(at + 1), b))
      continue;
    // "5/0" finds no '*' or '+', splits at '/' with b == 0 and returns this text, which
    // CalcErrorsByCaller expects after the object-name prefix.
    if (op == '/' && b == 0) {
      errorText = "Division by zero";
      return false;
    }
    result = Variant(static_cast<int32_t>(op == '*' ? a * b : op == '+' ? a + b : a / b));
    return true;
  }
  // Any text that is not a literal, an integer or a simple binary expression ends here;
  // CalcErrorsByCaller matches this message for "Brak".
  errorText = "Unknown variable or function: '" + expression + "'";
  return false;
}

// The function-local static builds the class info once, with the component class as parent, a
// factory that constructs the page under the given owner, and Left and Width published.
const TfrxClassInfo& TfrxTestInvoicePage::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxTestInvoicePage", &TfrxComponent::StaticClassInfo(),
                                  [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxTestInvoicePage(owner); },
                                  [](TfrxClassInfo& c) {
                                    TfrxPublish<TfrxTestInvoicePage> p(c);
                                    p.Publish("Left");
                                    p.Publish("Width");
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxTestInvoicePage);

// Publishes Caption as a string property through the view's getter and setter, with TfrxView as
// the parent class.
const TfrxClassInfo& TfrxTestTextView::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxTestTextView", &TfrxView::StaticClassInfo(),
                                  [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxTestTextView(owner); },
                                  [](TfrxClassInfo& c) {
                                    TfrxPublish<TfrxTestTextView> p(c);
                                    p.String("Caption", &TfrxTestTextView::Caption, &TfrxTestTextView::SetCaption);
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxTestTextView);

// Joins the build-time TAVREL_SOURCE_DIR macro with the fixtures folder and the file name.
std::string FixturePath(const std::string& name) {
  return std::string(TAVREL_SOURCE_DIR) + "/report/tests/fixtures/" + name;
}

// Expected texts with Polish letters are converted from UTF-8 to the ANSI code page, so that they
// compare byte for byte with the strings the report produces.
std::string Ansi(const char* utf8) { return codepage::Utf8ToAnsi(utf8); }

// The export filter framework comes with the output library; the report only passes a
// filter on.
class TfrxCustomExportFilter {
 public:
  // Has only a virtual destructor; the tests need no more than an object to pass to ExportTo.
  virtual ~TfrxCustomExportFilter() = default;
};

namespace {

// A dataset whose fields are all null, with a type per field name.
class NullFieldsDataSet : public TfrxUserDataSet {
 public:
  // Built without an owner; the alias set here is the name that lookups such as Faktury."Nazwa"
  // match.
  explicit NullFieldsDataSet(const std::string& alias) : TfrxUserDataSet(nullptr) { SetUserName(alias); }
  // The field type decides what ConvertNulls turns a null into: Nazwa is a string, Zaplacono a
  // boolean, and every other name numeric.
  TfrxFieldType FieldType(const std::string& field) override {
    if (field == "Nazwa") return fftString;
    if (field == "Zaplacono") return fftBoolean;
    return fftNumeric;
  }
};

// ---------------------------------------------------------------------------------------
// Members and defaults

TEST(TfrxReport, DefaultsOfANewReport) {
  TfrxReport report;
  EXPECT_EQ(report.Version(), "4.9.85");
  // rfind with position 0 is a starts-with test: it returns 0 only if IniFile begins with
  // "\Software\".
  EXPECT_EQ(report.IniFile().rfind("\\Software\\", 0), 0u) << report.IniFile();
  EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
  EXPECT_EQ(report.ScriptText(), (std::vector<std::string>{"begin", "", "end."}));
  EXPECT_TRUE(report.ShowProgress());
  EXPECT_TRUE(report.StoreInDFM());
  EXPECT_EQ(report.EngineOptions().NewSilentMode, simMessageBoxes);
  EXPECT_EQ(report.EngineOptions().MaxMemSize, 10);
  EXPECT_EQ(report.PreviewOptions().Buttons, frxAllPreviewButtons);
  EXPECT_EQ(report.PrintOptions().Printer, Ansi("Domyślny"));
  EXPECT_EQ(report.PrintOptions().SplicingLine, 3);
  EXPECT_GT(report.ReportOptions().CreateDate, 40000.0);  // now, not zero
  EXPECT_EQ(report.SystemVariables(), (std::vector<std::string>{"Date", "Time", "Page", "Page#", "TotalPages",
                                                                "TotalPages#", "Line", "Line#", "CopyName#"}));
}

// SilentMode reports true only for simSilent, so simReThrow reads as not silent. SetSilentMode
// maps true to simSilent and false to simMessageBoxes, which is why a report set to simReThrow
// loses that mode after the round trip.
TEST(TfrxReport, SilentModeIsTheBooleanViewOfNewSilentMode) {
  TfrxEngineOptions o;
  struct Case {
    TfrxSilentMode mode;
    bool silent;
  } cases[] = {{simMessageBoxes, false}, {simSilent, true}, {simReThrow, false}};
  for (const Case& c : cases) {
    o.NewSilentMode = c.mode;
    EXPECT_EQ(o.SilentMode(), c.silent) << int(c.mode);
  }
  o.NewSilentMode = simReThrow;
  o.SetSilentMode(true);
  EXPECT_EQ(o.NewSilentMode, simSilent);
  o.SetSilentMode(false);
  EXPECT_EQ(o.NewSilentMode, simMessageBoxes);
}

TEST(TfrxReport, ClearResetsOnlyWhatItsRulesSay) {
  TfrxReport report;
  // These references are read again after Clear, so the test relies on Clear resetting the option
  // objects in place.
  TfrxEngineOptions& e = report.EngineOptions();
  TfrxPreviewOptions& p = report.PreviewOptions();
  e.ConvertNulls = false;
  e.DoublePass = true;
  e.IgnoreDevByZero = true;
  e.NewSilentMode = simSilent;
  e.MaxMemSize = 99;
  e.TempDir = "/tmp/raporty";
  p.OutlineVisible = true;
  p.OutlineWidth = 300;
  p.OutlineExpand = false;
  p.PagesInCache = 5;
  p.ThumbnailVisible = true;
  p.Modal = false;
  p.Zoom = 2;
  report.PrintOptions().Copies = 4;
  report.PrintOptions().Printer = "HP";
  report.PrintOptions().PrintPages = ppEven;
  report.ReportOptions().Author = "Jan Kowalski";
  report.ReportOptions().Password = "tajne";
  report.Variables().Set("Netto", 1);
  report.Styles().Add();
  report.SetDotMatrixReport(true);
  report.SetScriptLanguage("C++Script");
  report.ScriptText() = {"{", "}"};
  report.OnStartReport = "Start";
  report.DrillState().push_back("GroupHeader1");

  // Clear resets engine flags, outline, thumbnails, print and report options, variables, styles,
  // the dot-matrix flag, the script and its events. It leaves silent mode, MaxMemSize, TempDir,
  // Modal, Zoom and DrillState alone.
  report.Clear();

  EXPECT_TRUE(e.ConvertNulls);
  EXPECT_FALSE(e.DoublePass);
  EXPECT_FALSE(e.IgnoreDevByZero);
  EXPECT_EQ(e.NewSilentMode, simSilent);  // kept
  EXPECT_EQ(e.MaxMemSize, 99);            // kept
  EXPECT_EQ(e.TempDir, "/tmp/raporty");   // kept
  EXPECT_FALSE(p.OutlineVisible);
  EXPECT_EQ(p.OutlineWidth, 120);
  EXPECT_TRUE(p.OutlineExpand);
  EXPECT_EQ(p.PagesInCache, 50);
  EXPECT_FALSE(p.ThumbnailVisible);
  EXPECT_FALSE(p.Modal);  // kept
  EXPECT_EQ(p.Zoom, 2);   // kept
  EXPECT_EQ(report.PrintOptions().Copies, 1);
  EXPECT_EQ(report.PrintOptions().Printer, Ansi("Domyślny"));
  EXPECT_EQ(report.PrintOptions().PrintPages, ppAll);
  EXPECT_EQ(report.ReportOptions().Author, "");
  EXPECT_EQ(report.ReportOptions().Password, "");
  EXPECT_EQ(report.Variables().Count(), 0);
  EXPECT_EQ(report.Styles().Count(), 0);
  EXPECT_FALSE(report.DotMatrixReport());
  EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
  EXPECT_EQ(report.ScriptText(), (std::vector<std::string>{"begin", "", "end."}));
  EXPECT_EQ(report.OnStartReport, "");
  EXPECT_EQ(report.DrillState(), (std::vector<std::string>{"GroupHeader1"}));  // not emptied
}

// ---------------------------------------------------------------------------------------
// Errors and how they are shown

TEST(TfrxErrorList, SortedWithoutCaseAndWithoutDuplicates) {
  // Add keeps the list sorted without regard to case, including the code page's accented letters,
  // and drops entries that differ only in case, keeping the first spelling ("brak drukarki" rather
  // than "BRAK DRUKARKI").
  TfrxErrorList errors;
  for (const char* m : {"Nieznaleziono pola: Dane.\"D250\"", "brak drukarki", "Nieznaleziono pola: Dane.\"D250\"",
                        "BRAK DRUKARKI", "Źródło \"Faktury\" nie istnieje", "źródło \"faktury\" nie istnieje",
                        "Ala"})
    errors.Add(Ansi(m));
  EXPECT_EQ(errors.Items(), (std::vector<std::string>{"Ala", "brak drukarki", Ansi("Nieznaleziono pola: Dane.\"D250\""),
                                                      Ansi("Źródło \"Faktury\" nie istnieje")}));
  // Text ends every entry with CRLF, the last one included.
  EXPECT_EQ(errors.Text(), "Ala\r\nbrak drukarki\r\n" + Ansi("Nieznaleziono pola: Dane.\"D250\"\r\n") +
                               Ansi("Źródło \"Faktury\" nie istnieje\r\n"));
}

// simMessageBoxes shows one box titled with the error caption, simSilent shows nothing, and
// simReThrow raises EfrxReportError carrying the text without showing a box.
TEST(TfrxReport, ShowErrorsFollowsNewSilentMode) {
  ErrorBoxes boxes;
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simMessageBoxes;
  report.ShowErrors("Nie ma papieru");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Nie ma papieru");
  EXPECT_EQ(boxes.shown[0].title, Ansi("Błąd"));

  report.EngineOptions().NewSilentMode = simSilent;
  report.ShowErrors("Nie ma papieru");
  EXPECT_EQ(boxes.shown.size(), 1u);

  report.EngineOptions().NewSilentMode = simReThrow;
  try {
    report.ShowErrors("Nie ma papieru");
    FAIL() << "expected the error to be raised";
  } catch (const EfrxReportError& e) {
    EXPECT_STREQ(e.what(), "Nie ma papieru");
  }
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Values

TEST(TfrxReport, NullFieldsBecomeEmptyValuesOfTheirTypeWithConvertNulls) {
  // Alias matching ignores case, so "faktury" also finds this dataset. With ConvertNulls a null
  // becomes the empty value of the field's type (empty string, false, int32 0); without it the
  // lookup returns Null, and identical also compares the variant kind.
  NullFieldsDataSet faktury("Faktury");
  TfrxReport report;
  report.DataSets().Add(&faktury);
  struct Case {
    const char* name;
    bool convert;
    Variant expected;
  } cases[] = {
      {"Faktury.\"Nazwa\"", true, Variant(std::string())},
      {"faktury.\"Zaplacono\"", true, Variant(false)},
      {"Faktury.\"Kwota\"", true, Variant(int32_t{0})},
      {"Faktury.\"Nazwa\"", false, Variant::Null()},
  };
  for (const Case& c : cases) {
    report.EngineOptions().ConvertNulls = c.convert;
    bool found = false;
    Variant v = report.LookupValue(c.name, found);
    EXPECT_TRUE(found) << c.name;
    EXPECT_TRUE(v.identical(c.expected)) << c.name << " kind " << int(v.kind());
  }
}

// The expected numbers are whatever the plugged engine and pages report. CopyName# is read from
// the global variable CopyName0, which is deleted at the end because the global list outlives the
// test.
TEST(TfrxReport, SystemVariablesReadTheEngineAndThePages) {
  PluggedReport r;
  frxGlobalVariables().Set("CopyName0", "Oryginał");
  struct Case {
    const char* name;
    Variant expected;
  } cases[] = {
      {"Date", Variant::Date(46000)},    {"Time", Variant::Date(0.5)},        {"Page", Variant(int32_t{3})},
      {"Page#", Variant(int32_t{5})},    {"TotalPages", Variant(int32_t{7})}, {"TotalPages#", Variant(int32_t{9})},
      {"Line", Variant(int32_t{11})},    {"Line#", Variant(int32_t{12})},     {"CopyName#", Variant("Oryginał")},
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_TRUE(r.report.LookupValue(c.name, found).identical(c.expected)) << c.name;
    EXPECT_TRUE(found);
  }
  frxGlobalVariables().DeleteVariable("CopyName0");
}

// A report variable whose value is one line of text is evaluated, so "100*2" gives 200. Text with
// a line break and non-string values come back unchanged, and the names match without regard to
// case. Calc must agree with LookupValue for every case.
TEST(TfrxReport, ReportVariablesAreEvaluatedWhenTheyAreOneLineText) {
  PluggedReport r;
  TfrxVariables& v = r.report.Variables();
  v.Set("Netto", "100*2");
  v.Set("Opis", "100*2\r\nsztuk");
  v.Set("Ilosc", 12);
  v.Set("Stawka", 0.23);
  struct Case {
    const char* name;
    Variant expected;
  } cases[] = {
      {"Netto", Variant(int32_t{200})},
      {"netto", Variant(int32_t{200})},
      {"Opis", Variant("100*2\r\nsztuk")},
      {"Ilosc", Variant(int32_t{12})},
      {"Stawka", Variant(0.23)},
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_TRUE(r.report.LookupValue(c.name, found).identical(c.expected)) << c.name;
    EXPECT_TRUE(found);
    EXPECT_TRUE(r.report.Calc(c.name).identical(c.expected)) << c.name;
  }
}

// The report variable "'z raportu'" is evaluated and wins over the global and script values of the
// same name. The global "100*2" comes back as raw text, and the script's Kurs is found only
// because no earlier source has it.
TEST(TfrxReport, LookupOrderHostEventsThenVariablesThenGlobalsThenScript) {
  PluggedReport r;
  r.report.Variables().Set("Nabywca", "'z raportu'");
  frxGlobalVariables().Set("Nabywca", "z globalnych");
  frxGlobalVariables().Set("Sprzedawca", "100*2");  // never evaluated
  r.script->variables = {{"Nabywca", Variant("ze skryptu")}, {"Kurs", Variant(4.3)}};
  bool found = false;

  EXPECT_EQ(r.report.LookupValue("Nabywca", found).toString8(), "z raportu");
  EXPECT_EQ(r.report.LookupValue("Sprzedawca", found).toString8(), "100*2");
  EXPECT_EQ(r.report.LookupValue("Kurs", found).toDouble(), 4.3);
  r.report.OnNewGetValue = [](TfrxReport&, const std::string& name, Variant& value) {
    if (name == "Nabywca") value = "z hosta";
  };
  // Once set, OnNewGetValue overrides the report variable for Nabywca.
  EXPECT_EQ(r.report.LookupValue("Nabywca", found).toString8(), "z hosta");
  r.report.OnGetValue = [](const std::string& name, Variant& value) {
    if (name == "Nabywca") value = "z OnGetValue";
  };
  // With both handlers set, the answer from OnGetValue is the one returned.
  EXPECT_EQ(r.report.LookupValue("Nabywca", found).toString8(), "z OnGetValue");

  // A name that no source knows leaves found false.
  r.report.LookupValue("Odbiorca", found);
  EXPECT_FALSE(found);
  frxGlobalVariables().DeleteVariable("Nabywca");
  frxGlobalVariables().DeleteVariable("Sprzedawca");
}

// Without a script engine, a bare variable name still resolves through lookup, but an expression
// raises EfrxReportError. Its text holds the expression, is prefixed with the current object name,
// and is recorded once in Errors.
TEST(TfrxReport, CalcWithoutScriptEngineNamesTheExpression) {
  TfrxReport report;
  report.Variables().Set("Ilosc", 3);
  EXPECT_EQ(report.Calc("Ilosc").toInt32(), 3);
  report.SetCurrentObjectName("Memo1");
  try {
    report.Calc("<Ilosc>*2");
    FAIL() << "expected an error";
  } catch (const EfrxReportError& e) {
    EXPECT_NE(std::string(e.what()).find("<Ilosc>*2"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Memo1: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(report.Errors().Count(), 1);
}

// Each case gets a fresh report, so error counts do not carry over. Outside the script the message
// is prefixed with the object name, when one is set, and recorded. From the script it gets the
// Calc-expression prefix instead and is not recorded. IgnoreDevByZero makes "5/0" raise nothing
// and record nothing.
TEST(TfrxReport, CalcErrorsByCaller) {
  struct Case {
    const char* expression;
    bool fromScript, ignoreDivByZero;
    const char* objectName;
    const char* message;  // empty: no error
    bool recorded;
  } cases[] = {
      {"Brak", false, false, "Memo3", "Memo3: Unknown variable or function: 'Brak'", true},
      {"Brak", false, false, "", "Unknown variable or function: 'Brak'", true},
      {"Brak", true, false, "Memo3", "Error in Calc expression: Unknown variable or function: 'Brak'", false},
      {"5/0", false, false, "Memo3", "Memo3: Division by zero", true},
      {"5/0", false, true, "Memo3", "", false},
  };
  for (const Case& c : cases) {
    PluggedReport r;
    r.report.EngineOptions().IgnoreDevByZero = c.ignoreDivByZero;
    r.report.SetCurrentObjectName(c.objectName);
    std::string message;
    try {
      r.report.Calc(c.expression, c.fromScript);
    } catch (const EfrxReportError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << c.expression;
    EXPECT_EQ(r.report.Errors().Count(), c.recorded ? 1 : 0) << c.expression;
    if (c.recorded) {
      EXPECT_EQ(r.report.Errors()[0], c.message);
    }
  }
}

// ScriptGet resolves a variable as lookup does, so "100*2" gives 200. An unknown name returns null
// and records a single message naming it.
TEST(TfrxReport, RegisteredScriptFunctionsAnswer) {
  PluggedReport r;
  r.report.Variables().Set("Netto", "100*2");
  EXPECT_EQ(r.report.ScriptGet("Netto").toInt32(), 200);
  EXPECT_TRUE(r.report.ScriptGet("Odbiorca").isNull());
  ASSERT_EQ(r.report.Errors().Count(), 1);
  EXPECT_EQ(r.report.Errors()[0], Ansi("Nieznana zmienna lub pole danych: Odbiorca"));
  // A SUM call that is no name is evaluated as an expression: here through the engine's
  // aggregate behind SUM when the script calls back.
  EXPECT_THROW(r.report.ScriptGet(" sum (<Dane.\"D1\">)"), EfrxReportError);  // the stand-in cannot evaluate it
  // The whole text, including the leading space, goes to the script's Evaluate unchanged.
  EXPECT_EQ(r.script->calls.back(), "Evaluate  sum (<Dane.\"D1\">)");

  // ScriptSet writes into the report's Variables, where Get reads it back.
  r.report.ScriptSet("Brutto", 246);
  EXPECT_EQ(r.report.Variables().Get("Brutto").toInt32(), 246);
  // IIF evaluates the condition and then only the chosen branch, so "'tak'" yields tak when the
  // condition is 1.
  EXPECT_EQ(r.report.ScriptIIF("1", "'tak'", "'nie'").toString8(), "tak");
  EXPECT_EQ(r.report.ScriptIIF("0", "'tak'", "'nie'").toString8(), "nie");
  // The unknown name "Brak" makes the condition fail, and IIF returns null instead of raising.
  EXPECT_TRUE(r.report.ScriptIIF("Brak", "'tak'", "'nie'").isNull());  // errors inside are swallowed
  // The aggregate name comes back upper-cased. Empty or blank third and fourth arguments come back
  // as 0, and "2" and "1" come back as /1/2, with the fourth argument first.
  EXPECT_EQ(r.report.ScriptAggregate("sum", "<Dane.\"D5\">", "", " ").toString8(), "SUM(<Dane.\"D5\">)/0/0");
  EXPECT_EQ(r.report.ScriptAggregate("COUNT", "", "2", "1").toString8(), "COUNT()/1/2");
}

// ---------------------------------------------------------------------------------------
// Datasets

TEST(TfrxReport, GetDatasetByAliasAndADestroyedDatasetIsForgotten) {
  // GetDataset matches the alias without regard to case and returns nullptr for an unknown one.
  // Once the dataset is destroyed, both GetDataset and DataSet() drop it, while the list item
  // keeps its name so that Prepare can report it.
  TfrxReport report;
  auto dane = std::make_unique<TfrxUserDataSet>(nullptr);
  dane->SetUserName("Dane");
  report.DataSets().Add(dane.get());
  report.SetDataSet(dane.get());
  EXPECT_EQ(report.GetDataset("dANE"), dane.get());
  EXPECT_EQ(report.GetDataset("Seria"), nullptr);
  dane.reset();
  EXPECT_EQ(report.GetDataset("Dane"), nullptr);
  EXPECT_EQ(report.DataSet(), nullptr);
  EXPECT_EQ(report.DataSets().Items(0).DataSetName(), "Dane");  // the name stays, Prepare reports it
}

// SetDataSetName looks the name up in the application's dataset list, ignoring case, and stores
// the dataset's own spelling ("SERIA" becomes "Seria"). With UseGlobalDataSetList off, only
// EnabledDataSets is searched. The name is resolved again on each call, which is why it is set
// again after each change.
TEST(TfrxReport, DatasetNamesResolveAgainstTheApplicationList) {
  TfrxUserDataSet seria(nullptr);
  seria.SetUserName("Seria");
  TfrxReport report;
  TfrxDataSetItem& item = report.DataSets().Add();
  item.SetDataSetName("SERIA");
  EXPECT_EQ(item.DataSet(), &seria);
  EXPECT_EQ(item.DataSetName(), "Seria");
  report.SetDataSetName("seria");
  EXPECT_EQ(report.DataSet(), &seria);
  report.EngineOptions().UseGlobalDataSetList = false;  // only the designer's list
  item.SetDataSetName("Seria");
  EXPECT_EQ(item.DataSet(), nullptr);
  report.EnabledDataSets().push_back(&seria);
  item.SetDataSetName("Seria");
  EXPECT_EQ(item.DataSet(), &seria);
}

namespace {

// A dataset whose field values name the dataset and the field ("A:D1"); "Brak" is null.
class TaggedValuesDataSet : public TfrxUserDataSet {
 public:
  TaggedValuesDataSet(const std::string& alias, std::string tag) : TfrxUserDataSet(nullptr), tag_(std::move(tag)) {
    SetUserName(alias);
  }
  // Values name the tag and the field, e.g. "A:D1" for field D1 of the dataset tagged A; the field
  // Brak is null.
  Variant Value(const std::string& field) override {
    return field == "Brak" ? Variant::Null() : Variant(tag_ + ":" + field);
  }
  TfrxFieldType FieldType(const std::string&) override { return fftString; }

 private:
  std::string tag_;
};

// What an evaluation gave: the value's text, or the error and the error list's size.
std::string Outcome(const std::function<Variant()>& evaluate, TfrxReport& report) {
  try {
    const Variant v = evaluate();
    std::string text;
    TryVarToStr(v, text);
    return v.isNull() ? "null" : text;
  } catch (const EfrxReportError& e) {
    return std::string("error ") + e.what() + " #" + std::to_string(report.Errors().Count());
  }
}

// Two string datasets, Dane tagged A and Seria tagged B. ConvertNulls is off, so Dane."Brak" stays
// null, and the object name Memo1 prefixes error texts. c stays empty until a change creates a
// third dataset. Members are destroyed in reverse order, so the datasets go before r.
struct BindingFixture {
  BindingFixture() {
    a = std::make_unique<TaggedValuesDataSet>("Dane", "A");
    b = std::make_unique<TaggedValuesDataSet>("Seria", "B");
    r.report.DataSets().Add(a.get());
    r.report.DataSets().Add(b.get());
    r.report.EngineOptions().ConvertNulls = false;
    r.report.SetCurrentObjectName("Memo1");
  }
  PluggedReport r;
  std::unique_ptr<TaggedValuesDataSet> a, b, c;
};

}  // namespace

// A memo's bracket keeps its dataset field resolved for the run; after any change of
// names, datasets or runs it must give exactly what the plain Calc gives.
TEST(TfrxReport, BoundCalcAnswersAsCalcWhateverChangesDuringTheRun) {
  // Covers resolved fields, case variants, an unknown alias, a bare alias, an empty field name,
  // malformed quoting, a variable, a literal and arithmetic.
  const std::vector<std::string> expressions = {
      "Dane.\"D1\"", "dane.\"D1\"", "Seria.\"S2\"", "Dane.\"Brak\"", "Dane.\"\"", "Inne.\"D1\"", "Dane",
      "Netto", "'tekst'", "2*3", "Dane.\"D1", "Dane.D1\"",
  };
  struct Change {
    const char* what;
    std::function<void(BindingFixture&)> apply;
  } changes[] = {
      {"nothing", [](BindingFixture&) {}},
      {"alias renamed", [](BindingFixture& f) { f.a->SetUserName("Stare"); }},
      {"another dataset takes the alias",
       [](BindingFixture& f) { f.b->SetUserName("DANE"); }},
      {"a dataset listed before with the alias",
       [](BindingFixture& f) {
         // Deleting item 0 and re-adding a after c puts c first in the list under the same alias.
         f.c = std::make_unique<TaggedValuesDataSet>("Dane", "C");
         f.r.report.DataSets().Delete(0);
         f.r.report.DataSets().Add(f.c.get());
         f.r.report.DataSets().Add(f.a.get());
       }},
      {"item replaced by another dataset",
       [](BindingFixture& f) {
         f.c = std::make_unique<TaggedValuesDataSet>("Dane", "C");
         // The item keeps its place in the list, but its dataset is swapped.
         f.r.report.DataSets().Items(0).SetDataSet(f.c.get());
       }},
      {"dataset taken out of the list", [](BindingFixture& f) { f.r.report.DataSets().Delete(0); }},
      {"dataset destroyed", [](BindingFixture& f) { f.a.reset(); }},
      {"dataset destroyed and another made under its alias",
       [](BindingFixture& f) {
         f.a.reset();
         f.c = std::make_unique<TaggedValuesDataSet>("Dane", "C");
         f.r.report.DataSets().Add(f.c.get());
       }},
      {"a variable named like the field", [](BindingFixture& f) { f.r.report.Variables().Set("Dane.\"D1\"", 7); }},
      {"a variable Dane", [](BindingFixture& f) { f.r.report.Variables().Set("Dane", "'zmienna'"); }},
      {"nulls converted", [](BindingFixture& f) { f.r.report.EngineOptions().ConvertNulls = true; }},
      {"a second pass", [](BindingFixture& f) { f.r.report.StartFieldBindings(); }},
      {"the run ended", [](BindingFixture& f) { f.r.report.StopFieldBindings(); }},
  };
  for (const Change& change : changes) {
    // A fresh fixture per change keeps changes from affecting one another.
    BindingFixture f;
    f.r.report.Variables().Set("Netto", "100*2");
    f.r.report.StartFieldBindings();
    // One default-constructed binding per expression, kept across all three rounds so that rounds
    // 1 and 2 reuse what round 0 stored.
    std::vector<TfrxFieldBinding> bindings(expressions.size());
    for (int round = 0; round < 3; ++round) {
      // The change comes only after two rounds, so each binding has been filled and reused before
      // the change it must notice.
      if (round == 2) change.apply(f);
      for (size_t i = 0; i < expressions.size(); ++i) {
        const std::string& e = expressions[i];
        // Errors are cleared before each evaluation, so the count in the outcome belongs to that
        // call alone.
        f.r.report.Errors().Clear();
        const std::string plain = Outcome([&] { return f.r.report.Calc(e); }, f.r.report);
        f.r.report.Errors().Clear();
        const std::string bound = Outcome([&] { return f.r.report.Calc(e, bindings[i]); }, f.r.report);
        EXPECT_EQ(bound, plain) << change.what << ", round " << round << ": " << e;
      }
    }
  }
}

// Two reports evaluating one text with one binding (a memo moved between them, or a
// plan copied) each read their own dataset.
TEST(TfrxReport, BoundCalcNeverReadsAnotherReportsDataset) {
  // One binding is passed to two reports in turn. Each report must read its own "Dane", even
  // though the other report filled the binding last; the loop repeats so that every call sees a
  // binding already filled.
  TaggedValuesDataSet first("Dane", "A"), second("Dane", "B");
  PluggedReport r1, r2;
  r1.report.DataSets().Add(&first);
  r2.report.DataSets().Add(&second);
  r1.report.StartFieldBindings();
  r2.report.StartFieldBindings();
  TfrxFieldBinding binding;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r1.report.Calc("Dane.\"D1\"", binding).toString8(), "A:D1");
    EXPECT_EQ(r2.report.Calc("Dane.\"D1\"", binding).toString8(), "B:D1");
  }
}

// ---------------------------------------------------------------------------------------
// Preparing

TEST(TfrxReport, MissingDatasetPreparesNothingAndShowsTheHeaderAndTheMessage) {
  ErrorBoxes boxes;
  PluggedReport r;
  // The item names a dataset that nothing registers, so Prepare fails before the script or the
  // engine runs. The box joins the header line and the message with CRLF.
  r.report.DataSets().Add().SetDataSetName("Faktury");
  EXPECT_FALSE(r.report.Prepare());
  EXPECT_EQ(r.engine->runs, 0);
  EXPECT_TRUE(r.script->calls.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Ansi("Pojawił się następujący błąd(y):\r\nŹródło \"Faktury\" nie istnieje"));
  EXPECT_EQ(boxes.shown[0].title, Ansi("Błąd"));

  // In silent mode no new box appears, but the message is still in Errors.
  r.report.EngineOptions().NewSilentMode = simSilent;
  EXPECT_FALSE(r.report.Prepare());
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(r.report.Errors().Count(), 1);
}

TEST(TfrxReport, DefaultEmptyProgramPreparesWithoutAScriptEngine) {
  ErrorBoxes boxes;
  TfrxReport report;
  auto pages = std::make_unique<TestPages>();
  auto engine = std::make_unique<TestEngine>();
  TestEngine* e = engine.get();
  TestPages* p = pages.get();
  // SetPreviewPages takes ownership of both objects, so raw pointers are kept to inspect them. The
  // default script has no statements and needs no script engine.
  report.SetPreviewPages(std::move(pages), std::move(engine));
  int endDocs = 0;
  report.OnEndDoc = [&](TfrxReport&) { ++endDocs; };
  EXPECT_TRUE(report.Prepare());
  EXPECT_EQ(e->runs, 1);
  EXPECT_EQ(endDocs, 1);
  EXPECT_EQ(p->cleared, 1);
  EXPECT_TRUE(report.Errors().Empty());
  // Prepare(false) leaves the pages uncleared, since cleared stays 1. An engine run that returns
  // false makes Prepare fail without recording an error or showing a box.
  e->onRun = [] { return false; };
  EXPECT_FALSE(report.Prepare(false));
  EXPECT_EQ(p->cleared, 1);
  EXPECT_TRUE(boxes.shown.empty());
}

// A program holding only its begin and end markers, in any case and with blank lines, counts as
// empty and prepares without an engine. A real statement records a script error at position 1:1.
// The failing case is last, so it cannot pollute the earlier checks.
TEST(TfrxReport, ScriptWithStatementsNeedsAScriptEngine) {
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  struct Case {
    const char* language;
    std::vector<std::string> lines;
    bool prepares;
  } cases[] = {
      {"PascalScript", {"BEGIN", "  ", "END."}, true},
      {"C++Script", {"{", "}"}, true},
      {"PascalScript", {"begin", "  ShowMessage('x');", "end."}, false},
  };
  for (const Case& c : cases) {
    report.SetScriptLanguage(c.language);
    report.ScriptText() = c.lines;
    report.Prepare();
    EXPECT_EQ(report.Errors().Empty(), c.prepares) << c.lines[1];
    if (!c.prepares) {
      EXPECT_EQ(report.Errors()[0].rfind(Ansi("Błąd wykonania skryptu w 1:1: "), 0), 0u);
    }
  }
}

TEST(TfrxReport, PrepareRunsTheScriptThenTheEngine) {
  PluggedReport r;
  r.script->hasStatements = true;
  std::vector<std::string> order;
  r.report.OnBeginDoc = [&](TfrxReport&) { order.push_back("BeginDoc"); };
  r.report.OnAfterScriptCompile = [&](TfrxReport&) { order.push_back("AfterScriptCompile"); };
  r.script->onExecute = [&] { order.push_back("Execute"); };
  r.engine->onRun = [&] {
    order.push_back("RunReport");
    return true;
  };
  EXPECT_TRUE(r.report.Prepare());
  EXPECT_EQ(order, (std::vector<std::string>{"BeginDoc", "AfterScriptCompile", "Execute", "RunReport"}));
  // The script's first call is a reset for the report's script language.
  EXPECT_EQ(r.script->calls.front(), "Reset PascalScript");

  // A compile error becomes a single error combining the position and the message, and Prepare
  // returns false.
  r.script->compileError = {"3:7", "Undeclared identifier: 'Foo'"};
  r.report.EngineOptions().NewSilentMode = simSilent;
  EXPECT_FALSE(r.report.Prepare());
  EXPECT_EQ(r.report.Errors().Items(),
            (std::vector<std::string>{Ansi("Błąd wykonania skryptu w 3:7: Undeclared identifier: 'Foo'")}));
}

TEST(TfrxReport, AnErrorInsidePreparingIsReportedOnceAtTheEnd) {
  ErrorBoxes boxes;
  PluggedReport r;
  // An exception from the engine is caught and collected, then shown once with the header; in
  // simReThrow mode it propagates out of Prepare.
  r.engine->onRun = []() -> bool { throw EfrxReportError("Memo2: Division by zero"); };
  EXPECT_FALSE(r.report.Prepare());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Ansi("Pojawił się następujący błąd(y):\r\nMemo2: Division by zero"));

  r.report.EngineOptions().NewSilentMode = simReThrow;
  EXPECT_THROW(r.report.Prepare(), EfrxReportError);
}

// The loop runs once without and once with UseFileCache. The directory is emptied first so the
// file count during the run sees only the template copy.
TEST(TfrxReport, PrepareRestoresTheTemplateTheScriptChanged) {
  for (bool fileCache : {false, true}) {
    PluggedReport r;
    std::filesystem::path temp = std::filesystem::temp_directory_path() / "tavrel_report_copy";
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp);
    r.report.EngineOptions().NewSilentMode = simSilent;
    r.report.EngineOptions().UseFileCache = fileCache;
    r.report.EngineOptions().TempDir = temp.string();
    r.report.ReportOptions().Password = "tajne";
    r.report.PrintOptions().SplicingLine = 5;
    r.report.Variables().Set("Netto", "100*2");
    // Constructed with the report as owner, the page shows up as Objects()[0].
    new TfrxTestInvoicePage(&r.report);
    r.report.Objects()[0]->SetName("Strona1");
    size_t filesDuringRun = 0;
    r.engine->onRun = [&] {
      filesDuringRun = static_cast<size_t>(std::distance(std::filesystem::directory_iterator(temp), {}));
      r.report.Variables().Set("Netto", "999");
      r.report.Objects()[0]->SetName("Zmieniona");
      r.report.AddError("Memo1: Nieznaleziono pola");
      return true;
    };
    // After the run, Prepare restores the variables, objects, names, password and splicing line
    // from the template copy. The error added during the run survives the restore.
    EXPECT_FALSE(r.report.Prepare());  // the error recorded during the run counts
    EXPECT_EQ(r.report.Variables().Get("Netto").toString8(), "100*2") << fileCache;
    ASSERT_EQ(r.report.Objects().size(), 1u);
    EXPECT_EQ(r.report.Objects()[0]->Name(), "Strona1");
    EXPECT_EQ(r.report.ReportOptions().Password, "tajne");
    EXPECT_EQ(r.report.PrintOptions().SplicingLine, 5);
    EXPECT_EQ(r.report.Errors().Items(), (std::vector<std::string>{"Memo1: Nieznaleziono pola"}));
    // Only with the file cache is the copy kept as a file in TempDir, exactly one, and it is gone
    // after Prepare.
    EXPECT_EQ(filesDuringRun, fileCache ? 1u : 0u);
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the copy's file is deleted";
    std::filesystem::remove_all(temp);
  }
}

// ---------------------------------------------------------------------------------------
// Output and events

TEST(TfrxReport, ShowReportPreparesAgainAfterPrepare) {
  PluggedReport r;
  EXPECT_TRUE(r.report.Prepare());
  int windows = 0;
  // Passing an empty set returns the installed collaborators, so the test can install a copy with
  // only PreviewWindow replaced and restore the original at the end.
  TfrxReportCollaborators previous = frxSetReportCollaborators({});
  TfrxReportCollaborators with = previous;
  with.PreviewWindow = [&](TfrxReport& report, bool modal, bool) {
    ++windows;
    EXPECT_TRUE(modal);
    EXPECT_TRUE(report.PreparePending());
    // ShowReport leaves the prepare pending for the window; running it gives the second engine run
    // and the second clearing of the pages.
    report.RunPendingPrepare();  // the window is shown: build the pages
  };
  frxSetReportCollaborators(with);
  r.report.ShowReport();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(r.engine->runs, 2);
  EXPECT_EQ(r.pages->cleared, 2);
  EXPECT_FALSE(r.report.PreparePending());

  // With old-style progress ShowReport prepares before showing; since this run returns false, no
  // window opens, although the engine still ran a third time.
  r.report.SetOldStyleProgress(true);  // prepares first, shows only a success
  r.engine->onRun = [] { return false; };
  r.report.ShowReport();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(r.engine->runs, 3);
  frxSetReportCollaborators(previous);
}

// PrintPrepared and ExportTo go through the plugged pages. With no designer collaborator
// OpenDesigner returns false. A report without pages does nothing on print and fails the export.
TEST(TfrxReport, PrintAndExportGoToThePagesAndNoDesignerMeansNothing) {
  PluggedReport r;
  r.report.PrintPrepared();
  EXPECT_EQ(r.pages->printed, 1);
  TfrxCustomExportFilter filter;
  EXPECT_TRUE(r.report.ExportTo(filter));
  EXPECT_FALSE(r.report.OpenDesigner());
  TfrxReport bare;
  bare.PrintPrepared();
  EXPECT_FALSE(bare.ExportTo(filter));
}

TEST(TfrxReport, ScriptEventsRunWhileTheEngineRunsOrWhenForced) {
  PluggedReport r;
  r.report.EngineOptions().KeepTemplateCopy = false;  // the view below lives on the stack
  TfrxTestTextView memo(&r.report);
  memo.SetName("Memo1");
  memo.SetOnBeforePrint("Memo1OnBeforePrint");
  std::vector<std::string> host;
  r.report.OnBeforePrint = [&](TfrxComponent& c) { host.push_back("host " + c.Name()); };
  // The engine is not running, so only the host handler runs, and RunScriptEvent with an empty
  // name calls nothing.
  r.report.FireBeforePrint(memo);  // engine not running: the host event only
  r.report.RunScriptEvent(&memo, "");
  EXPECT_TRUE(r.script->calls.empty());
  // The true argument forces the call outside a run, passing the component's name.
  r.report.RunScriptEvent(&memo, "Licz", true);
  EXPECT_EQ(r.script->calls, (std::vector<std::string>{"Call Licz Memo1"}));
  r.engine->onRun = [&] {
    r.report.FireBeforePrint(memo);
    r.report.FireAfterPrint(memo);  // no script event named
    return true;
  };
  // During the run, FireBeforePrint calls both the host handler and the memo's script event, and
  // FireAfterPrint only the host handler.
  r.report.Prepare();
  EXPECT_EQ(host, (std::vector<std::string>{"host Memo1", "host Memo1"}));
  EXPECT_EQ(r.script->calls.back(), "Call Memo1OnBeforePrint Memo1");

  // SetTerminated(true) forwards Terminate to the script, and SetScriptSelf and SetScriptValue set
  // the script's Self and Value variables.
  r.report.SetTerminated(true);
  EXPECT_EQ(r.script->calls.back(), "Terminate");
  r.report.SetScriptSelf(&memo);
  r.report.SetScriptValue(12.5);
  EXPECT_EQ(r.script->selfVariable, &memo);
  EXPECT_EQ(r.script->valueVariable.toDouble(), 12.5);
}

}  // namespace
