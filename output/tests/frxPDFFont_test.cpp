// PDF fonts: one per face and style, glyphs by shaping, the characters behind each
// glyph, and the objects written for a font.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "output/frxExportPDF_writer.h"
#include "output/frxPDFFont.h"
#include "platform/CodePage.h"
#include "platform/Fonts.h"
#include "platform/Stream.h"

namespace {

TFont MakeFont(const std::string& name, TFontStyles style = 0, int size = 10) {
  TFont f;
  f.Name = name;
  f.Style = style;
  f.Size = size;
  return f;
}

std::u16string CharsOf(const TfrxPDFFont& font, uint16_t glyph) {
  const auto& used = font.UsedGlyphs();
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i] == glyph) return font.GlyphChars()[i];
  return u"(unused)";
}

TEST(PdfFontTest, OneFontPerFaceAndStyleWhateverTheSize) {
  TfrxPDFFonts fonts;
  EXPECT_EQ(fonts.SelectPDFFont(MakeFont("Arial")), 0);
  EXPECT_EQ(fonts.SelectPDFFont(MakeFont("Arial", fsBold)), 1);
  EXPECT_EQ(fonts.SelectPDFFont(MakeFont("Arial", 0, 24)), 0);
  EXPECT_EQ(fonts.SelectPDFFont(MakeFont("Arial", fsBold | fsUnderline)), 2);
  EXPECT_EQ(fonts.SelectPDFFont(MakeFont("arial")), 3);  // names compare exactly
  ASSERT_EQ(fonts.Count(), 4);
  EXPECT_EQ(fonts[1].ResourceName(), "/F1");
  EXPECT_EQ(fonts[0].PDFFontName(), "Arial");
  EXPECT_EQ(fonts[1].PDFFontName(), "Arial,Bold");
  EXPECT_EQ(fonts[2].PDFFontName(), "Arial,Bold");
}

TEST(PdfFontTest, NamesEscapeWhatPdfNamesCannotHold) {
  const struct {
    const char* face;
    TFontStyles style;
    const char* name;
  } cases[] = {{"Times New Roman", 0, "Times#20New#20Roman"},
               {"Arial", fsBold | fsItalic, "Arial,BoldItalic"},
               {"Courier New", fsItalic | fsStrikeOut, "Courier#20New,Italic"},
               {"A(b)[c]{d}<e>%/", 0, "A#28b#29#5Bc#5D#7Bd#7D#3Ce#3E#25#2F"},
               {"Czcionka \xA3\xF3" "d\x9F", 0, "Czcionka#20#C5#81#F3d#C5#BA"}};
  for (const auto& c : cases) EXPECT_EQ(TfrxPDFFont(MakeFont(c.face, c.style), 0).PDFFontName(), c.name) << c.face;
}

TEST(PdfFontTest, MetricsAtTheThousandUnitEm) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  const TOutlineTextMetric& m = font.Metrics();
  EXPECT_NEAR(m.Ascent, 728, 10);   // Liberation Sans, Arial's metrics
  EXPECT_NEAR(m.Descent, -212, 10);
  EXPECT_GT(m.FontBox.Right, m.FontBox.Left);
  EXPECT_EQ(m.Weight, 400);
}

TEST(PdfFontTest, LatinLineMapsEachGlyphToItsCharacterOnce) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  const TfrxPDFGlyphLine line = font.TextToGlyphs(u"Łódź 2024", false);
  ASSERT_EQ(line.Glyphs.size(), 9u);
  EXPECT_EQ(font.UsedGlyphs().size(), 8u);  // "2" twice
  EXPECT_EQ(CharsOf(font, line.Glyphs[0]), u"Ł");
  EXPECT_EQ(CharsOf(font, line.Glyphs[3]), u"ź");
  EXPECT_EQ(font.GlyphWidths()[0], 556);  // Ł in the 1000-unit em
  // Used again: nothing new is recorded.
  font.TextToGlyphs(u"ź2", false);
  EXPECT_EQ(font.UsedGlyphs().size(), 8u);
}

TEST(PdfFontTest, LigatureMapsToEveryCharacterItStandsFor) {
  TfrxPDFFont font(MakeFont("DejaVu Serif"), 0);
  const TfrxPDFGlyphLine line = font.TextToGlyphs(u"filia", false);
  ASSERT_EQ(line.Glyphs.size(), 4u) << "the shaper makes the fi ligature";
  EXPECT_EQ(CharsOf(font, line.Glyphs[0]), u"fi");
  EXPECT_EQ(CharsOf(font, line.Glyphs[1]), u"l");
  EXPECT_EQ(CharsOf(font, line.Glyphs[3]), u"a");
}

