/*
 * Tests for TfrxDBDataset, the report engine's view of an in-memory table. JobFixture fills three
 * linked tables (documents, their lines, one total each, joined on D0) and opens the three job
 * datasets over them. PriceList builds a typed table with one free-standing dataset. Together they
 * cover field lookup and aliases, record ranges, error reporting through a RecordingReport, and
 * how BeginUse and EndUse open, hook and restore the table. The last tests check BoundValue
 * against Value, the DataSet/DataSource link and the published properties.
 */
#include "tables/frxDBSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Stream.h"
#include "report/frxRes.h"
#include "tables/JobDataSets.h"

namespace {

using ::testing::ElementsAre;
using Names = std::vector<std::string>;

// The tables and the expected error texts are in the ANSI code page, so UTF-8 literals are
// converted before they are stored or compared.
std::string Ansi(std::string_view utf8) { return codepage::Utf8ToAnsi(utf8); }

// Stands in for the report object: collects the errors it is given.
class RecordingReport : public TfrxDataSetReport {
 public:
  // Read when an error is raised, not when the dataset is set up, so changing objectName between
  // reads changes the prefix of later errors.
  std::string CurrentObjectName() const override { return objectName; }
  void AddError(const std::string& message) override { errors.push_back(message); }
  std::string objectName = "Memo1";
  Names errors;
};

// A delivery note job: Dane holds the documents, Seria their lines, Sumy one total each.
// The fourth document has no lines.
class JobFixture : public ::testing::Test {
 protected:
  // Documents 1 to 4 get 2, 3, 1 and 0 lines, so the lines table holds 6 rows and document 4 has
  // none. Document 2, for example, gets lines "2.1", "2.2", "2.3" and total "200,00". Every
  // dataset is given the report and begun only after all rows are posted.
  void SetUp() override {
    tables.CreateJobTables();
    const int lines[] = {2, 3, 1, 0};
    for (int doc = 1; doc <= 4; ++doc) {
      tables.db_Data.Append();
      tables.db_Data.FieldByName("D0").SetAsString(std::to_string(doc));
      tables.db_Data.FieldByName("D1").SetAsString("WZ " + std::to_string(doc) + "/2026");
      tables.db_Data.FieldByName("D2").SetAsString(Ansi("Skład Opału Żuraw"));
      tables.db_Data.Post();
      for (int line = 1; line <= lines[doc - 1]; ++line) {
        tables.db_Serial.Append();
        tables.db_Serial.FieldByName("D0").SetAsString(std::to_string(doc));
        tables.db_Serial.FieldByName("S1").SetAsString(std::to_string(doc) + "." + std::to_string(line));
        tables.db_Serial.Post();
      }
      tables.db_sumy.Append();
      tables.db_sumy.FieldByName("D0").SetAsString(std::to_string(doc));
      tables.db_sumy.FieldByName("U1").SetAsString(std::to_string(doc * 100) + ",00");
      tables.db_sumy.Post();
    }
    for (TfrxDataSet* ds : {&sets.src_Data, &sets.src_Serial, &sets.src_sumy}) {
      ds->SetReport(&report);
      ds->BeginUse();
    }
  }
  // Pairs each BeginUse from SetUp; tests that end a dataset themselves begin it again first.
  void TearDown() override {
    for (TfrxDataSet* ds : {&sets.src_Data, &sets.src_Serial, &sets.src_sumy}) ds->EndUse();
  }

  // The values of one field over the rows of a dataset, walked as the engine does.
  static Names Column(TfrxDataSet& ds, const std::string& field) {
    Names values;
    // For the lines and totals datasets this yields only the rows of the current document.
    for (ds.First(); !ds.Eof(); ds.Next()) values.push_back(ds.Value(field).toString8());
    return values;
  }

