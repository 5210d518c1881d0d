// The wide-text line list: splitting and joining text, streams and files, bad indices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <vector>

#include "platform/ListError.h"
#include "platform/Stream.h"
#include "text/frxUnicodeUtils.h"

namespace {

// Each line is wrapped in brackets so that empty lines and the line count show: lines "a", "" and
// "b" give "[a][][b]", and an empty list gives "".
std::u16string Joined(const TWideStrings& list) {
  std::u16string out;
  for (int i = 0; i < list.Count(); ++i) out += u"[" + list[i] + u"]";
  return out;
}

struct SplitCase {
  const char* name;
  std::u16string text;
  std::u16string lines;
};

TEST(TWideStringsTest, SettingTextSplitsAtEveryKindOfLineBreak) {
  // In "LF CR is two", the LF and then the CR each end a line, which leaves an empty line between
  // a and b.
  const SplitCase cases[] = {
      {"empty", u"", u""},
      {"one line without break", u"Faktura", u"[Faktura]"},
      {"final break makes no empty line", u"Faktura\r\n", u"[Faktura]"},
      {"CR LF is one break", u"a\r\nb", u"[a][b]"},
      {"LF CR is two", u"a\n\rb", u"[a][][b]"},
      {"CR alone", u"a\rb", u"[a][b]"},
      {"LF alone", u"a\nb", u"[a][b]"},
      {"line separator", u"a\u2028b", u"[a][b]"},
      {"empty lines kept", u"a\r\n\r\nb\r\n", u"[a][][b]"},
      {"only a break", u"\r\n", u"[]"},
  };
  for (const SplitCase& c : cases) {
    TWideStrings list;
    // The list already holds "old", so SetText must replace the lines and not append to them; the
    // "empty" case expecting "" proves the old line is gone.
    list.Add(u"old");
    list.SetText(c.text);
    EXPECT_EQ(Joined(list), c.lines) << c.name;
  }
}

// The plain reading of the splitting rule, one character at a time.
std::vector<std::u16string> SplitPlainly(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  // open records whether characters came after the last break, so a final break adds no empty
  // line: "a\r" gives ["a"], while "\r" alone gives [""].
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Only CR, LF and U+2028 break a line; every other character of the alphabet is ordinary text.
    if (c == u'\r' || c == u'\n' || c == u'\u2028') {
      lines.push_back(line);
      line.clear();
      open = false;
      // A CR directly followed by LF is consumed as one break; LF followed by CR is not joined.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

TEST(TWideStringsTest, SettingTextAgreesWithThePlainSplitOnRandomTexts) {
  // Breaks at every position of the eight-character blocks, lone CR at the end, runs of
  // empty lines, texts without breaks and characters that share a byte with a break.
  // One list is reused, so lines are overwritten, added and dropped, and their flags
  // must not survive.
  const char16_t alphabet[] = {u'a', u'ł', u' ', u'\r', u'\n', u'\u2028', u'\u2029', u'\u0D0A',
                               u'\u0A0D', u'\u200D', u'\u280D', u'\u0D00', u'\u2027'};
  std::mt19937 random(20261213);
  TWideStrings list;
  for (int round = 0; round < 20000; ++round) {
    // Every tenth round allows up to 199 characters, the others up to 39.
    const size_t length = random() % (round % 10 == 0 ? 200 : 40);
    // Every seventh round draws only from the first three characters, so its text has no break at
    // all.
    const bool withBreaks = round % 7 != 0;
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
      const size_t pick = random() % (withBreaks ? std::size(alphabet) : 3);
      text += alphabet[pick];
    }
    // Every fifth round ends in a lone CR.
    if (round % 5 == 0) text += u'\r';
    // Every line left from the last round gets flags 7 before SetText; each line must come back
    // with flags 0.
    for (int i = 0; i < list.Count(); ++i) list.SetFlags(i, 7);
    list.SetText(text);
    const std::vector<std::u16string> expected = SplitPlainly(text);
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size())) << "round " << round;
    for (int i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list[i], expected[static_cast<size_t>(i)]) << "round " << round << ", line " << i;
      ASSERT_EQ(list.Flags(i), 0u) << "round " << round << ", line " << i;
    }
    TWideStrings fresh;
    fresh.SetText(text);
    // A list built from scratch must equal the reused one; == compares lines and flags, as
    // ListsWithTheSameLinesAreEqualWhateverTheirStamps shows.
    ASSERT_TRUE(fresh == list) << "round " << round;
  }
}

TEST(TWideStringsTest, TextEndsEveryLineWithCrLf) {
  TWideStrings list;
  list.SetText(u"Hurtownia Morwa\nul. Leśna 4");
  // Text puts CR LF after every line, the last one included, and an empty list gives an empty
  // string.
  EXPECT_EQ(list.Text(), u"Hurtownia Morwa\r\nul. Leśna 4\r\n");
  EXPECT_EQ(TWideStrings().Text(), u"");
}

TEST(TWideStringsTest, FlagsTravelWithTheirLines) {
  TWideStrings list;
  EXPECT_EQ(list.Add(u"a", 1), 0);
  EXPECT_EQ(list.Add(u"c", 2), 1);
  // Add returns the new line's index; inserting at 1 moves "c" to index 2, and its flag goes with
  // it.
  list.Insert(1, u"b", 3);
  EXPECT_EQ(Joined(list), u"[a][b][c]");
  EXPECT_EQ(list.Flags(1), 3u);
  EXPECT_EQ(list.Flags(2), 2u);
  list.Delete(0);
  EXPECT_EQ(list.Flags(0), 3u);
  EXPECT_EQ(list.IndexOf(u"c"), 1);
  // IndexOf tells case apart: "C" is not found and gives -1.
  EXPECT_EQ(list.IndexOf(u"C"), -1);
}

