// The PDF file's numbers, strings, objects and the security handler.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/frxExportPDF_crypt.h"
#include "output/frxExportPDF_writer.h"
#include "platform/Stream.h"

namespace {

TEST(PdfNumberTest, WholeValuesAsIntegersOthersWithTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2, "2"},          {2.5, "2.50"},       {595.5, "595.50"}, {842.25, "842.25"},
               {0, "0"},          {-0.001, "0.00"},       {-3.456, "-3.46"}, {0.999, "1.00"},
               {1e6, "1000000"},  {1.0 / 3, "0.33"},
               {1e300, "1000000000000"}, {-1.5e200, "-1000000000000"}, {std::nan(""), "0"}};
  for (const auto& c : cases) EXPECT_EQ(PdfNumber(c.value), c.text) << c.value;
}

// What printf writes for whole values ("%.0f") and for hundredths ("%lld.%02lld").
std::string PrintfNumber(double value) {
  char text[64];
  if (value == std::trunc(value)) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    const double rounded = std::round(value * 100);
    const long long hundredths = static_cast<long long>(std::fabs(rounded));
    std::snprintf(text, sizeof text, "%s%lld.%02lld", rounded < 0 ? "-" : "", hundredths / 100, hundredths % 100);
  }
  const std::string out = text;
  return out == "-0" ? "0" : out;
}

// The digits are written by hand for speed: they must match what printf writes, across
// signs and magnitudes.
TEST(PdfNumberTest, SameDigitsAsPrintfAcrossMagnitudes) {
  const auto reference = PrintfNumber;
  uint64_t state = 88172645463325252u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<double>(next() % 13) - 3);  // 0.001 .. 1e9
    double value = static_cast<double>(next() % 2000001) / 1000000.0 * magnitude;
    if (next() % 2) value = -value;
    if (next() % 4 == 0) value = std::round(value);
    if (next() % 8 == 0) value = std::round(value * 100) / 100 + 0.005;  // halfway cases
    ASSERT_EQ(PdfNumber(value), reference(value)) << value;
  }
  for (double value : {-0.0, 0.005, -0.005, 0.994999, 9.995, -9.995, 999999999999.5, -1e12, 1e12})
    EXPECT_EQ(PdfNumber(value), reference(value)) << value;
  // Every change in the count of digits, whole and with hundredths, on both sides, up
  // to the limit (1e12, above).
  for (double power = 1; power <= 1e11; power *= 10)
    for (double value : {power - 1, power, power + 1, power - 0.01, power + 0.01, power - 0.005, power + 0.25})
      for (double sign : {1.0, -1.0}) EXPECT_EQ(PdfNumber(sign * value), reference(sign * value)) << sign * value;
  std::string appended = "x ";
  AppendPdfNumber(appended, -12.5);
  AppendPdfHex4(appended, 0xBEEF);
  EXPECT_EQ(appended, "x -12.50BEEF");
  EXPECT_EQ(PdfHex4(0x0A5F), "0A5F");
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04X", value);
    ASSERT_EQ(PdfHex4(static_cast<uint16_t>(value)), expected) << value;
  }
}

// The texts of numbers written lately are kept: values met again, many more than are
// kept, in changing order and with neighbours of the same text, each give their own.
TEST(PdfNumberTest, NumbersWrittenAgainGiveTheirOwnText) {
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) values.push_back(i * 0.75 - 1000.125);
  for (double v : {0.0, -0.0, 0.004, -0.004, 0.005, 1e12, -1e12, 2.0, 2.0000000001, 1.999999})
    values.push_back(v);
  uint64_t state = 0x2545F4914F6CDD1Du;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = values.size(); i > 1; --i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      std::swap(values[i - 1], values[state % i]);
    }
    for (double v : values) {
      ASSERT_EQ(PdfNumber(v), PrintfNumber(v)) << v << " round " << round;
      char room[kPdfNumberMaxChars];
      const char* end = PutPdfNumber(room, v);
      ASSERT_EQ(std::string(room, static_cast<size_t>(end - room)), PrintfNumber(v)) << v;
    }
  }
}

TEST(PdfNumberTest, ColoursAsThreeFractions) {
  EXPECT_EQ(PdfColor(clBlack), "0 0 0");
  EXPECT_EQ(PdfColor(clWhite), "1 1 1");
  EXPECT_EQ(PdfColor(RGBColor(255, 0, 128)), "1 0 0.50");
  // clBtnFace, a system colour, is a light grey, not a stray negative number.
  EXPECT_EQ(PdfColor(static_cast<TColor>(0x8000000F)), "0.94 0.94 0.94");
}

TEST(PdfStringTest, UnicodeHexAndEscapedLiterals) {
  EXPECT_EQ(PdfUnicodeHexString(u"Zażółć"), "<FEFF005A0061017C00F301420107>");
  EXPECT_EQ(PdfEscapeLiteral("a(b)\\c\r\nd"), "a\\(b\\)\\\\c\\r\\nd");
}

// What deflating wrote must inflate back to the very bytes, whatever they are: empty,
// repetitive page content, and random bytes that do not compress at all (stored blocks
// need more room than the data). Each size follows a larger and a smaller one: the
// output room kept by the thread is reused.
TEST(PdfDeflateTest, InflatesBackToTheSameBytes) {
  std::string content;
  for (int i = 0; i < 2000; ++i) content += "q\r\n28.85 745.90 m\r\n62.60 745.90 l\r\nS\r\n";
  std::string noise(1 << 20, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},          {"one byte", "x"},         {"page content", content},
      {"random bytes", noise}, {"page content", content}, {"one byte", "x"},
      {"random bytes", noise.substr(0, 60000)}, {"page content", content}};
  for (const auto& [name, plain] : cases) {
    SCOPED_TRACE(name);
    const std::string packed = PdfDeflate(plain);
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]) & 0x0F, 8) << "zlib header, method deflate";
    std::string back(plain.size() + 1, '\0');
    uLongf backSize = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
    back.resize(backSize);
    EXPECT_TRUE(back == plain);
  }
  EXPECT_LT(PdfDeflate(content).size(), content.size() / 10);
}