  TJobTables tables;
  // Declared after tables: members are built in declaration order, and the datasets bind to tables
  // that must already exist.
  TJobDataSets sets{tables};
  RecordingReport report;
};

// frxDBDataset1 is the one job dataset with no table, so GetDataSet is null and its alias equals
// its name.
TEST_F(JobFixture, TheFourJobDatasets) {
  struct Case {
    TfrxDBDataset* ds;
    const char* name;
    const char* alias;
    TRxMemoryData* table;
  };
  for (const Case& c : {Case{&sets.src_Data, "src_Data", "Dane", &tables.db_Data},
                        Case{&sets.src_Serial, "src_Serial", "Seria", &tables.db_Serial},
                        Case{&sets.src_sumy, "src_sumy", "Sumy", &tables.db_sumy},
                        Case{&sets.frxDBDataset1, "frxDBDataset1", "frxDBDataset1", nullptr}}) {
    EXPECT_EQ(c.ds->Name(), c.name);
    EXPECT_EQ(c.ds->UserName(), c.alias);
    EXPECT_EQ(c.ds->GetDataSet(), c.table);
    EXPECT_FALSE(c.ds->CloseDataSource());
    EXPECT_FALSE(c.ds->BCDToCurrency());
    EXPECT_TRUE(c.ds->FieldAliases().empty());
    EXPECT_EQ(frxFindGlobalDataSet(c.alias, nullptr), c.ds) << "templates find it by alias";
  }
  // The global lookup by alias ignores case.
  EXPECT_EQ(frxFindGlobalDataSet("DANE", nullptr), &sets.src_Data);
}

TEST_F(JobFixture, FieldNamesIgnoreCase) {
  sets.src_Data.First();
  EXPECT_EQ(sets.src_Data.Value("d1").toString8(), "WZ 1/2026");
  EXPECT_EQ(sets.src_Data.Value("D1").toString8(), "WZ 1/2026");
  sets.src_Data.Next();
  EXPECT_EQ(sets.src_Data.Value("d1").toString8(), "WZ 2/2026");
  EXPECT_TRUE(sets.src_Data.Value("d3").isNull()) << "an empty text field reads as null";
  // The documents table has 201 fields, d200 among them, so D250 in the next test is outside it.
  EXPECT_TRUE(sets.src_Data.HasField("d200"));
  EXPECT_EQ(sets.src_Data.FieldsCount(), 201);
  EXPECT_TRUE(report.errors.empty());
}

// Each failed read adds exactly one error: the report's current object name, the message, then the
// dataset alias and the quoted field name.
TEST_F(JobFixture, UnknownFieldGivesNullAndOneErrorPerRead) {
  sets.src_Data.First();
  EXPECT_TRUE(sets.src_Data.Value("D250").isNull());
  const std::string expected = "Memo1: " + Ansi("Nieznaleziono pola:") + " Dane.\"D250\"";
  EXPECT_THAT(report.errors, ElementsAre(expected));
  report.objectName = "Memo7";
  sets.src_Serial.Value("X");
  EXPECT_EQ(report.errors.size(), 2u);
  EXPECT_EQ(report.errors[1], "Memo7: " + Ansi("Nieznaleziono pola:") + " Seria.\"X\"");
}

// With no report set, an unknown field still reads as null and no error goes anywhere.
TEST_F(JobFixture, UnknownFieldWithoutAReportStillGivesNull) {
  sets.src_sumy.SetReport(nullptr);
  EXPECT_TRUE(sets.src_sumy.Value("U99").isNull());
  EXPECT_TRUE(report.errors.empty());
}

TEST_F(JobFixture, SeriaCountsAllRowsWhileShowingTheCurrentRecordsRows) {
  sets.src_Data.First();
  sets.src_Data.Next();  // the second document
  EXPECT_EQ(sets.src_Data.Value("D0").toString8(), "2");
  // RecordCount is the whole table (2+3+1+0 = 6) even while the walk below shows only document 2's
  // rows; the check after the walk shows walking changes neither.
  EXPECT_EQ(sets.src_Serial.RecordCount(), 6);
  EXPECT_EQ(sets.src_sumy.RecordCount(), 4);
  EXPECT_THAT(Column(sets.src_Serial, "S1"), ElementsAre("2.1", "2.2", "2.3"));
  EXPECT_EQ(sets.src_Serial.RecordCount(), 6);
}

// Moving the master record each time changes what the lines and totals datasets walk; document 4
// gives an empty list and no error. The lower-case "s1" shows case folding here too.
TEST_F(JobFixture, MasterDetailWalkReadsEachRecordsRows) {
  std::vector<Names> lines;
  Names totals;
  for (sets.src_Data.First(); !sets.src_Data.Eof(); sets.src_Data.Next()) {
    lines.push_back(Column(sets.src_Serial, "s1"));
    Names sum = Column(sets.src_sumy, "U1");
    totals.insert(totals.end(), sum.begin(), sum.end());
  }
  EXPECT_THAT(lines, ElementsAre(Names{"1.1", "1.2"}, Names{"2.1", "2.2", "2.3"}, Names{"3.1"}, Names{}));
  EXPECT_THAT(totals, ElementsAre("100,00", "200,00", "300,00", "400,00"));
  // The record number the master dataset reports once the walk has passed its fourth document.
  EXPECT_EQ(sets.src_Data.RecNo(), 4);
  EXPECT_TRUE(report.errors.empty());
}

// A count range of 3 ends the walk after the third of four documents. It limits the walk only:
// RecordCount still reports the table.
TEST_F(JobFixture, CountRangeStopsAfterTheThirdRecord) {
  sets.src_Data.SetRangeEnd(reCount);
  sets.src_Data.SetRangeEndCount(3);
  EXPECT_THAT(Column(sets.src_Data, "D0"), ElementsAre("1", "2", "3"));
  EXPECT_EQ(sets.src_Data.RecNo(), 2);
  EXPECT_TRUE(sets.src_Data.Eof());
  EXPECT_EQ(sets.src_Data.RecordCount(), 4) << "the table's count, not the range";
}

// BeginUse throws an EfrxDataSetError whose message names the dataset. The reads after it must
// give empty answers rather than throw.
TEST_F(JobFixture, DatasetWithoutTableCannotBeUsed) {
  try {
    sets.frxDBDataset1.BeginUse();
    FAIL() << "BeginUse succeeded without a table";
  } catch (const EfrxDataSetError& e) {
    EXPECT_EQ(std::string(e.what()), Ansi("Źródło frxDBDataset1 jest niepodłączone"));
  }
  // Read anyway, it is empty and never crashes.
  EXPECT_TRUE(sets.frxDBDataset1.Eof());
  EXPECT_TRUE(sets.frxDBDataset1.Value("D1").isNull());
  EXPECT_EQ(sets.frxDBDataset1.RecordCount(), 0);
  EXPECT_FALSE(sets.frxDBDataset1.HasField("D1"));
}

// CloseDataSource is off for the job datasets, so EndUse leaves each table open with its rows. A
// later BeginUse walks all four documents again from the first.
TEST_F(JobFixture, TablesStayOpenAfterTheRun) {
  sets.src_Data.First();
  for (TfrxDataSet* ds : {&sets.src_Data, &sets.src_Serial, &sets.src_sumy}) ds->EndUse();
  for (TRxMemoryData* table : {&tables.db_Data, &tables.db_Serial, &tables.db_sumy})
    EXPECT_TRUE(table->Active()) << table->Name();
  EXPECT_EQ(tables.db_Data.RecordCount(), 4);
  // The next run uses them again.
  for (TfrxDataSet* ds : {&sets.src_Data, &sets.src_Serial, &sets.src_sumy}) ds->BeginUse();
  EXPECT_THAT(Column(sets.src_Data, "D0"), ElementsAre("1", "2", "3", "4"));
}

// A plain price list table for the cases that need other field types and ranges.
class PriceList : public ::testing::Test {
 protected:
  // Only Nazwa and Ilosc are filled (Ilosc 10, 20 up to 50). The other fields stay null, and the
  // rows are stored in the ANSI code page. The dataset is set up but not begun; each test calls
  // BeginUse itself.
  void SetUp() override {
    table.AddFieldDef("Nazwa", TFieldType::ftString, 30);
    table.AddFieldDef("Ilosc", TFieldType::ftInteger);
    table.AddFieldDef("Cena", TFieldType::ftFloat);
    table.AddFieldDef("Dostepny", TFieldType::ftBoolean);
    table.AddFieldDef("Dostawa", TFieldType::ftDateTime);
    table.AddFieldDef("Zdjecie", TFieldType::ftBlob);
    table.Open();
    const char* names[] = {"Cegła", "Cement", "Piasek", "Wapno", "Żwir"};
    for (int i = 0; i < 5; ++i) {
      table.Append();
      table.FieldByName("Nazwa").SetAsString(Ansi(names[i]));
      table.FieldByName("Ilosc").SetValue(Variant(int32_t{10 * (i + 1)}));
      table.Post();
    }
    ds.SetName("frxCennik");
    ds.SetDataSet(&table);
    ds.SetReport(&report);
  }

