#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/frxEngine.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassMemo.h"
#include "report/frxVariables.h"
#include "script/frxClassRTTI.h"
#include "script/fs_iexpression.h"
#include "script/fs_ireportscript.h"

namespace {

// A delivery note of Hurtownia Morwa on one page of 100 x 100 mm: a title band with the
// memo "Tytul", a remarks band "Uwagi", a row band "Pozycja" with the memo "Towar", and
// the report script in the language given. The engine and the store are ours.
class DeliveryNote {
 public:
  // The script engine is installed first so the report made next gets a TfsReportScript. The
  // preview pages and the engine are then handed to the report, and raw pointers to both are kept
  // for the checks. Bands are made in the order title, summary, rows, each with one memo; the
  // title memo keeps its fixed text unless a script changes it.
  DeliveryNote() {
    fsUseScriptEngineForReports();
    report = std::make_unique<TfrxReport>();
    auto pages = std::make_unique<TfrxPreviewPages>(*report);
    store = pages.get();
    auto e = std::make_unique<TfrxEngine>(*report, *store);
    engine = e.get();
    report->SetPreviewPages(std::move(pages), std::move(e));
    report->EngineOptions().NewSilentMode = simSilent;
    page = AddPage("Strona1");
    title = AddBand<TfrxReportTitle>("Naglowek", 30);
    titleMemo = AddMemo(title, "Tytul", u"WZ 12/2026");
    remarks = AddBand<TfrxReportSummary>("Uwagi", 20);
    AddMemo(remarks, "Uwaga", u"Towar odebrano bez zastrzeżeń");
    row = AddBand<TfrxMasterData>("Pozycja", 20);
    AddMemo(row, "Towar", u"");
  }

  TfrxReportPage* AddPage(const std::string& name) {
    auto* p = new TfrxReportPage(report.get());
    p->SetName(name);
    // Zero margins make the whole 100 mm page the band area. That is about 378 pixels, which is
    // why bands are 378 wide and why free space after a 30-pixel title is 378 - 30 = 348.
    p->SetPaper(256, 100, 100);
    p->SetLeftMargin(0);
    p->SetRightMargin(0);
    p->SetTopMargin(0);
    p->SetBottomMargin(0);
    return p;
  }
  template <class B>
  B* AddBand(const std::string& name, double height, TfrxReportPage* on = nullptr) {
    auto* band = new B(on ? on : page);
    band->SetName(name);
    // Every band starts at 0,0; the engine, not these bounds, decides where each band prints, as
    // the y values in the first test show.
    band->SetBounds(0, 0, 378, height);
    return band;
  }
  TfrxMemoView* AddMemo(TfrxBand* band, const std::string& name, const std::u16string& text) {
    auto* memo = new TfrxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(0, 0, 300, 18);
    memo->SetText(text);
    return memo;
  }

  void Run(const std::string& language, const std::vector<std::string>& script) {
    report->SetScriptLanguage(language);
    report->ScriptText() = script;
    report->Prepare();
  }

  // Every output page as "Band: memo text [colour]; ..." in the order of the bands.
  std::vector<std::string> Output() {
    std::vector<std::string> pages;
    for (int i = 0; i < store->Count(); ++i) {
      std::string text;
      // BuildPage gives page i from the store. Its objects are the printed bands in print order,
      // and only their memo children are written out.
      for (TfrxComponent* band : store->BuildPage(i)->Objects()) {
        if (!text.empty()) text += "; ";
        text += band->Name() + ":";
        for (TfrxComponent* c : band->Objects()) {
          auto* memo = dynamic_cast<TfrxMemoView*>(c);
          if (!memo) continue;
          text += " " + Variant(memo->Text()).toString8();
          while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
          if (memo->Font().Color != 0) text += " [" + std::to_string(memo->Font().Color) + "]";
        }
      }
      pages.push_back(text);
    }
    return pages;
  }

