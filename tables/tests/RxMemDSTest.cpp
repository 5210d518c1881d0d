/*
 * Exercises TRxMemoryData, an in-memory table, with Google Test: field definitions and lookup,
 * storage and conversion of each field type, the Append, Insert, Edit, Post and Cancel states,
 * cursor moves, bookmarks, filtering through OnFilterRecord, Locate, data listeners, events and
 * capacity. Most tests use the Items fixture, whose SetUp defines seven fields of different types
 * and opens the table. EvenItems builds on it with six records and a filter that shows only even
 * quantities. ExpectError checks errors by exception type and exact text. Errors raised inside the
 * filter callback are caught by swapping in a recording handler with SetStandardErrorHandler and
 * restoring the old one afterwards.
 */
#include "tables/RxMemDS.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/ListError.h"

namespace {

using ::testing::ElementsAre;

// Expects `action` to raise an exception of type E with exactly `message`.
template <typename E>
void ExpectError(const std::function<void()>& action, const std::string& message) {
  // If action returns normally, the test is marked failed but goes on; an exception of a type
  // other than E is not caught here and reaches the test framework.
  try {
    action();
    ADD_FAILURE() << "expected the error: " << message;
  } catch (const E& error) {
    // The text must match character for character, including quotes and the bracketed index.
    EXPECT_EQ(error.what(), message);
  }
}

// A delivery-note table with one field of every type.
class Items : public ::testing::Test {
 protected:
  // Definitions are accepted only while the table is closed, so all seven are added before Open;
  // this order sets each field's Index, from 0 for Lp to 6 for Uwagi.
  void SetUp() override {
    table.AddFieldDef("Lp", TFieldType::ftAutoInc);
    table.AddFieldDef("Nazwa", TFieldType::ftString, 20);
    table.AddFieldDef("Ilosc", TFieldType::ftInteger);
    table.AddFieldDef("Cena", TFieldType::ftFloat);
    table.AddFieldDef("Wydano", TFieldType::ftDate);
    table.AddFieldDef("Zaplacono", TFieldType::ftBoolean);
    table.AddFieldDef("Uwagi", TFieldType::ftBlob);
    table.Open();
  }

  // Lp is left alone because Post numbers it; the posted record stays current, in browse state.
  void Add(const std::string& name, int quantity) {
    table.Append();
    table.FieldByName("Nazwa").SetAsString(name);
    table.FieldByName("Ilosc").SetValue(quantity);
    table.Post();
  }

  std::string Name() { return table.FieldByName("Nazwa").AsString(); }

  // The names of the visible records, walking from First to Eof.
  std::vector<std::string> VisibleNames() {
    std::vector<std::string> names;
    // Eof turns true only on a Next that cannot move, so the last record is pushed before the loop
    // ends; with a filter on, Next skips rejected records.
    for (table.First(); !table.Eof(); table.Next()) names.push_back(Name());
    return names;
  }

