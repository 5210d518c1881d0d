/*
 * Tests that reports get the script engine and that scripts, expression evaluation and memo text
 * expansion work through it. ReportWithScript swaps the report collaborators before each test so
 * every TfrxReport made inside it gets a TfsReportScript, and it restores them afterward. Most
 * tests fill ScriptText and call Prepare, which compiles and runs the program; they then read
 * results through FindVariable, Calc, CallProcedure or Errors. MemoWithScript builds a report with
 * a user data set, a page and a memo, then expands bracketed expressions in the memo text under
 * fixed Polish number and date formats.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptHost.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "script/fs_iexpression.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_ireportscript.h"

namespace {

// The type names a report script declares variables with, as a registration module.
class TestTypesModule : public TfsRTTIModule {
 public:
  explicit TestTypesModule(TfsScript& script) : TfsRTTIModule(script) { DeclareTestTypes(script); }
};

// Reports created inside a test get the script engine; the collaborators are restored after.
class ReportWithScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registered once for the whole suite, so every script created in these tests can declare
    // variables with the test types.
    fsRegisterRTTIModule([](TfsScript& script) { return std::make_unique<TestTypesModule>(script); });
  }
  void SetUp() override {
    // Saved before the switch so that TearDown puts back whatever engine the process used before
    // this test.
    previous_ = frxReportCollaborators();
    fsUseScriptEngineForReports();
  }
  void TearDown() override { frxSetReportCollaborators(previous_); }
  TfrxReportCollaborators previous_;
};

TEST_F(ReportWithScript, PrepareCompilesAndRunsTheScript) {
  TfrxReport report;
  ASSERT_NE(dynamic_cast<TfsReportScript*>(report.Script()), nullptr);
  report.EngineOptions().NewSilentMode = simSilent;
  report.Variables().Set("Rabat", Variant(int32_t{5}));
  struct Case {
    const char* language;
    std::vector<std::string> lines;
  };
  // Every language computes the same thing: 1+…+6 = 21, doubled to 42, minus the report variable
  // Rabat (5) gives 37.
  const Case cases[] = {
      {"PascalScript",
       {"var i, s, Wynik: Integer;", "begin", "  for i := 1 to 6 do s := s + i;", "  Wynik := s * 2 - Get('Rabat')",
        "end."}},
      {"C++Script", {"int i, s = 0, Wynik;", "{ for (i = 1; i <= 6; i++) s += i; Wynik = s * 2 - Get(\"Rabat\"); }"}},
      {"BasicScript", {"s = 0", "For i = 1 To 6", "  s = s + i", "Next", "Wynik = s * 2 - Get(\"Rabat\")"}},
      {"JScript", {"var s = 0;", "for (var i = 1; i <= 6; i++) s += i;", "Wynik = s * 2 - Get(\"Rabat\");"}},
  };
  // One report is prepared again for each language, so SetScriptLanguage and Prepare must replace
  // the previous program completely.
  for (const Case& c : cases) {
    report.SetScriptLanguage(c.language);
    report.ScriptText() = c.lines;
    report.Prepare();
    EXPECT_EQ(report.Errors().Count(), 0) << c.language << ": " << report.Errors().Text();
    Variant result;
    EXPECT_TRUE(report.Script()->FindVariable("Wynik", result)) << c.language;
    EXPECT_EQ(fsVarToText(result), "37") << c.language;
    // Calc evaluates against the program just prepared: Wynik (37) + 1 = 38.
    EXPECT_EQ(fsVarToText(report.Calc("Wynik + 1")), "38") << c.language;
  }
}

TEST_F(ReportWithScript, SetWritesReportVariables) {
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.EngineOptions().KeepTemplateCopy = false;  // the variables stay as the script left them
  report.ScriptText() = {"begin Set('Kwota', 6 * 7) end."};
  report.Prepare();
  ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
  EXPECT_EQ(fsVarToText(report.Calc("Kwota")), "42");
}

TEST_F(ReportWithScript, CalcEvaluatesInTheReportsLanguage) {
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.ScriptText() = {"var Netto: Extended;", "function Brutto(x: Extended): Extended;",
                         "begin Result := x * 1.23 end;", "begin Netto := 100 end."};
  report.Prepare();
  ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
  // Calls a script function from an expression: 100 * 1.23 = 123.
  EXPECT_EQ(fsVarToText(report.Calc("Brutto(Netto)")), "123");
  EXPECT_EQ(fsVarToText(report.Calc("IIF(Netto > 50, 'duża', 'mała')")), "duża");
  EXPECT_EQ(fsVarToText(report.Calc("Brutto(Netto)")), "123");  // from the cache the second time
  // Integer division by zero and an undeclared name both raise while IgnoreDevByZero is off.
  EXPECT_THROW(report.Calc("Netto div 0"), std::exception);
  EXPECT_THROW(report.Calc("Brak + 1"), std::exception);
  report.EngineOptions().IgnoreDevByZero = true;
  // With IgnoreDevByZero on, division by zero no longer raises.
  EXPECT_NO_THROW(report.Calc("1 div 0"));
}

// "Value" and "Self" are written for every object printed; a program prepared again
// declares them anew, and the writes must reach the new ones.
TEST_F(ReportWithScript, ValueAndSelfReachTheCurrentProgram) {
  TfrxReport report;
  auto* script = dynamic_cast<TfsReportScript*>(report.Script());
  ASSERT_NE(script, nullptr);
  // A view with no parent; it is only used as an object whose identity Self must give back.
  TfrxMemoView memo(nullptr);
  for (int run = 1; run <= 3; ++run) {
    // Each run resets and registers again, so Value and Self must be written into the variables of
    // the new program.
    script->Reset("PascalScript");
    script->RegisterReport(report);
    for (int row = 1; row <= 2; ++row) {
      // The values differ in every run and row, for example run 2 row 1 gives 21, so a read from a
      // stale program would show up.
      script->SetValueVariable(Variant(int32_t{run * 10 + row}));
      // Row 1 sets Self to null and row 2 to the memo; ComponentOfValue must map the script value
      // back to the same pointer.
      script->SetSelfVariable(row == 2 ? &memo : nullptr);
      Variant value, self;
      ASSERT_TRUE(script->FindVariable("Value", value));
      EXPECT_EQ(fsVarToText(value), std::to_string(run * 10 + row));
      ASSERT_TRUE(script->FindVariable("Self", self));
      EXPECT_EQ(script->ComponentOfValue(self), row == 2 ? &memo : nullptr) << "run " << run;
    }
  }
}

// "Self" and "Value" are written only when the script may read them: every read sees the
// last ones set, a view destroyed meanwhile reads as nothing, and a program prepared
// again starts without them.
TEST_F(ReportWithScript, SelfAndValueReadTheLastOnesSet) {
  TfrxReport report;
  auto* script = dynamic_cast<TfsReportScript*>(report.Script());
  ASSERT_NE(script, nullptr);
  script->Reset("PascalScript");
  script->RegisterReport(report);
  TfrxMemoView first(nullptr), second(nullptr);
  first.SetName("Pierwszy");
  second.SetName("Drugi");
  auto evaluate = [&](const char* expression) {
    Variant result;
    std::string error;
    EXPECT_TRUE(script->Evaluate(expression, result, error)) << error;
    return fsVarToText(result);
  };
  auto selfName = [&] { return evaluate("Self.Name"); };
  auto selfObject = [&] {
    Variant self;
    EXPECT_TRUE(script->FindVariable("Self", self));
    return script->ComponentOfValue(self);
  };

  // Two writes in a row: only the last one, "Drugi", may be visible to the script.
  script->SetSelfVariable(&first);
  script->SetSelfVariable(&second);
  EXPECT_EQ(selfName(), "Drugi");
  script->SetSelfVariable(&first);
  EXPECT_EQ(selfObject(), &first);
  EXPECT_EQ(selfName(), "Pierwszy");

  // Self is set to a view that is then destroyed, so reading Self must give null and not a
  // dangling pointer.
  auto gone = std::make_unique<TfrxMemoView>(nullptr);
  script->SetSelfVariable(gone.get());
  gone.reset();
  EXPECT_EQ(selfObject(), nullptr);
  script->SetSelfVariable(&second);
  EXPECT_EQ(selfObject(), &second);

  // A string and then an integer are written; the read sees 5, so "Value + 1" is 6.
  script->SetValueVariable(Variant(std::string("tekst")));
  script->SetValueVariable(Variant(int32_t{5}));
  EXPECT_EQ(evaluate("Value + 1"), "6");
  script->SetValueVariable(Variant(std::string("drugi")));
  Variant value;
  ASSERT_TRUE(script->FindVariable("Value", value));
  EXPECT_EQ(fsVarToText(value), "drugi");

  script->SetSelfVariable(&first);
  script->SetValueVariable(Variant(int32_t{7}));
  // Reset and RegisterReport start a new program: Self reads as null and Value reads as Null even
  // though both were just set.
  script->Reset("PascalScript");
  script->RegisterReport(report);
  EXPECT_EQ(selfObject(), nullptr);
  ASSERT_TRUE(script->FindVariable("Value", value));
  EXPECT_TRUE(value.isNull());
}

TEST_F(ReportWithScript, CompileErrorsReachTheReportsErrors) {
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.ScriptText() = {"begin", "  x := 1", "end."};
  EXPECT_FALSE(report.Prepare());
  ASSERT_EQ(report.Errors().Count(), 1);
  // The single error carries the source position and the undeclared name.
  EXPECT_NE(report.Errors()[0].find("2:4"), std::string::npos) << report.Errors()[0];
  EXPECT_NE(report.Errors()[0].find("Undeclared identifier: 'x'"), std::string::npos) << report.Errors()[0];
}

TEST_F(ReportWithScript, EventProceduresAndTerminate) {
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.ScriptText() = {"var n: Integer;", "procedure Policz(Sender: Variant);", "begin n := n + 1 end;",
                         "begin end."};
  report.Prepare();
  ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
  TfrxReportScript& script = *report.Script();
  // Each call adds 1 to n, which starts at 0, so three calls leave 3.
  for (int i = 0; i < 3; ++i) script.CallProcedure("Policz", nullptr);
  Variant n;
  ASSERT_TRUE(script.FindVariable("n", n));
  EXPECT_EQ(n.toInt32(), 3);
  // A procedure name is not found as a variable.
  EXPECT_FALSE(script.FindVariable("Policz", n));
}

// Memo texts expanded through the interpreter, with numbers and dates in the fixed Polish
// record.
class MemoWithScript : public ReportWithScript {
 protected:
  void SetUp() override {
    ReportWithScript::SetUp();
    report = std::make_unique<TfrxReport>();
    report->EngineOptions().NewSilentMode = simSilent;
    report->EngineOptions().KeepTemplateCopy = false;  // the memo below stays the one built here
    dane = std::make_unique<TfrxUserDataSet>(nullptr);
    dane->SetUserName("Dane");
    dane->Fields() = {"Nazwa"};
    // Only "Nazwa" is given a value; the text passes through the system code page and must come
    // back intact in the memo.
    dane->OnGetValue = [](const std::string& field, Variant& value) {
      if (field == "Nazwa") value = Variant(codepage::Utf8ToAnsi("Hurtownia Morwa, Łódź"));
    };
    report->DataSets().Add(dane.get());
    auto* page = new TfrxReportPage(report.get());
    page->SetName("Strona1");
    memo = new TfrxMemoView(page);
    memo->SetName("Memo1");
    memo->SetBounds(0, 0, 300, 20);
    // Errors are checked at once so a broken setup fails here and not inside the tests.
    report->Prepare();  // compiles the script; without an engine nothing more
    ASSERT_TRUE(report->Errors().Empty()) << report->Errors().Text();
  }
  void TearDown() override {
    // The report goes first because its data set list holds the raw pointer to dane.
    report.reset();
    dane.reset();
    ReportWithScript::TearDown();
  }
  // Runs the print sequence on the memo: the text is set, expanded by FetchData and read before
  // AfterPrint.
  std::u16string Fill(const std::string& utf8) {
    memo->SetText(codepage::Utf8ToWide(utf8));
    memo->BeforePrint();
    memo->FetchData();
    std::u16string text = memo->Text();
    memo->AfterPrint();
    return text;
  }

  // A member, so the Polish settings hold for the fixture's lifetime: the decimal separator is a
  // comma, so 10 / 4 prints as "2,5".
  TScopedFormatSettings polish{PolishFormatSettings()};
  std::unique_ptr<TfrxUserDataSet> dane;
  std::unique_ptr<TfrxReport> report;
  TfrxMemoView* memo = nullptr;
};

TEST_F(MemoWithScript, ExpressionsAndFormatsInMemoText) {
  // A "#" inside an expression's brackets selects a format: "n" with a printf-like pattern, "d"
  // for dates, "b" for false,true texts, "x" for none.
  const std::pair<const char*, const char*> cases[] = {
      {"Sum: [1+2]", "Sum: 3"},
      {"[1+2] and [3*3]", "3 and 9"},
      {"[10 / 4]", "2,5"},
      {"[IIF(1 > 0, ' #', 'no')]", " #"},
      {"[Copy('abc', 1, 2) #x]", "ab"},
      {"[1234.5 #n%2.2f]", "1234.50"},
      {"[1234.5 #n%2,2f]", "1234,50"},
      {"[1234.5 #n%2.2n]", "1\u00a0234.50"},
      {"[EncodeDate(2025, 3, 15) #ddd.mm.yyyy]", "15.03.2025"},
      {"[EncodeDate(2025, 3, 15)]", "15.03.2025"},
      {"['Razem: ' + FloatToStr(2.5)]", "Razem: 2,5"},
      {"[VarToStr(EncodeDate(2025, 1, 1) + 0.5)]", "01.01.2025 12:00:00"},
      {"[Dane.\"Nazwa\"]", "Hurtownia Morwa, Łódź"},
      {"[<Dane.\"Nazwa\"> + ' – dostawa']", "Hurtownia Morwa, Łódź – dostawa"},
      {"[1 > 0 #bNie,Tak]", "Tak"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Fill(text), codepage::Utf8ToWide(expected) + u"\r\n") << text;
  EXPECT_TRUE(report->Errors().Empty()) << report->Errors().Text();
}

TEST_F(MemoWithScript, HighlightConditionSeesTheMemosValue) {
  // The condition reads the value the memo just printed: 1234.5 is above 1000, 999 is not.
  memo->Highlight().SetCondition("Value > 1000");
  Fill("[1234.5]");
  EXPECT_TRUE(memo->Highlight().Active());
  Fill("[999]");
  EXPECT_FALSE(memo->Highlight().Active());
}

TEST_F(MemoWithScript, FailingExpressionsNameTheMemo) {
  // A division by zero, an undeclared name and a syntax error. Each one must raise EfrxReportError
  // and log exactly one message that starts with the memo's name.
  for (const char* text : {"[1 div 0]", "[Brak + 1]", "[Dane.\"Nazwa\" +]"}) {
    report->Errors().Clear();
    EXPECT_THROW(Fill(text), EfrxReportError) << text;
    ASSERT_EQ(report->Errors().Count(), 1) << text;
    EXPECT_EQ(report->Errors()[0].rfind("Memo1: ", 0), 0u) << report->Errors()[0];
  }
  report->Errors().Clear();
  report->EngineOptions().IgnoreDevByZero = true;
  // With IgnoreDevByZero on, the failed expression expands to nothing and no error is logged.
  EXPECT_EQ(Fill("Rabat: [1 div 0]"), u"Rabat: \r\n");
  EXPECT_TRUE(report->Errors().Empty()) << report->Errors().Text();
}

}  // namespace