// The stamp lets a reader keep what it worked out from the lines: every change must make
// a new one, and two lists may share one only while they hold the same lines.
TEST(TWideStringsTest, EveryChangeMakesANewStamp) {
  struct Change {
    const char* name;
    void (*apply)(TWideStrings&);
  };
  const Change changes[] = {
      {"SetText", [](TWideStrings& l) { l.SetText(u"a\r\nb"); }},  // the same text again
      {"SetStrings", [](TWideStrings& l) { l.SetStrings(0, u"a"); }},
      {"SetFlags", [](TWideStrings& l) { l.SetFlags(0, 0); }},
      {"Add", [](TWideStrings& l) { l.Add(u"c"); }},
      {"Insert", [](TWideStrings& l) { l.Insert(0, u"c"); }},
      {"Delete", [](TWideStrings& l) { l.Delete(1); }},
      {"Clear", [](TWideStrings& l) { l.Clear(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TWideStrings list;
    list.SetText(u"a\r\nb");
    // A copy starts out sharing the stamp, since it holds the same lines.
    const TWideStrings copy = list;
    EXPECT_EQ(copy.Stamp(), list.Stamp());
    change.apply(list);
    EXPECT_NE(list.Stamp(), copy.Stamp());
  }
}

TEST(TWideStringsTest, MovedLinesTakeTheirStampAlong) {
  TWideStrings list;
  list.SetText(u"Faktura\r\nVAT");
  const uint64_t stamp = list.Stamp();
  TWideStrings moved = std::move(list);
  EXPECT_EQ(moved.Stamp(), stamp);
  // The emptied list must not pass for the lines it gave away.
  EXPECT_NE(list.Stamp(), stamp);
  EXPECT_FALSE(list == moved);

  TWideStrings other;
  other.SetText(u"Rachunek");
  // A swap exchanges stamps together with the lines.
  std::swap(other, moved);
  EXPECT_EQ(other.Stamp(), stamp);
  EXPECT_EQ(other.Text(), u"Faktura\r\nVAT\r\n");
}

TEST(TWideStringsTest, ListsWithTheSameLinesAreEqualWhateverTheirStamps) {
  TWideStrings a, b;
  a.SetText(u"x\ny");
  b.Add(u"x");
  b.Add(u"y");
  EXPECT_NE(a.Stamp(), b.Stamp());
  EXPECT_TRUE(a == b);
  b.SetFlags(1, 4);
  EXPECT_FALSE(a == b);
}

TEST(TWideStringsTest, IndexOutsideTheListRaisesListError) {
  TWideStrings list;
  list.Add(u"a");
  EXPECT_THROW(list.Strings(1), EListError);
  EXPECT_THROW(list.Flags(-1), EListError);
  EXPECT_THROW(list.SetFlags(1, 0), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  // Insert takes an index from 0 up to Count, where Count appends; anything past that raises
  // EListError.
  EXPECT_THROW(list.Insert(2, u"x"), EListError);
  EXPECT_NO_THROW(list.Insert(1, u"x"));
}

TEST(TWideStringsTest, StreamsReadUtf16WithMarkOrSystemCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string lines;
  };
  const Case cases[] = {
      {"UTF-16LE with mark", std::string("\xFF\xFE" "a\0\x05\x01\r\0\n\0" "b\0", 12), u"[aą][b]"},
      {"odd last byte ignored", std::string("\xFF\xFE" "a\0b", 5), u"[a]"},
      {"Windows-1250 without mark", "Kr\xF3tka \xB9\r\nLinia", u"[Krótka ą][Linia]"},
      {"mark only", "\xFF\xFE", u""},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    stream.WriteString(c.bytes);
    // The stream is rewound after writing, so LoadFromStream reads from the first byte.
    stream.SetPosition(0);
    TWideStrings list;
    list.LoadFromStream(stream);
    EXPECT_EQ(Joined(list), c.lines) << c.name;
  }
}

TEST(TWideStringsTest, SavedListLoadsBackAsUtf16WithoutMark) {
  TWideStrings list;
  list.SetText(u"Piekarnia Kłos sp. z o.o.\r\nЗаказ № 7");
  TMemoryStream stream;
  list.SaveToStream(stream);
  ASSERT_GE(stream.Size(), 2);
  // SaveToStream writes no mark: the stream begins with 'P' as a 16-bit little-endian unit.
  EXPECT_EQ(stream.Memory()[0], 'P');
  EXPECT_EQ(stream.Memory()[1], 0);
  // Without a mark the bytes would read as 8-bit text; a file with the mark reads back.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tavrel_widestrings_" + std::to_string(::getpid()))).string();
  {
    TFileStream file(path, TFileMode::Create);
    // The mark is written first, and the saved bytes are copied after it; the inner block ends the
    // file stream before the file is read back.
    file.WriteString("\xFF\xFE");
    stream.SetPosition(0);
    file.CopyFrom(stream, stream.Size());
  }
  TWideStrings back;
  back.LoadFromFile(path);
  // The file is removed before the comparison, so a failing check leaves nothing behind.
  std::filesystem::remove(path);
  EXPECT_EQ(back.Text(), list.Text());
}

TEST(TWideStringsTest, MissingFileRaisesTheStreamError) {
  TWideStrings list;
  // A missing file raises the stream's EFOpenError, not EListError.
  EXPECT_THROW(list.LoadFromFile("/nonexistent/tavrel/notatka.txt"), EFOpenError);
}

}  // namespace
