// Reused layouts: an instance that keeps layouts must answer exactly as one that lays
// every text out afresh, whatever the settings, and must lay out again when any input
// LayOutText reads differs. Plain texts are never kept: every instance here lays them
// out the general way (UsePlainTextShortcut(false)).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "LayoutComparison.h"
#include "LayoutTestHelpers.h"

namespace {

// Every setting a memo hands the layout, as PrepareLayout does.
struct TMemoSettings {
  TFont Font;
  // The defaults give a wrapping layout that reads tags, in a 120 by 60 area with no gaps and no
  // rotation; the fixed tests start from them and change one field at a time.
  bool WordWrap = true, AllowTags = true, WordBreak = false, UseDefaultCharset = false;
  int Rotation = 0;
  double LineSpacing = 0, CharSpacing = 0, ParagraphGap = 0;
  TRect Area{0, 0, 120, 60};

  void Apply(TfrxDrawText& d) const {
    d.UseFont(Font);
    // Apply always passes true, false and false as the fourth, fifth and last arguments of
    // UseOptions; a test that needs another last argument calls UseOptions again after Apply.
    d.UseOptions(WordWrap, AllowTags, Rotation, true, false, WordBreak, false);
    d.UseDefaultCharset(UseDefaultCharset);
    d.UseGaps(LineSpacing, CharSpacing, ParagraphGap);
    // The same rectangle goes in as both areas, with 1 for the three numbers after them;
    // SettingsLayOutTextDoesNotReadStillHit changes the second area and the numbers and still
    // expects a hit.
    d.UseAreas(Area, Area, 1, 1, 1);
  }
};

// Texts of our invoices, with tags, long words (Polish and Cyrillic, for the
// hyphenation rules), several lines, empty lines and lines of tags or spaces only.
const std::u16string kTexts[] = {
    u"szt.",
    u"23%",
    u"1",
    u"Lp.",
    u"Nazwa towaru lub usługi",
    u"Wartość netto",
    u"1 234,56 zł",
    u"Chleb żytni razowy 500 g, krojony, pakowany próżniowo",
    u"<b>Termin płatności:</b> 14 dni od daty wystawienia faktury",
    u"Zapłacono <i>przelewem</i> <font color=red>(rachunek 12 1020 3040)</font> dnia 13.12.2026",
    u"Piekarnia Kłos sp. z o.o.\r\nul. Źródlana 12\r\n20-950 Lublin",
    u"Konstantynopolitańczykowianeczka przyjechała",
    u"Достопримечательности Санкт-Петербурга и окрестностей",
    u"<sub>2</sub>H<sup>3</sup> <u>podkreślone</u> <strike>skreślone</strike>",
    u"<nowrap>bez łamania tej linii aż do końca</nowrap> i dalej zwykły tekst",
    u"\r\n\r\npo dwóch pustych",
    u"<b></b>\r\n<i>kursywa od drugiej linii",
    u"     ",
    u"Uwagi: towar odebrano bez zastrzeżeń; reklamacje w ciągu 7 dni.\r\nDziękujemy!",
};

// One round's whole input: the settings, the lines and the two paragraph flags, which LayOut hands
// over only after LayOutText.
struct TInputs {
  TMemoSettings Settings;
  TWideStrings Lines;
  bool FirstParaBreak = false, LastParaBreak = false;
};

TInputs RandomInputs(std::mt19937& rng) {
  // pick takes rng() modulo the pool's size, so an entry listed twice is drawn twice as often:
  // rotation 0 fills three of the seven slots, and "Arial" two of the three.
  auto pick = [&](auto const& options) { return options[rng() % std::size(options)]; };
  TInputs in;
  TMemoSettings& s = in.Settings;
  s.Font.Name = pick(std::vector<std::string>{"Arial", "Arial", "Times New Roman"});
  s.Font.Size = pick(std::vector<int>{8, 10, 10, 14});
  s.Font.Style = pick(std::vector<TFontStyles>{0, 0, fsBold, fsItalic | fsUnderline});
  s.Font.Color = pick(std::vector<TColor>{clBlack, clBlack, clRed});
  s.Font.Charset = pick(std::vector<int>{DEFAULT_CHARSET, EASTEUROPE_CHARSET});
  // WordWrap is off in about one draw in five and AllowTags in one in three; WordBreak is on in
  // one in three and UseDefaultCharset in one in four.
  s.WordWrap = rng() % 5 != 0;
  s.AllowTags = rng() % 3 != 0;
  s.WordBreak = rng() % 3 == 0;
  s.UseDefaultCharset = rng() % 4 == 0;
  s.Rotation = pick(std::vector<int>{0, 0, 0, 90, 45, 180, 270});
  s.LineSpacing = pick(std::vector<double>{0, 0, 2, -3});
  s.CharSpacing = pick(std::vector<double>{0, 0, 1.5});
  s.ParagraphGap = pick(std::vector<double>{0, 0, 12});
  const int width = pick(std::vector<int>{30, 75, 75, 160, 400});
  const int height = pick(std::vector<int>{15, 40, 40, 120});
  // The area starts at 5,7, and its right and bottom edges are offsets from there: width 75 and
  // height 40 give {5, 7, 80, 47}.
  s.Area = {5, 7, 5 + width, 7 + height};
  in.Lines.SetText(pick(std::vector<std::u16string>(std::begin(kTexts), std::end(kTexts))));
  in.FirstParaBreak = rng() % 6 == 0;
  in.LastParaBreak = rng() % 6 == 0;
  return in;
}

// The settings go first, then LayOutText, then the paragraph flags;
// ParagraphFlagsOfOneMemoDoNotReachTheNext expects flags set this late to change only the current
// layout and not one found again.
void LayOut(TfrxDrawText& d, const TInputs& in) {
  in.Settings.Apply(d);
  d.LayOutText(in.Lines);
  d.UseParagraphFlags(in.FirstParaBreak, in.LastParaBreak);
}

TEST(LayoutCacheTest, KeptLayoutsAnswerAsFreshOnes) {
  TfrxDrawText cached;
  cached.UsePlainTextShortcut(false);
  TfrxDrawText fresh;
  fresh.UsePlainTextShortcut(false);
  TfrxDrawTextLock lock(cached);
  // With room for no layouts the reference lays every text out afresh; its hit count is expected
  // to stay 0 at the end.
  fresh.UseLayoutCache(0);
  // A fixed seed draws the same 600 rounds on every run, so the round named in a failure message
  // is an input that can be run again.
  std::mt19937 rng(20261213);
  constexpr int kRounds = 600;
  for (int round = 0; round < kRounds; ++round) {
    const TInputs in = RandomInputs(rng);
    const std::string where = "round " + std::to_string(round);
    LayOut(cached, in);
    LayOut(fresh, in);
    ExpectSameLayout(cached, fresh, where);
    // About one round in three also splits both layouts with SplitAtHeight.
    if (rng() % 3 == 0) {
      // A split cuts the instance's layout; the kept one must stay whole.
      const TfrxTextSplit a = cached.SplitAtHeight();
      const TfrxTextSplit b = fresh.SplitAtHeight();
      // The text left over after the split, and whether the split fell inside a paragraph, must
      // agree.
      EXPECT_EQ(a.Rest, b.Rest) << where;
      EXPECT_EQ(a.InsideParagraph, b.InsideParagraph) << where;
      ExpectSameLayout(cached, fresh, where + " after the split");
      // The same input again should be answered from the kept layout, so this checks that cutting
      // the instance's own layout did not cut the kept one.
      LayOut(cached, in);
      LayOut(fresh, in);
      ExpectSameLayout(cached, fresh, where + " laid out again after the split");
    }
    // The loop stops at the first failing round, so one fault does not repeat its messages for
    // every later round.
    if (::testing::Test::HasFailure()) break;
  }
  // The pools are small: many rounds repeat an earlier text with the same settings.
  EXPECT_GT(cached.LayoutCacheHits(), static_cast<size_t>(kRounds / 10));
  EXPECT_EQ(fresh.LayoutCacheHits(), 0u);
}

// A line that fits is taken over whole; one that does not is wrapped. Around the edge
// of fitting, with every option that changes the way, a kept layout and a fresh one
// agree, and a plain line is one line exactly when it fits.
TEST(LayoutCacheTest, LinesAtTheEdgeOfFittingAnswerAsFreshOnes) {
  // The texts cover trailing spaces, spaces only, a word with no space to break at, a
  // right-to-left script, tags, two lines and a leading empty line.
  const std::u16string texts[] = {
      u"Razem do zapłaty: 1 234,56 zł",
      u"Kwota netto   ",  // trailing spaces
      u"   ",
      u"Konstantynopolitańczykowianeczka",
      u"שלום עולם 123",
      u"<b>Suma</b> brutto <i>po rabacie</i>",
      u"Nabywca\r\nFirma Handlowo-Usługowa Kowalski i Wspólnicy",
      u"\r\nx",
  };
  int checked = 0;
  for (const std::u16string& text : texts) {
    const TWideStrings lines = Lines(text);
    // The last line is taken as the widest; in the two-line texts here the last line is also the
    // longer one.
    const std::u16string& widest = lines[lines.Count() - 1];
    const int fits = ScreenWidthFor(widest);
    // Five bits give 32 combinations: bit 0 clear means wrapping, bit 1 allows tags, bit 2 breaks
    // words, bit 3 turns the text by 90 and bit 4 sets the last UseOptions argument. Option 9, for
    // example, is no wrapping, no tags, no word break, turned, bit 4 clear.
    for (int option = 0; option < 32; ++option) {
      TMemoSettings s;
      s.WordWrap = (option & 1) == 0;
      s.AllowTags = (option & 2) != 0;
      s.WordBreak = (option & 4) != 0;
      const bool turned = (option & 8) != 0;
      const bool rtl = (option & 16) != 0;
      s.Rotation = turned ? 90 : 0;
      for (int width = std::max(1, fits - 3); width <= fits + 3; ++width) {
        // When the text is turned, the width under test becomes the area's height, and 40 is its
        // other side.
        s.Area = turned ? TRect{0, 0, 40, width} : TRect{0, 0, width, 40};
        const std::string where = "option " + std::to_string(option) + " width " + std::to_string(width) +
                                  " text " + std::to_string(&text - texts);
        // A new pair is made for every width, so the hit count checked below starts from zero.
        TfrxDrawText cached;
        cached.UsePlainTextShortcut(false);
        TfrxDrawText fresh;
        fresh.UsePlainTextShortcut(false);
        TfrxDrawTextLock lock(cached);
        fresh.UseLayoutCache(0);
        for (TfrxDrawText* d : {&cached, &fresh}) {
          s.Apply(*d);
          // Repeats Apply's UseOptions call with rtl as the last argument, which Apply always
          // passes as false.
          d->UseOptions(s.WordWrap, s.AllowTags, s.Rotation, true, false, s.WordBreak, rtl);
        }
        cached.LayOutText(lines);
        // The same lines twice in a row: the second call must be the only hit.
        cached.LayOutText(lines);
        fresh.LayOutText(lines);
        ASSERT_EQ(cached.LayoutCacheHits(), 1u) << where;
        ExpectSameLayout(cached, fresh, where);
        // A text is plain here if it is one line with no '<', at least one space to wrap at and no
        // leading space; of the texts above, only the first, second and fifth pass.
        const bool plain = lines.Count() == 1 && text.find(u'<') == std::u16string::npos &&
                           text.find(u' ') != std::u16string::npos && text.front() != u' ';
        // From fits + 1 upward a plain wrapped line must stay whole: one line, flagged first and
        // last of its paragraph, with one record per character. At fits and fits - 1 neither
        // outcome is asserted.
        if (plain && s.WordWrap && width >= fits + 1) {
          ASSERT_EQ(fresh.WrappedLines().Count(), 1) << where;
          EXPECT_EQ(fresh.WrappedLines()[0], text) << where;
          EXPECT_EQ(fresh.WrappedLines().Flags(0), frxFirstLineOfParagraph | frxLastLineOfParagraph) << where;
          EXPECT_EQ(fresh.StyleRuns()[0].size(), text.size()) << where;
          ++checked;
        }
        // At fits - 2 and below the line must wrap; texts ending in a space are left out of this
        // check.
        if (plain && s.WordWrap && width <= fits - 2 && text.back() != u' ') {
          EXPECT_GT(fresh.WrappedLines().Count(), 1) << where;
          ++checked;
        }
        // Without wrapping, each source line stays exactly one line whatever the width.
        if (!s.WordWrap) {
          EXPECT_EQ(fresh.WrappedLines().Count(), lines.Count()) << where;
        }
      }
    }
  }
  // Three plain texts, 16 wrapping options and three widths above the edge let the first check
  // alone count 3 × 16 × 3 = 144, so 100 or fewer means the plain checks mostly did not run.
  EXPECT_GT(checked, 100);
}

TEST(LayoutCacheTest, ParagraphFlagsOfOneMemoDoNotReachTheNext) {
  TfrxDrawText d;
  d.UsePlainTextShortcut(false);
  TfrxDrawTextLock lock(d);
  TMemoSettings s;
  s.Apply(d);
  const TWideStrings lines = Lines(u"pierwsza linia\r\ndruga linia");
  d.LayOutText(lines);
  d.UseParagraphFlags(true, true);
  EXPECT_EQ(d.WrappedLines().Flags(0), frxLastLineOfParagraph);
  // The second LayOutText finds the kept layout, and its lines come back flagged first and last
  // again, so flags set after a layout were not stored with it.
  d.LayOutText(lines);
  EXPECT_EQ(d.LayoutCacheHits(), 1u);
  EXPECT_EQ(d.WrappedLines().Flags(0), frxFirstLineOfParagraph | frxLastLineOfParagraph);
  EXPECT_EQ(d.WrappedLines().Flags(1), frxFirstLineOfParagraph | frxLastLineOfParagraph);
}

// A named edit of one input, applied to copies of the base settings and lines.
struct TChange {
  const char* Name;
  std::function<void(TMemoSettings&, TWideStrings&)> Apply;
};

TEST(LayoutCacheTest, AnyChangedInputLaysOutAgain) {
  const TChange changes[] = {
      {"font name", [](TMemoSettings& s, TWideStrings&) { s.Font.Name = "Times New Roman"; }},
      {"font size", [](TMemoSettings& s, TWideStrings&) { s.Font.Size = 11; }},
      {"font style", [](TMemoSettings& s, TWideStrings&) { s.Font.Style = fsBold; }},
      {"font colour", [](TMemoSettings& s, TWideStrings&) { s.Font.Color = clBlue; }},
      {"font charset", [](TMemoSettings& s, TWideStrings&) { s.Font.Charset = EASTEUROPE_CHARSET; }},
      {"font pitch", [](TMemoSettings& s, TWideStrings&) { s.Font.Pitch = 2; }},
      {"word wrap", [](TMemoSettings& s, TWideStrings&) { s.WordWrap = false; }},
      {"tags", [](TMemoSettings& s, TWideStrings&) { s.AllowTags = false; }},
      {"word break", [](TMemoSettings& s, TWideStrings&) { s.WordBreak = true; }},
      {"default charset", [](TMemoSettings& s, TWideStrings&) { s.UseDefaultCharset = true; }},
      {"rotation quarter, same width", [](TMemoSettings& s, TWideStrings&) {
         // A quarter turn with the area's sides swapped to 60 by 120 keeps 120 along the text, so
         // the rotation is what differs.
         s.Rotation = 90;
         s.Area = {0, 0, 60, 120};
       }},
      {"char spacing", [](TMemoSettings& s, TWideStrings&) { s.CharSpacing = 0.5; }},
      {"paragraph gap", [](TMemoSettings& s, TWideStrings&) { s.ParagraphGap = 3; }},
      {"width", [](TMemoSettings& s, TWideStrings&) { s.Area.Right += 1; }},
      {"one character", [](TMemoSettings&, TWideStrings& l) { l.SetStrings(1, u"Wartość brutto"); }},
      {"an empty line for a space", [](TMemoSettings&, TWideStrings& l) { l.SetStrings(0, u" "); }},
      {"a space for an empty line", [](TMemoSettings&, TWideStrings& l) { l.SetStrings(2, u""); }},
      {"a line more", [](TMemoSettings&, TWideStrings& l) { l.Add(u""); }},
      {"a line less", [](TMemoSettings&, TWideStrings& l) { l.Delete(3); }},
      {"text moved across a line end", [](TMemoSettings&, TWideStrings& l) {
         l.SetStrings(1, u"<b>Wartość");
         l.SetStrings(2, u" netto</b> ");
       }},
  };
  TMemoSettings base;
  base.Area = {0, 0, 120, 60};
  TWideStrings baseLines;
  // An empty line, a tagged line, a line of one space and a plain line, so the edits can swap
  // empty and space lines and move text across a break.
  baseLines.Add(u"");
  baseLines.Add(u"<b>Wartość netto</b>");
  baseLines.Add(u" ");
  baseLines.Add(u"23% VAT");

  for (const TChange& change : changes) {
    TfrxDrawText d;
    d.UsePlainTextShortcut(false);
    TfrxDrawTextLock lock(d);
    base.Apply(d);
    d.LayOutText(baseLines);
    // The second layout of the base input is found again, so the count is 1 before the change.
    d.LayOutText(baseLines);
    ASSERT_EQ(d.LayoutCacheHits(), 1u) << change.Name;

    TMemoSettings settings = base;
    TWideStrings lines = baseLines;
    change.Apply(settings, lines);
    settings.Apply(d);
    d.LayOutText(lines);
    // Still 1 after the changed input: the kept base layout must not answer for it.
    EXPECT_EQ(d.LayoutCacheHits(), 1u) << change.Name;
    // What was laid out is the changed input's layout.
    TfrxDrawText fresh;
    fresh.UsePlainTextShortcut(false);
    fresh.UseLayoutCache(0);
    settings.Apply(fresh);
    fresh.LayOutText(lines);
    EXPECT_EQ(d.WrappedLines(), fresh.WrappedLines()) << change.Name;
    EXPECT_EQ(d.StyleRuns(), fresh.StyleRuns()) << change.Name;
    EXPECT_EQ(d.SourceText(), fresh.SourceText()) << change.Name;
  }
}

TEST(LayoutCacheTest, SettingsLayOutTextDoesNotReadStillHit) {
  // Line spacing, the target area, the area's height and the painting options change
  // the measures and the painting, not the layout.
  TfrxDrawText d;
  d.UsePlainTextShortcut(false);
  TfrxDrawTextLock lock(d);
  TMemoSettings s;
  s.Apply(d);
  const TWideStrings lines = Lines(u"Razem do zapłaty: 1 234,56 zł");
  d.LayOutText(lines);
  // Line spacing 4 and a bottom edge 30 lower (height 60 to 90); then options with rotation 0 as
  // before but a different fourth, fifth and last argument, and a second area and numbers unlike
  // Apply's.
  s.LineSpacing = 4;
  s.Area.Bottom += 30;
  s.Apply(d);
  d.UseOptions(s.WordWrap, s.AllowTags, 0, false, true, s.WordBreak, true);
  d.UseAreas(s.Area, {3, 3, 500, 500}, 2, 3, 3);
  d.LayOutText(lines);
  // The one hit is the second LayOutText, which found the first layout despite all those changes.
  EXPECT_EQ(d.LayoutCacheHits(), 1u);
}

TEST(LayoutCacheTest, KeepsABoundedNumberOfLayouts) {
  TfrxDrawText d;
  d.UsePlainTextShortcut(false);
  TfrxDrawTextLock lock(d);
  TMemoSettings s;
  s.Apply(d);
  d.UseLayoutCache(8);
  // text(i) is "Faktura nr " followed by the letter i places after A; i runs up to 23, so all 24
  // texts differ.
  auto text = [](int i) { return Lines(u"Faktura nr " + std::u16string(1, static_cast<char16_t>(u'A' + i))); };
  // Eight texts fit; the first stays while it is used again and again, and the others
  // give way to newer texts.
  for (int i = 0; i < 8; ++i) d.LayOutText(text(i));
  // Sixteen rounds: text 0 is found each time, giving the 16 hits checked below, and each new text
  // is a miss that needs room.
  for (int i = 8; i < 24; ++i) {
    d.LayOutText(text(0));
    d.LayOutText(text(i));
  }
  const size_t before = d.LayoutCacheHits();
  EXPECT_EQ(before, 16u);
  d.LayOutText(text(0));
  EXPECT_EQ(d.LayoutCacheHits(), before + 1);
  // Text 9 was followed by fourteen newer texts, more than the room left beside text 0, so it is
  // laid out again without a hit.
  d.LayOutText(text(9));
  EXPECT_EQ(d.LayoutCacheHits(), before + 1);
  // A huge text is laid out but not kept.
  const TWideStrings huge = Lines(std::u16string(60000, u'x'));
  d.LayOutText(huge);
  d.LayOutText(huge);
  EXPECT_EQ(d.LayoutCacheHits(), before + 1);
  // The word is still laid out, and comes back as more than one line.
  EXPECT_EQ(d.WrappedLines().Count() > 1, true);
}

}  // namespace