TEST(PdfFontTest, ArabicLamAlefStandsForBothLetters) {
  TfrxPDFFont font(MakeFont("DejaVu Sans"), 0);
  const TfrxPDFGlyphLine line = font.TextToGlyphs(u"\u0644\u0627", true);
  ASSERT_EQ(line.Glyphs.size(), 1u);
  EXPECT_EQ(CharsOf(font, line.Glyphs[0]), u"\u0644\u0627");
}

TEST(PdfFontTest, RightToLeftLineInVisualOrderWithLogicalCharacters) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";  // shin lamed vav final-mem
  const TfrxPDFGlyphLine line = font.TextToGlyphs(shalom, true);
  ASSERT_EQ(line.Glyphs.size(), 4u);
  // Visual order: the last letter comes first.
  EXPECT_EQ(CharsOf(font, line.Glyphs[0]), u"\u05DD");
  EXPECT_EQ(CharsOf(font, line.Glyphs[3]), u"\u05E9");
}

TEST(PdfFontTest, MixedLineKeepsEachCharacterWithItsGlyph) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  const TfrxPDFGlyphLine line = font.TextToGlyphs(u"Nr \u05D0\u05D1 7", false);
  ASSERT_EQ(line.Glyphs.size(), 7u);
  // The number after the Hebrew joins its right-to-left run: "Nr 7 BA" on screen.
  EXPECT_EQ(CharsOf(font, line.Glyphs[3]), u"7");
  EXPECT_EQ(CharsOf(font, line.Glyphs[5]), u"\u05D1");
  EXPECT_EQ(CharsOf(font, line.Glyphs[6]), u"\u05D0");
}

// Lines met before are not shaped again: the same text in the other direction, or a
// text sharing its start, must still come out as its own shaping gives it.
TEST(PdfFontTest, RepeatedLinesGiveTheGlyphsOfTheirOwnTextAndDirection) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  TfrxPDFFont fresh(MakeFont("Arial"), 1);
  const std::u16string mixed = u"Nr \u05D0\u05D1 7";
  const TfrxPDFGlyphLine leftToRight = font.TextToGlyphs(mixed, false);
  const TfrxPDFGlyphLine rightToLeft = font.TextToGlyphs(mixed, true);
  EXPECT_NE(leftToRight.Glyphs, rightToLeft.Glyphs);
  EXPECT_EQ(font.TextToGlyphs(mixed, false).Glyphs, leftToRight.Glyphs);
  EXPECT_EQ(font.TextToGlyphs(mixed, true).Glyphs, fresh.TextToGlyphs(mixed, true).Glyphs);
  const TfrxPDFGlyphLine longer = font.TextToGlyphs(u"Nr \u05D0\u05D1 75", false);
  EXPECT_EQ(longer.Glyphs, fresh.TextToGlyphs(u"Nr \u05D0\u05D1 75", false).Glyphs);
  EXPECT_EQ(longer.Advance, fresh.TextToGlyphs(u"Nr \u05D0\u05D1 75", false).Advance);
}

