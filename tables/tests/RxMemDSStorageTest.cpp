// How TRxMemoryData keeps record values: texts packed behind per-field slots, rewritten
// in place or moved to a larger block, compacted when stored. Each test reads the values
// back only through the table's ordinary field access.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tables/RxMemDS.h"

namespace {

using Value = std::optional<std::string>;  // what a field reads as; nothing for null

struct FieldSpec {
  const char* name;
  TFieldType type;
  int size;
};

void PrintTo(const FieldSpec& spec, std::ostream* out) { *out << spec.name << "(" << spec.size << ")"; }

void Define(TRxMemoryData& table, const std::vector<FieldSpec>& specs) {
  for (const auto& spec : specs) table.AddFieldDef(spec.name, spec.type, spec.size);
  table.Open();
}

Value Read(TField& field) {
  if (field.Value().isNull()) return std::nullopt;
  return field.AsString();
}

// What a text field of `size` keeps of `text`: at most `size` characters, up to the
// first zero byte; nothing left is null.
Value Kept(const std::string& text, int size) {
  const std::string kept = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(size)));
  return kept.empty() ? Value() : Value(kept);
}

std::vector<Value> ReadAll(TRxMemoryData& table) {
  std::vector<Value> values;
  for (int i = 0; i < table.FieldCount(); ++i) values.push_back(Read(table.Fields(i)));
  return values;
}

std::string Letters(char first, size_t length) {
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 7);
  return text;
}

TEST(RxMemoryDataStorage, NullAndEmptyTextAreOneValueWhateverCameBefore) {
  struct Case {
    std::vector<Value> writes;  // nothing: Clear()
    Value expected;
  };
  const Case cases[] = {
      {{"abc", ""}, std::nullopt},
      {{"", "abc"}, "abc"},
      {{std::nullopt, "x"}, "x"},
      {{"abc", std::nullopt}, std::nullopt},
      {{std::string("ab\0cd", 5)}, "ab"},
      {{std::string("\0ab", 3)}, std::nullopt},
      {{"a longer text than the next", "s"}, "s"},
      {{"s", "a longer text than the one before"}, "a longer text than the one before"},
      {{"a longer text than the next", "s", "", "the longest of the texts written here"},
       "the longest of the texts written here"},
  };
  // The writes of a case land in one pending record, or each in an edit of its own.
  for (const bool editEach : {false, true}) {
    for (const auto& c : cases) {
      TRxMemoryData table;
      Define(table, {{"Przed", TFieldType::ftString, 20}, {"T", TFieldType::ftString, 40},
                     {"Po", TFieldType::ftString, 20}});
      table.Append();
      table.Fields(0).SetAsString("przed");
      table.Fields(2).SetAsString("po");
      for (const auto& write : c.writes) {
        if (editEach) {
          table.Post();
          table.Edit();
        }
        write ? table.Fields(1).SetAsString(*write) : table.Fields(1).Clear();
      }
      table.Post();
      const std::string what = std::string(editEach ? "edits" : "one insert") + ", last write " +
                               c.writes.back().value_or("(null)");
      EXPECT_EQ(Read(table.Fields(1)), c.expected) << what;
      EXPECT_EQ(table.Fields(1).IsNull(), !c.expected.has_value()) << what;
      EXPECT_EQ(Read(table.Fields(0)), "przed") << what;
      EXPECT_EQ(Read(table.Fields(2)), "po") << what;
    }
  }
}

// An edit that rewrites texts in place, outgrows its room and clears fields shows its
// values while pending, and changes the stored record only when posted.
TEST(RxMemoryDataStorage, AnEditReachesTheStoredRecordOnlyWhenPosted) {
  for (const bool post : {false, true}) {
    TRxMemoryData table;
    Define(table, {{"A", TFieldType::ftString, 20}, {"B", TFieldType::ftString, 255},
                   {"N", TFieldType::ftInteger, 0}, {"C", TFieldType::ftString, 5}});
    const std::vector<Value> original = {"alfa", Letters('a', 60), "7", "xyz"};
    const std::vector<Value> neighbour = {"beta", Letters('k', 255), "9", "q"};
    for (const auto& values : {original, neighbour}) {
      table.Append();
      table.Fields(0).SetAsString(*values[0]);
      table.Fields(1).SetAsString(*values[1]);
      table.Fields(2).SetValue(Variant(std::stoi(*values[2])));
      table.Fields(3).SetAsString(*values[3]);
      table.Post();
    }

    table.SetRecNo(1);
    table.Edit();
    table.Fields(0).SetAsString("al");                // shorter: in place
    table.Fields(1).SetAsString(Letters('m', 300));   // longer than the room: the block moves
    table.Fields(3).SetAsString("");                  // null
    table.Fields(2).SetValue(Variant(8));
    table.Fields(0).SetAsString("a value past its old place");  // longer than before, cut to 20
    const std::vector<Value> edited = {"a value past its old", Letters('m', 255), "8", std::nullopt};
    EXPECT_EQ(ReadAll(table), edited) << "the pending edit is what readers see";
    post ? table.Post() : table.Cancel();

    EXPECT_EQ(ReadAll(table), post ? edited : original) << (post ? "posted" : "cancelled");
    table.SetRecNo(2);
    EXPECT_EQ(ReadAll(table), neighbour) << (post ? "posted" : "cancelled");
  }
}

