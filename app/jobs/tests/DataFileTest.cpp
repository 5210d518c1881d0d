/*
 * Tests LoadDataFile and SplitDataLines. The fixture creates empty job tables once per test, and
 * Load feeds text into the same header, tables and variables each time, so a test can also see
 * what a second load replaces. Line cases are parameterized: each holds a name, a data file text
 * and a check lambda run against the fixture after loading. Separate tests cover the row limit of
 * a block, the error messages, Windows-1250 letters, fresh tables per job and line splitting
 * against a plain reference walk.
 */
#include "jobs/DataFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/CodePage.h"
#include "report/frxVariables.h"
#include "tables/JobTables.h"

namespace {

class DataFileTest : public ::testing::Test {
 public:
  // The tables must exist before any Load, since LoadDataFile writes records into them.
  void SetUp() override { tables.CreateJobTables(); }

  void Load(std::string_view text) { LoadDataFile(text, header, tables, variables); }

  // The value of `field` in record `recNo` (1-based) of `table`, "" for null.
  static std::string At(TRxMemoryData& table, int recNo, std::string_view field) {
    // Reading a value moves the table's cursor to that record, which later reads and checks see.
    table.SetRecNo(recNo);
    return table.FieldByName(field).AsString();
  }

  // Returns -1 for a variable that was never set, so a check can tell "not set" from a count of 0.
  int64_t Count(std::string_view name) const {
    Variant v = variables.Get(name);
    return v.isNull() ? -1 : v.toInt64();
  }

