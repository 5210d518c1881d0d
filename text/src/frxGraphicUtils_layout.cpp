// TfrxDrawText: laying out (tags, wrapping, hyphenation), block measures and splitting.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frxGraphicUtils_cache.h"
#include "frxGraphicUtils_hyphen.h"
#include "frxTextRound.h"
#include "frxGraphicUtils_tags.h"
#include "text/frxGraphicUtils.h"

namespace {

bool RotatedQuarter(int rotation) {
  return (rotation >= 90 && rotation < 180) || (rotation >= 270 && rotation < 360);
}

// An empty source line is laid out as one space.
std::u16string_view SourceLine(const std::u16string& line) {
  return line.empty() ? std::u16string_view(u" ") : std::u16string_view(line);
}

}  // namespace

int TfrxDrawText::AvailableWidth() const {
  return RotatedQuarter(rotation_) ? layoutRect_.Height() : layoutRect_.Width();
}

const TfrxDrawText::TLayout& TfrxDrawText::Layout() const {
  if (layout_->PlainRecord) CompletePlainLayout();
  return *layout_;
}

void TfrxDrawText::CompletePlainLayout() const {
  // Only the plain layout is ever left incomplete.
  TLayout& out = *plainLayout_;
  const int count = out.Lines.Count();
  out.Source.clear();
  out.Runs.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::u16string& line = out.Lines[i];
    TfrxHTMLTags& runs = out.Runs[static_cast<size_t>(i)];
    runs.assign(line.size(), *out.PlainRecord);
    for (size_t k = 0; k < line.size(); ++k) runs[k].Position = static_cast<int>(out.Source.size() + k + 1);
    out.Source += line;
    out.Source += u"\r\n";
  }
  out.PlainRecord.reset();
}

TfrxDrawText::TLayout& TfrxDrawText::OwnLayout() {
  Layout();
  // Under the lock nothing else changes the count: one owner means no kept entry shares
  // it. The plain layout is shared with plainLayout_ only, which is this instance's too.
  const long owners = layout_ == plainLayout_ ? 2 : 1;
  if (layout_.use_count() > owners) layout_ = std::make_shared<TLayout>(*layout_);
  // Made by make_shared as a modifiable TLayout, only held as const.
  return const_cast<TLayout&>(*layout_);
}

void TfrxDrawText::UseLayoutCache(size_t entries) { cache_->SetCapacity(entries); }

size_t TfrxDrawText::LayoutCacheHits() const { return cache_->Hits(); }

void TfrxDrawText::UsePlainTextShortcut(bool use) { plainShortcut_ = use; }