  TRxMemoryData table{"db_Items"};
};

TEST_F(Items, FieldsFollowTheDefinitionsAndAreFoundByNameWithoutRegardToCase) {
  ASSERT_EQ(table.FieldCount(), 7);
  EXPECT_THAT(table.FieldNames(), ElementsAre("Lp", "Nazwa", "Ilosc", "Cena", "Wydano", "Zaplacono", "Uwagi"));
  // Index is the position in definition order.
  for (int i = 0; i < table.FieldCount(); ++i) EXPECT_EQ(table.Fields(i).Index(), i);
  // FieldByName ignores case and returns the same object that Fields(1) returns, hence the address
  // comparison.
  EXPECT_EQ(&table.FieldByName("nazwa"), &table.Fields(1));
  EXPECT_EQ(&table.FieldByName("ILOSC"), &table.Fields(2));
  // FindField returns nullptr for an unknown name, where FieldByName raises.
  EXPECT_EQ(table.FindField("Brak"), nullptr);
  EXPECT_EQ(table.Fields(1).DisplayWidth(), 20);
  // The date field Wydano was given no size yet reports a width of 20, while the integer Ilosc
  // reports 10.
  EXPECT_EQ(table.Fields(4).DisplayWidth(), 20);
  EXPECT_EQ(table.Fields(2).DisplayWidth(), 10);
  EXPECT_TRUE(table.Fields(6).IsBlob());
}

TEST_F(Items, UnknownFieldsFailWithTheSystemTexts) {
  ExpectError<EDatabaseError>([&] { table.FieldByName("D250"); }, "Field 'D250' not found");
  // The index is checked against 0 to FieldCount - 1, so with seven fields both 7 and -1 fail, and
  // the message carries the bad index.
  ExpectError<EListError>([&] { table.Fields(7); }, "List index out of bounds (7)");
  ExpectError<EListError>([&] { table.Fields(-1); }, "List index out of bounds (-1)");
}

TEST_F(Items, DefinitionsChangeOnlyWhileClosedAndMustBeSound) {
  // SetUp left the table open, so the definition is refused before its name is looked at.
  ExpectError<EDatabaseError>([&] { table.AddFieldDef("Nowe", TFieldType::ftString, 5); },
                              "Cannot perform this operation on an open dataset");
  table.Close();
  // Duplicate detection ignores case, and the message quotes the name as it was given.
  ExpectError<EDatabaseError>([&] { table.AddFieldDef("NAZWA", TFieldType::ftString, 5); },
                              "Duplicate field name 'NAZWA'");
  ExpectError<EDatabaseError>([&] { table.AddFieldDef("Pusty", TFieldType::ftString, 0); }, "Invalid field size");
  table.AddFieldDef("Nowe", TFieldType::ftString, 5);
  table.Open();
  // Reopening rebuilds the fields from the definitions: the seven from SetUp plus Nowe.
  EXPECT_EQ(table.FieldCount(), 8);
}

TEST(RxMemoryData, OpeningWithATypeTheLayoutCannotHoldFailsAndStaysClosed) {
  TRxMemoryData table;
  table.AddFieldDef("D0", TFieldType::ftString, 10);
  table.AddFieldDef("Obraz", TFieldType::ftUnknown);
  // ftUnknown is accepted by AddFieldDef and refused only by Open, whose message names the field.
  ExpectError<EDatabaseError>([&] { table.Open(); }, "Field 'Obraz' is of an unknown type");
  EXPECT_FALSE(table.Active());
  // A failed Open builds no fields at all, although D0 was valid.
  EXPECT_EQ(table.FieldCount(), 0);
}

TEST(RxMemoryData, TextIsCutToTheFieldSizeAndEmptyTextIsNull) {
  struct Case {
    int size;
    Variant value;
    Variant expected;
  };
  // The UTF-16 case expects the same three bytes as the 8-bit case, so wide text is brought to the
  // table's 8-bit form before it is cut.
  const std::string polish = "\xA3\xF3\x64\xBC";  // "Łódź" in Windows-1250: four characters
  // Each case gives a field size, the value written and what Value must return. For example, 300
  // 'a' in a field of size 255 keeps 255, and 11 digits in size 10 lose the last one. Empty text
  // of either width and both null forms are stored as Null. 42, true and 2.5 are stored as their
  // text.
  const Case cases[] = {
      {255, Variant(std::string(300, 'a')), Variant(std::string(255, 'a'))},
      {50, Variant(std::string(60, 'b')), Variant(std::string(50, 'b'))},
      {10, Variant("1234567890"), Variant("1234567890")},
      {10, Variant("12345678901"), Variant("1234567890")},
      {3, Variant(polish), Variant(polish.substr(0, 3))},
      {3, Variant(u"Łódź"), Variant(polish.substr(0, 3))},
      {10, Variant(""), Variant::Null()},
      {10, Variant(u""), Variant::Null()},
      {10, Variant::Null(), Variant::Null()},
      {10, Variant(), Variant::Null()},
      {10, Variant(42), Variant("42")},
      {10, Variant(true), Variant("True")},
      {10, Variant(2.5), Variant("2.5")},
  };
  // 8-bit text is also written through SetAsString, which stores it without a Variant.
  for (const bool asString : {false, true}) {
    for (const auto& c : cases) {
      // Cases whose Variant kind is not String run only through SetValue.
      if (asString && c.value.kind() != VarKind::String) continue;
      // A fresh table for each case gives one field T of that case's size.
      TRxMemoryData table;
      table.AddFieldDef("T", TFieldType::ftString, c.size);
      table.Open();
      table.Append();
      if (asString)
        table.Fields(0).SetAsString(c.value.str());
      else
        table.Fields(0).SetValue(c.value);
      table.Post();
      const Variant stored = table.Fields(0).Value();
      // The message shows the stored text and whether the SetAsString pass failed.
      EXPECT_TRUE(stored.identical(c.expected))
          << "size " << c.size << (asString ? ", as string" : "") << ", stored " << table.Fields(0).AsString();
    }
  }
}

TEST_F(Items, AShorterTextOverwritesALongerOneCompletely) {
  // A long name is stored first, so the shorter "Nit" must not keep its tail.
  Add("Śruba M8 ocynkowana", 1);
  table.Edit();
  table.FieldByName("Nazwa").SetAsString("Nit");
  table.Post();
  EXPECT_EQ(Name(), "Nit");
  table.Edit();
  // Empty text makes a string field Null rather than storing an empty string.
  table.FieldByName("Nazwa").SetAsString("");
  table.Post();
  EXPECT_TRUE(table.FieldByName("Nazwa").IsNull());
}

TEST_F(Items, SettingAFieldOutsideEditOrInsertFails) {
  // Writing a field needs dsEdit or dsInsert; the same text is expected after Open, after Post and
  // after EmptyTable, and Post needs those states too.
  const auto set = [&] { table.FieldByName("Nazwa").SetAsString("Kołek"); };
  ExpectError<EDatabaseError>(set, "Dataset not in edit or insert mode");  // just opened
  Add("Kołek", 3);
  ExpectError<EDatabaseError>(set, "Dataset not in edit or insert mode");  // after Post
  table.EmptyTable();
  ExpectError<EDatabaseError>(set, "Dataset not in edit or insert mode");  // after emptying
  ExpectError<EDatabaseError>([&] { table.Post(); }, "Dataset not in edit or insert mode");
}

TEST_F(Items, ReadOnlyFieldsCannotBeModifiedAndNameTheirDisplayName) {
  table.Append();
  // The autoinc Lp is read-only even during Append; with no display label, the message uses the
  // field name.
  ExpectError<EDatabaseError>([&] { table.FieldByName("Lp").SetValue(5); }, "Field 'Lp' cannot be modified");
  table.FieldByName("Nazwa").SetReadOnly(true);
  table.FieldByName("Nazwa").SetDisplayLabel("Nazwa towaru");
  // Once a display label is set, the refusal quotes the label instead of the name.
  ExpectError<EDatabaseError>([&] { table.FieldByName("Nazwa").SetAsString("x"); },
                              "Field 'Nazwa towaru' cannot be modified");
}

TEST_F(Items, AutoIncrementFieldsAreNumberedByPost) {
  Add("A", 1);
  Add("B", 2);
  table.Append();
  EXPECT_TRUE(table.FieldByName("Lp").IsNull()) << "numbered only when stored";
  // Cancel drops the third record before Post numbered it, so C, posted next, gets 3 and the
  // numbers run 1, 2, 3 with no gap.
  table.Cancel();
  Add("C", 3);
  std::vector<int> numbers;
  for (table.First(); !table.Eof(); table.Next()) numbers.push_back(table.FieldByName("Lp").AsInteger());
  EXPECT_THAT(numbers, ElementsAre(1, 2, 3));
}

TEST_F(Items, ValuesOfEveryTypeReadBackAsTheyWereStored) {
  table.Append();
  // The standard conversion reads a "$" prefix as hexadecimal, so "$1F" stores 31 in the integer
  // field.
  table.FieldByName("Ilosc").SetAsString("$1F");
  table.FieldByName("Cena").SetValue(12.25);
  table.FieldByName("Wydano").SetValue(Variant::Date(45292.0));  // 1 January 2024
  table.FieldByName("Zaplacono").SetValue(true);
  // The explicit length keeps the embedded zero byte; the blob must return all three bytes.
  table.FieldByName("Uwagi").SetValue(std::string("a\0b", 3));
  table.Post();
  EXPECT_TRUE(table.FieldByName("Ilosc").Value().identical(Variant(31)));
  EXPECT_TRUE(table.FieldByName("Cena").Value().identical(Variant(12.25)));
  EXPECT_TRUE(table.FieldByName("Wydano").Value().identical(Variant::Date(45292.0)));
  EXPECT_TRUE(table.FieldByName("Zaplacono").Value().identical(Variant(true)));
  EXPECT_EQ(table.FieldByName("Uwagi").AsString(), std::string("a\0b", 3));
  EXPECT_EQ(table.FieldByName("Wydano").AsString(), "2024-01-01");
  EXPECT_EQ(table.FieldByName("Cena").AsString(), "12.25");
  EXPECT_EQ(table.FieldByName("Zaplacono").AsString(), "True");
  // A blob's DisplayText is a placeholder, while AsString returns the raw bytes.
  EXPECT_EQ(table.FieldByName("Uwagi").DisplayText(), "(BLOB)");
  EXPECT_EQ(table.FieldByName("Ilosc").AsFloat(), 31.0);
  // Nazwa was never set, so it stays Null, and AsString gives an empty string.
  EXPECT_TRUE(table.FieldByName("Nazwa").IsNull());
  EXPECT_EQ(table.FieldByName("Nazwa").AsString(), "");
}

TEST_F(Items, AValueAFieldCannotTakeFailsAndLeavesTheFieldAsItWas) {
  table.Append();
  table.FieldByName("Ilosc").SetValue(7);
  // The integer conversion refuses a trailing space, and the message quotes the refused text.
  ExpectError<EConvertError>([&] { table.FieldByName("Ilosc").SetAsString("12 "); },
                             "'12 ' is not a valid integer value");
  EXPECT_THROW(table.FieldByName("Cena").SetAsString("1,5"), EConvertError);
  // 1 shifted left by 40 does not fit the integer field, so SetValue raises the Variant error, not
  // a conversion error.
  EXPECT_THROW(table.FieldByName("Ilosc").SetValue(Variant(int64_t{1} << 40)), EVariantError);
  // None of the three refused writes touched the 7 set earlier.
  EXPECT_EQ(table.FieldByName("Ilosc").AsInteger(), 7);
  table.Post();
  table.Edit();
  // The refused text must not set Modified on the posted record under edit.
  EXPECT_THROW(table.FieldByName("Ilosc").SetAsString("siedem"), EConvertError);
  EXPECT_FALSE(table.Modified()) << "a refused value modifies nothing";
  // Unlike invalid text, empty text is accepted by a numeric field and makes it Null.
  table.FieldByName("Ilosc").SetAsString("");
  EXPECT_TRUE(table.FieldByName("Ilosc").IsNull()) << "empty text clears a numeric field";
}

TEST(RxMemoryData, TextReadAsIntegerUsesTheStandardConversion) {
  struct Case {
    const char* text;
    bool valid;
    int value;
  };
  // A leading space is accepted, but a trailing space, empty text, letters and a decimal point are
  // not; "$A" reads as hexadecimal 10.
  const Case cases[] = {{"2", true, 2}, {" 2", true, 2}, {"$A", true, 10}, {"-1", true, -1},
                        {"", false, 0}, {"2 ", false, 0}, {"abc", false, 0}, {"2.0", false, 0}};
  TRxMemoryData table;
  table.AddFieldDef("D0", TFieldType::ftString, 10);
  table.Open();
  table.Append();
  // The same record is reused, and each text is read through both AsInteger, which raises on bad
  // text, and TryAsInteger, which returns std::nullopt instead.
  for (const auto& c : cases) {
    table.Fields(0).SetAsString(c.text);
    if (c.valid) {
      EXPECT_EQ(table.Fields(0).AsInteger(), c.value) << c.text;
      EXPECT_EQ(table.Fields(0).TryAsInteger(), c.value) << c.text;
    } else {
      EXPECT_THROW(table.Fields(0).AsInteger(), EConvertError) << c.text;
      EXPECT_EQ(table.Fields(0).TryAsInteger(), std::nullopt) << c.text;
    }
  }
}

TEST_F(Items, IdentifiersStartAtTheSmallestValueAndServeAsBookmarks) {
  Add("A", 1);
  // Each posted record gets the next identifier, starting one above INT32_MIN, and GetBookmark
  // returns the current record's: A gets INT32_MIN + 1 and C gets INT32_MIN + 3.
  EXPECT_EQ(table.GetBookmark(), INT32_MIN + 1);
  Add("B", 2);
  Add("C", 3);
  EXPECT_EQ(table.GetBookmark(), INT32_MIN + 3);

  table.SetRecNo(2);
  // b holds B's identifier, INT32_MIN + 2.
  const TBookmark b = *table.GetBookmark();
  table.First();
  table.Insert();  // a record before A moves B one place on
  table.FieldByName("Nazwa").SetAsString("Z");
  table.Post();
  // Z is the fourth record posted, so it gets INT32_MIN + 4 although it sits first: identifiers
  // follow the order of posting, not position.
  EXPECT_EQ(table.GetBookmark(), INT32_MIN + 4);
  // The bookmark finds B by its identifier, now at RecNo 3 because Z sits before it.
  table.GotoBookmark(b);
  EXPECT_EQ(Name(), "B");
  EXPECT_EQ(table.RecNo(), 3);

  // No record was given INT32_MIN + 9, so BookmarkValid is false and GotoBookmark raises.
  EXPECT_FALSE(table.BookmarkValid(INT32_MIN + 9));
  ExpectError<EDatabaseError>([&] { table.GotoBookmark(INT32_MIN + 9); }, "Record not found");

  table.EmptyTable();
  EXPECT_FALSE(table.BookmarkValid(b));
  EXPECT_EQ(table.GetBookmark(), std::nullopt);
  Add("D", 4);
  EXPECT_EQ(table.GetBookmark(), INT32_MIN + 1) << "emptying restarts the identifiers";
}

TEST_F(Items, CursorRecNoAndEnds) {
  // On an open, empty table RecNo is 0 and both Bof and Eof hold.
  EXPECT_EQ(table.RecNo(), 0);
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.IsEmpty());
  Add("A", 1);
  Add("B", 2);
  Add("C", 3);
  EXPECT_EQ(table.RecNo(), 3) << "Post leaves the appended record current";
  EXPECT_FALSE(table.IsEmpty());

