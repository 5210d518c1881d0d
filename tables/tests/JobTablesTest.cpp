/*
 * Tests for TJobTables, which holds a main table db_Data and two detail tables, db_Serial and
 * db_sumy, whose rows are filtered by the D0 key of the current main record. The first tests check
 * how CreateJobTables defines and opens the tables and cuts values to field size. The LoadedJob
 * fixture builds a three-record job and checks how the details follow main-record moves, unusual
 * keys and emptying, and how they notify their listeners. IndexedAgainstPlainScan runs random
 * steps on two twin jobs, one with OnFilterKey cleared, and requires identical errors and walks.
 * The last tests check that the key is found by name and count how often the filter is asked.
 */
#include "tables/JobTables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ErrorBox.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Names = std::vector<std::string>;

TEST(JobTables, CreateJobTablesDefinesAndOpensTheThreeTablesInOrder) {
  TJobTables tables;
  Names opened;
  // Each table's AfterOpen hook records its name, so the vector shows the order in which
  // CreateJobTables opens them.
  for (auto* table : {&tables.db_Data, &tables.db_Serial, &tables.db_sumy}) {
    table->AfterOpen = [&](TRxMemoryData& t) { opened.push_back(t.Name()); };
  }
  tables.CreateJobTables();
  // Both detail tables are opened around the main table: db_Serial first, then db_Data, then
  // db_sumy.
  EXPECT_THAT(opened, ElementsAre("db_Serial", "db_Data", "db_sumy"));

  struct Case {
    TRxMemoryData* table;
    char prefix;
    int count;   // fields after D0
    int keySize;
    int size;
  };
  // The key D0 is 255 wide on db_Data but 10 wide on the detail tables; the other fields are 255
  // wide on db_Data and 50 wide on the detail tables.
  const Case cases[] = {{&tables.db_Data, 'D', 200, 255, 255},
                        {&tables.db_Serial, 'S', 20, 10, 50},
                        {&tables.db_sumy, 'U', 20, 10, 50}};
  for (const auto& c : cases) {
    TRxMemoryData& table = *c.table;
    // The count excludes D0, so db_Data must hold 201 fields and each detail table 21.
    ASSERT_EQ(table.FieldCount(), c.count + 1) << table.Name();
    EXPECT_EQ(table.Fields(0).FieldName(), "D0");
    EXPECT_EQ(table.Fields(0).Size(), c.keySize) << table.Name();
    for (int i = 1; i <= c.count; ++i) {
      const TField& field = table.Fields(i);
      EXPECT_EQ(field.FieldName(), c.prefix + std::to_string(i));
      EXPECT_EQ(field.DataType(), TFieldType::ftString);
      EXPECT_EQ(field.Size(), c.size);
    }
    EXPECT_FALSE(table.Filtered()) << table.Name();
    EXPECT_EQ(table.RecordCount(), 0);
  }
}

TEST(JobTables, ValuesLongerThanAFieldAreCut) {
  TJobTables tables;
  tables.CreateJobTables();
  struct Case {
    TRxMemoryData* table;
    const char* field;
    size_t length;
    size_t kept;
  };
  // The key field is cut like any other field. "D200" at exactly 255 characters and db_sumy's D0
  // at exactly 10 are kept whole.
  const Case cases[] = {{&tables.db_Data, "D5", 300, 255},   {&tables.db_Data, "D0", 300, 255},
                        {&tables.db_Data, "D200", 255, 255}, {&tables.db_Serial, "S1", 60, 50},
                        {&tables.db_Serial, "D0", 11, 10},   {&tables.db_sumy, "U20", 60, 50},
                        {&tables.db_sumy, "D0", 10, 10}};
  for (const auto& c : cases) {
    // Each case appends and posts its own row, so the value read back comes from the stored
    // record.
    c.table->Append();
    c.table->FieldByName(c.field).SetAsString(std::string(c.length, 'x'));
    c.table->Post();
    EXPECT_EQ(c.table->FieldByName(c.field).AsString(), std::string(c.kept, 'x')) << c.field;
  }
}