void TfrxDrawText::LayOutText(const TWideStrings& lines) {
  const int width = AvailableWidth();
  const int maxFirst = frxNearest((width - paragraphGap_) * kDesignScale);
  if (plainShortcut_ && LayOutPlainText(lines, maxFirst)) return;
  TfrxLayoutSettings settings;
  uint64_t hash = 0;
  const bool keep = cache_->Capacity() > 0;
  if (keep) {
    settings.Font = font_;
    settings.Width = width;
    settings.CharSpacing = charSpacing_;
    settings.ParagraphGap = paragraphGap_;
    settings.WordWrap = wordWrap_;
    settings.AllowTags = allowTags_;
    settings.RotatedQuarter = RotatedQuarter(rotation_);
    settings.WordBreak = wordBreak_;
    settings.UseDefaultCharset = useDefaultCharset_;
    hash = TLayoutCache::Hash(settings, lines);
    if (const std::shared_ptr<const TLayout>* kept = cache_->Find(hash, settings, lines)) {
      layout_ = *kept;
      return;
    }
  }

  auto layout = std::make_shared<TLayout>();
  TLayout& out = *layout;
  const int maxRest = frxNearest(width * kDesignScale);

  TfrxHTMLTagsParser parser;
  parser.Reset(font_);
  std::u16string text;
  TfrxHTMLTags tags;
  // The source text in one block: every line and its line end.
  size_t sourceSize = 0;
  for (int i = 0; i < lines.Count(); ++i) sourceSize += std::max<size_t>(lines[i].size(), 1) + 2;
  out.Source.reserve(sourceSize);
  out.Runs.reserve(static_cast<size_t>(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string_view line = SourceLine(lines[i]);
    const size_t offset = out.Source.size();
    out.Source += line;
    out.Source += u"\r\n";
    text.clear();
    tags.clear();
    const bool oneStyle = parser.ParseLine(line, offset, allowTags_, text, tags);
    if (text.empty()) {
      // A line of tags only still takes a line; it starts where its tags start.
      text = u" ";
      tags.push_back(parser.CurrentRecord(static_cast<int>(offset + 1)));
    }
    const int first = out.Lines.Count();
    WrapLine(out, text, tags, maxFirst, maxRest, oneStyle);
    if (out.Lines.Count() == first) EmitLine(out, u" ", tags, 0, 1, false);  // spaces only
    const int last = out.Lines.Count() - 1;
    if (first == last) {
      out.Lines.SetFlags(first, frxFirstLineOfParagraph | frxLastLineOfParagraph);
    } else {
      out.Lines.SetFlags(first, frxFirstLineOfParagraph);
      out.Lines.SetFlags(last, frxLastLineOfParagraph);
    }
  }
  layout_ = layout;
  if (keep) cache_->Add(hash, settings, lines, std::move(layout));
}

bool TfrxDrawText::LayOutPlainText(const TWideStrings& lines, int maxFirst) {
  TfrxHTMLTagsParser parser;
  parser.Reset(font_);
  // What every character of a line without tags gets, but for its position.
  const TfrxHTMLTag plain = parser.CurrentRecord(1);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string_view line = SourceLine(lines[i]);
    if (allowTags_ && line.find(u'<') != std::u16string_view::npos) return false;
    if (!FitsWhole(line, std::span(&plain, 1), true, maxFirst)) return false;
  }
  TLayout& out = *plainLayout_;
  // The record first: the source text and records follow from the lines, so the layout
  // stays whole even if assigning the lines fails half-way.
  out.PlainRecord = plain;
  // Assigned over the buffers of the text before.
  out.Lines = lines;
  for (int i = 0; i < lines.Count(); ++i) {
    if (lines[i].empty()) out.Lines.SetStrings(i, u" ");
    out.Lines.SetFlags(i, frxFirstLineOfParagraph | frxLastLineOfParagraph);
  }
  if (layout_ != plainLayout_) layout_ = plainLayout_;
  return true;
}

bool TfrxDrawText::FitsWhole(std::u16string_view text, std::span<const TfrxHTMLTag> tags, bool oneStyle,
                             int maxFirst) {
  const size_t n = text.size();
  if (!wordWrap_ || n <= 1) return true;
  MeasureDesign(text, tags, true, oneStyle);
  int64_t total = 0;
  for (size_t i = 0; i < n; ++i) cumulative_[i] = total += designAdvances_[i];
  return total < maxFirst;
}

void TfrxDrawText::EmitWholeLine(TLayout& out, std::u16string& text, TfrxHTMLTags& tags) {
  // The usual line fits: its text and records become the laid-out line as they are.
  out.Lines.Add(std::move(text));
  out.Runs.push_back(std::move(tags));
  text.clear();
  tags.clear();
}

void TfrxDrawText::EmitLine(TLayout& out, const std::u16string& text, const TfrxHTMLTags& tags,
                            size_t from, size_t to, bool hyphen) {
  std::u16string line = text.substr(from, to - from);
  TfrxHTMLTags runs(tags.begin() + static_cast<ptrdiff_t>(from),
                    tags.begin() + static_cast<ptrdiff_t>(to));
  if (hyphen) {
    line.push_back(u'-');
    runs.push_back(runs.back());
  }
  out.Lines.Add(std::move(line));
  out.Runs.push_back(std::move(runs));
}