  table.First();
  // First sets Bof on the first record itself, not only after a Prior that fails.
  EXPECT_TRUE(table.Bof());
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.RecNo(), 1);
  table.Next();
  table.Next();
  EXPECT_EQ(Name(), "C");
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(Name(), "C") << "moving past the end stays on the last record";
  table.Last();
  table.Prior();
  EXPECT_EQ(Name(), "B");
  table.First();
  // Prior on the first record sets Bof and stays on A.
  table.Prior();
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(Name(), "A");

  table.SetRecNo(3);
  EXPECT_EQ(Name(), "C");
  // Numbers outside 1 to RecordCount are ignored, and the cursor stays on record 3.
  for (int outside : {0, -1, 4}) {
    table.SetRecNo(outside);
    EXPECT_EQ(table.RecNo(), 3) << outside;
  }
}

TEST_F(Items, AppendInsertEditAndCancel) {
  Add("A", 1);
  Add("C", 3);
  // Insert places the new record before the current one, C, so after Post B is at RecNo 2 and
  // stays current.
  table.Insert();
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  table.FieldByName("Nazwa").SetAsString("B");
  table.Post();
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_THAT(VisibleNames(), ElementsAre("A", "B", "C"));

  table.SetRecNo(2);
  table.Edit();
  table.FieldByName("Nazwa").SetAsString("X");
  EXPECT_EQ(Name(), "X") << "the pending edit is what readers see";
  // Cancel throws away the pending "X" and shows the stored value again.
  table.Cancel();
  EXPECT_EQ(Name(), "B");
  table.Edit();
  table.FieldByName("Nazwa").SetAsString("Bb");
  table.Post();
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_THAT(VisibleNames(), ElementsAre("A", "Bb", "C"));

  table.SetRecNo(2);
  table.Append();
  table.FieldByName("Nazwa").SetAsString("D");
  // Cancel drops the appended D, the count stays 3, and the cursor returns to Bb, which was
  // current when Append was called.
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(Name(), "Bb") << "cancelling an append returns to the record before it";
}