// A job as the data file loader leaves it: main records numbered 1..n in D0, detail
// rows carrying the number of their main record.
class LoadedJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetStandardErrorHandler returns the handler it replaces, and TearDown puts that handler
    // back.
    previousErrorHandler = SetStandardErrorHandler([this](const std::string& m) { errorsShown.push_back(m); });
    tables.CreateJobTables();
    tables.db_Data.EmptyTable();
    tables.db_Serial.EmptyTable();
    tables.db_sumy.EmptyTable();
    AddMainRecord(1, "Hurtownia Wisła sp. z o.o.");
    // Detail rows are added while their main record is still pending, and each carries the main
    // number as text.
    AddRows(tables.db_Serial, "1", {"Śruba M8", "Nakrętka M8"});
    AddRows(tables.db_sumy, "1", {"23%"});
    AddMainRecord(2, "Piekarnia Łódź");
    AddRows(tables.db_Serial, "2", {"Mąka żytnia", "Drożdże", "Sól"});
    AddRows(tables.db_sumy, "2", {"5%", "8%"});
    AddMainRecord(3, "Sklep Kraków");
    AddRows(tables.db_Serial, "3", {"Cukier"});
    // The third main record is still pending after its detail rows, so it is posted to leave
    // db_Data browsing.
    tables.db_Data.Post();
  }
  void TearDown() override {
    SetStandardErrorHandler(previousErrorHandler);
    // Any message routed to the standard error handler during a test fails the test here.
    EXPECT_THAT(errorsShown, ElementsAre()) << "errors of the detail filters are swallowed";
  }

  void AddMainRecord(int number, const std::string& buyer) {
    // Append leaves a record pending, so the previous main record is posted before the next one
    // starts. On the first call the freshly emptied table is browsing, and the post is skipped.
    if (tables.db_Data.State() != TDataSetState::dsBrowse) tables.db_Data.Post();
    tables.db_Data.Append();
    tables.db_Data.FieldByName("D0").SetAsString(std::to_string(number));
    tables.db_Data.FieldByName("D1").SetAsString(buyer);
  }

  static void AddRows(TRxMemoryData& detail, const std::string& mainRecord, const Names& firstCells) {
    for (const auto& cell : firstCells) {
      detail.Append();
      detail.Fields(0).SetAsString(mainRecord);
      detail.Fields(1).SetAsString(cell);
      detail.Post();
    }
  }

  // The first cell of every visible row, walking the detail table as a report does.
  static Names Visible(TRxMemoryData& detail) {
    Names cells;
    // The walk runs from First to Eof, so only the rows the detail filter accepts are visited.
    for (detail.First(); !detail.Eof(); detail.Next()) cells.push_back(detail.Fields(1).AsString());
    return cells;
  }

  // The loop stops on recNo or at the end, so with fewer records the cursor rests on the last one,
  // which is why callers assert RecNo.
  void GoToMainRecord(int recNo) {
    tables.db_Data.First();
    while (tables.db_Data.RecNo() < recNo && !tables.db_Data.Eof()) tables.db_Data.Next();
  }

  void OverwriteMainKey(int recNo, const std::string& d0) {
    GoToMainRecord(recNo);
    tables.db_Data.Edit();
    tables.db_Data.FieldByName("D0").SetAsString(d0);
    tables.db_Data.Post();
  }

  TJobTables tables;
  Names errorsShown;
  StandardErrorHandler previousErrorHandler;
};

TEST_F(LoadedJob, TheDetailTablesFollowTheCurrentMainRecord) {
  struct Case {
    int recNo;
    Names serial;
    Names sumy;
  };
  const Case cases[] = {{1, {"Śruba M8", "Nakrętka M8"}, {"23%"}},
                        {2, {"Mąka żytnia", "Drożdże", "Sól"}, {"5%", "8%"}},
                        {3, {"Cukier"}, {}}};
  for (const auto& c : cases) {
    GoToMainRecord(c.recNo);
    ASSERT_EQ(tables.db_Data.RecNo(), c.recNo);
    EXPECT_THAT(Visible(tables.db_Serial), ElementsAreArray(c.serial)) << "Dane record " << c.recNo;
    EXPECT_THAT(Visible(tables.db_sumy), ElementsAreArray(c.sumy)) << "Dane record " << c.recNo;
    // RecordCount counts all rows whatever the filter shows: 2+3+1 serial rows and 1+2 sumy rows.
    EXPECT_EQ(tables.db_Serial.RecordCount(), 6) << "the count covers every row of the job";
    EXPECT_EQ(tables.db_sumy.RecordCount(), 3);
  }
}