void TfrxDrawText::WrapLine(TLayout& out, std::u16string& text, TfrxHTMLTags& tags, int maxFirst,
                            int maxRest, bool oneStyle) {
  if (FitsWhole(text, tags, oneStyle, maxFirst)) {
    EmitWholeLine(out, text, tags);
    return;
  }
  const size_t n = text.size();

  size_t lineStart = 0;
  int64_t startOffset = 0;
  int64_t maxWidth = maxFirst;
  ptrdiff_t lastSpace = -1;  // the last break point: a space outside <nowrap>
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == u' ' && !tags[i].DontWrap) lastSpace = static_cast<ptrdiff_t>(i);
    if (cumulative_[i] - startOffset <= maxWidth) continue;
    size_t next;
    if (lastSpace > static_cast<ptrdiff_t>(lineStart)) {
      const size_t space = static_cast<size_t>(lastSpace);
      const int prefix = wordBreak_ ? HyphenationPoint(text, space + 1, i) : 0;
      if (prefix > 0) {
        next = space + 1 + static_cast<size_t>(prefix);
        EmitLine(out, text, tags, lineStart, next, true);
      } else {
        EmitLine(out, text, tags, lineStart, space, false);
        next = space + 1;
      }
    } else if (i == lineStart) {
      // A character wider than the line stands alone; a space there is a break.
      if (lastSpace != static_cast<ptrdiff_t>(i)) EmitLine(out, text, tags, i, i + 1, false);
      next = i + 1;
    } else {
      // One word longer than the line.
      const int prefix = wordBreak_ ? HyphenationPoint(text, lineStart, i) : 0;
      next = prefix > 0 ? lineStart + static_cast<size_t>(prefix) : i;
      EmitLine(out, text, tags, lineStart, next, prefix > 0);
    }
    lineStart = next;
    startOffset = next > 0 ? cumulative_[next - 1] : 0;
    maxWidth = maxRest;
    lastSpace = -1;
    i = next - 1;  // examine the new line from its start
  }
  if (lineStart < n) EmitLine(out, text, tags, lineStart, n, false);
}

int TfrxDrawText::HyphenationPoint(const std::u16string& text, size_t wordStart,
                                   size_t firstMissing) const {
  if (firstMissing <= wordStart) return 0;
  size_t wordEnd = firstMissing;
  while (wordEnd < text.size() && std::u16string_view(u" .,-;").find(text[wordEnd]) ==
                                      std::u16string_view::npos)
    ++wordEnd;
  return frxHyphenationPoint(std::u16string_view(text).substr(wordStart, wordEnd - wordStart),
                             static_cast<int>(firstMissing - wordStart));
}

void TfrxDrawText::UseParagraphFlags(bool firstParaBreak, bool lastParaBreak) {
  const TWideStrings& lines = layout_->Lines;
  if (lines.Empty()) return;
  const int last = lines.Count() - 1;
  // Most memos keep their flags: a shared layout is copied only when one goes.
  const bool dropFirst = firstParaBreak && (lines.Flags(0) & frxFirstLineOfParagraph) != 0;
  const bool dropLast = lastParaBreak && (lines.Flags(last) & frxLastLineOfParagraph) != 0;
  if (!dropFirst && !dropLast) return;
  TWideStrings& own = OwnLayout().Lines;
  if (dropFirst) own.SetFlags(0, own.Flags(0) & ~frxFirstLineOfParagraph);
  if (dropLast) own.SetFlags(last, own.Flags(last) & ~frxLastLineOfParagraph);
}

double TfrxDrawText::LinePitch() const { return designFontHeight_ / kDesignScale + lineSpacing_; }

double TfrxDrawText::TextBlockHeight() const {
  const TWideStrings& lines = layout_->Lines;
  if (lines.Empty()) return 0;
  double height = lines.Count() * LinePitch();
  if (lineSpacing_ < 0) height -= lineSpacing_;
  return height;
}

