// The font layer and text on canvases: resolution through fontconfig, metrics and
// advances from the font file, glyphs drawn where the advances say.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "GuiTestApp.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Fonts.h"
#include "platform/Recording.h"

namespace {

// Once widened this is seventeen UTF-16 units, one per character, so entry i of an extent array
// lines up with kPangramThousandths[i]. Every letter also exists in Windows-1250, which lets the
// eight-bit tests below measure the same text byte for byte.
const char* const kPangram = "Zażółć gęślą jaźń";  // UTF-8

// Widths of the pangram's characters in thousandths of an em, as published for the
// Helvetica/Arial design (Liberation Sans keeps them): Z 611, a o g e n 556, z c s 500,
// l j 222, space 278. Polish letters keep the width of their base letter.
const int kPangramThousandths[] = {611, 556, 500, 556, 222, 500, 278, 556, 556,
                                   500, 222, 556, 278, 222, 556, 500, 556};

// Each face and style goes through ResolveFontFile and must land in the expected Liberation family
// and file. The lowercase "arial" case expects name matching to ignore case. The case with
// fsUnderline expects underline to leave the file choice unchanged.
TEST(FontResolution, ArialBecomesLiberationSans) {
  struct Case {
    const char* face;
    TFontStyles style;
    const char* family;
    const char* fileNamePart;
  };
  // The name parts ending in "Bold." keep the dot so that a BoldItalic file, whose name also
  // contains "Bold", cannot pass for the upright bold one.
  const Case cases[] = {
      {"Arial", 0, "Liberation Sans", "LiberationSans-Regular"},
      {"arial", fsBold, "Liberation Sans", "LiberationSans-Bold."},
      {"Arial", fsItalic, "Liberation Sans", "LiberationSans-Italic"},
      {"Arial", fsBold | fsItalic | fsUnderline, "Liberation Sans", "LiberationSans-BoldItalic"},
      {"Times New Roman", 0, "Liberation Serif", "LiberationSerif-Regular"},
      {"Courier New", fsBold, "Liberation Mono", "LiberationMono-Bold."},
  };
  for (const Case& c : cases) {
    const TFontFileRef ref = ResolveFontFile(c.face, c.style);
    EXPECT_EQ(ref.Family, c.family) << c.face;
    // Only part of the path is matched, so the test does not depend on the directory the files are
    // installed in.
    EXPECT_NE(ref.Path.find(c.fileNamePart), std::string::npos) << c.face << " -> " << ref.Path;
  }
}

TEST(FontResolution, MissingFaceFallsBackToAnInstalledFont) {
  // No installed font carries this name, yet the result must be a usable file: one with outlines
  // and a real glyph for a Polish letter.
  const TFontFileRef ref = ResolveFontFile(codepage::Utf8ToAnsi("Nieistniejąca Czcionka"), 0);
  ASSERT_FALSE(ref.Path.empty());
  auto file = TFontFile::Open(ref);
  EXPECT_TRUE(file->HasOutlines());
  // Glyph index 0 is the missing-glyph slot in TrueType and OpenType fonts, so a nonzero index
  // shows that the fallback font covers ż.
  EXPECT_NE(file->GlyphIndex(U'ż'), 0);
}

TEST(FontResolution, FileBytesAreTheWholeFile) {
  // Regular, bold and a face from another family: each file's bytes as read from disk.
  const std::pair<const char*, TFontStyles> faces[] = {{"Arial", 0}, {"Arial", fsBold}, {"Courier New", fsItalic}};
  // This covers a regular face, a bold face and an italic face of another family, so a reader that
  // only handled one file or style would fail.
  for (const auto& [face, style] : faces) {
    const TFontFileRef ref = ResolveFontFile(face, style);
    QFile disk(QString::fromStdString(ref.Path));
    ASSERT_TRUE(disk.open(QIODevice::ReadOnly)) << ref.Path;
    const QByteArray expected = disk.readAll();
    const std::vector<uint8_t>& bytes = TFontFile::Open(ref)->FileBytes();
    // The sizes are compared with ASSERT first, so memcmp never reads past the end of the shorter
    // buffer.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(expected.size())) << ref.Path;
    EXPECT_EQ(std::memcmp(bytes.data(), expected.constData(), bytes.size()), 0) << ref.Path;
  }
}

// A big-endian 16-bit value of a font table.
int Int16At(const std::vector<uint8_t>& table, size_t offset) {
  // A table too short for the field gives -99999, a value no 16-bit field can hold, so an
  // expectation built on it fails instead of reading past the vector.
  if (table.size() < offset + 2) return -99999;
  // The cast to int16_t sign-extends, so negative fields such as a descender or a box's lower
  // bound come back negative.
  return static_cast<int16_t>((table[offset] << 8) | table[offset + 1]);
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
  // 10 points at 600 dpi is 10 * 600 / 72 = 83.3 pixels, hence the em height of 83 that the tests
  // below expect.
  static TCanvasFont Arial600() { return CanvasFont(TFont{}, 600); }  // Arial 10 at 600 dpi
};

TEST_F(TextTest, PangramExtentAt600DpiFollowsTheDesignWidths) {
  TRecordingCanvas canvas({1000, 200}, 600, 600);
  canvas.SetFont(Arial600());
  // A negative height asks for the em size rather than the whole cell, so -83 means an 83-pixel
  // em; MetricsOfArial checks this through InternalLeading.
  ASSERT_EQ(canvas.Font().Height, -83);
  const std::u16string text = codepage::Utf8ToWide(kPangram);
  ASSERT_EQ(text.size(), std::size(kPangramThousandths));

  std::vector<int> after(text.size());
  const TSize size = canvas.TextExtentW(text, after);
  // Expected: each width in font units (2048 per em) scaled to 83 pixels and rounded.
  int x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The thousandths are first rounded to 2048-unit font units, as the file stores them. For
    // example Z is 611 * 2.048 = 1251.3, rounded to 1251 units; then 1251 * 83 / 2048 = 50.7,
    // rounded to 51 pixels.
    const long units = std::lround(kPangramThousandths[i] * 2.048);
    // Each character is rounded on its own and then summed, so no fraction carries from one
    // character to the next. For example 'a' adds 1139 units, which is 46 pixels, after Z's 51.
    x += static_cast<int>(std::lround(units * 83.0 / 2048.0));
    EXPECT_EQ(after[i], x) << "after character " << i;
  }
  // The total is also pinned as a number, so a change that moved both the code and this loop's
  // arithmetic in the same way would still be caught.
  EXPECT_EQ(size.Width, 641);
  EXPECT_EQ(size.Width, x);
  // The extent's height is the full cell, ascent plus descent, not the em.
  EXPECT_EQ(size.Height, canvas.TextMetrics().Height);

