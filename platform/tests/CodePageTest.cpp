/*
 * Tests the codepage conversions between UTF-16, UTF-8 and single-byte code pages: round trips,
 * the replacement characters used for unrepresentable or malformed input, and the
 * charset-to-code-page table. Randomised tests compare the direct conversions with iconv as a
 * reference. IconvWhole converts a whole buffer or returns nullopt, and Utf16Bytes lays a
 * u16string out as UTF-16LE bytes so the two outputs can be compared byte for byte. The generator
 * has a fixed seed, so every run checks the same texts.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <random>

TEST(CodePage, PolishLettersRoundTripThroughWindows1250) {
  // The one-argument FromWide and ToWide are expected to act as Windows-1250 here: one byte per
  // character, with ż at byte 0xBF.
  const std::u16string wide = u"Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ";
  const std::string ansi = codepage::FromWide(wide);
  EXPECT_EQ(ansi.size(), wide.size());  // one byte per character
  EXPECT_EQ(static_cast<uint8_t>(ansi[2]), 0xBF);  // ż
  EXPECT_EQ(codepage::ToWide(ansi), wide);
  EXPECT_EQ(codepage::Utf8ToAnsi(codepage::AnsiToUtf8(ansi)), ansi);
  EXPECT_EQ(codepage::WideToUtf8(wide), "Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ");
}

TEST(CodePage, UnrepresentableAndMalformedInputNeverFails) {
  // An unrepresentable character becomes '?'. A truncated or invalid UTF-8 sequence and an
  // undefined code-page byte each become U+FFFD rather than raising an error.
  EXPECT_EQ(codepage::FromWide(u"a\u4e2db"), "a?b");
  EXPECT_EQ(codepage::Utf8ToWide("a\xC3"), u"a\uFFFD");         // truncated sequence
  EXPECT_EQ(codepage::Utf8ToWide("\xFF" "b"), u"\uFFFDb");     // invalid byte
  EXPECT_EQ(codepage::ToWide("\x98", 1250), u"\uFFFD");         // undefined in Windows-1250
}

TEST(CodePage, CharsetToCodePage) {
  struct Case { int charset; int codePage; };
  for (Case c : {Case{238, 1250}, Case{204, 1251}, Case{161, 1253}, Case{162, 1254}, Case{1, 1250},
                 Case{0, 1252}, Case{186, 1257}, Case{128, 932}})
    EXPECT_EQ(codepage::CharsetCodePage(c.charset), c.codePage) << c.charset;
  EXPECT_EQ(codepage::ToWide("\xC0", codepage::CharsetCodePage(204)), u"А");  // Cyrillic A
}

namespace {

// iconv on the whole text, nullopt when it refuses any of it: the reference the direct
// conversions must match.
std::optional<std::string> IconvWhole(const std::string& text, const char* from, const char* to) {
  // If iconv does not know an encoding, the result is treated like a refused text, so the
  // code-page comparison below is skipped.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes of output per input byte, plus slack, covers every direction used here. If the
  // buffer ever ran out, iconv would fail and the result would be nullopt.
  std::string out(text.size() * 4 + 8, '\0');
  // iconv takes a non-const char** for its input but only reads through it.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size(), outLeft = out.size();
  char* outPtr = out.data();
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // On an invalid or incomplete sequence, iconv returns (size_t)-1. Any refusal rejects the whole
  // text.
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  // outLeft is the unused tail of the buffer, so trimming it leaves exactly the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    // Low byte first, as "UTF-16LE" requires: U+017C gives bytes 0x7C then 0x01.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace

TEST(CodePage, DirectConversionsMatchIconvOnRandomTexts) {
  std::mt19937 random(30);
  for (int codePage : {1250, 1251, 1252, 852, 28592, 10029}) {
    const std::string name = codePage == 28592 ? "ISO-8859-2" : codePage == 10029 ? "MAC-CENTRALEUROPE"
                                                                                  : "CP" + std::to_string(codePage);
    for (int round = 0; round < 200; ++round) {
      std::string ansi;
      // Each text is 40 random bytes, and every page tested must map each byte to one UTF-16 unit.
      // When iconv refuses a byte undefined in the page, only the length is checked for that
      // round.
      for (int i = 0; i < 40; ++i) ansi += static_cast<char>(random() % 256);
      const std::u16string wide = codepage::ToWide(ansi, codePage);
      ASSERT_EQ(wide.size(), ansi.size()) << codePage;
      if (const auto reference = IconvWhole(ansi, name.c_str(), "UTF-16LE")) {
        EXPECT_EQ(Utf16Bytes(wide), *reference) << codePage;
        EXPECT_EQ(codepage::FromWide(wide, codePage), ansi) << codePage;
      }
    }
  }
  // UTF-8 both ways, with characters of every length, and malformed input as iconv has it.
  for (int round = 0; round < 500; ++round) {
    std::u16string wide;
    for (int i = 0; i < 30; ++i) {
      // The four kinds are ASCII, units of U+0080..U+07FF, units from U+E000 up that skip the
      // surrogate range, and surrogate pairs. Together they give UTF-8 sequences of one to four
      // bytes.
      const int kind = static_cast<int>(random() % 4);
      if (kind == 0) wide += static_cast<char16_t>(random() % 0x80);
      if (kind == 1) wide += static_cast<char16_t>(0x80 + random() % 0x780);
      if (kind == 2) wide += static_cast<char16_t>(0xE000 + random() % 0x1FFE);
      if (kind == 3) wide += std::u16string{static_cast<char16_t>(0xD800 + random() % 0x400),
                                            static_cast<char16_t>(0xDC00 + random() % 0x400)};
    }
    const auto utf8 = IconvWhole(Utf16Bytes(wide), "UTF-16LE", "UTF-8");
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(codepage::WideToUtf8(wide), *utf8);
    EXPECT_EQ(codepage::Utf8ToWide(*utf8), wide);
  }
  // Runs of ASCII of every length around the four- and eight-unit blocks, broken by
  // longer characters, pairs and lone surrogates (which fall back to iconv's "?"), both
  // ways.
  for (int round = 0; round < 2000; ++round) {
    std::u16string wide;
    // Builds one to four runs of 0..19 ASCII units. Each run is followed by a longer character, a
    // pair, a lone surrogate (only in every tenth round) or nothing.
    const int runs = 1 + static_cast<int>(random() % 4);
    for (int run = 0; run < runs; ++run) {
      const size_t length = random() % 20;
      for (size_t i = 0; i < length; ++i) wide += static_cast<char16_t>(random() % 0x80);
      switch (random() % 5) {
        case 0: wide += static_cast<char16_t>(0x80 + random() % 0x780); break;
        case 1: wide += static_cast<char16_t>(0x800 + random() % 0x7000); break;
        case 2: wide += u"\U0001F600"; break;
        case 3: if (round % 10 == 0) wide += static_cast<char16_t>(0xD800 + random() % 0x800); break;
        default: break;
      }
    }
    std::string expected;
    // Builds the expected UTF-8 by converting each surrogate-free stretch with iconv and writing
    // '?' for each lone surrogate. For "ab", U+D800, "c", this gives iconv("ab") + "?" +
    // iconv("c"). The <= bound lets a trailing lone surrogate finish with an empty stretch.
    for (size_t from = 0; from <= wide.size();) {
      // iconv stops at a lone surrogate; the converter writes "?" for it.
      size_t end = from;
      while (end < wide.size()) {
        const char16_t unit = wide[end];
        // A high surrogate counts as part of a pair only when a low one directly follows; anything
        // else in the surrogate range ends the stretch.
        if (unit >= 0xD800 && unit <= 0xDBFF && end + 1 < wide.size() && wide[end + 1] >= 0xDC00 &&
            wide[end + 1] <= 0xDFFF) {
          end += 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
          break;
        } else {
          ++end;
        }
      }
      const auto part = IconvWhole(Utf16Bytes(wide.substr(from, end - from)), "UTF-16LE", "UTF-8");
      ASSERT_TRUE(part.has_value());
      expected += *part;
      if (end == wide.size()) break;
      expected += '?';
      from = end + 1;
    }
    EXPECT_EQ(codepage::WideToUtf8(wide), expected) << "round " << round;
    // Decoding the expected text must match iconv's decoding. '?' decodes to itself, so lone
    // surrogates do not survive the round trip.
    const auto decoded = IconvWhole(expected, "UTF-8", "UTF-16LE");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(Utf16Bytes(codepage::Utf8ToWide(expected)), *decoded) << "round " << round;
    std::string appended = "x";
    // If AppendUtf8 reports success, it must have appended exactly the expected text. If it
    // reports failure, the string must be left with only its original "x".
    if (codepage::AppendUtf8(wide, appended)) EXPECT_EQ(appended, "x" + expected) << "round " << round;
    else EXPECT_EQ(appended, "x") << "round " << round;
  }
  // Each byte of a rejected sequence becomes its own U+FFFD: two for C0 80, three for ED A0 80 and
  // four for F4 90 80 80.
  EXPECT_EQ(codepage::Utf8ToWide("a\xC0\x80z"), u"a\uFFFD\uFFFDz");            // overlong
  EXPECT_EQ(codepage::Utf8ToWide("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");      // a surrogate
  EXPECT_EQ(codepage::Utf8ToWide("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");  // past U+10FFFF
  EXPECT_EQ(codepage::WideToUtf8(u"a\xD800"), codepage::WideToUtf8(u"a") + "?");  // a lone surrogate
}