TEST_F(LoadedJob, MovingDaneAloneMovesSeriaToTheFirstRowOfTheRecord) {
  GoToMainRecord(2);
  EXPECT_TRUE(tables.db_Serial.Filtered());
  EXPECT_EQ(tables.db_Serial.Fields(1).AsString(), "Mąka żytnia");
  // Rows 1 and 2 belong to record 1, so record 2's first row is the third overall.
  EXPECT_EQ(tables.db_Serial.RecNo(), 3) << "RecNo counts over all rows";
  tables.db_Serial.Next();
  EXPECT_EQ(tables.db_Serial.RecNo(), 4);
  tables.db_Serial.Next();
  tables.db_Serial.Next();
  EXPECT_TRUE(tables.db_Serial.Eof());
  // Eof is reached without leaving "Sól", the fifth row, so RecNo still reads 5.
  EXPECT_EQ(tables.db_Serial.RecNo(), 5) << "the end leaves the cursor on the record's last row";
  // After the refilter that a main move causes, neither detail table is left with its controls
  // disabled.
  EXPECT_FALSE(tables.db_Serial.ControlsDisabled());
  EXPECT_FALSE(tables.db_sumy.ControlsDisabled());
}

TEST_F(LoadedJob, AMainRecordWhoseNumberDoesNotReadAsAnIntegerShowsEveryRow) {
  struct Case {
    const char* d0;
    Names serial;
    size_t sumyRows;
  };
  const Names all = {"Śruba M8", "Nakrętka M8", "Mąka żytnia", "Drożdże", "Sól", "Cukier"};
  // A key that does not read as an integer lifts the filter entirely, while a valid number with no
  // rows, like "7", shows nothing. "$3" reads as 3 and shows only record 3's row.
  const Case cases[] = {
      {"abc", all, 3},
      {"", all, 3},                                   // empty reads as null
      {"2 ", all, 3},                                 // a trailing blank fails the conversion
      {" 2", {"Mąka żytnia", "Drożdże", "Sól"}, 2},   // leading blanks are allowed
      {"$3", {"Cukier"}, 0},                          // hexadecimal
      {"7", {}, 0},                                   // a number without rows
  };
  for (const auto& c : cases) {
    // The key is overwritten and posted, and moving back to record 2 scrolls db_Data so the detail
    // tables refilter on the new key.
    OverwriteMainKey(2, c.d0);
    GoToMainRecord(2);
    EXPECT_THAT(Visible(tables.db_Serial), ElementsAreArray(c.serial)) << "D0 '" << c.d0 << "'";
    EXPECT_EQ(Visible(tables.db_sumy).size(), c.sumyRows) << "D0 '" << c.d0 << "'";
  }
}

TEST_F(LoadedJob, ADetailRowWhoseKeyIsNotANumberIsVisibleForEveryMainRecord) {
  AddRows(tables.db_Serial, "1x", {"Rabat"});  // "x1" would be hexadecimal 1
  // The unconvertible row was appended after all others, so it must be the last row of every main
  // record's walk.
  for (int recNo = 1; recNo <= 3; ++recNo) {
    GoToMainRecord(recNo);
    const Names visible = Visible(tables.db_Serial);
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back(), "Rabat") << "Dane record " << recNo;
  }
}

TEST_F(LoadedJob, WithDaneEmptyEveryDetailRowIsVisible) {
  tables.db_Data.EmptyTable();
  // EmptyTable fires no scroll (see the next test), so the scroll handler is called by hand to
  // refilter with no main record.
  tables.db_DataAfterScroll(tables.db_Data);
  EXPECT_EQ(Visible(tables.db_Serial).size(), 6u);
  EXPECT_EQ(Visible(tables.db_sumy).size(), 3u);
}