  // The same text as 8-bit Windows-1250 measures the same.
  std::vector<int> after8(text.size());
  // Utf8ToAnsi gives one byte per character for this text, so after8 has the same length as after
  // and each entry lines up with the wide measurement.
  const TSize size8 = canvas.TextExtent(codepage::Utf8ToAnsi(kPangram), after8);
  EXPECT_EQ(size8, size);
  EXPECT_EQ(after8, after);
}

// Measuring remembers the advances of Latin letters per font: going round more fonts
// than it remembers, and back, every extent still follows the selected font's own widths.
TEST_F(TextTest, ExtentsFollowTheSelectedFontAcrossManyFonts) {
  TRecordingCanvas canvas({1000, 200}, 600, 600);
  // The text mixes Polish, a currency sign, Cyrillic, Greek and an "ffi" sequence. The expected
  // values use one glyph per character, so no ligature may replace the three letters.
  const std::u16string text = u"Zażółć gęślą jaźń: 1 234,56 € Ёж Ωmega ffi";
  // 3 faces times 3 styles times 2 heights give 18 fonts, and three rounds make 54 selections, so
  // each font is selected again only after all the others.
  std::vector<TCanvasFont> fonts;
  for (const char* name : {"Arial", "Times New Roman", "Courier New"})
    for (TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}, TFontStyles{fsItalic}})
      for (int height : {-83, -50}) {
        // Starting from Arial600 keeps every other field of the font the same; only the name, the
        // style and the height vary.
        TCanvasFont f = Arial600();
        f.Name = name;
        f.Style = style;
        f.Height = height;
        fonts.push_back(f);
      }
  for (int round = 0; round < 3; ++round)
    for (const TCanvasFont& f : fonts) {
      canvas.SetFont(f);
      std::vector<int> after(text.size());
      canvas.TextExtentW(text, after);
      const auto instance = TFontInstance::Get(f);
      // Pixels per font unit for this instance. The expected advances come straight from the
      // file's advance table, not from anything the canvas measured.
      const double scale = instance->EmPixels() / instance->File().UnitsPerEm();
      int x = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t glyph = instance->File().GlyphIndex(text[i]);
        // Each character's advance is rounded separately and then accumulated, the same scheme as
        // the pangram test.
        x += static_cast<int>(std::lround(instance->File().GlyphAdvance(glyph) * scale));
        // ASSERT stops at the first mismatch, so one wrong font does not flood the output with a
        // failure for every character and font after it.
        ASSERT_EQ(after[i], x) << f.Name << " " << int{f.Style} << " " << f.Height << " at " << i;
      }
    }
}

