// PDF fonts: selecting, shaping into glyph indices, and the font objects.

#include "output/frxPDFFont.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "output/frxExportPDF_writer.h"
#include "platform/BackgroundWorker.h"
#include "platform/CodePage.h"
#include "platform/Fonts.h"

namespace {

// The em of the measuring font in pixels: glyph space counts thousandths of an em.
constexpr int kMeasuringEm = 1000;
// Shaped lines kept per font and direction; past that the memory starts again.
constexpr size_t kShapedLinesKept = 1 << 16;

std::shared_ptr<const TFontInstance> MeasuringInstance(const std::string& face, TFontStyles style) {
  TCanvasFont font;
  font.Name = face;
  font.Height = -kMeasuringEm;
  font.Style = style & (fsBold | fsItalic);
  return TFontInstance::Get(font);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string HexByte(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "#%02X", value & 0xFF);
  return text;
}

// Characters a line may be made of to be shaped one by one: Latin letters, digits and
// the usual punctuation. Outside them are the ignorables, marks, spaces the shaper may
// synthesize and every script with a shaper of its own.
bool MayBeSimple(char16_t c) {
  if (c >= 0x20 && c <= 0x7E) return true;
  if (c >= 0xA0 && c <= 0x17F) return c != 0xAD;  // Latin-1 and Latin Extended-A, no soft hyphen
  switch (c) {
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201A: case 0x201C: case 0x201D:
    case 0x201E: case 0x2022: case 0x2026: case 0x20AC: return true;
    default: return false;
  }
}
constexpr char16_t kSimpleLimit = 0x20AD;

}  // namespace

// The glyph and advance of each simple character of a face, as shaping gives them. A
// character is simple when the font has a glyph for it that no substitution or
// positioning the shaper applies (kerning aside, which shaping leaves out) can touch, in
// any script and language of the font, and that is no mark: a line of such characters
// shapes to their glyphs one by one with their own advances. A table is made once per
// face and process.
struct TfrxPDFSimpleGlyphs {
  struct TEntry {
    uint16_t Glyph = 0;
    int32_t Advance = -1;  // -1: not simple
  };
  std::vector<TEntry> Entries = std::vector<TEntry>(kSimpleLimit);
};