  // After SetPreviewPages the report holds the pages and the engine; the raw pointers are only
  // used to read them.
  std::unique_ptr<TfrxReport> report;
  TfrxPreviewPages* store = nullptr;
  TfrxEngine* engine = nullptr;
  TfrxReportPage* page = nullptr;
  TfrxReportTitle* title = nullptr;
  TfrxMemoView* titleMemo = nullptr;
  TfrxReportSummary* remarks = nullptr;
  TfrxMasterData* row = nullptr;
};

class ReportClasses : public ::testing::Test {
 protected:
  // Saves the global collaborators before each test and puts them back after, since DeliveryNote
  // and several tests install the script engine for all reports.
  void SetUp() override { previous_ = frxReportCollaborators(); }
  void TearDown() override { frxSetReportCollaborators(previous_); }
  TfrxReportCollaborators previous_;
};

struct LanguageCase {
  const char* language;
  std::vector<std::string> script;
};

// The template's events: the title memo takes its text and colour from a variable, the
// remarks band hides itself, and the page is built by hand with three rows that read the
// engine's state.
TEST_F(ReportClasses, EventHandlersChangeViewsHideBandsAndBuildPagesInEveryLanguage) {
  // The same three events are written in four languages, and each must give the same page. The
  // title is 30 high, so the rows print at y 30, 50 and 70, and free space falls by the row height
  // of 20 each time: 348, 328, 308. The summary band is missing from the output because its
  // handler hides it.
  const LanguageCase cases[] = {
      {"PascalScript",
       {"var n: Integer;",
        "procedure TytulOnBeforePrint(Sender: TfrxComponent);",
        "begin",
        "  Tytul.Text := 'Odbiorca: ' + Report.Variables['Odbiorca'];",
        "  Tytul.Font.Color := 255;",
        "  Report.Variables['Wydrukowano'] := 1;",
        "end;",
        "procedure UwagiOnBeforePrint(Sender: TfrxComponent);",
        "begin",
        "  Uwagi.Visible := False;",
        "end;",
        "procedure Strona1OnManualBuild(Sender: TfrxComponent);",
        "var i: Integer;",
        "begin",
        "  for i := 1 to 3 do",
        "  begin",
        "    Towar.Text := 'Poz. ' + IntToStr(i) + ' y=' + IntToStr(Round(Engine.CurY)) +",
        "      ' wolne=' + IntToStr(Round(Engine.FreeSpace));",
        "    Engine.ShowBand(Pozycja);",
        "  end;",
        "end;",
        "begin",
        "  Tytul.OnBeforePrint := 'TytulOnBeforePrint';",
        "end."}},
      {"C++Script",
       {"int n;",
        "void TytulOnBeforePrint(TfrxComponent Sender) {",
        "  Tytul.Text = \"Odbiorca: \" + Report.Variables[\"Odbiorca\"];",
        "  Tytul.Font.Color = 255;",
        "  Report.Variables[\"Wydrukowano\"] = 1;",
        "}",
        "void UwagiOnBeforePrint(TfrxComponent Sender) { Uwagi.Visible = false; }",
        "void Strona1OnManualBuild(TfrxComponent Sender) {",
        "  int i;",
        "  for (i = 1; i <= 3; i++) {",
        "    Towar.Text = \"Poz. \" + IntToStr(i) + \" y=\" + IntToStr(Round(Engine.CurY)) +",
        "      \" wolne=\" + IntToStr(Round(Engine.FreeSpace));",
        "    Engine.ShowBand(Pozycja);",
        "  }",
        "}",
        "{ Tytul.OnBeforePrint = \"TytulOnBeforePrint\"; }"}},
      {"BasicScript",
       {"Sub TytulOnBeforePrint(Sender)",
        "  Tytul.Text = \"Odbiorca: \" + Report.Variables[\"Odbiorca\"]",
        "  Tytul.Font.Color = 255",
        "  Report.Variables[\"Wydrukowano\"] = 1",
        "End Sub",
        "Sub UwagiOnBeforePrint(Sender)",
        "  Uwagi.Visible = False",
        "End Sub",
        "Sub Strona1OnManualBuild(Sender)",
        "  For i = 1 To 3",
        "    Towar.Text = \"Poz. \" + IntToStr(i) + \" y=\" + IntToStr(Round(Engine.CurY)) + \" wolne=\" + IntToStr(Round(Engine.FreeSpace))",
        "    Engine.ShowBand(Pozycja)",
        "  Next",
        "End Sub",
        "Tytul.OnBeforePrint = \"TytulOnBeforePrint\""}},
      {"JScript",
       {"function TytulOnBeforePrint(Sender) {",
        "  Tytul.Text = \"Odbiorca: \" + Report.Variables[\"Odbiorca\"];",
        "  Tytul.Font.Color = 255;",
        "  Report.Variables[\"Wydrukowano\"] = 1;",
        "}",
        "function UwagiOnBeforePrint(Sender) { Uwagi.Visible = false; }",
        "function Strona1OnManualBuild(Sender) {",
        "  for (var i = 1; i <= 3; i++) {",
        "    Towar.Text = \"Poz. \" + IntToStr(i) + \" y=\" + IntToStr(Round(Engine.CurY)) +",
        "      \" wolne=\" + IntToStr(Round(Engine.FreeSpace));",
        "    Engine.ShowBand(Pozycja);",
        "  }",
        "}",
        "Tytul.OnBeforePrint = \"TytulOnBeforePrint\";"}},
  };
  const std::vector<std::string> expected = {
      "Naglowek: Odbiorca: Piekarnia K\xB3os sp. z o.o. [255]; "
      "Pozycja: Poz. 1 y=30 wolne=348; Pozycja: Poz. 2 y=50 wolne=328; Pozycja: Poz. 3 y=70 wolne=308"};
  // Each language gets a new report, so nothing set by one run reaches the next. The title memo's
  // handler is attached by the script's main program; the summary and page handlers are attached
  // from here.
  for (const LanguageCase& c : cases) {
    DeliveryNote note;
    note.report->EngineOptions().KeepTemplateCopy = false;
    note.report->Variables().Set("Odbiorca", Variant(std::string("Piekarnia K\xB3os sp. z o.o.")));
    note.remarks->SetOnBeforePrint("UwagiOnBeforePrint");
    note.page->SetOnManualBuild("Strona1OnManualBuild");
    note.Run(c.language, c.script);
    EXPECT_EQ(note.report->Errors().Count(), 0) << c.language << ": " << note.report->Errors().Text();
    EXPECT_EQ(note.Output(), expected) << c.language;
    // The title handler also wrote a report variable, and reading it back after the run shows that
    // the write persisted.
    EXPECT_EQ(fsVarToText(note.report->Variables().Get("Wydrukowano")), "1") << c.language;
  }
}


TEST_F(ReportClasses, StopReportEndsTheRunAfterThePageBeingBuilt) {
  DeliveryNote note;
  note.report->EngineOptions().KeepTemplateCopy = false;
  // A second page with its own title would print if the run went on. The output has one page
  // holding the title and a single row; the summary is hidden so it does not add a band.
  note.remarks->SetVisible(false);
  auto* second = note.AddPage("Strona2");
  note.AddBand<TfrxReportTitle>("Naglowek2", 30, second);
  note.page->SetOnManualBuild("Strona1OnManualBuild");
  note.Run("PascalScript", {"procedure Strona1OnManualBuild(Sender: TfrxComponent);",
                            "begin",
                            "  Towar.Text := 'jedyna';",
                            "  Engine.ShowBand(Pozycja);",
                            "  Report.Variables['Przed'] := Report.Terminated;",
                            "  Engine.StopReport;",
                            "  Report.Variables['Po'] := 1;",
                            "end;",
                            "begin end."});
  EXPECT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  EXPECT_EQ(note.Output(), std::vector<std::string>{"Naglowek: WZ 12/2026; Pozycja: jedyna"});
  // Report.Terminated, read just before StopReport, was still False.
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("Przed")), "False");
  // Stopping the report stops the script too: nothing after StopReport runs.
  EXPECT_TRUE(note.report->Variables().Get("Po").isNull());
}