TEST_F(TextTest, EightBitTextFollowsTheFontCharacterSet) {
  TRecordingCanvas canvas({10, 10});
  TCanvasFont f = Arial600();
  struct Case {
    int charset;
    std::string bytes;
    std::u16string wide;
  };
  const Case cases[] = {
      {DEFAULT_CHARSET, "\xB9\xEA", u"\u0105\u0119"},      // Windows-1250: ą ę
      {EASTEUROPE_CHARSET, "\xA3\xF3", u"\u0141\u00F3"},   // Ł ó
      {204, "\xC0\xE1", u"\u0410\u0431"},                  // Windows-1251: А б
  };
  for (const Case& c : cases) {
    f.Charset = c.charset;
    canvas.SetFont(f);
    std::vector<int> a(2), b(2);
    // Each case measures the bytes and the letters they stand for in that charset; equal advances
    // show that the bytes were read through that charset.
    canvas.TextExtent(c.bytes, a);
    canvas.TextExtentW(c.wide, b);
    EXPECT_EQ(a, b) << c.charset;
  }
  // The same bytes are other letters, of other widths, in Windows-1250 (Ŕ á).
  f.Charset = DEFAULT_CHARSET;
  canvas.SetFont(f);
  // This width is measured with DEFAULT_CHARSET, which the first case shows is read as
  // Windows-1250.
  const int polish = canvas.TextExtent("\xC0\xE1").Width;
  f.Charset = 204;
  canvas.SetFont(f);
  // Under charset 204 the same two bytes must be other letters and so give a different width.
  EXPECT_NE(canvas.TextExtent("\xC0\xE1").Width, polish);
}

TEST_F(TextTest, MeasuringIsTheSameOnEverySurface) {
  auto bmp = NewBitmap(10, 10, TPixelFormat::pf24bit, 600);
  TRecordingCanvas rec({10, 10}, 96, 96);
  const std::u16string text = codepage::Utf8ToWide(kPangram);
  std::vector<int> a(text.size()), b(text.size());
  // Both surfaces get the same font with its height fixed at -83 pixels. Their advances must be
  // equal even though one surface is 600 dpi and the other 96 dpi.
  bmp->Canvas().SetFont(Arial600());
  rec.SetFont(Arial600());
  bmp->Canvas().TextExtentW(text, a);
  rec.TextExtentW(text, b);
  EXPECT_EQ(a, b);
}