namespace {

// The lookups of a GPOS table (by index) that only attach marks to what comes before
// them, with the glyphs they treat as marks added to `marks`. Such a lookup does
// nothing at a glyph outside its mark coverage, though its coverage of bases names
// nearly every letter. A damaged table gives no such lookup.
std::vector<bool> MarkAttachingLookups(const std::vector<uint8_t>& gpos, hb_set_t* marks) {
  const size_t size = gpos.size();
  auto u16 = [&](size_t at, uint16_t& value) {
    if (at + 2 > size) return false;
    value = static_cast<uint16_t>(gpos[at] << 8 | gpos[at + 1]);
    return true;
  };
  auto u32 = [&](size_t at, uint32_t& value) {
    uint16_t high = 0, low = 0;
    if (!u16(at, high) || !u16(at + 2, low)) return false;
    value = static_cast<uint32_t>(high) << 16 | low;
    return true;
  };
  // The glyphs of a coverage table, into `into`.
  auto coverage = [&](size_t at, hb_set_t* into) {
    uint16_t format = 0, count = 0;
    if (!u16(at, format) || !u16(at + 2, count)) return false;
    for (size_t i = 0; i < count; ++i) {
      uint16_t first = 0, last = 0;
      if (format == 1) {
        if (!u16(at + 4 + 2 * i, first)) return false;
        hb_set_add(into, first);
      } else if (format == 2) {
        if (!u16(at + 4 + 6 * i, first) || !u16(at + 6 + 6 * i, last)) return false;
        if (first <= last) hb_set_add_range(into, first, last);
      } else {
        return false;
      }
    }
    return true;
  };
  std::vector<bool> attaching;
  uint16_t listOffset = 0, lookupCount = 0;
  if (!u16(8, listOffset) || !u16(listOffset, lookupCount)) return attaching;
  attaching.assign(lookupCount, false);
  hb_set_t* found = hb_set_create();
  for (size_t i = 0; i < lookupCount; ++i) {
    uint16_t lookupOffset = 0, type = 0, flags = 0, subtables = 0;
    const size_t lookup = listOffset;
    if (!u16(lookup + 2 + 2 * i, lookupOffset)) break;
    const size_t at = lookup + lookupOffset;
    if (!u16(at, type) || !u16(at + 2, flags) || !u16(at + 4, subtables) || subtables == 0) continue;
    hb_set_clear(found);
    bool onlyMarks = true;
    for (size_t k = 0; k < subtables && onlyMarks; ++k) {
      uint16_t subtableOffset = 0;
      if (!u16(at + 6 + 2 * k, subtableOffset)) {
        onlyMarks = false;
        break;
      }
      size_t subtable = at + subtableOffset;
      uint16_t subtableType = type;
      if (type == 9) {  // extension: the real type and a 32-bit offset
        uint32_t extension = 0;
        if (!u16(subtable + 2, subtableType) || !u32(subtable + 4, extension)) {
          onlyMarks = false;
          break;
        }
        subtable += extension;
      }
      uint16_t markCoverage = 0;
      onlyMarks = (subtableType == 4 || subtableType == 5 || subtableType == 6) && u16(subtable + 2, markCoverage) &&
                  coverage(subtable + markCoverage, found);
    }
    if (!onlyMarks) continue;
    attaching[i] = true;
    hb_set_union(marks, found);
  }
  hb_set_destroy(found);
  return attaching;
}

// Glyphs that some lookup of the features the shaper applies to a left-to-right line
// reads, writes or looks at around; of a lookup attaching marks, only its marks.
hb_set_t* TouchedGlyphs(hb_face_t* face, const TFontFile& file) {
  static const hb_tag_t kFeatures[] = {
      HB_TAG('r', 'v', 'r', 'n'), HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('r', 'l', 'i', 'g'),
      HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'), HB_TAG('c', 'a', 'l', 't'), HB_TAG('c', 'l', 'i', 'g'),
      HB_TAG('c', 'u', 'r', 's'), HB_TAG('d', 'i', 's', 't'), HB_TAG('l', 'i', 'g', 'a'), HB_TAG('r', 'c', 'l', 't'),
      HB_TAG('l', 't', 'r', 'a'), HB_TAG('l', 't', 'r', 'm'), HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'),
      HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'), HB_TAG('d', 'n', 'o', 'm'), HB_TAG_NONE};
  hb_set_t* touched = hb_set_create();
  const std::vector<bool> attaching = MarkAttachingLookups(file.Data("GPOS"), touched);
  for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    hb_set_t* lookups = hb_set_create();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, kFeatures, lookups);
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
      if (table == HB_OT_TAG_GSUB || lookup >= attaching.size() || !attaching[lookup])
        hb_ot_layout_lookup_collect_glyphs(face, table, lookup, touched, touched, touched, touched);
    hb_set_destroy(lookups);
  }
  return touched;
}

std::shared_ptr<const TfrxPDFSimpleGlyphs> MakeSimpleGlyphs(const TFontInstance& measuring) {
  auto table = std::make_shared<TfrxPDFSimpleGlyphs>();
  const TFontFile& file = measuring.File();
  const std::vector<uint8_t>& bytes = file.FileBytes();
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.Ref().FaceIndex));
  hb_set_t* touched = TouchedGlyphs(face, file);
  std::u16string candidates;
  for (char16_t c = 0; c < kSimpleLimit; ++c) {
    if (!MayBeSimple(c)) continue;
    const uint16_t glyph = file.GlyphIndex(c);
    if (glyph == 0 || hb_set_has(touched, glyph) ||
        hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
      continue;
    candidates += c;
  }
  hb_set_destroy(touched);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // The shaper has the last word: a candidate counts only if shaping all of them in one
  // line gives exactly its glyph and advance in its place.
  const std::vector<TShapedGlyph> shaped = measuring.Shape(candidates, false);
  if (shaped.size() != candidates.size()) return table;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const char16_t c = candidates[i];
    const TShapedGlyph& g = shaped[i];
    if (g.Cluster != static_cast<int>(i) || g.Glyph != file.GlyphIndex(c) || g.Advance != measuring.Advance(c) ||
        g.Advance < 0)
      continue;
    table->Entries[c] = {g.Glyph, g.Advance};
  }
  return table;
}