TEST_F(ReportClasses, SenderSelfOutlineAnchorsAndNewObjectsReachTheReport) {
  DeliveryNote note;
  note.report->EngineOptions().KeepTemplateCopy = false;
  // The title memo's handler reads its sender's name, parent band and page, and adds an outline
  // item and an anchor. The manual build creates a memo named Cena in the row band at run time, so
  // the band counts two objects and finds the new one by name, and the new memo's own text prints
  // after Towar's.
  note.titleMemo->SetOnBeforePrint("TytulOnBeforePrint");
  note.remarks->SetVisible(false);
  note.page->SetOnManualBuild("Strona1OnManualBuild");
  note.Run("PascalScript",
           {"procedure TytulOnBeforePrint(Sender: TfrxComponent);",
            "begin",
            "  if Sender is TfrxMemoView then",
            "    TfrxMemoView(Sender).Text := Sender.Name + ' w ' + Sender.Parent.Name + ', strona ' + Sender.Page.Name;",
            "  Outline.AddItem('Nag\xB3\xF3wek');",
            "  Engine.AddAnchor('poczatek');",
            "end;",
            "procedure Strona1OnManualBuild(Sender: TfrxComponent);",
            "var m: TfrxMemoView;",
            "begin",
            "  m := TfrxMemoView.Create(Pozycja);",
            "  m.Name := 'Cena';",
            "  m.SetBounds(300, 0, 70, 18);",
            "  m.Lines.Add('12,50 z\xB3');",
            "  Towar.Text := IntToStr(Pozycja.Objects.Count) + ' obiekty, ' + Pozycja.FindObject('Cena').Name;",
            "  Engine.ShowBand(Pozycja);",
            "end;",
            "begin end."});
  ASSERT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  EXPECT_EQ(note.Output(), std::vector<std::string>{"Naglowek: Tytul w Naglowek, strona Strona1; "
                                                    "Pozycja: 2 obiekty, Cena 12,50 z\xB3"});
  // LevelRoot moves to the root before counting, so the count is of top-level items: one, from the
  // single title print.
  note.store->Outline().LevelRoot();
  ASSERT_EQ(note.store->Outline().Count(), 1);
  EXPECT_EQ(note.store->Outline().ItemAt(0).Text, "Nag\xB3\xF3wek");
  // The anchor added while the title printed records page 1.
  EXPECT_EQ(note.engine->GetAnchorPage("poczatek"), 1);
}