  TJobTables tables;
  TfrxVariables variables;
  TJobHeader header;
};

// Key 1 starts a new record whose D0 is its number. "1=Firma B" therefore starts record 2 with D0
// "2", and key 95 also fills DocumentName.
TEST_F(DataFileTest, ValueLinesStartRecordsAndFillTheHeader) {
  Load("1=Firma A\r\n2=Miasto A\r\n95=Faktura 12/2024\r\n1=Firma B\r\n2=Miasto B\r\n");
  ASSERT_EQ(tables.db_Data.RecordCount(), 2);
  EXPECT_EQ(At(tables.db_Data, 1, "D0"), "1");
  EXPECT_EQ(At(tables.db_Data, 1, "D1"), "Firma A");
  EXPECT_EQ(At(tables.db_Data, 1, "D2"), "Miasto A");
  EXPECT_EQ(At(tables.db_Data, 1, "D95"), "Faktura 12/2024");
  EXPECT_EQ(At(tables.db_Data, 2, "D0"), "2");
  EXPECT_EQ(At(tables.db_Data, 2, "D1"), "Firma B");
  EXPECT_EQ(header.DocumentName, "Faktura 12/2024");
  EXPECT_EQ(Count("DataRecordCount"), 2);
}

// A lone \r ends a line too. Spaces, tabs and control bytes are trimmed from both ends, so
// "\x01Kod\x02" becomes "Kod".
TEST_F(DataFileTest, LineEndingsAndTrimming) {
  Load("1=  Firma A \t\r2=Miasto\n3=\x01Kod\x02\r\n");
  ASSERT_EQ(tables.db_Data.RecordCount(), 1);
  EXPECT_EQ(At(tables.db_Data, 1, "D1"), "Firma A");
  EXPECT_EQ(At(tables.db_Data, 1, "D2"), "Miasto");
  EXPECT_EQ(At(tables.db_Data, 1, "D3"), "Kod");
}

// `name` becomes the test's name through the name generator at the instantiation, and `check` runs
// after Load.
struct LineCase {
  const char* name;
  const char* text;
  std::function<void(DataFileTest&)> check;
};

// Parameterized over pointers into kLineCases, so each case's lambda stays in the static array.
class DataFileLines : public DataFileTest, public ::testing::WithParamInterface<const LineCase*> {};

TEST_P(DataFileLines, AsThePartnerWritesThem) {
  Load(GetParam()->text);
  GetParam()->check(*this);
}

const LineCase kLineCases[] = {
    {"TableBlockAddsRowsOfTheLastRecord", "1=A\r\nTABLE P\r\nx</>y</>\r\nENDTABLE\r\n",
     [](DataFileTest& t) {
       ASSERT_EQ(t.tables.db_Serial.RecordCount(), 1);
       // The master is moved to its first record before the detail row is read.
       t.tables.db_Data.First();
       EXPECT_EQ(t.At(t.tables.db_Serial, 1, "D0"), "1");
       EXPECT_EQ(t.At(t.tables.db_Serial, 1, "S1"), "x");
       EXPECT_EQ(t.At(t.tables.db_Serial, 1, "S2"), "y");
       EXPECT_EQ(t.Count("SerialRecordCount"), 1);
       EXPECT_EQ(t.Count("SumyRecordCount"), 0);
     }},
    // The rows of a block are read again afterwards as lines of their own: here one as a
    // value line, one as the opening of a Sumy block over the rows after it.
    {"RowsAreReadAgainAsLines", "1=A\r\nTABLE P\r\n2=B</>c</>\r\nx</>TABLE S</>\r\ny</>\r\nENDTABLE\r\n",
     [](DataFileTest& t) {
       // Three Serial rows are stored: "2=B</>c</>", "x</>TABLE S</>" and "y</>". Then
       // "2=B</>c</>" is read again as key 2, and "TABLE S" opens a Sumy block holding "y".
       ASSERT_EQ(t.tables.db_Serial.RecordCount(), 3);
       EXPECT_EQ(t.At(t.tables.db_Serial, 1, "S1"), "2=B");
       EXPECT_EQ(t.At(t.tables.db_Serial, 2, "S2"), "TABLE S");
       // The whole rest of the line after "2=" becomes D2, with the cell markers kept.
       EXPECT_EQ(t.At(t.tables.db_Data, 1, "D2"), "B</>c</>");
       ASSERT_EQ(t.tables.db_sumy.RecordCount(), 1);
       EXPECT_EQ(t.At(t.tables.db_sumy, 1, "U1"), "y");
       EXPECT_EQ(t.Count("SumyRecordCount"), 1);
     }},
    {"TextAfterTheLastCellIsNotStored", "1=A\r\nTABLE S\r\na</>b\r\nENDTABLE\r\n",
     [](DataFileTest& t) {
       ASSERT_EQ(t.tables.db_sumy.RecordCount(), 1);
       // "a</>b" stores only "a", because "b" has no closing marker.
       EXPECT_EQ(t.At(t.tables.db_sumy, 1, "U1"), "a");
       EXPECT_EQ(t.At(t.tables.db_sumy, 1, "U2"), "");
     }},
    {"TablePWinsOverTableS", "1=A\r\nTABLE S TABLE P\r\nx</>\r\nENDTABLE\r\n",
     [](DataFileTest& t) {
       // A line holding both markers opens a Serial block, not a Sumy block.
       EXPECT_EQ(t.tables.db_Serial.RecordCount(), 1);
       EXPECT_EQ(t.tables.db_sumy.RecordCount(), 0);
     }},
    {"RowsBeforeTheFirstRecordBelongToRecordZero", "TABLE P\r\nx</>\r\nENDTABLE\r\n1=A\r\n",
     [](DataFileTest& t) {
       // The row's D0 is "0", and the filter is lifted so that a row of record 0 can be read at
       // all.
       t.tables.db_Serial.SetFiltered(false);
       EXPECT_EQ(t.At(t.tables.db_Serial, 1, "D0"), "0");
     }},
    {"KeyZeroOverwritesTheRecordNumber", "1=A\r\n0=X7\r\n",
     [](DataFileTest& t) { EXPECT_EQ(t.At(t.tables.db_Data, 1, "D0"), "X7"); }},
    {"LinesWhoseKeyIsNotAnIntegerAreIgnored", "1=A\r\nabc=1\r\n=5\r\n12 =3\r\n12345=x\r\n",
     [](DataFileTest& t) {
       // None of these keys writes a field, and none starts a record.
       ASSERT_EQ(t.tables.db_Data.RecordCount(), 1);
       EXPECT_EQ(t.At(t.tables.db_Data, 1, "D12"), "");
       EXPECT_EQ(t.At(t.tables.db_Data, 1, "D5"), "");
     }},
    {"HexadecimalKeysAddressFields", "1=A\r\n$A=dziesi\xEA\x63\r\n0x1=B\r\n",
     [](DataFileTest& t) {
       ASSERT_EQ(t.tables.db_Data.RecordCount(), 2);  // "0x1" is the number 1 after "1" was met
       // "$A" reads as 10, so the value lands in D10.
       EXPECT_EQ(t.At(t.tables.db_Data, 1, "D10"), "dziesi\xEA\x63");
       EXPECT_EQ(t.At(t.tables.db_Data, 2, "D1"), "B");
     }},
    {"OtherSpellingsOfOneStartRecordsOnlyAfterKeyOne", "1=A\r\n01=B\r\n+1=C\r\n",
     [](DataFileTest& t) { EXPECT_EQ(t.tables.db_Data.RecordCount(), 3); }},
    {"RecipientIsCutButItsFieldIsNot",
     "1=A\r\n77=0123456789012345678901234567890123456789012345678901234567890123456789\r\n",
     [](DataFileTest& t) {
       // Key 77 fills the header's Recipient cut to 60 characters, while D77 keeps all 70.
       EXPECT_EQ(t.header.Recipient.size(), 60u);
       EXPECT_EQ(t.At(t.tables.db_Data, 1, "D77").size(), 70u);
     }},
    {"DocumentNameIsCutToForty",
     "1=A\r\n95=Faktura korygująca nr 123/2024 do faktury VAT 99/2024\r\n",
     [](DataFileTest& t) { EXPECT_EQ(t.header.DocumentName.size(), 40u); }},
    {"LongValuesAreCutToTheFieldSize", "1=A\r\nTABLE P\r\n0123456789012345678901234567890123456789012345678901234567890</>\r\nENDTABLE\r\n",
     [](DataFileTest& t) { EXPECT_EQ(t.At(t.tables.db_Serial, 1, "S1").size(), 50u); }},
    {"WithoutBlocksTheDetailCountsAreNotSet", "1=A\r\n",
     [](DataFileTest& t) {
       // The detail counts are set only when a block was read.
       EXPECT_EQ(t.Count("SerialRecordCount"), -1);
       EXPECT_EQ(t.Count("SumyRecordCount"), -1);
     }},
};

// Builds the list of pointers once. The name generator returns each case's name, which gtest
// requires to be letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DataFileLines, ::testing::ValuesIn([] {
                           std::vector<const LineCase*> cases;
                           for (const auto& c : kLineCases) cases.push_back(&c);
                           return cases;
                         }()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST_F(DataFileTest, ABlockStoresAtMost499Rows) {
  std::string text = "1=A\r\nTABLE P\r\n";
  for (int i = 0; i < 600; ++i) text += "w" + std::to_string(i) + "</>\r\n";
  text += "ENDTABLE\r\n";
  Load(text);
  // Of 600 rows, the first 499 are stored. Row 499 is "w498" because counting starts at w0.
  EXPECT_EQ(tables.db_Serial.RecordCount(), 499);
  EXPECT_EQ(At(tables.db_Serial, 499, "S1"), "w498");
}