// The table of the measuring instance's face; the file is kept with it, so that its
// address cannot stand for another file later.
std::shared_ptr<const TfrxPDFSimpleGlyphs> SimpleGlyphsOf(const TFontInstance& measuring) {
  static std::mutex lock;
  using TKept = std::pair<std::shared_ptr<const TFontFile>, std::shared_ptr<const TfrxPDFSimpleGlyphs>>;
  static std::map<const TFontFile*, TKept> kept;
  const TFontFile* file = &measuring.File();
  {
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = kept.find(file); found != kept.end()) return found->second.second;
  }
  std::shared_ptr<const TfrxPDFSimpleGlyphs> table = MakeSimpleGlyphs(measuring);
  std::lock_guard<std::mutex> guard(lock);
  return kept.emplace(file, std::make_pair(measuring.SharedFile(), std::move(table))).first->second.second;
}

// The six-letter tag that marks a subset font's name, from the glyphs it holds.
std::string SubsetTag(const std::vector<uint16_t>& glyphs) {
  uint32_t hash = 2166136261u;
  for (uint16_t g : glyphs) hash = (hash ^ g) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + "+";
}

// The font file reduced to `glyphs` (and what they are built from), glyph indices kept.
std::vector<uint8_t> SubsetFontFile(const std::vector<uint8_t>& file, int faceIndex,
                                    const std::vector<uint16_t>& glyphs) {
  std::vector<uint8_t> out;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input) {
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    hb_set_add(glyphSet, 0);
    for (uint16_t g : glyphs) hb_set_add(glyphSet, g);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    // A PDF viewer draws glyphs by index; it never shapes, so layout tables are dead weight.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "DSIG"})
      hb_set_add(dropped, hb_tag_from_string(tag, 4));
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
      hb_blob_t* result = hb_face_reference_blob(subset);
      unsigned length = 0;
      const char* data = hb_blob_get_data(result, &length);
      out.assign(data, data + length);
      hb_blob_destroy(result);
      hb_face_destroy(subset);
    }
    hb_subset_input_destroy(input);
  }
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return out;
}

// A stream object: its dictionary line, "stream", the bytes, then `afterData` and
// "endstream". `data` is deflated already when `compressed`; Length1 gives the plain size.
void WriteStreamObject(TfrxPDFWriter& writer, int number, std::string data, size_t plainSize, bool compressed,
                       std::string_view afterData) {
  writer.BeginObject(number);
  data = writer.Protect(number, std::move(data));
  if (compressed)
    writer.Line("<< /Length " + std::to_string(data.size()) + "  /Filter /FlateDecode /Length1 " +
                std::to_string(plainSize) + " >>");
  else
    writer.Line("<< /Length " + std::to_string(data.size()) + " /Length1 " + std::to_string(plainSize) + " >>");
  writer.Line("stream");
  writer.Write(data);
  writer.Write(afterData);
  writer.Line("endstream");
  writer.EndObject();
}

void WriteFontStream(TfrxPDFWriter& writer, int number, const std::string& plain, bool compressed,
                     std::string_view afterData) {
  WriteStreamObject(writer, number, compressed ? PdfDeflate(plain) : plain, plain.size(), compressed, afterData);
}