double TfrxDrawText::WidestLineWidth() {
  int64_t widest = 0;
  const TLayout& layout = Layout();
  for (int i = 0; i < layout.Lines.Count(); ++i) {
    const std::u16string& line = layout.Lines[i];
    MeasureDesign(line, layout.Runs[static_cast<size_t>(i)], false, false);
    int64_t width = 0;
    for (size_t k = 0; k < line.size(); ++k) width += designAdvances_[k];
    width += frxNearest(static_cast<double>(line.size()) * charSpacing_ * kDesignScale);
    if (layout.Lines.Flags(i) & frxFirstLineOfParagraph)
      width += frxNearest(paragraphGap_ * kDesignScale);
    widest = std::max(widest, width);
  }
  return static_cast<double>(widest) / kDesignScale;
}

namespace {

// How many whole line pitches fit `height`; every line fits when the pitch is not
// positive (a line spacing that eats the whole font height).
int64_t WholeLines(double height, double pitch, int64_t lines) {
  if (pitch <= 0) return lines;
  const double n = std::floor(height / pitch);
  if (n <= 0) return 0;
  return n >= static_cast<double>(lines) ? lines : static_cast<int64_t>(n);
}

}  // namespace

double TfrxDrawText::LeftoverHeight() const {
  const double height = layoutRect_.Height() + 1;
  const double pitch = LinePitch();
  if (pitch <= 0) return height;
  const double n = std::floor(height / pitch);
  if (n <= 0) return 0;
  const double left = height - n * pitch;
  return left == 0 ? 0.0001 : left;
}

TfrxTextSplit TfrxDrawText::SplitAtHeight() {
  TfrxTextSplit split;
  const int64_t count = layout_->Lines.Count();
  const int n = static_cast<int>(WholeLines(layoutRect_.Height() + 1, LinePitch(), count));
  if (n >= count) return split;
  TLayout& layout = OwnLayout();
  TWideStrings& wrappedLines = layout.Lines;
  std::u16string& sourceText = layout.Source;
  TfrxHTMLTagsList& styleRuns = layout.Runs;

  split.InsideParagraph = n > 0 && wrappedLines.Flags(n - 1) < frxLastLineOfParagraph;
  const TfrxHTMLTag first = styleRuns[static_cast<size_t>(n)].front();
  const size_t cut = static_cast<size_t>(first.Position - 1);
  std::u16string rest = sourceText.substr(cut);
  if (split.InsideParagraph && !rest.empty() && rest.front() == u' ') rest.erase(0, 1);
  sourceText.resize(cut);

  // A hyphen the wrapping inserted (a copy of the record before it) is not in the
  // source text; the fitting part keeps it. A hyphen of the text itself is there.
  if (n > 0 && wordBreak_) {
    const TfrxHTMLTags& lastRuns = styleRuns[static_cast<size_t>(n - 1)];
    const std::u16string& lastLine = wrappedLines[n - 1];
    if (lastLine.size() >= 2 && lastLine.back() == u'-' &&
        lastRuns[lastRuns.size() - 1].Position == lastRuns[lastRuns.size() - 2].Position)
      sourceText += u'-';
  }

  if (allowTags_) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", RedOf(first.Color), GreenOf(first.Color),
                  BlueOf(first.Color));
    std::u16string reopen = u"<font color=\"#";
    for (const char* p = hex; *p != 0; ++p) reopen.push_back(static_cast<char16_t>(*p));
    reopen += u"\">";
    if (first.Style & fsUnderline) reopen += u"<u>";
    if (first.Style & fsItalic) reopen += u"<i>";
    if (first.Style & fsBold) reopen += u"<b>";
    if (first.Style & fsStrikeOut) reopen += u"<strike>";
    rest.insert(0, reopen);
  }
  split.Rest = std::move(rest);

  while (wrappedLines.Count() > n) wrappedLines.Delete(wrappedLines.Count() - 1);
  styleRuns.resize(static_cast<size_t>(n));
  return split;
}