TEST_F(TextTest, MetricsOfArial) {
  TRecordingCanvas canvas({10, 10});
  struct Case {
    int height;
    int cellHeight;  // ascent + descent
  };
  // Arial's cell is 1854 + 434 font units: 83 px em gives 75 + 18.
  for (const Case& c : {Case{-83, 93}, Case{-2048, 2288}, Case{40, 40}}) {
    TCanvasFont f = Arial600();
    f.Height = c.height;
    canvas.SetFont(f);
    const TTextMetric tm = canvas.TextMetrics();
    EXPECT_EQ(tm.Height, c.cellHeight) << c.height;
    EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
    if (c.height < 0) {
      // For em-sized heights the internal leading is exactly what the cell adds over the em: at
      // -83 it is 93 - 83 = 10.
      EXPECT_EQ(tm.Height - tm.InternalLeading, -c.height);
    }
  }
  TCanvasFont f = Arial600();
  f.Height = -2048;  // one pixel per font unit
  canvas.SetFont(f);
  const TTextMetric tm = canvas.TextMetrics();
  EXPECT_EQ(tm.Ascent, 1854);
  EXPECT_EQ(tm.Descent, 434);
  // Offset 2 of the OS/2 table is its average character width field; at one pixel per unit the
  // metric must equal that field unscaled.
  EXPECT_EQ(tm.AveCharWidth, Int16At(canvas.FontData("OS/2"), 2));
}