// A whole font file deflated, kept for the process: every document embedding the face
// whole writes these same bytes, and deflating some 400 KB per face is most of the work
// of a one-page document. Only the font file's own bytes are kept, nothing of a job.
TfrxPDFDeflatedFile DeflatedWholeFile(const TFontFile& file) {
  static std::mutex lock;
  static std::map<const TFontFile*, std::shared_ptr<const std::string>> kept;  // font files live for the process
  {
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = kept.find(&file); found != kept.end()) return found->second;
  }
  const std::vector<uint8_t>& bytes = file.FileBytes();
  auto deflated = std::make_shared<const std::string>(
      PdfDeflate(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  std::lock_guard<std::mutex> guard(lock);
  return kept.emplace(&file, std::move(deflated)).first->second;
}

// Whether the font file goes in whole and deflated. A face of a collection file never
// does: the subsetter cuts it out.
bool WholeFileDeflated(const TfrxPDFFontOptions& options, const TFontFile& file) {
  return options.Embedded && options.Compressed && !options.Subset && file.Ref().FaceIndex == 0;
}

}  // namespace

TfrxPDFFont::TfrxPDFFont(const TFont& font, int index)
    : font_(font), resourceName_("/F" + std::to_string(index)) {
  measuring_ = MeasuringInstance(font.Name, font.Style);
  const std::shared_ptr<const TFontInstance> metricsFont =
      measuring_->File().HasOutlines() ? measuring_ : MeasuringInstance("Arial", font.Style);
  metrics_ = metricsFont->OutlineMetrics();
  glyphSlot_.assign(static_cast<size_t>(std::max(measuring_->File().GlyphCount(), 1)), -1);
}

TfrxPDFFont::~TfrxPDFFont() = default;

void TfrxPDFFont::Record(uint16_t glyph, int advance, std::u16string chars) {
  if (glyph >= glyphSlot_.size()) glyphSlot_.resize(glyph + 1u, -1);
  glyphSlot_[glyph] = static_cast<int32_t>(usedGlyphs_.size());
  usedGlyphs_.push_back(glyph);
  glyphWidths_.push_back(advance);
  glyphChars_.push_back(std::move(chars));
}

const TfrxPDFGlyphLine& TfrxPDFFont::TextToGlyphs(std::u16string_view text, bool rightToLeft) {
  // Most lines of a business document are Latin text and numbers, new on every page:
  // those are put together from the glyphs of their characters, which is what shaping
  // would give, at a fraction of its cost.
  if (!rightToLeft && SimpleLine(text)) return simpleLine_;
  auto& shaped = shaped_[rightToLeft ? 1 : 0];
  if (const auto found = shaped.find(text); found != shaped.end()) return found->second;
  if (shaped.size() >= kShapedLinesKept) shaped.clear();
  // The first shaping records the glyphs with their characters, as it did before.
  return shaped.emplace(std::u16string(text), ShapeLine(text, rightToLeft)).first->second;
}

bool TfrxPDFFont::GlyphsFrom(const TfrxPDFSimpleGlyphs& table, std::u16string_view text) {
  const std::vector<TfrxPDFSimpleGlyphs::TEntry>& entries = table.Entries;
  const size_t count = entries.size();
  // The glyphs go straight into the line's storage (kept from line to line).
  std::vector<uint16_t>& glyphs = simpleLine_.Glyphs;
  glyphs.resize(text.size());
  int64_t advance = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= count || entries[c].Advance < 0) return false;
    glyphs[i] = entries[c].Glyph;
    advance += entries[c].Advance;
  }
  simpleLine_.Advance = advance;
  return true;
}

