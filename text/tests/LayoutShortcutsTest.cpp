// The layout's shortcuts for the usual line must answer as the general way does. A line
// without a tag inside it is measured as one style; the same line with tags that change
// nothing (a dropped five-character tag, an opening tag of a style already in force)
// goes the general way, record by record. Both must give the same lines, records
// (but for their source positions, which count the tags) and measures. A plain text
// (no line may hold a tag, every line stays whole) skips the parser, the wrapping and
// the kept layouts, and must answer exactly as the general way in everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "LayoutComparison.h"
#include "LayoutTestHelpers.h"

namespace {

// The state a first line of tags leaves for the next one, and the tags that then
// change nothing.
struct TCarriedState {
  std::u16string Opening;  // a line of its own before the text, or nothing
  std::vector<std::u16string> NeutralTags;
};

const TCarriedState kStates[] = {
    {u"", {u"<abc>", u"<q7z>"}},
    {u"<b>\r\n", {u"<abc>", u"<b>"}},
    {u"<sub>\r\n", {u"<q7z>", u"<sub>"}},
    {u"<i><u>\r\n", {u"<u>", u"<i>", u"<abc>"}},
    {u"<sup><b>\r\n", {u"<sup>", u"<b>"}},
    {u"<nowrap>\r\n", {u"<nowrap>", u"<abc>"}},
};

// Invoice words, numbers, long Polish and Cyrillic words (hyphenation), a lone hyphen.
const std::u16string kWords[] = {
    u"Faktura", u"VAT", u"nr", u"1/12/2026", u"Artykuł", u"biurowy", u"-", u"pozycja", u"(zestaw", u"17)",
    u"12,50", u"zł", u"Konstantynopolitańczykowianeczka", u"Достопримечательности", u"Źródlana",
    u"Wartość", u"netto",
};

std::u16string RandomLine(std::mt19937& rng) {
  std::u16string line;
  const int words = 1 + static_cast<int>(rng() % 7);
  for (int w = 0; w < words; ++w) {
    if (w > 0) line += rng() % 6 == 0 ? u"  " : u" ";
    line += kWords[rng() % std::size(kWords)];
  }
  if (rng() % 8 == 0) line += u" ";
  return line;
}

// `line` with neutral tags at random places (inside words too), at least one.
std::u16string WithNeutralTags(const std::u16string& line, const TCarriedState& state, std::mt19937& rng) {
  std::u16string out;
  const auto tag = [&] { return state.NeutralTags[rng() % state.NeutralTags.size()]; };
  for (char16_t c : line) {
    if (rng() % 5 == 0) out += tag();
    out += c;
  }
  return out + tag();
}

// The records without their source positions.
TfrxHTMLTagsList WithoutPositions(const TfrxHTMLTagsList& runs) {
  TfrxHTMLTagsList out = runs;
  for (TfrxHTMLTags& line : out)
    for (TfrxHTMLTag& tag : line) tag.Position = 0;
  return out;
}

TEST(LayoutShortcutsTest, LinesWithoutTagsLayOutAsWithTagsThatChangeNothing) {
  std::mt19937 rng(20261213);
  TfrxDrawText shortcut;
  TfrxDrawText general;
  TfrxDrawTextLock lock(shortcut);
  int wrapped = 0, whole = 0;
  for (int round = 0; round < 1500; ++round) {
    const TCarriedState& state = kStates[rng() % std::size(kStates)];
    const std::u16string line = RandomLine(rng);
    TLayoutSetup setup;
    setup.Font.Size = rng() % 3 == 0 ? 14 : 10;
    setup.Font.Style = rng() % 4 == 0 ? fsItalic : 0;
    setup.WordWrap = rng() % 6 != 0;
    setup.WordBreak = rng() % 3 == 0;
    setup.CharSpacing = rng() % 4 == 0 ? 1.5 : 0;
    setup.ParagraphGap = rng() % 4 == 0 ? 12 : 0;
    setup.Rotation = rng() % 5 == 0 ? 90 : 0;
    // Around the edge of fitting, or anywhere from very narrow to wide.
    const int fits = ScreenWidthFor(line, setup.Font.Style);
    const int width = rng() % 2 == 0 ? std::max(1, fits - 3 + static_cast<int>(rng() % 7))
                                     : 5 + static_cast<int>(rng() % 400);
    setup.Width = setup.Rotation == 0 ? width : 60;
    setup.Height = setup.Rotation == 0 ? 60 : width;

    setup.Apply(shortcut, state.Opening + line);
    setup.Apply(general, state.Opening + WithNeutralTags(line, state, rng));
    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(shortcut.WrappedLines(), general.WrappedLines()) << where;
    ASSERT_EQ(WithoutPositions(shortcut.StyleRuns()), WithoutPositions(general.StyleRuns())) << where;
    ASSERT_EQ(shortcut.TextBlockHeight(), general.TextBlockHeight()) << where;
    ASSERT_EQ(shortcut.WidestLineWidth(), general.WidestLineWidth()) << where;
    const int textLines = shortcut.WrappedLines().Count() - (state.Opening.empty() ? 0 : 1);
    (textLines > 1 ? wrapped : whole) += 1;
  }
  // Both ways of a line were met often: kept whole and wrapped.
  EXPECT_GT(wrapped, 300);
  EXPECT_GT(whole, 300);
}

// A line whose tags change the style is measured part by part: it is one line exactly
// when the sum of its parts' widths fits.
TEST(LayoutShortcutsTest, LinesWithStyleChangesAreMeasuredPartByPart) {
  struct TPart {
    std::u16string Text;
    TFontStyles Style;
  };
  struct TCase {
    std::u16string Source;
    std::vector<TPart> Parts;
  };
  const TCase cases[] = {
      {u"<b>Razem do zapłaty:</b> 1 234,56 zł", {{u"Razem do zapłaty:", fsBold}, {u" 1 234,56 zł", 0}}},
      {u"Suma <i>brutto</i> po rabacie", {{u"Suma ", 0}, {u"brutto", fsItalic}, {u" po rabacie", 0}}},
      {u"Wartość <b><i>netto</i></b>", {{u"Wartość ", 0}, {u"netto", fsBold | fsItalic}}},
  };
  for (const TCase& c : cases) {
    int design = 0;
    for (const TPart& part : c.Parts) design += DesignWidth(part.Text, part.Style);
    const int fits = static_cast<int>(std::ceil(design / 6.25));
    for (int width = fits - 3; width <= fits + 3; ++width) {
      TfrxDrawText draw;
      TfrxDrawTextLock lock(draw);
      TLayoutSetup setup;
      setup.Width = width;
      setup.Apply(draw, c.Source);
      const std::string where = "width " + std::to_string(width) + " of " + std::to_string(fits);
      if (width >= fits + 1) {
        EXPECT_EQ(draw.WrappedLines().Count(), 1) << where;
      } else if (width <= fits - 1) {
        EXPECT_GT(draw.WrappedLines().Count(), 1) << where;
      }
    }
  }
}

// --- Plain texts -----------------------------------------------------------------------

// Numbers, names and titles of invoices: Polish letters, spaces at the ends, tabs, empty
// and several lines; and texts the short way must leave alone: a "<" where tags are
// allowed, a word too long for narrow widths.
const std::u16string kPlainTexts[] = {
    u"",
    u" ",
    u"1",
    u"23%",
    u"szt.",
    u"1 234,56 zł",
    u"Zażółć gęślą jaźń",
    u"ŹRÓDŁO, ŁÓDŹ",
    u"  spacje na końcach  ",
    u"\tTabulator\tw środku",
    u"Nazwa towaru lub usługi",
    u"Piekarnia Kłos\r\nul. Źródlana 12\r\n\r\n20-950 Lublin",
    u"\r\n",
    u"2 < 3",
    u"<b>Razem</b>",
    u"שלום 123",
    u"Konstantynopolitańczykowianeczka",
    u"\U0001F600 uśmiech",
};

// Every setting a memo hands the layout, drawn at random: fonts (an 8-bit character
// set, a size past the bound), options, every rotation quarter, gaps of both signs, and
// widths at the edge of fitting the widest line or far from it.
struct TPlainCase {
  TFont Font;
  bool WordWrap = true, AllowTags = false, WordBreak = false, Rtl = false, UseDefaultCharset = false;
  int Rotation = 0;
  double LineSpacing = 0, CharSpacing = 0, ParagraphGap = 0;
  TRect Area;
  double DeviceScale = 1;
  bool FirstParaBreak = false, LastParaBreak = false;
  TfrxHAlign HAlign = haLeft;
  TfrxVAlign VAlign = vaTop;
  std::u16string Text;

