// The layout's shortcuts for the usual line must answer as the general way does. A line
// without a tag inside it is measured as one style; the same line with tags that change
// nothing (a dropped five-character tag, an opening tag of a style already in force)
// goes the general way, record by record. Both must give the same lines, records
// (but for their source positions, which count the tags) and measures.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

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

}  // namespace