TEST_F(LoadedJob, EmptyingDoesNotScrollAndTheNextAppendDoes) {
  int scrolls = 0;
  const TDataSetNotifyEvent handler = tables.db_Data.AfterScroll;
  // The wrapper calls the installed handler, so the refiltering still happens while the scrolls
  // are counted.
  tables.db_Data.AfterScroll = [&](TRxMemoryData& t) {
    ++scrolls;
    handler(t);
  };
  tables.db_Data.EmptyTable();
  EXPECT_EQ(scrolls, 0);
  // With no record and nothing pending, writing a field raises EDatabaseError.
  EXPECT_THROW(tables.db_Data.FieldByName("D1").SetAsString("Firma A"), EDatabaseError);
  tables.db_Data.Append();
  EXPECT_EQ(scrolls, 1);
  // The appended record's D0 is still null, which reads as no number, so all six serial rows show.
  EXPECT_EQ(Visible(tables.db_Serial).size(), 6u) << "the new record has no number yet";
}

TEST_F(LoadedJob, TheRefilterTellsReadersOfEachDetailTableOnce) {
  std::vector<TDataEvent> events;
  tables.db_Serial.AddDataListener([&](TRxMemoryData&, TDataEvent e) { events.push_back(e); });
  GoToMainRecord(1);
  // Notifications from the moves to record 1 are dropped, so only the effect of the single Next is
  // counted: one deDataSetChange, not one per examined row.
  events.clear();
  tables.db_Data.Next();
  EXPECT_THAT(events, ElementsAre(TDataEvent::deDataSetChange));
}

// The detail filters answered through the D0 index, against the same filters asked
// about every row: over random jobs and random changes of both sides, every walk must
// show the same rows in the same places.
class IndexedAgainstPlainScan : public ::testing::Test {
 protected:
  // Two identically built jobs. In the plain one, OnFilterKey is cleared on both detail tables, so
  // its filters cannot answer through the D0 index.
  struct Twin {
    explicit Twin(bool indexed) {
      tables.CreateJobTables();
      if (!indexed)
        for (TRxMemoryData* detail : {&tables.db_Serial, &tables.db_sumy}) detail->OnFilterKey = nullptr;
    }
    TJobTables tables;
  };

  // Integers, their other spellings, and texts the conversion refuses.
  static constexpr const char* kKeys[] = {"1",  "2", "3",  "4",  "5",   "-3",         "0",
                                          "+5", " 2", "02", "$3", "x4", "",           "2 ",
                                          "abc", "1x", "2147483648", "-2147483648"};

  // One random change or move, applied alike to both twins by `Apply`.
  struct Step {
    // what picks the kind of step in Apply (0 to 12). table picks db_Serial (0) or db_sumy. key
    // indexes kKeys. place picks a row, a move or a rare action. finish chooses Post (non-zero) or
    // Cancel when re-keying.
    int what, table, key, place, finish;
  };

  static void SetRow(TRxMemoryData& detail, const char* key, int tag) {
    detail.Fields(0).SetAsString(key);
    detail.Fields(1).SetAsString("r" + std::to_string(tag));
  }

  // Returns what the step raised ("" when nothing), so that refusals are compared too.
  static std::string Apply(TJobTables& t, const Step& s, int tag) {
    TRxMemoryData& dane = t.db_Data;
    // Every step acts on one detail table, and steps 6 to 11 ignore it except when cleaning up
    // after a failure.
    TRxMemoryData& detail = s.table == 0 ? t.db_Serial : t.db_sumy;
    const char* key = kKeys[s.key];
    try {
      switch (s.what) {
        case 0: case 1: case 2:  // the loader's way: append a row
          detail.Append();
          SetRow(detail, key, tag);
          detail.Post();
          break;
        case 3:  // insert a row somewhere
          // The row is 1 + place mod (count + 1), so it ranges up to one past the last row. With 4
          // rows and place 9 it is 5.
          detail.SetRecNo(1 + s.place % (detail.RecordCount() + 1));
          detail.Insert();
          SetRow(detail, key, tag);
          detail.Post();
          break;
        case 4:  // re-key a row, kept or cancelled
          detail.SetRecNo(1 + s.place % (detail.RecordCount() + 1));
          detail.Edit();
          detail.Fields(0).SetAsString(key);
          s.finish ? detail.Post() : detail.Cancel();
          break;
        case 5:  // a new row given up
          detail.Append();
          SetRow(detail, key, tag);
          detail.Cancel();
          break;
        case 6:  // a new main record
          dane.Append();
          dane.FieldByName("D0").SetAsString(key);
          dane.Post();
          break;
        case 7:  // re-key the current main record
          dane.Edit();
          dane.FieldByName("D0").SetAsString(key);
          dane.Post();
          break;
        case 8: case 9: case 10: case 11: {  // main record moves
          const std::function<void()> moves[] = {[&] { dane.First(); }, [&] { dane.Next(); },
                                                 [&] { dane.Prior(); }, [&] { dane.Last(); },
                                                 [&] { dane.SetRecNo(1 + s.place % (dane.RecordCount() + 1)); }};
          // place mod 5 chooses among First, Next, Prior, Last and a SetRecNo over the same 1 to
          // count+1 range.
          moves[s.place % 5]();
          break;
        }
        case 12:  // rare: start over, reopen, or switch the filter off and on
          // place mod 3 has one value, so exactly one of the three rare actions runs.
          if (s.place % 3 == 0) detail.EmptyTable();
          if (s.place % 3 == 1) {
            detail.Close();
            detail.Open();
          }
          if (s.place % 3 == 2) {
            detail.SetFiltered(false);
            detail.SetFiltered(true);
          }
          break;
        default:
          break;
      }
    } catch (const std::exception& e) {
      // A failed step can leave a table inserting or editing. Cancelling puts both back to
      // browsing, so the next step and Seen start alike in both twins. A detail table that is not
      // active is not cancelled.
      if (detail.State() != TDataSetState::dsBrowse && detail.Active()) detail.Cancel();
      if (dane.State() != TDataSetState::dsBrowse) dane.Cancel();
      return e.what();
    }
    return "";
  }