TEST_F(DataFileTest, EachErrorEndsTheLoadWithItsMessage) {
  std::string cells21;
  for (int i = 0; i < 21; ++i) cells21 += "c</>";
  struct Case { const char* name; std::string text; const char* message; };
  const Case cases[] = {
      {"key above the fields", "1=A\r\n201=x\r\n", "List index out of bounds (201)"},
      {"value before the first record", "2=x\r\n", "Dataset not in edit or insert mode"},
      {"row of 21 cells", "1=A\r\nTABLE P\r\n" + cells21 + "\r\nENDTABLE\r\n", "List index out of bounds (21)"},
      {"block without its end", "1=A\r\nTABLE S\r\nx</>\r\n", "List index out of bounds (3)"},
  };
  // Each case must throw the given message. A load that returns instead adds a failure naming the
  // case.
  for (const Case& c : cases) {
    try {
      Load(c.text);
      ADD_FAILURE() << c.name << ": loaded without an error";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    // The next job starts from empty tables whatever this one left.
    for (TRxMemoryData* t : {&tables.db_Data, &tables.db_Serial, &tables.db_sumy})
      if (t->State() != TDataSetState::dsBrowse) t->Cancel();
  }
}

// FromWide and ToWide convert through the ANSI code page, so the test checks that the Polish
// letters survive loading unchanged.
TEST_F(DataFileTest, PolishLettersOfWindows1250ReadBackAsTheSameLetters) {
  const std::string ansi = codepage::FromWide(u"1=Zakład Usług Świętokrzyskich\r\n2=Łódź, ul. Żółkiewskiego 5\r\n");
  Load(ansi);
  EXPECT_EQ(codepage::ToWide(At(tables.db_Data, 1, "D1")), u"Zakład Usług Świętokrzyskich");
  EXPECT_EQ(codepage::ToWide(At(tables.db_Data, 1, "D2")), u"Łódź, ul. Żółkiewskiego 5");
}

TEST_F(DataFileTest, EachJobStartsFromEmptyTables) {
  Load("1=A\r\nTABLE P\r\nx</>\r\nENDTABLE\r\n1=B\r\n");
  Load("1=C\r\n");
  // The second load replaces the first job's two records and its Serial row, and numbering
  // restarts at 1.
  EXPECT_EQ(tables.db_Data.RecordCount(), 1);
  EXPECT_EQ(tables.db_Serial.RecordCount(), 0);
  EXPECT_EQ(At(tables.db_Data, 1, "D0"), "1");
}

// Line ends at every place around the blocks the search takes together, against a plain
// walk character by character.
TEST(SplitDataLines, BreaksAtEveryLineEndWhereverItFalls) {
  // The reference walk treats \r\n as one break and each other \r or \n as a break of its own.
  auto plain = [](std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') continue;
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    // Text after the last break is a final line. Text ending on a break adds no empty line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
  };
  // "\n\r" and "\r\r\n" each give two breaks with an empty line between them. For example,
  // "a\n\rb" gives "a", "" and "b".
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  for (const char* end : ends)
    for (size_t first = 0; first < 40; ++first)
      for (size_t second : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{33}}) {
        // The first line runs from 0 to 39 bytes, and the second line's sizes sit around 16 and
        // 33, so the line ends fall before, at and after block edges.
        std::string text = std::string(first, 'a') + end + std::string(second, '\xB3') + end + "koniec";
        EXPECT_EQ(SplitDataLines(text), plain(text)) << first << " " << second;
        // Cutting off "koniec" makes the text end exactly on a line end.
        text.resize(text.size() - 6);  // ending on the line end
        EXPECT_EQ(SplitDataLines(text), plain(text)) << first << " " << second;
      }
}

TEST(SplitDataLines, BreaksAtEveryLineEnd) {
  EXPECT_EQ(SplitDataLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The trailing "\r\n" ends the empty second line and adds no third.
  EXPECT_EQ(SplitDataLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitDataLines("").empty());
}

}  // namespace