// "Self" and "Value" are of the view printed last: memo expressions read their own view,
// and a procedure that prints bands reads what those printed as soon as each call returns.
TEST_F(ReportClasses, SelfAndValueAreOfTheViewPrintedLast) {
  DeliveryNote note;
  note.report->EngineOptions().KeepTemplateCopy = false;
  // Both memos hold expressions, so printing them evaluates with Self set to the memo: the title
  // shows its own name, and the remark shows its name and its band's name.
  note.titleMemo->SetText(u"[Self.Name]");
  dynamic_cast<TfrxMemoView*>(note.remarks->FindObject("Uwaga"))->SetText(u"[Self.Name] w [Self.Parent.Name]");
  note.page->SetOnManualBuild("Strona1OnManualBuild");
  note.Run("PascalScript", {"procedure Strona1OnManualBuild(Sender: TfrxComponent);",
                            "begin",
                            "  Engine.ShowBand(Naglowek);",
                            "  Set('PoNaglowku', Self.Name);",
                            "  Engine.ShowBand(Uwagi);",
                            "  Set('PoUwagach', Self.Name);",
                            "  Set('WartoscPoUwagach', Value);",
                            "end;",
                            "begin end."});
  ASSERT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  // The title and the summary print on their own too, around the procedure's two bands.
  EXPECT_EQ(note.Output(), std::vector<std::string>{
                               "Naglowek: Tytul; Naglowek: Tytul; Uwagi: Uwaga w Uwagi; Uwagi: Uwaga w Uwagi"});
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("PoNaglowku")), "Tytul");
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("PoUwagach")), "Uwaga");
  // Value is the result of the last expression in Uwaga's text, [Self.Parent.Name], which is
  // Uwagi.
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("WartoscPoUwagach")), "Uwagi");
}