TEST(PdfWriterTest, ObjectsNumberedInOrderAndPlacedLater) {
  TMemoryStream out;
  {
    TfrxPDFWriter w(out);
    w.Line("%PDF-1.5");
    const int reserved = w.NewObject();  // placed at the end
    const int second = w.NewObject();
    w.BeginObject(second);
    w.Line("<< >>");
    w.EndObject();
    w.PlaceObject(reserved);
    w.BeginObject(reserved);
    w.EndObject();
    EXPECT_EQ(w.ObjectCount(), 2);
    const int64_t xref = w.WriteCrossReference();
    EXPECT_EQ(out.DataString().substr(static_cast<size_t>(xref), 4), "xref");
  }
  const std::string text = out.DataString();
  // Object 2 at offset 10 (after "%PDF-1.5\r\n"), object 1 after object 2's 24 bytes.
  EXPECT_NE(text.find("0 3\r\n0000000000 65535 f\r\n0000000034 00000 n\r\n0000000010 00000 n\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(34, 7), "1 0 obj");
}

// Late parts written at random moments, with objects numbered early, placed in the parts
// and in what is held after them, and buffers flushed in between: the bytes and the
// cross-reference table must be those of a writer that wrote every part at once.
TEST(PdfWriterTest, LatePartsGiveTheFileOfPartsWrittenAtOnce) {
  enum TStep { kLine, kObject, kEarlyNumber, kLatePart, kWriteHeld, kBigLine };
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<TStep> steps;
    std::vector<int> sizes;
    for (int i = 0; i < 300; ++i) {
      steps.push_back(static_cast<TStep>(random() % 6));
      sizes.push_back(static_cast<int>(random() % 200));
    }
    // `late`: parts handed to WriteLater (and written when asked), else written at once.
    auto write = [&](bool late) {
      TMemoryStream out;
      TfrxPDFWriter w(out);
      w.Line("%PDF-1.5");
      std::vector<int> early;  // numbered, not placed yet
      for (size_t i = 0; i < steps.size(); ++i) {
        const std::string text(static_cast<size_t>(sizes[i]), static_cast<char>('a' + i % 26));
        switch (steps[i]) {
          case kLine:
            w.Line(text);
            break;
          case kBigLine:
            w.Write(std::string(40000, 'x'));  // the buffer flushes
            break;
          case kObject: {
            const int number = w.NewObject();
            w.BeginObject(number);
            w.Line(text);
            w.EndObject();
            break;
          }
          case kEarlyNumber:
            early.push_back(w.NewObject());
            break;
          case kLatePart: {
            const int number = early.empty() ? 0 : early.back();
            if (number) early.pop_back();
            TfrxPDFWriter::TLatePart part = [number, text](TfrxPDFWriter& writer) {
              if (number) writer.PlaceObject(number);
              writer.Line("late " + text);
              if (number) writer.EndObject();
            };
            if (late)
              w.WriteLater(std::move(part));
            else
              part(w);
            break;
          }
          case kWriteHeld:
            if (late) w.WriteHeldPart();
            break;
        }
      }
      for (const int number : early) {
        w.PlaceObject(number);
        w.Line("placed at the end");
      }
      w.WriteCrossReference();
      EXPECT_EQ(w.HeldParts(), 0);
      return out.DataString();
    };
    const std::string atOnce = write(false), later = write(true);
    ASSERT_GT(atOnce.size(), 40000u);
    EXPECT_TRUE(later == atOnce) << "seed " << seed;
  }
}

TEST(PdfEncryptionTest, PermissionValues) {
  EXPECT_EQ(PdfPermissionValue(kAllPDFPermissions), -4);
  EXPECT_EQ(PdfPermissionValue(kAllPDFPermissions & ~(1 << ePrint)), -8);
  EXPECT_EQ(PdfPermissionValue(0), -64);
  EXPECT_EQ(PdfPermissionValue(1 << eCopy), -48);
}

TEST(PdfEncryptionTest, OwnerPasswordDefaultsToUserAndObjectsGetTheirOwnKeys) {
  const std::array<uint8_t, 16> id{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const TfrxPDFEncryption userOnly("tajne", "", -4, id);
  const TfrxPDFEncryption both("tajne", "tajne", -4, id);
  const TfrxPDFEncryption other("tajne", "szef", -4, id);
  EXPECT_EQ(userOnly.O(), both.O());
  EXPECT_NE(userOnly.O(), other.O());
  EXPECT_EQ(userOnly.O().size(), 32u);
  ASSERT_EQ(userOnly.U().size(), 32u);
  EXPECT_EQ(userOnly.U().substr(16), std::string(16, '\0'));

  std::string a = "Faktura VAT", b = a;
  userOnly.Apply(5, a);
  userOnly.Apply(6, b);
  EXPECT_NE(a, "Faktura VAT");
  EXPECT_NE(a, b);
  userOnly.Apply(5, a);  // RC4 undoes itself
  EXPECT_EQ(a, "Faktura VAT");
}

}  // namespace