  // Where each detail table stands, then every row a walk forward and backward shows.
  static Names Seen(TJobTables& t) {
    // Positions and Eof/Bof flags are recorded as well as rows, so twins that show the same rows
    // but stand elsewhere still differ.
    Names seen{"Dane " + std::to_string(t.db_Data.RecNo())};
    for (TRxMemoryData* detail : {&t.db_Serial, &t.db_sumy}) {
      seen.push_back(detail->Name() + " at " + std::to_string(detail->RecNo()) + (detail->Eof() ? " eof" : "") +
                     (detail->Bof() ? " bof" : ""));
      // A closed detail table contributes only its position line. Otherwise it is walked forward
      // and then backward from Last, marked "<", so Prior and Bof are compared under the filter
      // too.
      if (!detail->Active()) continue;
      for (detail->First(); !detail->Eof(); detail->Next())
        seen.push_back(std::to_string(detail->RecNo()) + ":" + detail->Fields(1).AsString());
      for (detail->Last(); !detail->Bof(); detail->Prior())
        seen.push_back("<" + std::to_string(detail->RecNo()) + ":" + detail->Fields(1).AsString());
    }
    return seen;
  }
};

TEST_F(IndexedAgainstPlainScan, EveryWalkShowsTheSameRows) {
  // Each seed gives fresh twins and its own sequence of 300 steps, so a failure names a seed and
  // step that can be replayed.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Twin indexed(true), plain(false);
    std::mt19937 random(seed);
    // pick(n) returns 0 to n-1 by taking the generator's output modulo n.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int n = 0; n < 300; ++n) {
      // Ways of the loader (appends, new main records, moves) are the common steps.
      Step s{pick(13), pick(2), pick(static_cast<int>(std::size(kKeys))), pick(1000), pick(2)};
      // Step 12 is kept only when pick(4) is 0, about one step in 52; otherwise it becomes an
      // append.
      if (s.what == 12 && pick(4) != 0) s.what = 0;
      const std::string raised = Apply(indexed.tables, s, n);
      // The same Step and tag n go to both twins, so a refusal in one must be the identical
      // refusal in the other.
      ASSERT_EQ(raised, Apply(plain.tables, s, n)) << "seed " << seed << " step " << n << " kind " << s.what;
      ASSERT_EQ(Seen(indexed.tables), Seen(plain.tables)) << "seed " << seed << " step " << n << " kind " << s.what;
    }
  }
}