TEST_F(ReportClasses, DatasetsAreWalkedAndReadByScripts) {
  DeliveryNote note;
  // A user dataset of three records whose values come from the callback. RecNo 0 to 2 give the
  // names in order and quantities of 10, 20 and 30, which sum to 60. The fields text lists two
  // names, so FieldsCount is 2; the trailing line break adds no field.
  auto* goods = new TfrxUserDataSet(note.report.get());
  goods->SetName("Towary");
  goods->SetFieldsText("Nazwa\r\nIlosc\r\n");
  goods->SetRangeEnd(reCount);
  goods->SetRangeEndCount(3);
  const char* names[] = {"Chleb", "Bu\xB3ki", "Rogale"};
  goods->OnNewGetValue = [&names](TfrxDataSet& sender, const std::string& field, Variant& value) {
    if (field == "Nazwa") value = Variant(std::string(names[sender.RecNo()]));
    if (field == "Ilosc") value = Variant(int32_t{(sender.RecNo() + 1) * 10});
  };
  note.report->EngineOptions().KeepTemplateCopy = false;
  note.Run("PascalScript", {"var s: String; razem: Integer;",
                            "begin",
                            "  Towary.First;",
                            "  while not Towary.Eof do",
                            "  begin",
                            "    s := s + Towary.Value['Nazwa'] + ';';",
                            "    razem := razem + Towary.Value['Ilosc'];",
                            "    Towary.Next;",
                            "  end;",
                            "  Set('Lista', s + IntToStr(Towary.FieldsCount) + ';' + IntToStr(razem));",
                            "end."});
  ASSERT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("Lista")), "Chleb;Bu\xB3ki;Rogale;2;60");
}

// Scripts that cannot run give the report a clear error; nothing crashes.
TEST_F(ReportClasses, BadScriptsGiveClearErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    const char* error;
  };
  // Each case gives the situation, the script and a piece of the expected message. The check looks
  // for that text anywhere in the report's errors, so other errors may appear alongside it.
  // Compile-time errors (unknown type, missing member, class mismatch) and run-time errors (nil
  // objects, no page being built, changes while a band is placed or the report is prepared) are
  // both covered.
  const Case cases[] = {
      {"a database query class this system does not have",
       {"var q: TADOQuery;", "begin q.Open end."},
       "Unknown type: 'TADOQuery'"},
      {"a member the class does not have",
       {"begin Tytul.Wykonaj end."},
       "Undeclared identifier: 'Wykonaj'"},
      {"an object variable never assigned",
       {"var m: TfrxMemoView;", "begin m.Text := 'x' end."},
       "Object is nil or not a TfrxCustomMemoView: 'TEXT'"},
      {"a memo where a band is expected",
       {"begin Engine.ShowBand(Tytul) end."},
       "Incompatible types: 'TfrxBand', 'TfrxMemoView'"},
      {"a memo where a band is expected, found when the script runs",
       {"var v: Variant;", "begin v := Tytul; Engine.ShowBand(v) end."},
       "Object is nil or not a TfrxBand: 'SHOWBAND'"},
      {"a band shown before the report runs",
       {"begin Engine.ShowBand(Pozycja) end."},
       "The report engine is not building a page: 'SHOWBAND'"},
      {"a new page before the report runs",
       {"begin Engine.NewPage end."},
       "The report engine is not building a page: 'NEWPAGE'"},
      {"an anchor before the report runs",
       {"begin Engine.AddAnchor('a') end."},
       "The report engine is not building a page: 'ADDANCHOR'"},
      {"an outline item before the report runs",
       {"begin Outline.LevelUp; Outline.LevelRoot; Outline.AddItem('x') end."},
       "The report engine is not building a page: 'ADDITEM'"},
      {"a report object without an owner",
       {"var m: TfrxMemoView;", "begin m := TfrxMemoView.Create(nil) end."},
       "A report object needs an owner: 'CREATE'"},
      {"an object created while its band is placed",
       {"procedure P(Sender: TfrxComponent); begin TfrxMemoView.Create(Naglowek) end;",
        "begin Tytul.OnBeforePrint := 'P' end."},
       "The report engine is placing a band: 'CREATE'"},
      {"an object moved while its band is placed",
       {"procedure P(Sender: TfrxComponent); begin Sender.Parent := Pozycja end;", "begin Tytul.OnBeforePrint := 'P' end."},
       "The report engine is placing a band: 'PARENT'"},
      {"a band emptied while the report runs",
       {"procedure P(Sender: TfrxComponent); begin Naglowek.Clear end;", "begin Tytul.OnBeforePrint := 'P' end."},
       "The report is being prepared: 'CLEAR'"},
      {"a template loaded while the report runs",
       {"procedure P(Sender: TfrxComponent); begin Report.LoadFromFile('inny.fr3') end;",
        "begin Strona1.OnBeforePrint := 'P' end."},
       "The report is being prepared: 'LOADFROMFILE'"},
      {"a text where a number is expected, found when the script runs",
       {"var v: Variant;", "begin v := 'daleko'; Tytul.Left := v end."},
       "Could not convert variant of type (String) into type (Double)"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh report, so an error left by one case cannot satisfy the next.
    DeliveryNote note;
    note.Run("PascalScript", c.script);
    EXPECT_NE(note.report->Errors().Text().find(c.error), std::string::npos)
        << c.what << ": " << note.report->Errors().Text();
  }
}