bool TfrxPDFFont::SimpleLine(std::u16string_view text) {
  if (!simple_) {
    simple_ = SimpleGlyphsOf(*measuring_);
    recorded_ = std::make_unique<TfrxPDFSimpleGlyphs>();
    recorded_->Entries.assign(simple_->Entries.size(), {});
  }
  // Most lines use only characters met before, their glyphs recorded already.
  if (GlyphsFrom(*recorded_, text)) return true;
  // A line that turns out not simple leaves it to the shaper, and nothing recorded.
  if (!GlyphsFrom(*simple_, text)) return false;
  // New glyphs are recorded in the line's order.
  const std::vector<TfrxPDFSimpleGlyphs::TEntry>& entries = simple_->Entries;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint16_t glyph = simpleLine_.Glyphs[i];
    if (glyph >= glyphSlot_.size() || glyphSlot_[glyph] < 0)
      Record(glyph, entries[text[i]].Advance, std::u16string(1, text[i]));
    recorded_->Entries[text[i]] = entries[text[i]];
  }
  return true;
}

TfrxPDFGlyphLine TfrxPDFFont::ShapeLine(std::u16string_view text, bool rightToLeft) {
  TfrxPDFGlyphLine line;
  const std::vector<TShapedGlyph> shaped = measuring_->Shape(text, rightToLeft);
  // Each cluster's characters run from its start to the next cluster start above it.
  std::vector<int> starts;
  starts.reserve(shaped.size());
  for (const TShapedGlyph& g : shaped) starts.push_back(g.Cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<bool> clusterGiven(starts.size(), false);

  line.Glyphs.reserve(shaped.size());
  // The characters go with the cluster's first glyph in logical order: the leftmost in
  // a left-to-right run, the rightmost in a right-to-left one. Visiting right-to-left
  // lines from the end gives the logical first in both usual cases. Only the place of
  // the characters is noted; the text is taken for glyphs met for the first time.
  struct TSpan {
    size_t From = 0, Length = 0;
  };
  std::vector<TSpan> charsOf(shaped.size());
  for (size_t n = 0; n < shaped.size(); ++n) {
    const size_t i = rightToLeft ? shaped.size() - 1 - n : n;
    const auto it = std::lower_bound(starts.begin(), starts.end(), shaped[i].Cluster);
    const size_t c = static_cast<size_t>(it - starts.begin());
    if (clusterGiven[c]) continue;
    clusterGiven[c] = true;
    const size_t from = std::min(static_cast<size_t>(shaped[i].Cluster), text.size());
    const size_t to = c + 1 < starts.size() ? static_cast<size_t>(starts[c + 1]) : text.size();
    charsOf[i] = {from, to > from ? to - from : 0};
  }
  for (size_t i = 0; i < shaped.size(); ++i) {
    const TShapedGlyph& g = shaped[i];
    if (g.Glyph >= glyphSlot_.size() || glyphSlot_[g.Glyph] < 0)
      Record(g.Glyph, g.Advance, std::u16string(text.substr(charsOf[i].From, charsOf[i].Length)));
    line.Glyphs.push_back(g.Glyph);
    line.Advance += g.Advance;
  }
  return line;
}

std::string TfrxPDFFont::PDFFontName() const {
  std::string name = font_.Name;
  static const std::pair<const char*, const char*> kEscapes[] = {
      {" ", "#20"}, {"(", "#28"}, {")", "#29"}, {"%", "#25"}, {"<", "#3C"}, {">", "#3E"},
      {"[", "#5B"}, {"]", "#5D"}, {"{", "#7B"}, {"}", "#7D"}, {"/", "#2F"}};
  for (const auto& [from, to] : kEscapes) name = ReplaceAll(name, from, to);
  std::string suffix;
  if (font_.has(fsBold)) suffix += "Bold";
  if (font_.has(fsItalic)) suffix += "Italic";
  if (!suffix.empty()) name += "," + suffix;

  std::string out;
  for (char16_t c : codepage::ToWide(name)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += HexByte(c);
    } else {
      // Beyond Latin-1 a name keeps the character's UTF-8 bytes, each as "#XX".
      for (char byte : codepage::FromWide(std::u16string(1, c), codepage::kUtf8)) out += HexByte(static_cast<uint8_t>(byte));
    }
  }
  return out;
}