  Names Walk() {
    Names values;
    // Converted back to UTF-8 so that results compare with the literals of the cases.
    for (ds.First(); !ds.Eof(); ds.Next()) values.push_back(codepage::AnsiToUtf8(ds.Value("Nazwa").toString8()));
    return values;
  }

  TRxMemoryData table{"tbl_Cennik"};
  TfrxDBDataset ds{nullptr};
  RecordingReport report;
};

// Record 3 (Piasek) is current before each BeginUse. rbCurrent starts the walk there and reCurrent
// stops it there.
TEST_F(PriceList, RangesFromAndToTheCurrentRecord) {
  struct Case {
    TfrxRangeBegin begin;
    TfrxRangeEnd end;
    Names rows;
  };
  const Case cases[] = {
      {rbFirst, reLast, {"Cegła", "Cement", "Piasek", "Wapno", "Żwir"}},
      {rbCurrent, reLast, {"Piasek", "Wapno", "Żwir"}},
      {rbFirst, reCurrent, {"Cegła", "Cement", "Piasek"}},
      {rbCurrent, reCurrent, {"Piasek"}},
  };
  for (const Case& c : cases) {
    table.SetRecNo(3);  // the current record when the report starts
    ds.SetRangeBegin(c.begin);
    ds.SetRangeEnd(c.end);
    ds.BeginUse();
    EXPECT_EQ(Walk(), c.rows) << int(c.begin) << " " << int(c.end);
    EXPECT_EQ(Walk(), c.rows) << "a second walk, as a group change or a second pass does";
    ds.EndUse();
    // With the full range the table stays on the last record the walk reached (5); with either end
    // tied to the current record, EndUse returns to record 3.
    int expected = c.begin == rbFirst && c.end == reLast ? 5 : 3;
    EXPECT_EQ(table.RecNo(), expected) << "EndUse goes back to the remembered record";
  }
}

TEST_F(PriceList, FieldAliasesRenameAndHide) {
  // "Nazwa=Towar" renames, a leading "-" hides the field, a bare name keeps it, and Dostawa,
  // listed nowhere, is left out. "towar" differs from "Towar" only in case.
  ds.FieldAliases() = {"Nazwa=Towar", "-Ilosc=Sztuk", "Cena=Cena netto", "Dostepny", "Zdjecie=towar"};
  ds.BeginUse();
  Names list;
  ds.GetFieldList(list);
  EXPECT_THAT(list, ElementsAre("Towar", "Cena netto", "Dostepny", "towar"));
  EXPECT_EQ(ds.FieldsCount(), 4);
  ds.First();
  // Name lookup ignores case, so "TOWAR" matches both alias lines; the Nazwa value comes back.
  EXPECT_EQ(ds.Value("TOWAR").toString8(), Ansi("Cegła")) << "the first line of an alias wins";
  EXPECT_EQ(ds.FieldType("Cena netto"), fftNumeric);
  EXPECT_EQ(ds.FieldType("Dostepny"), fftBoolean);
  EXPECT_TRUE(report.errors.empty());
  // Original names of aliased fields, the hidden field and its alias are all unknown: each read
  // gives null and adds one error, four in all.
  for (const char* hidden : {"Nazwa", "Ilosc", "Sztuk", "Cena"}) {
    EXPECT_TRUE(ds.Value(hidden).isNull()) << hidden;
    EXPECT_FALSE(ds.HasField(hidden)) << hidden;
  }
  EXPECT_EQ(report.errors.size(), 4u);
  ds.EndUse();
}

TEST_F(PriceList, FieldDescriptionsOpenAndClosed) {
  struct Case {
    const char* field;
    int width;
    TfrxFieldType type;
    bool blob;
  };
  // Expected widths: the string field gives its defined size 30, the date field 20, others and the
  // unknown Rabat 10. Only Zdjecie counts as a blob, and describing Rabat raises no error.
  const Case cases[] = {
      {"nazwa", 30, fftString, false},   {"Ilosc", 10, fftNumeric, false},  {"Cena", 10, fftNumeric, false},
      {"Dostepny", 10, fftBoolean, false}, {"Dostawa", 20, fftNumeric, false}, {"Zdjecie", 10, fftNumeric, true},
      {"Rabat", 10, fftNumeric, false},
  };
  // The second pass closes the table and turns OpenDataSource off, and every description must come
  // out the same.
  for (bool open : {true, false}) {
    if (!open) {
      table.Close();
      ds.SetOpenDataSource(false);
    }
    ds.BeginUse();
    for (const Case& c : cases) {
      EXPECT_EQ(ds.DisplayWidth(c.field), c.width) << c.field << " open " << open;
      EXPECT_EQ(ds.FieldType(c.field), c.type) << c.field << " open " << open;
      EXPECT_EQ(ds.IsBlobField(c.field), c.blob) << c.field << " open " << open;
    }
    ds.EndUse();
  }
  EXPECT_FALSE(table.Active()) << "OpenDataSource off leaves the table closed";
  EXPECT_TRUE(report.errors.empty()) << "describing a field reports nothing";
}

TEST_F(PriceList, DisplayTexts) {
  ds.BeginUse();
  ds.First();
  EXPECT_EQ(ds.DisplayText("NAZWA"), u"Cegła");
  EXPECT_EQ(ds.DisplayText("Ilosc"), u"10");
  const std::string message = "Memo1: " + Ansi("Nieznaleziono pola:") + " frxCennik.\"Rabat\"";
  // For an unknown field DisplayText returns the error message itself as wide text and records it
  // once.
  EXPECT_EQ(ds.DisplayText("Rabat"), codepage::ToWide(message));
  EXPECT_THAT(report.errors, ElementsAre(message));
  ds.EndUse();

  table.Close();
  ds.SetOpenDataSource(false);
  ds.BeginUse();
  // On a closed table that stays closed, DisplayText gives the quoted alias.field and Value gives
  // null, neither adding an error.
  EXPECT_EQ(ds.DisplayText("Nazwa"), u"frxCennik.\"Nazwa\"");
  EXPECT_TRUE(ds.Value("Nazwa").isNull());
  EXPECT_EQ(report.errors.size(), 1u);
  ds.EndUse();
}

TEST_F(PriceList, CopyBlobToWritesTheBytesAndRewinds) {
  // Sixteen bytes with embedded zero bytes; the explicit length keeps them, so the copy must carry
  // bytes past a zero unchanged.
  const std::string picture("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  table.First();
  table.Edit();
  table.FieldByName("Zdjecie").SetValue(Variant(picture));
  table.Post();
  ds.BeginUse();
  ds.First();
  TMemoryStream stream;
  // Blob field names ignore case as well; after writing, the stream is left at position 0 for the
  // reader.
  ds.CopyBlobTo("zdjecie", stream);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.DataString(), picture);
  TMemoryStream untouched;
  ds.CopyBlobTo("Nazwa", untouched);
  EXPECT_EQ(untouched.Size(), 0) << "a text field is not a blob";
  ds.EndUse();
}

TEST_F(PriceList, CloseDataSourceClosesTheTableAfterTheRun) {
  // EndUse closes the table only when CloseDataSource is on. Closing empties this in-memory table,
  // so the final walk finds no rows.
  for (bool close : {false, true}) {
    table.Open();
    ds.SetCloseDataSource(close);
    ds.BeginUse();
    ds.First();
    ds.EndUse();
    EXPECT_EQ(table.Active(), !close);
  }
  ds.BeginUse();
  EXPECT_EQ(Walk().size(), 0u) << "the table was emptied by closing it";
  EXPECT_TRUE(table.Active()) << "Open opens it again";
  ds.EndUse();
}

// The table's own AfterOpen and BeforeClose must still run while datasets are hooked in. The
// dataset's OnOpen fires at BeginUse and again after the table reopens; the second dataset has no
// OnOpen.
TEST_F(PriceList, TheTablesOwnHandlersRunFirstAndComeBack) {
  Names calls;
  table.AfterOpen = [&](TRxMemoryData&) { calls.push_back("own open"); };
  table.BeforeClose = [&](TRxMemoryData&) { calls.push_back("own close"); };
  ds.OnOpen = [&](TfrxDataSet&) { calls.push_back("dataset open"); };
  auto second = std::make_unique<TfrxDBDataset>(nullptr);
  second->SetDataSet(&table);

  ds.BeginUse();
  second->BeginUse();
  ds.First();
  table.Close();
  table.Open();
  // The field map was dropped with the fields and is built again on the next read.
  EXPECT_EQ(ds.Value("Nazwa").isNull(), true) << "the reopened table is empty";
  EXPECT_THAT(calls, ElementsAre("dataset open", "own close", "own open", "dataset open"));

  // Ended in the order they began, not the reverse: each takes only its own hook out.
  ds.EndUse();
  second->EndUse();
  second.reset();
  calls.clear();
  table.Close();
  table.Open();
  // With both datasets ended and the second destroyed, only the table's own handlers fire.
  EXPECT_THAT(calls, ElementsAre("own close", "own open"));
}

// The dataset is destroyed without EndUse; closing the table afterwards must reach only its own
// handler.
TEST_F(PriceList, DestroyedWhileInUseLeavesNoHookBehind) {
  Names calls;
  table.BeforeClose = [&](TRxMemoryData&) { calls.push_back("own close"); };
  {
    TfrxDBDataset other(nullptr);
    other.SetDataSet(&table);
    other.BeginUse();
    other.First();
  }
  table.Close();
  EXPECT_THAT(calls, ElementsAre("own close"));
}

// Record 3 of the first table is current, so with rbCurrent the first read is Piasek. After the
// switch, First starts from the other table's current record, its first.
TEST_F(PriceList, SwitchingTheTableWhileInUseForgetsTheOldOne) {
  Names calls;
  table.BeforeClose = [&](TRxMemoryData&) { calls.push_back("own close"); };
  TRxMemoryData other("tbl_Inny");
  other.AddFieldDef("Nazwa", TFieldType::ftString, 30);
  other.Open();
  for (const char* name : {"Papa", "Gips", "Klej"}) {
    other.Append();
    other.FieldByName("Nazwa").SetAsString(name);
    other.Post();
  }
  other.First();
  table.SetRecNo(3);
  {
    TfrxDBDataset switching(nullptr);
    switching.SetRangeBegin(rbCurrent);
    switching.SetDataSet(&table);
    switching.BeginUse();
    switching.First();
    EXPECT_EQ(switching.Value("Nazwa").toString8(), "Piasek");
    switching.SetDataSet(&other);
    switching.First();  // from the new table's current record, not the old bookmark
    EXPECT_EQ(switching.Value("Nazwa").toString8(), "Papa");
    // Closed while the switching dataset still exists; after it is destroyed only the own handler
    // has run.
    table.Close();
  }
  EXPECT_THAT(calls, ElementsAre("own close"));
}

// The rebuild swaps the field order, and reads by name must still find Nazwa and Ilosc in their
// new places.
TEST_F(PriceList, TableRebuiltBehindTheDatasetIsReadByName) {
  ds.First();  // used without BeginUse: nothing tells the dataset of the rebuild
  EXPECT_EQ(ds.Value("Ilosc").toInt32(), 10);
  table.Close();
  table.ClearFieldDefs();
  table.AddFieldDef("Ilosc", TFieldType::ftInteger);
  table.AddFieldDef("Nazwa", TFieldType::ftString, 30);
  table.Open();
  table.Append();
  table.FieldByName("Nazwa").SetAsString("Kruszywo");
  table.FieldByName("Ilosc").SetValue(Variant(int32_t{7}));
  table.Post();
  EXPECT_EQ(ds.Value("Nazwa").toString8(), "Kruszywo");
  EXPECT_EQ(ds.Value("Ilosc").toInt32(), 7);
}

// A reader that keeps a slot per field name (a memo's bracket) must read what Value reads,
// with the same errors, whatever happens to the table or the aliases between reads.
TEST(TfrxDBDataset, BoundValueReadsAsValueWhateverChangesBehindIt) {
  // Fills a table with two fields in either order, a row per name.
  auto fill = [](TRxMemoryData& table, bool countFirst, std::vector<const char*> rows) {
    // Closing and clearing the definitions first lets the same table be rebuilt in either field
    // order. Ilosc counts 10, 20 down the rows.
    table.Close();
    table.ClearFieldDefs();
    table.AddFieldDef(countFirst ? "Ilosc" : "Nazwa", countFirst ? TFieldType::ftInteger : TFieldType::ftString, 30);
    table.AddFieldDef(countFirst ? "Nazwa" : "Ilosc", countFirst ? TFieldType::ftString : TFieldType::ftInteger, 30);
    table.Open();
    int count = 0;
    for (const char* name : rows) {
      table.Append();
      table.FieldByName("Nazwa").SetAsString(name);
      table.FieldByName("Ilosc").SetValue(Variant(int32_t{++count * 10}));
      table.Post();
    }
  };
  struct Job {
    TRxMemoryData table{"tbl_Cennik"}, other{"tbl_Inny"};
    TfrxDBDataset ds{nullptr};
    RecordingReport report;
  };
  struct Change {
    const char* what;
    std::function<void(Job&)> apply;
  } changes[] = {
      {"nothing", [](Job&) {}},
      {"next record", [](Job& j) { j.ds.Next(); }},
      {"table rebuilt with the fields swapped behind the dataset", [&](Job& j) { fill(j.table, true, {"Kruszywo"}); }},
      {"table rebuilt with the same fields", [&](Job& j) { fill(j.table, false, {"Kruszywo"}); }},
      {"table closed", [](Job& j) { j.table.Close(); }},
      {"aliases changed in a new use",
       [](Job& j) {
         j.ds.EndUse();
         j.ds.FieldAliases() = {"Ilosc=Nazwa", "Nazwa=Ilosc"};
         j.ds.BeginUse();
         j.ds.First();
       }},
      {"another table with the fields swapped",
       [](Job& j) {
         j.ds.SetDataSet(&j.other);
         j.ds.First();
       }},
      {"table emptied", [](Job& j) { j.table.EmptyTable(); }},
  };
  // Present fields, one in changed case, names the table never has, and an empty name.
  const Names names = {"Nazwa", "ILOSC", "Cena", "Brak", ""};
  // Null becomes "null", so a null read and an empty text do not compare equal.
  auto text = [](const Variant& v) {
    std::string t;
    TryVarToStr(v, t);
    return v.isNull() ? std::string("null") : t;
  };
  for (const Change& change : changes) {
    Job j;
    fill(j.table, false, {"Cegła", "Cement"});
    fill(j.other, true, {"Papa"});
    j.ds.SetDataSet(&j.table);
    j.ds.SetReport(&j.report);
    j.ds.BeginUse();
    j.ds.First();
    // One slot per name, kept across the three rounds. Rounds 0 and 1 fill and reuse the slots;
    // the change is applied just before round 2.
    std::vector<TfrxFieldSlot> slots(names.size());
    for (int round = 0; round < 3; ++round) {
      if (round == 2) change.apply(j);
      for (size_t i = 0; i < names.size(); ++i) {
        // Errors are cleared before each read so that the two error lists compare only that read's
        // errors.
        j.report.errors.clear();
        const std::string plain = text(j.ds.Value(names[i]));
        const Names plainErrors = j.report.errors;
        j.report.errors.clear();
        const std::string bound = text(j.ds.BoundValue(names[i], slots[i]));
        EXPECT_EQ(bound, plain) << change.what << ", round " << round << ": " << names[i];
        EXPECT_EQ(j.report.errors, plainErrors) << change.what << ", round " << round << ": " << names[i];
      }
    }
    j.ds.EndUse();
  }
}

// Setting a DataSource clears DataSet and GetDataSet reports the source's table; setting DataSet
// clears DataSource again.
TEST(TfrxDBDataset, DataSetAndDataSourceClearEachOther) {
  TRxMemoryData a("a"), b("b");
  TDataSource link(&b);
  TfrxDBDataset ds(nullptr);
  EXPECT_EQ(ds.GetDataSet(), nullptr);
  ds.SetDataSet(&a);
  EXPECT_EQ(ds.GetDataSet(), &a);
  ds.SetDataSource(&link);
  EXPECT_EQ(ds.DataSet(), nullptr);
  EXPECT_EQ(ds.GetDataSet(), &b);
  ds.SetDataSet(&a);
  EXPECT_EQ(ds.DataSource(), nullptr);
  EXPECT_EQ(ds.GetDataSet(), &a);
}

TEST(TfrxDBDataset, PublishedProperties) {
  const TfrxClassInfo& info = TfrxDBDataset::StaticClassInfo();
  Names names;
  for (const TfrxPropInfo* p : info.Properties()) names.push_back(p->Name);
  // Only the last nine published properties are checked, in this order.
  Names tail(names.end() - 9, names.end());
  EXPECT_THAT(tail, ElementsAre("Enabled", "RangeBegin", "RangeEnd", "RangeEndCount", "UserName", "CloseDataSource",
                                "FieldAliases", "OpenDataSource", "BCDToCurrency"));
  // Class lookup by name ignores case.
  EXPECT_EQ(frxFindClass("tfrxdbdataset"), &info);

  TfrxDBDataset ds(nullptr);
  for (const char* name : {"CloseDataSource", "OpenDataSource", "BCDToCurrency"})
    EXPECT_TRUE(info.FindProperty(name)->IsDefaultValue(ds)) << name;
  // Text with CRLF line ends splits into one entry per line; the closing line end adds no empty
  // entry.
  frxSetPropValue(ds, *info.FindProperty("FieldAliases"), Variant(std::string("D1=Numer\r\n-D2\r\n")));
  EXPECT_THAT(ds.FieldAliases(), ElementsAre("D1=Numer", "-D2"));
}

}  // namespace