TEST_F(ReportClasses, VariableListsArraysConstantsAndDateParts) {
  DeliveryNote note;
  note.report->EngineOptions().KeepTemplateCopy = false;
  frxGlobalVariables().Set("Firma", Variant(std::string("Hurtownia Morwa")));
  // TfrxArray keys match regardless of case, and a number key matches its text. Writing 'klucz'
  // overwrites 'KLUCZ', so a['Klucz'] reads dwa, and a[7] is read back as a['7']. fr1cm * 20
  // rounds to 756 and fr1in to 96, about 37.8 pixels a centimetre. The day, month and year parts
  // come back from EncodeDate, and a missing key gives Null.
  note.Run("PascalScript",
           {"var v: TfrxVariables; a: TfrxArray;", "begin", "  v := TfrxVariables.Create;", "  v['Rabat'] := 5;",
            "  a := TfrxArray.Create;", "  a['KLUCZ'] := 'jeden'; a['klucz'] := 'dwa'; a[7] := 'siedem';",
            "  Set('Wynik', IntToStr(v['Rabat']) + ' ' + a['Klucz'] + ' ' + a['7'] + ' ' + frxGlobalVariables['Firma'] +",
            "    ' ' + IntToStr(DayOf(EncodeDate(2026, 12, 11))) + '.' + IntToStr(MonthOf(EncodeDate(2026, 12, 11))) +",
            "    '.' + IntToStr(YearOf(EncodeDate(2026, 12, 11))) + ' ' + IntToStr(Round(fr1cm * 20)) + ' ' + IntToStr(Round(fr1in)));",
            "  Report.Variables['Brak'] := v['Brak'];",
            "  v.Free; a.Free;", "end."});
  // Cleared before the asserts, so an ASSERT that ends the test early still leaves no global
  // variable behind for later tests.
  frxGlobalVariables().Clear();
  ASSERT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  const std::string result = fsVarToText(note.report->Variables().Get("Wynik"));
  EXPECT_EQ(result, "5 dwa siedem Hurtownia Morwa 11.12.2026 756 96");
  EXPECT_TRUE(note.report->Variables().Get("Brak").isNull());
}

// Dialog pages are not shown here; pictures of the formats scripts name are the graphics
// module's pictures.
TEST_F(ReportClasses, DialogPagesAnswerTheirModalResultAndPictureFormatsArePictures) {
  DeliveryNote note;
  note.report->EngineOptions().KeepTemplateCopy = false;
  auto* dialog = new TfrxDialogPage(note.report.get());
  dialog->SetName("Pytanie");
  // ShowModal answers with the page's ModalResult: 2 at first and 1 after mrOk is set. A new,
  // empty JPEG image reports width 0.
  note.Run("PascalScript", {"var j: TJPEGImage; s: String;", "begin", "  s := IntToStr(Pytanie.ShowModal);",
                            "  Pytanie.ModalResult := mrOk;", "  s := s + ' ' + IntToStr(Pytanie.ShowModal);",
                            "  j := TJPEGImage.Create;", "  s := s + ' ' + IntToStr(j.Width);", "  j.Free;",
                            "  Set('Wynik', s);", "end."});
  ASSERT_EQ(note.report->Errors().Count(), 0) << note.report->Errors().Text();
  EXPECT_EQ(fsVarToText(note.report->Variables().Get("Wynik")), "2 1 0");
}