// Writes inside the filter callback go to a scratch copy of the candidate: the other
// fields still read as the candidate's, the next candidate starts clean, and the
// stored records never change.
TEST(RxMemoryDataStorage, TheFilterScratchCopyHoldsTheCandidateAndGoesAway) {
  TRxMemoryData table;
  Define(table, {{"K", TFieldType::ftString, 10}, {"Opis", TFieldType::ftString, 255},
                 {"N", TFieldType::ftInteger, 0}, {"Kod", TFieldType::ftString, 8}});
  std::vector<std::vector<Value>> stored;
  for (int i = 1; i <= 3; ++i) {
    table.Append();
    table.Fields(0).SetAsString("k" + std::to_string(i));
    table.Fields(1).SetAsString(Letters(static_cast<char>('a' + i), 10 * i));
    table.Fields(2).SetValue(Variant(i));
    if (i != 2) table.Fields(3).SetAsString("kod" + std::to_string(i));
    table.Post();
    stored.push_back(ReadAll(table));
  }

  std::vector<std::vector<Value>> offered;
  std::vector<std::vector<Value>> afterWrites;
  table.OnFilterRecord = [&](TRxMemoryData& t, bool&) {
    offered.push_back(ReadAll(t));
    t.Fields(1).SetAsString(Letters('z', 255));  // outgrows the candidate's room
    t.Fields(0).SetAsString("k");                 // in place
    t.Fields(3).Clear();
    afterWrites.push_back(ReadAll(t));
  };
  table.SetFiltered(true);
  for (table.First(); !table.Eof(); table.Next()) {
  }
  table.SetFiltered(false);

  ASSERT_GE(offered.size(), 3u);
  for (size_t i = 0; i < offered.size(); ++i) {
    const std::vector<Value>& candidate = offered[i];
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& r) { return r[0] == candidate[0]; });
    ASSERT_NE(found, stored.end()) << "offer " << i << " reads an earlier scratch copy";
    EXPECT_EQ(candidate, *found) << i;
    EXPECT_EQ(afterWrites[i], (std::vector<Value>{"k", Letters('z', 255), candidate[2], std::nullopt})) << i;
  }
  for (int i = 1; i <= 3; ++i) {
    table.SetRecNo(i);
    EXPECT_EQ(ReadAll(table), stored[static_cast<size_t>(i - 1)]) << i;
  }
}

// Records whose texts reach the end of what 16-bit places address, and past it.
TEST(RxMemoryDataStorage, FullRecordsAtAndPastSixtyFourKilobytesOfText) {
  struct Case {
    const char* what;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {"sizes adding up to 65,535", {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8191}},
      {"sizes adding up to 65,536", {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192}},
      {"sizes adding up to 73,728", {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192}},
  };
  for (const auto& c : cases) {
    TRxMemoryData table;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.sizes.size(); ++i) names.push_back("T" + std::to_string(i));
    std::vector<FieldSpec> specs;
    for (size_t i = 0; i < c.sizes.size(); ++i) specs.push_back({names[i].c_str(), TFieldType::ftString, c.sizes[i]});
    Define(table, specs);

    const auto fill = [&](char first) {
      std::vector<Value> expected;
      for (int i = 0; i < table.FieldCount(); ++i) {
        const std::string text = Letters(static_cast<char>(first + i), static_cast<size_t>(c.sizes[static_cast<size_t>(i)]) + 5);
        table.Fields(i).SetAsString("x");  // each full text goes in after a short one
        table.Fields(i).SetAsString(text);
        expected.push_back(Kept(text, c.sizes[static_cast<size_t>(i)]));
      }
      return expected;
    };
    table.Append();
    const std::vector<Value> first = fill('a');
    table.Post();
    EXPECT_EQ(ReadAll(table), first) << c.what;
    table.Edit();
    const std::vector<Value> second = fill('A');
    table.Post();
    EXPECT_EQ(ReadAll(table), second) << c.what;
    table.Edit();
    table.Fields(0).Clear();
    table.Post();
    EXPECT_TRUE(table.Fields(0).IsNull()) << c.what;
    EXPECT_EQ(Read(table.Fields(table.FieldCount() - 1)), second.back()) << c.what;
  }
}

// Random inserts, edits and cancels against a plain model of the records, on a table
// of small text fields and on one whose records hold more than 64 KB of text.
class StorageAgainstModel : public ::testing::TestWithParam<std::vector<FieldSpec>> {
 protected:
  void SetUp() override { Define(table, GetParam()); }