// The filters find the key by its place in the job tables; tables laid out otherwise
// (the key elsewhere, its name in other letters, a first field named like it) still
// follow the key by name.
TEST(JobTables, TheKeyIsFoundByNameWhereverTheTableHoldsIt) {
  struct Case {
    const char* what;
    Names mainFields, detailFields;  // the detail table's key field is the one named D0 in any case
  } cases[] = {
      {"key last", {"D1", "D0"}, {"S1", "D0"}},
      {"key in small letters", {"d0", "D1"}, {"S1", "d0"}},
      {"a first field that only begins like the key", {"D00", "D0"}, {"D0X", "S1", "D0"}},
  };
  for (const Case& c : cases) {
    TJobTables tables;
    for (const std::string& name : c.mainFields) tables.db_Data.AddFieldDef(name, TFieldType::ftString, 10);
    for (const std::string& name : c.detailFields) tables.db_Serial.AddFieldDef(name, TFieldType::ftString, 10);
    // db_sumy gets only a key field and no rows; it is opened so the job is complete.
    tables.db_sumy.AddFieldDef("D0", TFieldType::ftString, 10);
    // The detail tables are opened before the main one, in the order CreateJobTables uses.
    tables.db_Serial.Open();
    tables.db_sumy.Open();
    tables.db_Data.Open();
    // The detail key is the last field in every case.
    const std::string detailKey = c.detailFields.back();
    for (int number = 1; number <= 2; ++number) {
      tables.db_Data.Append();
      // In the lower-case case the field is named "d0", so FieldByName("D0") must ignore letter
      // case for this step to work.
      tables.db_Data.FieldByName("D0").SetAsString(std::to_string(number));
      tables.db_Data.Post();
      for (int row = 1; row <= number; ++row) {
        tables.db_Serial.Append();
        tables.db_Serial.FieldByName(detailKey).SetAsString(std::to_string(number));
        tables.db_Serial.FieldByName("S1").SetAsString(std::to_string(number) + "." + std::to_string(row));
        tables.db_Serial.Post();
      }
    }
    for (int number = 1; number <= 2; ++number) {
      // Main record n has n detail rows named "n.row", so record 2 must show "2.1" and "2.2".
      tables.db_Data.First();
      while (tables.db_Data.RecNo() < number && !tables.db_Data.Eof()) tables.db_Data.Next();
      Names rows;
      for (tables.db_Serial.First(); !tables.db_Serial.Eof(); tables.db_Serial.Next())
        rows.push_back(tables.db_Serial.FieldByName("S1").AsString());
      Names expected;
      for (int row = 1; row <= number; ++row) expected.push_back(std::to_string(number) + "." + std::to_string(row));
      EXPECT_EQ(rows, expected) << c.what << ", main record " << number;
    }
  }
}

TEST(JobTables, AMoveAsksTheDetailFilterOnlyAboutTheRowsOfItsMainRecord) {
  // 200 main records with 5 serial rows each, plus one serial row with a non-numeric key.
  constexpr int kRecords = 200, kRows = 5;
  TJobTables tables;
  tables.CreateJobTables();
  for (int n = 1; n <= kRecords; ++n) {
    tables.db_Data.Append();
    tables.db_Data.FieldByName("D0").SetAsString(std::to_string(n));
    tables.db_Data.Post();
    for (int row = 0; row < kRows; ++row) {
      tables.db_Serial.Append();
      tables.db_Serial.Fields(0).SetAsString(std::to_string(n));
      tables.db_Serial.Post();
    }
  }
  // "rabat" does not read as an integer, so, as tested above, it is visible under every main
  // record.
  tables.db_Serial.Append();
  tables.db_Serial.Fields(0).SetAsString("rabat");  // shown with every record
  tables.db_Serial.Post();

  int asked = 0;
  const TFilterRecordEvent filter = tables.db_Serial.OnFilterRecord;
  tables.db_Serial.OnFilterRecord = [&](TRxMemoryData& t, bool& accept) {
    ++asked;
    filter(t, accept);
  };
  int seen = 0;
  for (tables.db_Data.First(); !tables.db_Data.Eof(); tables.db_Data.Next())
    for (tables.db_Serial.First(); !tables.db_Serial.Eof(); tables.db_Serial.Next()) ++seen;
  // Each of the 200 records shows its 5 rows and "rabat": 200 × 6 = 1200. The bound allows 200 × 8
  // = 1600 filter calls, where asking about all 1001 rows on every move would take over 200,000.
  EXPECT_EQ(seen, kRecords * (kRows + 1));
  // Each move asks only about the record's own rows and the loose one; a plain scan
  // asks about every row of the table on the way.
  EXPECT_LE(asked, kRecords * (kRows + 1 + 2)) << "asked " << asked << " times";
}

}  // namespace