TEST_F(Items, EditWithoutACurrentRecordFindsNoData) {
  // An empty table has no current record to edit.
  ExpectError<EDatabaseError>([&] { table.Edit(); }, "No data found");
}

TEST_F(Items, MovesFinishAPendingEditPostingOnlyWhatWasModified) {
  Add("A", 1);
  table.Append();
  table.First();  // nothing was set: the new record is dropped
  EXPECT_EQ(table.RecordCount(), 1);
  table.Append();
  table.FieldByName("Nazwa").SetAsString("B");
  // A field was set this time, so moving to First posts B before it moves.
  table.First();
  EXPECT_EQ(table.RecordCount(), 2);
  table.Edit();
  table.FieldByName("Nazwa").SetAsString("A2");
  // Changing Filtered also ends the pending edit by posting A2 and returns to dsBrowse; with no
  // OnFilterRecord set, both records stay visible.
  table.SetFiltered(true);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_THAT(VisibleNames(), ElementsAre("A2", "B"));
}

TEST_F(Items, EmptyingFreesEverythingAndFinishesAPendingInsert) {
  Add("A", 1);
  int posted = 0;
  // AfterPost counts how many times a record is posted.
  table.AfterPost = [&](TRxMemoryData&) { ++posted; };
  table.Append();
  table.FieldByName("Nazwa").SetAsString("B");
  table.EmptyTable();
  EXPECT_EQ(posted, 1) << "a modified insert is posted before the records go";
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.RecNo(), 0);
  EXPECT_TRUE(table.IsEmpty());

  TRxMemoryData closed;
  closed.EmptyTable();  // a closed table is left alone
  EXPECT_FALSE(closed.Active());
}