TEST_F(ReportClasses, AReportWithoutEngineCompilesScriptsThatNameIt) {
  fsUseScriptEngineForReports();
  // This report gets no preview pages or engine, so Engine is declared nil of its class. The
  // script still compiles and fails only when it reads FreeSpace.
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.ScriptText() = {"begin", "  Set('Wolne', Engine.FreeSpace);", "end."};
  report.Prepare();
  EXPECT_NE(report.Errors().Text().find("Object is nil or not a TfrxCustomEngine: 'FREESPACE'"), std::string::npos)
      << report.Errors().Text();
}

// Every report class a script knows serves each published property of its class, and
// declares it only when no class of its line had it already.
TEST_F(ReportClasses, EveryPublishedPropertyIsAMemberOnceAlongTheClassLine) {
  fsUseScriptEngineForReports();
  TfrxReport report;
  // report.Script() is the TfsReportScript that the installed factory made for this report.
  auto* reportScript = dynamic_cast<TfsReportScript*>(report.Script());
  ASSERT_NE(reportScript, nullptr);
  TfsScript& script = reportScript->Script();
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  int classes = 0;
  // Walks every class symbol the script knows that frxFindClass also knows. Each published
  // property must resolve as a member through LookupMember. A property the class declares itself
  // as a property helper must be absent from its ancestor, so each property is declared once along
  // the class line. More than 30 classes must take part.
  for (TfsItemList* entry : script.Entries()) {
    auto* cls = dynamic_cast<TfsClassVariable*>(entry);
    const TfrxClassInfo* info = cls ? frxFindClass(cls->Name()) : nullptr;
    if (!info) continue;
    ++classes;
    for (const TfrxPropInfo* prop : info->Properties())
      EXPECT_NE(cls->LookupMember(prop->Name), nullptr) << cls->Name() << "." << prop->Name;
    // The published members of the class itself, against those of its ancestors.
    const TfsClassVariable* ancestor = script.FindClassSymbol(cls->AncestorName());
    if (!ancestor || ancestor == cls) continue;
    for (const TfrxPropInfo* prop : info->Properties()) {
      const TfsCustomHelper* own = nullptr;
      for (int i = 0; i < cls->MemberList().Count() && !own; ++i) {
        auto* member = static_cast<TfsCustomHelper*>(cls->MemberList().Get(i));
        // The class's own member list is searched with both names in upper case, so a difference
        // in letter case alone does not hide a match.
        if (member->UpperName() == upper(prop->Name)) own = member;
      }
      if (own && dynamic_cast<const TfsPropertyHelper*>(own)) {
        EXPECT_EQ(ancestor->LookupMember(prop->Name), nullptr)
            << cls->Name() << " declares " << prop->Name << " again, which " << ancestor->Name() << " has";
      }
    }
  }
  EXPECT_GT(classes, 30);
}

TEST_F(ReportClasses, AStandInEndsWithItsObject) {
  fsUseScriptEngineForReports();
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxReportTitle(page);
  auto* memo = new TfrxMemoView(band);
  const Variant held = frxScriptValue(memo);
  const Variant font = frxScriptValue(memo->FontProps(), memo);
  ASSERT_NE(fsVariantToObject(held), nullptr);
  EXPECT_EQ(frxScriptObject(held), memo);
  EXPECT_EQ(fsVariantToObject(frxScriptValue(memo)), fsVariantToObject(held));  // one stand-in per object
  delete memo;
  EXPECT_EQ(fsVariantToObject(held), nullptr);
  EXPECT_EQ(fsVariantToObject(font), nullptr);
}

}  // namespace