// Plain Latin lines are put together glyph by glyph instead of shaped: for every face,
// whatever the letters, they must be the glyphs and advances the shaper gives, and
// each new glyph must stand for its own character.
TEST(PdfFontTest, LinesGiveTheShapersGlyphsInEveryFace) {
  const std::u16string letters =
      u" !\"#%&'()*+,-./0123456789:;<=>?@ABCXYZabcfijlxyz[]_{}~\u00A0\u00A9\u00B0\u00D7\u00F3\u0104\u0105"
      u"\u0106\u0107\u0118\u0119\u0141\u0142\u0143\u0144\u015A\u015B\u0179\u017A\u017B\u017C\u2013\u201E"
      u"\u201D\u2026\u20ACffiflfft";
  // Rarely, what no such line may hold: a combining accent, a soft hyphen, a Hebrew
  // letter, a zero-width joiner, a tab, a fraction slash.
  const std::u16string others = u"\u0301\u00AD\u05D0\u200D\t\u2044";
  const struct {
    const char* face;
    TFontStyles style;
  } faces[] = {{"Arial", 0},          {"Arial", fsBold},       {"Times New Roman", fsItalic},
               {"Courier New", 0},    {"DejaVu Sans", 0},      {"DejaVu Serif", fsBold}};
  std::mt19937_64 next(20261231);
  for (const auto& f : faces) {
    TfrxPDFFont font(MakeFont(f.face, f.style), 0);
    TCanvasFont measuring;
    measuring.Name = f.face;
    measuring.Height = -1000;
    measuring.Style = f.style;
    const std::shared_ptr<const TFontInstance> shaper = TFontInstance::Get(measuring);
    for (int n = 0; n < 400; ++n) {
      std::u16string line;
      const size_t length = next() % 24;
      for (size_t i = 0; i < length; ++i)
        line += next() % 50 == 0 ? others[next() % others.size()] : letters[next() % letters.size()];
      std::vector<uint16_t> glyphs;
      int64_t advance = 0;
      for (const TShapedGlyph& g : shaper->Shape(line, false)) {
        glyphs.push_back(g.Glyph);
        advance += g.Advance;
      }
      const TfrxPDFGlyphLine& got = font.TextToGlyphs(line, false);
      ASSERT_EQ(got.Glyphs, glyphs) << f.face << " " << codepage::WideToUtf8(line);
      ASSERT_EQ(got.Advance, advance) << f.face << " " << codepage::WideToUtf8(line);
      // In a font of its own, a glyph met first in this line stands for its characters
      // here: one each when no two characters made one glyph.
      if (n % 8 == 0 && glyphs.size() == line.size() && line.find_first_of(others) == std::u16string::npos) {
        TfrxPDFFont own(MakeFont(f.face, f.style), 0);
        own.TextToGlyphs(line, false);
        for (size_t i = 0; i < line.size(); ++i) {
          const size_t first = static_cast<size_t>(std::find(glyphs.begin(), glyphs.end(), glyphs[i]) - glyphs.begin());
          ASSERT_EQ(CharsOf(own, glyphs[i]), line.substr(first, 1)) << f.face << " " << codepage::WideToUtf8(line);
        }
      }
    }
  }
}

TEST(PdfFontTest, DamagedTextStillGivesOneGlyphPerUnitAndNoCrash) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  const std::u16string damaged = {u'a', 0xD800, u'b', 0xDC00, 0x0001, 0xFFFF, u'\t', 0x202E, u'c'};
  const TfrxPDFGlyphLine line = font.TextToGlyphs(damaged, false);
  EXPECT_FALSE(line.Glyphs.empty());
  for (size_t i = 0; i < font.UsedGlyphs().size(); ++i) EXPECT_LE(font.GlyphChars()[i].size(), damaged.size());
  EXPECT_TRUE(font.TextToGlyphs(u"", true).Glyphs.empty());
}

std::string WrittenFont(TfrxPDFFont& font, const TfrxPDFFontOptions& options) {
  TMemoryStream out;
  TfrxPDFWriter writer(out);
  font.SetObjectNumber(writer.NewObject());
  font.WriteFont(writer, options);
  writer.Flush();
  return out.DataString();
}

TEST(PdfFontTest, WritesDescriptorToUnicodeAndCompositeFont) {
  TfrxPDFFont font(MakeFont("DejaVu Sans", fsBold), 0);
  font.TextToGlyphs(u"\u0644\u0627", true);
  TfrxPDFFontOptions options;
  options.Embedded = false;
  options.Compressed = false;
  const std::string text = WrittenFont(font, options);
  EXPECT_EQ(text.find("/FontFile2"), std::string::npos);
  // Without the font file the descriptor is object 2.
  EXPECT_NE(text.find("2 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n/FontName /DejaVu#20Sans,Bold\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("/CMapName /DejaVu#20Sans+Bold def"), std::string::npos);
  EXPECT_NE(text.find("1 beginbfchar\r\n<"), std::string::npos);
  EXPECT_NE(text.find("> <06440627>\r\nendbfchar"), std::string::npos);
  EXPECT_NE(text.find("/Subtype /CIDFontType2"), std::string::npos);
  EXPECT_NE(text.find("/Encoding /Identity-H\r\n/DescendantFonts [5 0 R]\r\n/ToUnicode 3 0 R"), std::string::npos);
  // The Type0 font is written last, at the number taken before.
  EXPECT_NE(text.rfind("1 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0"), std::string::npos);
}

// The first object of a written font is its file: the bytes between "stream" and
// "endstream", inflated.
std::string EmbeddedFontFile(const std::string& written) {
  const size_t length1 = written.find("/Length1 ");
  const size_t start = written.find("stream\r\n", length1) + 8;
  const size_t end = written.find("\r\nendstream", start);
  std::string deflated = written.substr(start, end - start);
  std::string plain(static_cast<size_t>(std::atol(written.c_str() + length1 + 9)), '\0');
  uLongf size = static_cast<uLongf>(plain.size());
  if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, reinterpret_cast<const Bytef*>(deflated.data()),
                 static_cast<uLong>(deflated.size())) != Z_OK)
    return "(damaged)";
  plain.resize(size);
  return plain;
}