TEST_F(Items, AfterScrollFiresExactlyWhenTheCurrentRecordChanges) {
  int scrolls = 0;
  table.AfterScroll = [&](TRxMemoryData& t) {
    EXPECT_EQ(&t, &table);
    ++scrolls;
  };
  struct Step {
    const char* what;
    std::function<void()> action;
    int fires;
  };
  // Each step gives the number of AfterScroll calls it must cause. Append and moves that change
  // the record count one. Setting fields, Post and Edit with Post count none. So do moves that
  // leave the record unchanged: Next at the end, Prior at the start, the same or an outside RecNo,
  // a failed Locate and a repeated Filtered value. EmptyTable counts none.
  const Step steps[] = {
      {"Append", [&] { table.Append(); }, 1},
      {"set a field", [&] { table.FieldByName("Nazwa").SetAsString("A"); }, 0},
      {"Post", [&] { table.Post(); }, 0},
      {"Append, Post", [&] { table.Append(); table.FieldByName("Nazwa").SetAsString("B"); table.Post(); }, 1},
      {"First", [&] { table.First(); }, 1},
      {"Next", [&] { table.Next(); }, 1},
      {"Next at the end", [&] { table.Next(); }, 0},
      {"Prior", [&] { table.Prior(); }, 1},
      {"Prior at the start", [&] { table.Prior(); }, 0},
      {"Last", [&] { table.Last(); }, 1},
      {"RecNo to another", [&] { table.SetRecNo(1); }, 1},
      {"RecNo to the same", [&] { table.SetRecNo(1); }, 0},
      {"RecNo outside", [&] { table.SetRecNo(9); }, 0},
      {"Locate found", [&] { table.Locate("Nazwa", {Variant("B")}); }, 1},
      {"Locate not found", [&] { table.Locate("Nazwa", {Variant("Q")}); }, 0},
      {"Edit, Post", [&] { table.Edit(); table.FieldByName("Ilosc").SetValue(2); table.Post(); }, 0},
      {"Filtered on", [&] { table.SetFiltered(true); }, 1},
      {"Filtered on again", [&] { table.SetFiltered(true); }, 0},
      {"Filtered off", [&] { table.SetFiltered(false); }, 1},
      {"EmptyTable", [&] { table.EmptyTable(); }, 0},
      {"Append after emptying", [&] { table.Append(); }, 1},
  };
  for (const auto& step : steps) {
    // The steps run in order on one table, and each depends on where the previous step left the
    // cursor.
    const int before = scrolls;
    step.action();
    EXPECT_EQ(scrolls - before, step.fires) << step.what;
  }
}