  void LayOut(TfrxDrawText& d) const {
    d.UseFont(Font);
    d.UseOptions(WordWrap, AllowTags, Rotation, true, false, WordBreak, Rtl);
    d.UseDefaultCharset(UseDefaultCharset);
    d.UseGaps(LineSpacing, CharSpacing, ParagraphGap);
    const TRect device{Area.Left, Area.Top, Area.Left + static_cast<int>(Area.Width() * DeviceScale),
                       Area.Top + static_cast<int>(Area.Height() * DeviceScale)};
    d.UseAreas(Area, device, 1, DeviceScale, DeviceScale);
    d.LayOutText(Lines(Text));
    d.UseParagraphFlags(FirstParaBreak, LastParaBreak);
  }
};

TPlainCase RandomPlainCase(std::mt19937& rng) {
  auto pick = [&](auto const& options) { return options[rng() % std::size(options)]; };
  TPlainCase c;
  c.Text = pick(kPlainTexts);
  c.Font.Name = pick(std::vector<std::string>{"Arial", "Arial", "Times New Roman"});
  c.Font.Size = pick(std::vector<int>{10, 10, 8, 14, 3000});
  c.Font.Style = pick(std::vector<TFontStyles>{0, 0, fsBold, fsItalic | fsUnderline, fsStrikeOut});
  c.Font.Color = pick(std::vector<TColor>{clBlack, clRed});
  c.Font.Charset = pick(std::vector<int>{DEFAULT_CHARSET, DEFAULT_CHARSET, EASTEUROPE_CHARSET});
  c.WordWrap = rng() % 5 != 0;
  c.AllowTags = rng() % 2 == 0;
  c.WordBreak = rng() % 3 == 0;
  c.Rtl = rng() % 6 == 0;
  c.UseDefaultCharset = rng() % 4 == 0;
  c.Rotation = pick(std::vector<int>{0, 0, 0, 90, 45, 180, 270, -90});
  c.LineSpacing = pick(std::vector<double>{0, 0, 3, -4});
  c.CharSpacing = pick(std::vector<double>{0, 0, 0, 1.5, -2});
  c.ParagraphGap = pick(std::vector<double>{0, 0, 12, -5});
  c.DeviceScale = pick(std::vector<double>{1, 1, 2});
  c.FirstParaBreak = rng() % 6 == 0;
  c.LastParaBreak = rng() % 6 == 0;
  c.HAlign = pick(std::vector<TfrxHAlign>{haLeft, haRight, haCenter, haBlock});
  c.VAlign = pick(std::vector<TfrxVAlign>{vaTop, vaBottom, vaCenter});
  // The width of the widest line at the design resolution, as the layout measures it
  // in the common case (no spacing, the memo's own style).
  const TWideStrings lines = Lines(c.Text);
  int fits = 1;
  for (int i = 0; i < lines.Count(); ++i) fits = std::max(fits, ScreenWidthFor(lines[i], c.Font.Style));
  const int across = rng() % 3 != 0 ? std::max(1, fits - 2 + static_cast<int>(rng() % 5)) : pick(std::vector<int>{3, 60, 400});
  const int height = pick(std::vector<int>{10, 40, 120});
  const bool quarter = c.Rotation == 90 || c.Rotation == 270 || c.Rotation == -90;
  c.Area = quarter ? TRect{4, 6, 4 + height, 6 + across} : TRect{4, 6, 4 + across, 6 + height};
  return c;
}

std::string DescribeCase(int round, const TPlainCase& c) {
  std::string text;
  for (char16_t ch : c.Text) text += ch < 128 ? std::string(1, static_cast<char>(ch)) : "#" + std::to_string(ch);
  return "round " + std::to_string(round) + " text \"" + text + "\" size " + std::to_string(c.Font.Size) +
         " style " + std::to_string(c.Font.Style) + " charset " + std::to_string(c.Font.Charset) + " wrap " +
         std::to_string(c.WordWrap) + " tags " + std::to_string(c.AllowTags) + " rotation " +
         std::to_string(c.Rotation) + " spacing " + std::to_string(c.CharSpacing) + " gap " +
         std::to_string(c.ParagraphGap) + " area " + std::to_string(c.Area.Width()) + "x" +
         std::to_string(c.Area.Height());
}

TEST(LayoutShortcutsTest, PlainTextsLayOutAsTheGeneralWay) {
  std::mt19937 rng(20261214);
  // One pair for every round: the short way's layout is written over in place, after
  // splits, after other texts and after layouts kept for reuse.
  TfrxDrawText shortcut;
  TfrxDrawText general;
  TfrxDrawTextLock lock(shortcut);
  general.UsePlainTextShortcut(false);
  general.UseLayoutCache(0);
  int plain = 0, other = 0;
  for (int round = 0; round < 3000; ++round) {
    const TPlainCase c = RandomPlainCase(rng);
    const std::string where = DescribeCase(round, c);
    // The short way keeps nothing: a text laid out twice is found again only when it
    // went the general way.
    const size_t hits = shortcut.LayoutCacheHits();
    c.LayOut(shortcut);
    c.LayOut(shortcut);
    (shortcut.LayoutCacheHits() == hits ? plain : other) += 1;
    c.LayOut(general);
    ExpectSameLayout(shortcut, general, where, c.HAlign, c.VAlign);
    if (rng() % 3 == 0) {
      const TfrxTextSplit a = shortcut.SplitAtHeight();
      const TfrxTextSplit b = general.SplitAtHeight();
      EXPECT_EQ(a.Rest, b.Rest) << where;
      EXPECT_EQ(a.InsideParagraph, b.InsideParagraph) << where;
      ExpectSameLayout(shortcut, general, where + " after the split", c.HAlign, c.VAlign);
    }
    if (::testing::Test::HasFailure()) break;
  }
  // Both ways were taken often.
  EXPECT_GT(plain, 1000);
  EXPECT_GT(other, 300);
}

// The records of a plain layout are made when first read: they must be those of the
// font the text was laid out in, whatever the instance was told since.
TEST(LayoutShortcutsTest, PlainTextRecordsAreThoseOfTheLayoutsFont) {
  TfrxDrawText shortcut;
  TfrxDrawText general;
  TfrxDrawTextLock lock(shortcut);
  general.UsePlainTextShortcut(false);
  TLayoutSetup setup;
  setup.Font.Style = fsBold;
  setup.Font.Color = clRed;
  for (TfrxDrawText* d : {&shortcut, &general}) {
    setup.Apply(*d, u"Wartość netto\r\n23%");
    TFont other;
    other.Size = 14;
    d->UseFont(other);
  }
  ASSERT_EQ(shortcut.StyleRuns().size(), 2u);
  EXPECT_EQ(shortcut.StyleRuns()[0].front().Style, fsBold);
  EXPECT_EQ(shortcut.StyleRuns(), general.StyleRuns());
  EXPECT_EQ(shortcut.SourceText(), general.SourceText());
}

}  // namespace