  bool IsText(int field) const { return GetParam()[static_cast<size_t>(field)].type == TFieldType::ftString; }
  int SizeOf(int field) const { return GetParam()[static_cast<size_t>(field)].size; }
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  // A text of a length around the field's size, now and then with a zero byte inside.
  std::string RandomText(int size) {
    const int lengths[] = {0, 1, 2, size / 2, size - 1, size, size + 1, 2 * size, Pick(size + 1)};
    std::string text(static_cast<size_t>(lengths[Pick(static_cast<int>(std::size(lengths)))]), ' ');
    for (char& c : text) c = static_cast<char>(Pick(4) == 0 ? 0xA0 + Pick(96) : 'a' + Pick(26));
    if (!text.empty() && Pick(20) == 0) text[static_cast<size_t>(Pick(static_cast<int>(text.size())))] = '\0';
    return text;
  }

  // A few random writes to the pending record, some fields more than once.
  void WriteSome(std::vector<Value>& pending) {
    for (int n = Pick(6); n > 0; --n) {
      const int field = Pick(table.FieldCount());
      Value& expected = pending[static_cast<size_t>(field)];
      if (Pick(8) == 0) {
        table.Fields(field).Clear();
        expected.reset();
      } else if (IsText(field)) {
        const std::string text = RandomText(SizeOf(field));
        Pick(2) ? table.Fields(field).SetAsString(text) : table.Fields(field).SetValue(Variant(text));
        expected = Kept(text, SizeOf(field));
      } else {
        const int number = Pick(2000) - 1000;
        table.Fields(field).SetValue(Variant(number));
        expected = std::to_string(number);
      }
    }
  }

  std::vector<Value> Blank() const { return std::vector<Value>(GetParam().size()); }

  void ExpectEveryRecord(const std::string& where) {
    ASSERT_EQ(table.RecordCount(), static_cast<int>(model.size())) << where;
    for (int i = 1; i <= table.RecordCount(); ++i) {
      table.SetRecNo(i);
      ASSERT_EQ(ReadAll(table), model[static_cast<size_t>(i - 1)]) << where << ", record " << i;
    }
  }

  void Run(int steps) {
    for (int step = 0; step < steps; ++step) {
      const std::string where = "step " + std::to_string(step);
      const int what = Pick(10);
      if (what <= 4 || table.RecordCount() == 0) {  // a new record, appended or inserted
        const bool append = what <= 3 || table.RecordCount() == 0;
        int at = table.RecordCount();
        if (!append) {
          table.SetRecNo(1 + Pick(table.RecordCount()));
          at = table.RecNo() - 1;
        }
        append ? table.Append() : table.Insert();
        std::vector<Value> pending = Blank();
        WriteSome(pending);
        ASSERT_EQ(ReadAll(table), pending) << where;
        if (Pick(8) == 0) {
          table.Cancel();
        } else {
          table.Post();
          model.insert(model.begin() + at, pending);
          ASSERT_EQ(ReadAll(table), pending) << where;
        }
      } else if (what <= 8) {  // an edit, posted or cancelled
        const int at = Pick(table.RecordCount());
        table.SetRecNo(at + 1);
        table.Edit();
        std::vector<Value> pending = model[static_cast<size_t>(at)];
        WriteSome(pending);
        ASSERT_EQ(ReadAll(table), pending) << where;
        if (Pick(4) == 0) {
          table.Cancel();
        } else {
          table.Post();
          model[static_cast<size_t>(at)] = pending;
        }
        ASSERT_EQ(ReadAll(table), model[static_cast<size_t>(at)]) << where;
      }
      if (step == steps / 3) {  // once: the records go, the next ones start afresh
        table.EmptyTable();
        model.clear();
      }
      if (step % 200 == 199) ExpectEveryRecord(where);
    }
    ExpectEveryRecord("the end");
  }

  TRxMemoryData table;
  std::vector<std::vector<Value>> model;
  std::mt19937 random{20261214};
};

TEST_P(StorageAgainstModel, EveryRecordReadsAsItsModel) { Run(GetParam().size() > 6 ? 600 : 4000); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, StorageAgainstModel,
    ::testing::Values(
        std::vector<FieldSpec>{{"K", TFieldType::ftString, 3},    {"Nazwa", TFieldType::ftString, 50},
                               {"Ilosc", TFieldType::ftInteger, 0}, {"Opis", TFieldType::ftString, 255},
                               {"Kod", TFieldType::ftString, 10},   {"Znak", TFieldType::ftString, 1}},
        std::vector<FieldSpec>{{"T1", TFieldType::ftString, 8192}, {"T2", TFieldType::ftString, 8192},
                               {"T3", TFieldType::ftString, 8192}, {"N", TFieldType::ftInteger, 0},
                               {"T4", TFieldType::ftString, 8192}, {"T5", TFieldType::ftString, 8192},
                               {"T6", TFieldType::ftString, 8192}, {"T7", TFieldType::ftString, 8192},
                               {"T8", TFieldType::ftString, 8192}, {"T9", TFieldType::ftString, 8192}}),
    [](const ::testing::TestParamInfo<std::vector<FieldSpec>>& info) {
      return info.index == 0 ? std::string("SmallTexts") : std::string("RecordsPast64KB");
    });

}  // namespace