TEST_F(Items, AppendFiresAfterScrollBeforeAnyFieldIsSet) {
  Add("A", 1);
  Variant seen = Variant("unset");
  table.AfterScroll = [&](TRxMemoryData& t) {
    // Nazwa must still be Null here, so AfterScroll runs once the new record is current but before
    // any field is set.
    seen = t.FieldByName("Nazwa").Value();
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  };
  table.Append();
  EXPECT_TRUE(seen.isNull());
}

// Shows only the records whose quantity is even.
class EvenItems : public Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    // Records N1 to N6 get quantities 1 to 6 and are added before the filter is on.
    for (int i = 1; i <= 6; ++i) Add("N" + std::to_string(i), i);
    table.OnFilterRecord = [this](TRxMemoryData& t, bool& accept) {
      // The callback runs in dsFilter and reads the candidate record through the usual field
      // calls.
      EXPECT_EQ(t.State(), TDataSetState::dsFilter);
      // asked counts callback calls, so tests can check how many records a move examines.
      ++asked;
      accept = t.FieldByName("Ilosc").AsInteger() % 2 == 0;
    };
    table.SetFiltered(true);
  }
  int asked = 0;
};

TEST_F(EvenItems, MovesSkipWhatTheCallbackRejectsButCountsAndRecNoSeeAll) {
  EXPECT_EQ(table.RecNo(), 2) << "turning the filter on moves to the first visible record";
  EXPECT_THAT(VisibleNames(), ElementsAre("N2", "N4", "N6"));
  // RecordCount and RecNo ignore the filter: the count is 6, N6 is at position 6 and N4 at
  // position 4.
  EXPECT_EQ(table.RecordCount(), 6);
  table.Last();
  EXPECT_EQ(table.RecNo(), 6);
  table.Prior();
  EXPECT_EQ(table.RecNo(), 4);
  EXPECT_TRUE(table.Locate("Nazwa", {Variant("N6")}));
  EXPECT_FALSE(table.Locate("Nazwa", {Variant("N5")})) << "a hidden record is not found";
  // The failed Locate left the cursor on N6.
  EXPECT_EQ(Name(), "N6");
}

TEST_F(EvenItems, TheEndsAreReportedOnTheLastAndFirstVisibleRecords) {
  table.Last();
  // Next past the last visible record sets Eof and leaves N6 current.
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(Name(), "N6");
  table.First();
  table.Prior();
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(Name(), "N2");
}

TEST_F(EvenItems, FilteringIsOneScanPerMove) {
  table.First();
  // Reset after First so only the moves are counted.
  asked = 0;
  // From N2, the first Next asks about records 3 and 4 and the second about 5 and 6; the third
  // finds no record after 6 and sets Eof without asking.
  for (; !table.Eof(); table.Next()) {
  }
  EXPECT_EQ(asked, 4) << "records 3 to 6 once each";
  table.Next();
  EXPECT_EQ(asked, 4) << "a move at the end asks nothing";
}