std::string TfrxPDFFont::ToUnicodeMap(const std::string& cmapName) const {
  std::string map;
  auto line = [&map](std::string_view text) { map.append(text).append("\r\n"); };
  line("/CIDInit /ProcSet findresource begin");
  line("12 dict begin");
  line("begincmap");
  line("/CIDSystemInfo");
  line("<< /Registry (Adobe)");
  line("/Ordering (UCS)");
  line("/Supplement 0");
  line(">> def");
  line("/CMapName /" + cmapName + " def");
  line("/CMapType 2 def");
  line("1 begincodespacerange");
  line("<0000> <FFFF>");
  line("endcodespacerange");
  // A bfchar block holds at most 100 entries.
  std::vector<size_t> mapped;
  for (size_t i = 0; i < usedGlyphs_.size(); ++i)
    if (!glyphChars_[i].empty()) mapped.push_back(i);
  for (size_t from = 0; from < mapped.size(); from += 100) {
    const size_t to = std::min(mapped.size(), from + 100);
    line(std::to_string(to - from) + " beginbfchar");
    for (size_t k = from; k < to; ++k) {
      std::string chars;
      for (char16_t unit : glyphChars_[mapped[k]]) chars += PdfHex4(unit);
      line("<" + PdfHex4(usedGlyphs_[mapped[k]]) + "> <" + chars + ">");
    }
    line("endbfchar");
  }
  line("endcmap");
  line("CMapName currentdict /CMap defineresource pop");
  line("end");
  line("end");
  return map;
}

std::vector<uint8_t> TfrxPDFFont::FontFileBytes(const TfrxPDFFontOptions& options) const {
  const TFontFile& file = measuring_->File();
  if (options.Subset || file.Ref().FaceIndex != 0) {
    // A face of a collection file can only be embedded on its own, which the subsetter
    // makes; with every glyph kept when no subset was asked for.
    std::vector<uint16_t> glyphs = usedGlyphs_;
    if (!options.Subset)
      for (int g = 0; g < file.GlyphCount(); ++g) glyphs.push_back(static_cast<uint16_t>(g));
    return SubsetFontFile(file.FileBytes(), file.Ref().FaceIndex, glyphs);
  }
  return file.FileBytes();
}