// Whole files are deflated once per process: each face must still carry its own file,
// every time it is written.
TEST(PdfFontTest, WholeFontFilesAreTheFacesOwnInEveryDocument) {
  for (int round = 0; round < 2; ++round) {
    for (TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}}) {
      TfrxPDFFont font(MakeFont("Arial", style), 0);
      font.TextToGlyphs(u"Razem", false);
      const std::vector<uint8_t>& file = TFontInstance::Get(TCanvasFont{"Arial", -1000, style})->File().FileBytes();
      EXPECT_EQ(EmbeddedFontFile(WrittenFont(font, TfrxPDFFontOptions())), std::string(file.begin(), file.end()))
          << "style " << int(style) << ", round " << round;
    }
  }
}

TEST(PdfFontTest, SubsetIsFarSmallerThanTheWholeFile) {
  TfrxPDFFont font(MakeFont("Arial"), 0);
  font.TextToGlyphs(u"Faktura VAT nr 12/2024", false);
  TfrxPDFFontOptions whole;
  TfrxPDFFontOptions subset;
  subset.Subset = true;
  const std::string full = WrittenFont(font, whole);
  const std::string small = WrittenFont(font, subset);
  EXPECT_NE(full.find("/FontFile2 2 0 R"), std::string::npos);
  EXPECT_LT(small.size() * 4, full.size());
  EXPECT_NE(small.find("+Arial\r\n"), std::string::npos);  // the subset tag
}

// Fonts of a list that deflates whole files ahead are written as fonts that do not:
// whatever the options the list was given and those the font is written with, and for
// faces made before and after the list was told.
TEST(PdfFontTest, FilesDeflatedAheadWriteTheSameFonts) {
  TfrxPDFFontOptions whole, subset, plain, bare;
  subset.Subset = true;
  plain.Compressed = false;
  bare.Embedded = false;
  const struct {
    const char* name;
    TfrxPDFFontOptions ahead, written;
  } cases[] = {
      {"whole", whole, whole},       {"whole ahead, subset written", whole, subset},
      {"subset", subset, subset},    {"subset ahead, whole written", subset, whole},
      {"uncompressed", plain, plain}, {"uncompressed ahead, whole written", plain, whole},
      {"not embedded", bare, bare},  {"whole ahead, not embedded", whole, bare},
  };
  const std::string faces[] = {"Arial", "DejaVu Sans", "Liberation Serif"};
  for (const auto& c : cases) {
    TfrxPDFFonts fonts;
    fonts.SelectPDFFont(MakeFont(faces[0]));  // made before: nothing started for it
    fonts.DeflateWholeFilesAhead(c.ahead);
    for (const std::string& face : faces)
      for (TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold | fsItalic}}) {
        const int index = fonts.SelectPDFFont(MakeFont(face, style));
        TfrxPDFFont& ahead = fonts[index];
        TfrxPDFFont own(MakeFont(face, style), index);
        for (TfrxPDFFont* font : {&ahead, &own}) font->TextToGlyphs(u"Zażółć gęślą jaźń 12,50 zł", false);
        const std::string written = WrittenFont(ahead, c.written);
        EXPECT_EQ(written, WrittenFont(own, c.written)) << c.name << ", " << face << " " << int(style);
        if (c.written.Embedded && c.written.Compressed && !c.written.Subset) {
          const std::vector<uint8_t>& file = TFontInstance::Get(TCanvasFont{face, -1000, style})->File().FileBytes();
          EXPECT_EQ(EmbeddedFontFile(written), std::string(file.begin(), file.end())) << c.name << ", " << face;
        }
      }
  }
}

}  // namespace