TEST_F(EvenItems, ACurrentRecordTheFilterRejectsReadsAsNoRecord) {
  // SetRecNo reaches the rejected N3 by position; it then reads as no record: fields are Null,
  // there is no bookmark and Edit fails.
  table.SetRecNo(3);  // N3
  EXPECT_TRUE(table.FieldByName("Nazwa").IsNull());
  EXPECT_EQ(table.GetBookmark(), std::nullopt);
  ExpectError<EDatabaseError>([&] { table.Edit(); }, "No data found");
  table.SetFiltered(false);
  // Without the filter, the same position shows N3's data.
  table.SetRecNo(3);
  EXPECT_EQ(Name(), "N3");
}

TEST_F(EvenItems, WhenNothingIsVisibleTheTableLooksEmpty) {
  table.OnFilterRecord = [](TRxMemoryData&, bool& accept) { accept = false; };
  // Switching the filter off and on again makes the new callback apply, since setting true while
  // already true does nothing.
  table.SetFiltered(false);
  table.SetFiltered(true);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.RecNo(), 1) << "before the first record while records exist";
  EXPECT_TRUE(table.FieldByName("Nazwa").IsNull());
  EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(Items, ErrorsInTheFilterGoToTheErrorBoxAndTheFlagKeepsItsValue) {
  std::vector<std::string> shown;
  // Errors from OnFilterRecord go to the standard error handler instead of escaping the move; the
  // old handler is kept so it can be restored.
  const auto previous = SetStandardErrorHandler([&](const std::string& m) { shown.push_back(m); });
  Add("odrzucony", 1);
  Add("przyjęty", 2);
  table.OnFilterRecord = [](TRxMemoryData& t, bool& accept) {
    // accept is set before the raise, so the first record stays rejected; the second never sets
    // it, and the value it already held lets that record through.
    if (t.FieldByName("Ilosc").AsInteger() == 1) accept = false;
    t.FieldByName("Brak");  // raises
  };
  table.SetFiltered(true);
  SetStandardErrorHandler(previous);
  EXPECT_THAT(VisibleNames(), ElementsAre("przyjęty"));
  // At least one message per record examined; how many times the filter runs is not fixed here.
  EXPECT_GE(shown.size(), 2u);
  for (const auto& message : shown) EXPECT_EQ(message, "Field 'Brak' not found");
}

TEST_F(Items, WritesInsideTheFilterDoNotReachTheStoredRecord) {
  Add("A", 1);
  table.OnFilterRecord = [](TRxMemoryData& t, bool&) {
    // The callback can write to the candidate and read its own write, yet after the filter is
    // switched off the stored name is still A.
    t.FieldByName("Nazwa").SetAsString("zmienione");
    EXPECT_EQ(t.FieldByName("Nazwa").AsString(), "zmienione");
  };
  table.SetFiltered(true);
  table.SetFiltered(false);
  EXPECT_EQ(Name(), "A");
}

TEST_F(Items, TheFilterCallbackCannotMoveOrEmptyItsOwnTable) {
  Add("A", 1);
  Add("B", 2);
  // Each action is tried inside the callback, where it must be refused, reported through the error
  // handler and leave the table as it was.
  const std::function<void(TRxMemoryData&)> refused[] = {
      [](TRxMemoryData& t) { t.Next(); },       [](TRxMemoryData& t) { t.First(); },
      [](TRxMemoryData& t) { t.Append(); },     [](TRxMemoryData& t) { t.EmptyTable(); },
      [](TRxMemoryData& t) { t.Close(); },      [](TRxMemoryData& t) { t.SetFiltered(false); },
      [](TRxMemoryData& t) { t.SetRecNo(1); }};
  for (const auto& action : refused) {
    std::vector<std::string> shown;
    const auto previous = SetStandardErrorHandler([&](const std::string& m) { shown.push_back(m); });
    table.OnFilterRecord = [&](TRxMemoryData& t, bool&) {
      action(t);
      EXPECT_EQ(t.FieldByName("Nazwa").AsString().size(), 1u) << "the candidate is still readable";
    };
    table.SetFiltered(true);
    table.SetFiltered(false);
    SetStandardErrorHandler(previous);
    // ASSERT stops here if no message came, since shown[0] would then be out of range.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Cannot perform this operation while the dataset filters its records");
    EXPECT_EQ(table.RecordCount(), 2);
    // The table still holds both records, and the current one reads A.
    EXPECT_EQ(Name(), "A");
  }
}