void TfrxPDFFont::WriteFont(TfrxPDFWriter& writer, const TfrxPDFFontOptions& options) const {
  const bool subset = options.Embedded && options.Subset;
  const std::string name = (subset ? SubsetTag(usedGlyphs_) : std::string()) + PDFFontName();

  int fontFile = 0;
  if (options.Embedded) {
    fontFile = writer.NewObject();
    const TFontFile& file = measuring_->File();
    if (WholeFileDeflated(options, file)) {
      const TfrxPDFDeflatedFile deflated = deflatedFile_.valid() ? deflatedFile_.get() : DeflatedWholeFile(file);
      WriteStreamObject(writer, fontFile, *deflated, file.FileBytes().size(), true, "\r\n");
    } else {
      const std::vector<uint8_t> bytes = FontFileBytes(options);
      WriteFontStream(writer, fontFile, std::string(bytes.begin(), bytes.end()), options.Compressed, "\r\n");
    }
  }

  const int descriptor = writer.NewObject();
  const TOutlineTextMetric& m = metrics_;
  writer.BeginObject(descriptor);
  writer.Line("<<");
  writer.Line("/Type /FontDescriptor");
  writer.Line("/FontName /" + name);
  writer.Line("/FontFamily /" + name);
  writer.Line("/Flags 32");
  writer.Line("/FontBBox [" + std::to_string(m.FontBox.Left) + " " + std::to_string(m.FontBox.Bottom) + " " +
              std::to_string(m.FontBox.Right) + " " + std::to_string(m.FontBox.Top) + " ]");
  writer.Line("/ItalicAngle " + std::to_string(static_cast<int>(std::lround(m.ItalicAngle))));
  writer.Line("/Ascent " + std::to_string(m.Ascent));
  writer.Line("/Descent " + std::to_string(m.Descent));
  writer.Line("/Leading " + std::to_string(m.InternalLeading));
  writer.Line("/CapHeight " + std::to_string(m.CellHeight));
  const double stem = m.Weight / 65.0;
  writer.Line("/StemV " + std::to_string(std::lround(stem * stem) + 50));
  writer.Line("/AvgWidth " + std::to_string(m.AvgCharWidth));
  writer.Line("/MxWidth " + std::to_string(m.MaxCharWidth));
  writer.Line("/MissingWidth " + std::to_string(m.AvgCharWidth));
  if (fontFile) writer.Line("/FontFile2 " + TfrxPDFWriter::Ref(fontFile));
  writer.Line(">>");
  writer.EndObject();

  const int toUnicode = writer.NewObject();
  WriteFontStream(writer, toUnicode, ToUnicodeMap(ReplaceAll(name, ",", "+")), options.Compressed,
                  options.Compressed ? "\r\n" : "");

  const int systemInfo = writer.NewObject();
  writer.BeginObject(systemInfo);
  writer.Line("<<");
  writer.Line("/Registry (Adobe) /Ordering (Identity) /Supplement 0");
  writer.Line(">>");
  writer.EndObject();

  const int descendant = writer.NewObject();
  writer.BeginObject(descendant);
  writer.Line("<<");
  writer.Line("/Type /Font");
  writer.Line("/Subtype /CIDFontType2");
  writer.Line("/BaseFont /" + name);
  writer.Line("/CIDSystemInfo " + TfrxPDFWriter::Ref(systemInfo));
  writer.Line("/FontDescriptor " + TfrxPDFWriter::Ref(descriptor));
  std::string widths = "/W [ ";
  for (size_t i = 0; i < usedGlyphs_.size(); ++i)
    widths += std::to_string(usedGlyphs_[i]) + " [" + std::to_string(glyphWidths_[i]) + "] ";
  writer.Line(widths + "]");
  writer.Line(">>");
  writer.EndObject();

  writer.PlaceObject(objectNumber_);
  writer.BeginObject(objectNumber_);
  writer.Line("<<");
  writer.Line("/Type /Font");
  writer.Line("/Subtype /Type0");
  writer.Line("/BaseFont /" + name);
  writer.Line("/Encoding /Identity-H");
  writer.Line("/DescendantFonts [" + TfrxPDFWriter::Ref(descendant) + "]");
  writer.Line("/ToUnicode " + TfrxPDFWriter::Ref(toUnicode));
  writer.Line(">>");
  writer.EndObject();
}

void TfrxPDFFont::DeflateFileAhead(TfrxPDFFileDeflater& deflater, const TfrxPDFFontOptions& options) {
  if (deflatedFile_.valid() || !WholeFileDeflated(options, measuring_->File())) return;
  // The instance is held by the task: the file outlives whatever ends first.
  deflatedFile_ = deflater.Run(TfrxPDFFileDeflater::TTask([instance = measuring_] {
                                 return DeflatedWholeFile(instance->File());
                               })).share();
}

// ---------------------------------------------------------------------------------

TfrxPDFFonts::TfrxPDFFonts() = default;

TfrxPDFFonts::~TfrxPDFFonts() = default;

void TfrxPDFFonts::DeflateWholeFilesAhead(const TfrxPDFFontOptions& options) {
  ahead_ = true;
  aheadOptions_ = options;
}

int TfrxPDFFonts::SelectPDFFont(const TFont& font) {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    const TFont& f = fonts_[i]->SourceFont();
    if (f.Name == font.Name && f.Style == font.Style) return static_cast<int>(i);
  }
  fonts_.push_back(std::make_unique<TfrxPDFFont>(font, Count()));
  if (ahead_) {
    if (!deflater_) deflater_ = std::make_unique<TfrxPDFFileDeflater>();
    fonts_.back()->DeflateFileAhead(*deflater_, aheadOptions_);
  }
  return Count() - 1;
}