TEST_F(TextTest, RawTablesAndOutlineMetricsForPdf) {
  TRecordingCanvas canvas({10, 10});
  TCanvasFont f = Arial600();
  // At height -1000 one pixel is one thousandth of an em, the glyph-space unit of PDF. The outline
  // metrics can therefore be compared with the file's tables scaled to 1000.
  f.Height = -1000;
  f.Style = fsBold;
  canvas.SetFont(f);

  // This is the file the canvas actually selected for the bold style, so the bytes compared are
  // those of that face.
  const TFontFileRef ref = canvas.SelectedFontFile();
  QFile file(QString::fromStdString(ref.Path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  // FontData with no table tag returns the whole file.
  const std::vector<uint8_t> whole = canvas.FontData();
  ASSERT_EQ(whole.size(), static_cast<size_t>(onDisk.size()));
  EXPECT_EQ(std::memcmp(whole.data(), onDisk.constData(), whole.size()), 0);

  const std::vector<uint8_t> head = canvas.FontData("head");
  // The head table has a fixed 54-byte layout, so any other length means the wrong table or a
  // wrong length.
  ASSERT_EQ(head.size(), 54u);
  EXPECT_EQ(head[12], 0x5F);  // the head table's magic number
  EXPECT_EQ(head[15], 0xF5);
  // A tag that the file lacks yields an empty vector rather than an error.
  EXPECT_TRUE(canvas.FontData("zzzz").empty());

  const auto om = canvas.OutlineTextMetrics();
  ASSERT_TRUE(om.has_value());
  EXPECT_EQ(om->EmSquare, 1000);
  // Bold is reported as weight 700 on the 100 to 900 weight scale.
  EXPECT_EQ(om->Weight, 700);
  EXPECT_EQ(om->ItalicAngle, 0);
  // Typographic ascent and descent and the font box, from the file's own tables.
  const std::vector<uint8_t> os2 = canvas.FontData("OS/2");
  // Offset 18 of head is unitsPerEm. em1000 converts font units to thousandths of an em: for
  // example 1024 units at 2048 per em become 500.
  const int upem = Int16At(head, 18);
  auto em1000 = [&](int units) { return static_cast<int>(std::lround(units * 1000.0 / upem)); };
  // OS/2 offsets 68 and 70 are the typographic ascender and descender. The descender is stored
  // negative and must stay negative after scaling.
  EXPECT_EQ(om->Ascent, em1000(Int16At(os2, 68)));
  EXPECT_EQ(om->Descent, em1000(Int16At(os2, 70)));
  EXPECT_LT(om->Descent, 0);
  EXPECT_EQ(om->CellHeight, canvas.TextMetrics().Height);
  // Offsets 36 to 42 of head hold the font box as xMin, yMin, xMax and yMax, in font units.
  EXPECT_EQ(om->FontBox.Left, em1000(Int16At(head, 36)));
  EXPECT_EQ(om->FontBox.Bottom, em1000(Int16At(head, 38)));
  EXPECT_EQ(om->FontBox.Right, em1000(Int16At(head, 40)));
  EXPECT_EQ(om->FontBox.Top, em1000(Int16At(head, 42)));

  f.Style = fsItalic;
  canvas.SetFont(f);
  // A face slanted to the right reports a negative italic angle, here more than five degrees from
  // upright.
  EXPECT_LT(canvas.OutlineTextMetrics()->ItalicAngle, -5);
}

TEST_F(TextTest, ShapingGivesTheGlyphsAndWidthsThatMeasuringUses) {
  TRecordingCanvas canvas({10, 10});
  TCanvasFont f = Arial600();
  f.Height = -1000;
  canvas.SetFont(f);
  const std::u16string text = codepage::Utf8ToWide("Faktura VAT nr 12/2024 – Łódź");
  // The flag false shapes the text as a left-to-right paragraph.
  const auto glyphs = canvas.ShapeText(text, false);
  // One glyph per UTF-16 unit is expected: this text has no characters outside the BMP and no
  // ligature is formed.
  ASSERT_EQ(glyphs.size(), text.size());
  std::vector<int> after(text.size());
  canvas.TextExtentW(text, after);
  auto file = TFontFile::Open(canvas.SelectedFontFile());
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(glyphs[i].Glyph, file->GlyphIndex(text[i])) << i;
    // Cluster is the index of the source character; in left-to-right text it runs 0, 1, 2 and
    // onward.
    EXPECT_EQ(glyphs[i].Cluster, static_cast<int>(i));
    // Measuring gives cumulative positions, so a glyph's advance is the step from the previous
    // entry, and from 0 for the first.
    EXPECT_EQ(glyphs[i].Advance, after[i] - (i ? after[i - 1] : 0)) << i;  // no kerning
  }
}

TEST_F(TextTest, RightToLeftShapingIsInVisualOrder) {
  TRecordingCanvas canvas({10, 10});
  TCanvasFont f;
  // DejaVu Sans has Hebrew letters, so the run is shaped with real glyphs.
  f.Name = "DejaVu Sans";
  f.Height = -100;
  canvas.SetFont(f);
  const std::u16string hebrew = u"\u05D0\u05D1\u05D2";  // alef bet gimel
  const auto glyphs = canvas.ShapeText(hebrew, true);
  ASSERT_EQ(glyphs.size(), 3u);
  // Visual order puts the last logical character first, so glyph 0 is gimel, from cluster 2.
  EXPECT_EQ(glyphs[0].Cluster, 2);
  EXPECT_EQ(glyphs[2].Cluster, 0);
  // Latin text in a right-to-left paragraph keeps its own order.
  const auto latin = canvas.ShapeText(u"abc", true);
  ASSERT_EQ(latin.size(), 3u);
  // Latin letters keep their left-to-right order even inside a right-to-left paragraph.
  EXPECT_EQ(latin[0].Cluster, 0);
}

TEST(VisualOrderTest, Cases) {
  struct Case {
    std::u16string text;
    bool rtl;
    std::vector<int> order;
  };
  const Case cases[] = {
      {u"abc", false, {0, 1, 2}},
      {u"abc", true, {0, 1, 2}},
      {u"\u05D0\u05D1\u05D2", true, {2, 1, 0}},
      {u"\u05D0\u05D1\u05D2", false, {2, 1, 0}},
      {u"ab \u05D0\u05D1", false, {0, 1, 2, 4, 3}},
  };
  // VisualOrder returns logical indices in display order, from left to right. Hebrew letters
  // reverse whatever the paragraph direction. In the mixed case "ab " keeps 0, 1, 2 and the two
  // Hebrew letters come out as 4, 3.
  for (const Case& c : cases) EXPECT_EQ(VisualOrder(c.text, c.rtl), c.order);
}

// Renders text on a fresh 600-dpi bitmap.
std::unique_ptr<TBitmap> Render(const TCanvasFont& font, const std::function<void(TCanvas&)>& draw) {
  // 1900 pixels hold the spread-out pangram below: its advances sum to 1812 over 17 characters,
  // plus a 20-pixel margin.
  auto bmp = NewBitmap(1900, 120, TPixelFormat::pf24bit, 600);
  bmp->Canvas().SetFont(font);
  draw(bmp->Canvas());
  return bmp;
}

TEST_F(TextTest, GlyphsAreDrawnWhereTheAdvancesSay) {
  const std::u16string text = codepage::Utf8ToWide(kPangram);
  // Advances unlike the font's own, wide enough that glyphs never touch.
  std::vector<int> advances(text.size());
  // i % 3 * 7 makes the advances 100, 107, 114 and repeat. Each is about twice Z's 51 pixels, the
  // widest pangram glyph at an 83-pixel em, so neighbouring glyphs never touch.
  for (size_t i = 0; i < advances.size(); ++i) advances[i] = 100 + static_cast<int>(i % 3) * 7;

  // A single call with explicit advances: 0 means no options and nullptr means no clip rectangle.
  auto whole = Render(Arial600(), [&](TCanvas& c) { c.ExtTextOutW(20, 10, 0, nullptr, text, advances); });
  auto pieces = Render(Arial600(), [&](TCanvas& c) {
    int x = 20;
    for (size_t i = 0; i < text.size(); ++i) {
      // Each character is drawn alone at the running sum of the advances. Identical pixels show
      // that the run puts every glyph exactly at its cumulative position, with no drift.
      c.ExtTextOutW(x, 10, 0, nullptr, text.substr(i, 1));
      x += advances[i];
    }
  });
  EXPECT_TRUE(whole->Pixels() == pieces->Pixels());

  // Each glyph's ink lies in its own cell; spaces have none.
  const TRasterImage& px = whole->Pixels();
  // cell holds the origin of the current glyph.
  int cell = 20;
  for (size_t i = 0; i < text.size(); ++i) {
    int ink = 0;
    for (int y = 0; y < px.Height(); ++y)
      for (int x = cell - 10; x < cell + advances[i] - 10; ++x)
        if (px.Pixel(x, y) != clWhite) ++ink;
    if (text[i] == u' ')
      EXPECT_EQ(ink, 0) << i;
    else
      EXPECT_GT(ink, 50) << "character " << i;
    cell += advances[i];
  }
}

TEST_F(TextTest, OwnAdvancesPlaceTheRunLikeItsExtent) {
  const std::string text = codepage::Utf8ToAnsi(kPangram);
  std::vector<int> after(text.size());
  int right = 0;
  auto bmp = Render(Arial600(), [&](TCanvas& c) {
    // The extent is measured on the same canvas and font as the TextOut below, which gets no
    // advances, so right is where the run ends by the canvas's own measure.
    right = 20 + c.TextExtent(text, after).Width;
    c.TextOut(20, 10, text);
  });
  const TRasterImage& px = bmp->Pixels();
  int first = px.Width(), last = -1;
  for (int y = 0; y < px.Height(); ++y)
    for (int x = 0; x < px.Width(); ++x)
      if (px.Pixel(x, y) != clWhite) first = std::min(first, x), last = std::max(last, x);
  // The ink starts at the first glyph's side bearing and ends within the last cell.
  EXPECT_GE(first, 20);
  // The bounds allow up to 5 pixels of left side bearing before the first ink.
  EXPECT_LT(first, 26);
  EXPECT_LE(last, right);
  // The last glyph's ink stops short of its advance by its right side bearing; 15 pixels allow for
  // it.
  EXPECT_GT(last, right - 15);
}

TEST_F(TextTest, RightToLeftRunPutsTheFirstCharacterRightmost) {
  TCanvasFont f;
  f.Name = "DejaVu Sans";
  f.Height = -60;
  const std::u16string hebrew = u"\u05D0\u05D1\u05D2";
  const int adv[] = {90, 90, 90};
  // etoRtlReading lays the run out from right to left, so the first character takes the rightmost
  // cell, at 10 + 180.
  auto whole = Render(f, [&](TCanvas& c) { c.ExtTextOutW(10, 10, etoRtlReading, nullptr, hebrew, adv); });
  auto pieces = Render(f, [&](TCanvas& c) {
    // The pieces go to 10 + 90 * (2 - i): alef at 190, bet at 100 and gimel at 10, the layout the
    // flagged run must reproduce.
    for (int i = 0; i < 3; ++i) c.ExtTextOutW(10 + 90 * (2 - i), 10, 0, nullptr, hebrew.substr(i, 1));
  });
  EXPECT_TRUE(whole->Pixels() == pieces->Pixels());
}

TEST_F(TextTest, ClippedRunStaysInItsRectangle) {
  // The clip spans x 40 to 120 while the run starts at 20, so it cuts through the first glyph and
  // removes everything past x 120.
  const TRect clip{40, 0, 120, 120};
  auto bmp = Render(Arial600(), [&](TCanvas& c) {
    c.ExtTextOut(20, 10, etoClipped, &clip, codepage::Utf8ToAnsi(kPangram));
  });
  const TRasterImage& px = bmp->Pixels();
  int inside = 0;
  for (int y = 0; y < px.Height(); ++y)
    for (int x = 0; x < px.Width(); ++x)
      if (px.Pixel(x, y) != clWhite) {
        // Any ink outside the rectangle fails at once and names the pixel.
        ASSERT_TRUE(clip.Contains({x, y})) << x << "," << y;
        ++inside;
      }
  // Some ink must remain, so an empty drawing cannot pass.
  EXPECT_GT(inside, 0);
}

// Ink pixels in rows [y0, y1).
int InkInRows(TBitmap& bmp, int y0, int y1) {
  int ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Pixel(x, y) != clWhite) ++ink;
  return ink;
}