TEST_F(Items, LocateMatchesEveryNamedField) {
  Add("Nit", 1);
  Add("Nit", 2);
  Add("Kołek", 2);
  // Field names are separated by ';' and pair with the values in order; only record 2 has both Nit
  // and 2.
  EXPECT_TRUE(table.Locate("Nazwa;Ilosc", {Variant("Nit"), Variant(2)}));
  EXPECT_EQ(table.RecNo(), 2);
  // The text "2" is converted to the field's integer type, and the name matches whatever its case;
  // record 2 is the first with quantity 2.
  EXPECT_TRUE(table.Locate("ilosc", {Variant("2")})) << "the value is taken as the field's type";
  EXPECT_EQ(table.RecNo(), 2);
  // Null matches a field that is Null; Cena was never set, so record 1 matches.
  EXPECT_TRUE(table.Locate("Cena", {Variant::Null()}));
  EXPECT_EQ(table.RecNo(), 1);
  // Text that cannot become an integer is treated as no match rather than an error, and the cursor
  // stays on record 1.
  EXPECT_FALSE(table.Locate("Ilosc", {Variant("dwa")}));
  EXPECT_EQ(table.RecNo(), 1);
  // Two field names with a single value raises.
  EXPECT_THROW(table.Locate("Nazwa;Ilosc", {Variant("Nit")}), EDatabaseError);
  ExpectError<EDatabaseError>([&] { table.Locate("Brak", {Variant(1)}); }, "Field 'Brak' not found");
}

TEST_F(Items, ListenersAreToldUnlessControlsAreDisabled) {
  std::vector<TDataEvent> events;
  // The returned id is what RemoveDataListener takes later.
  const int id = table.AddDataListener([&](TRxMemoryData&, TDataEvent e) { events.push_back(e); });
  table.Append();
  table.FieldByName("Nazwa").SetAsString("A");
  table.Post();
  // The whole Append, field write and Post sequence must yield exactly these three events, in this
  // order.
  EXPECT_THAT(events, ElementsAre(TDataEvent::deUpdateState, TDataEvent::deRecordChange,
                                  TDataEvent::deDataSetChange));

  events.clear();
  // DisableControls nests, so two calls need two EnableControls before listeners hear again.
  table.DisableControls();
  table.DisableControls();
  table.First();
  table.EmptyTable();
  table.EnableControls();
  EXPECT_TRUE(events.empty()) << "still disabled once";
  table.EnableControls();
  // Events held back while disabled are not replayed; the last EnableControls sends a single
  // deDataSetChange instead.
  EXPECT_THAT(events, ElementsAre(TDataEvent::deDataSetChange));
  EXPECT_FALSE(table.ControlsDisabled());

  events.clear();
  table.RemoveDataListener(id);
  table.Append();
  EXPECT_TRUE(events.empty());
}

TEST_F(Items, ClosingFreesTheRecordsAndAClosedTableRefusesWork) {
  Add("A", 1);
  std::vector<std::string> order;
  // Both hooks record their name, so the test can check that BeforeClose comes first.
  table.BeforeClose = [&](TRxMemoryData&) { order.push_back("BeforeClose"); };
  table.AfterClose = [&](TRxMemoryData&) { order.push_back("AfterClose"); };
  table.Close();
  EXPECT_THAT(order, ElementsAre("BeforeClose", "AfterClose"));
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.State(), TDataSetState::dsInactive);
  EXPECT_EQ(table.RecordCount(), 0);
  // Closing frees both the records and the field objects; the definitions stay, so SetActive(true)
  // later rebuilds seven fields.
  EXPECT_EQ(table.FieldCount(), 0);
  const std::function<void()> refused[] = {[&] { table.First(); }, [&] { table.Next(); },
                                           [&] { table.Append(); }, [&] { table.Post(); },
                                           [&] { table.SetRecNo(1); }};
  for (const auto& action : refused) {
    ExpectError<EDatabaseError>(action, "Cannot perform this operation on a closed dataset");
  }
  table.SetFiltered(true);  // only remembered while closed
  EXPECT_TRUE(table.Filtered());
  // SetActive(true) opens the table, but the records freed by Close do not come back.
  table.SetActive(true);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.FieldCount(), 7);
}

TEST_F(Items, CapacityReservesRoomButNeverBelowTheRecords) {
  table.SetCapacity(500);
  // Capacity may come out larger than asked, hence the at-least check.
  EXPECT_GE(table.Capacity(), 500);
  Add("A", 1);
  Add("B", 2);
  // With two records stored, a capacity of 1 is refused.
  ExpectError<EListError>([&] { table.SetCapacity(1); }, "List capacity out of bounds (1)");
  table.EmptyTable();
  // Even with no records, a negative capacity is refused.
  ExpectError<EListError>([&] { table.SetCapacity(-5); }, "List capacity out of bounds (-5)");
}

}  // namespace