TEST_F(TextTest, UnderlineRunsUnderTheWholeRun) {
  TCanvasFont f = Arial600();
  int width = 0, ascent = 0;
  auto plain = Render(f, [&](TCanvas& c) {
    // "mama" has no descenders, so the plain run leaves the rows below the baseline empty. Any ink
    // there in the styled run is the underline.
    width = c.TextExtent("mama").Width;
    ascent = c.TextMetrics().Ascent;
    c.TextOut(20, 10, "mama");
  });
  f.Style = fsUnderline;
  auto underlined = Render(f, [&](TCanvas& c) { c.TextOut(20, 10, "mama"); });
  // With the run's top at y 10 the baseline is at 10 + ascent; the underline is expected in the
  // rows 2 to 13 pixels below it.
  const int below0 = 10 + ascent + 2, below1 = 10 + ascent + 14;
  EXPECT_EQ(InkInRows(*plain, below0, below1), 0);
  // At least width ink pixels means the line spans the whole run, even if it is only one row
  // thick.
  EXPECT_GE(InkInRows(*underlined, below0, below1), width);
}

TEST_F(TextTest, EscapementTurnsTheRunAboutItsOrigin) {
  TCanvasFont f = Arial600();
  // Escapement counts tenths of a degree, so 900 is 90 degrees.
  f.Escapement = 900;  // straight up
  auto bmp = NewBitmap(200, 400, TPixelFormat::pf24bit, 600);
  bmp->Canvas().SetFont(f);
  // Once the run is turned, the cell height becomes its extent along x, and its length becomes its
  // extent along y.
  const int cell = bmp->Canvas().TextMetrics().Height;
  const int length = bmp->Canvas().TextExtent("Suma").Width;
  bmp->Canvas().TextOut(20, 380, "Suma");
  const TRasterImage& px = bmp->Pixels();
  int minX = px.Width(), maxX = -1, minY = px.Height(), maxY = -1;
  for (int y = 0; y < px.Height(); ++y)
    for (int x = 0; x < px.Width(); ++x)
      if (px.Pixel(x, y) != clWhite)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  // The run goes up from its origin; the cell lies on the right of the baseline's start.
  EXPECT_LE(maxY, 380);
  // The topmost ink lies about one run length above the origin: at most 2 pixels beyond it, or up
  // to 15 short of it for the last glyph's bearing.
  EXPECT_GT(minY, 380 - length - 2);
  EXPECT_LT(minY, 380 - length + 15);
  EXPECT_GE(minX, 20);
  EXPECT_LE(maxX, 20 + cell);
}

}  // namespace
