/*
 * Finds a font file for a face name through fontconfig, loads each file once with FreeType to
 * precompute glyph lookup, unscaled advances and design metrics, and derives sized instances with
 * pixel text metrics and HarfBuzz shaping. Three process-wide caches chain together.
 * ResolveFontFile maps lowercased name, bold and italic to a file reference; TFontFile::Open maps
 * path and face index to a loaded file; TFontInstance::Get maps name, style and height to an
 * instance. fontconfig and FreeType are each used under their own mutex, and the fontconfig
 * configuration can be read early on another thread. Bidi reordering and charset widening helpers
 * serve the canvas's text output.
 */
#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "FontBidi.h"
#include "platform/FontConfiguration.h"
#include "platform/CodePage.h"

namespace {

// Only ASCII letters are folded, so cache keys ignore case for Latin names only.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// fontconfig is initialised once and queried under one lock: its configuration is
// shared process state.
std::mutex& FontconfigMutex() {
  static std::mutex m;
  return m;
}

// An absent or null value gives an empty string.
std::string FcString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value != nullptr)
    return reinterpret_cast<const char*>(value);
  return {};
}

// The pattern asks for scalable fonts only, with the family when one is given, and with the weight
// and slant. fontconfig then substitutes and returns its closest match. An unknown family
// therefore yields another font, and only a match without a file throws.
TFontFileRef MatchFontFile(const std::string& familyUtf8, bool bold, bool italic) {
  std::lock_guard<std::mutex> guard(FontconfigMutex());
  if (!FcInit()) throw TFontError("fontconfig cannot be initialised");
  FcPattern* pattern = FcPatternCreate();
  if (!familyUtf8.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  TFontFileRef ref;
  if (match != nullptr) {
    ref.Path = FcString(match, FC_FILE);
    ref.Family = FcString(match, FC_FAMILY);
    int index = 0;
    // Without an index the reference keeps its default face index.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) ref.FaceIndex = index;
    FcPatternDestroy(match);
  }
  if (ref.Path.empty())
    throw TFontError("no font file found for the face \"" + familyUtf8 + "\"");
  return ref;
}

}  // namespace

namespace {

// The reading's future; it waits for the reading when the program ends.
std::future<void>& FontConfigurationReading() {
  static std::future<void> reading;
  return reading;
}

}  // namespace

void StartReadingFontConfiguration() {
  // The lock exists before the reading starts, so that it outlives the reading at exit.
  std::mutex& lock = FontconfigMutex();
  std::future<void>& reading = FontConfigurationReading();
  // Runs once per process, even when called from several threads. The task holds the fontconfig
  // lock during FcInit, so a MatchFontFile that arrives meanwhile waits for it.
  static const bool started = [&lock, &reading] {
    try {
      reading = std::async(std::launch::async, [&lock] {
        std::lock_guard<std::mutex> guard(lock);
        FcInit();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the first lookup reads it.
    }
    // Without a thread, the future stays invalid and FinishReadingFontConfiguration does not wait.
    return true;
  }();
  (void)started;
}

void FinishReadingFontConfiguration() {
  if (const std::future<void>& reading = FontConfigurationReading(); reading.valid()) reading.wait();
}

namespace {

FT_Library FreeTypeLibrary() {
  // If FT_Init_FreeType fails, the static is left uninitialised and the next call tries again.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw TFontError("FreeType cannot be initialised");
    return lib;
  }();
  return library;
}

// FreeType's library object is not safe for concurrent face creation.
std::mutex& FreeTypeMutex() {
  static std::mutex m;
  return m;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TFontError("cannot open the font file " + path);
  // In blocks, not character by character through a stream iterator, which cost ~25
  // instructions a byte of a file of several hundred kilobytes. The size is only a
  // hint: a file that is not seekable or changes while read is still read to its end.
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  // The size is read by seeking to the end. A failed seek leaves the stream in a failed state,
  // which is cleared before rewinding.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (!in) {
    in.clear();
    in.seekg(0, std::ios::beg);
  }
  constexpr size_t kBlock = 64 * 1024;
  size_t filled = 0;
  // One byte more than the expected size means a file of that size is read in one call. That call
  // hits end of file and ends the loop without growing the buffer.
  bytes.resize(size > 0 ? static_cast<size_t>(size) + 1 : kBlock);
  for (;;) {
    // Grows by 64 KiB whenever the buffer is full, for files larger than their reported size.
    if (filled == bytes.size()) bytes.resize(bytes.size() + kBlock);
    in.read(reinterpret_cast<char*>(bytes.data() + filled), static_cast<std::streamsize>(bytes.size() - filled));
    filled += static_cast<size_t>(in.gcount());
    if (!in) break;
  }
  // bad() means a read error; end of file alone only sets eof and fail.
  if (in.bad()) throw TFontError("cannot read the font file " + path);
  bytes.resize(filled);
  if (bytes.empty()) throw TFontError("the font file " + path + " is empty");
  return bytes;
}

FT_ULong TagOf(std::string_view tag) {
  std::array<char, 4> t{' ', ' ', ' ', ' '};
  // Pads to four characters with spaces and drops anything past four, so "cvt" becomes "cvt ".
  for (size_t i = 0; i < tag.size() && i < 4; ++i) t[i] = tag[i];
  return FT_MAKE_TAG(t[0], t[1], t[2], t[3]);
}

}  // namespace

struct TFontFile::TShaper {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  ~TShaper() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

TFontFileRef ResolveFontFile(std::string_view faceName, TFontStyles style) {
  using Key = std::tuple<std::string, bool, bool>;
  static std::mutex m;
  static std::map<Key, TFontFileRef> cache;
  const bool bold = (style & fsBold) != 0;
  const bool italic = (style & fsItalic) != 0;
  // Bold and italic are the only style bits in the key, since they are all fontconfig is asked
  // for.
  Key key{LowerAscii(faceName), bold, italic};
  {
    std::lock_guard<std::mutex> guard(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  // The match runs outside the lock, so other lookups are not blocked by it. Two threads may match
  // the same key; emplace keeps the first result.
  TFontFileRef ref = MatchFontFile(codepage::AnsiToUtf8(faceName), bold, italic);
  std::lock_guard<std::mutex> guard(m);
  cache.emplace(key, ref);
  return ref;
}

TFontFile::~TFontFile() = default;

std::shared_ptr<const TFontFile> TFontFile::Open(const TFontFileRef& ref) {
  using Key = std::pair<std::string, int>;
  static std::mutex m;
  static std::map<Key, std::shared_ptr<const TFontFile>> cache;
  Key key{ref.Path, ref.FaceIndex};
  {
    std::lock_guard<std::mutex> guard(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }

  // Loaded outside the cache lock. When two threads load the same key, emplace keeps the first
  // file, which both return.
  std::shared_ptr<TFontFile> file(new TFontFile());
  file->ref_ = ref;
  // Kept in the file: the FreeType face and the HarfBuzz blob read these bytes in place.
  file->bytes_ = ReadFile(ref.Path);

  {
    std::lock_guard<std::mutex> guard(FreeTypeMutex());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(FreeTypeLibrary(), file->bytes_.data(),
                           static_cast<FT_Long>(file->bytes_.size()), ref.FaceIndex, &face) != 0)
      throw TFontError("FreeType cannot read the font file " + ref.Path);
    // Closes the face on every way out of this block, including the throws below it.
    struct FaceCloser {
      FT_Face f;
      ~FaceCloser() { FT_Done_Face(f); }
    } closer{face};

    file->outlines_ = FT_IS_SCALABLE(face) && FT_IS_SFNT(face);
    // A face that reports no units per em is treated as having 1000.
    file->unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;

    // Unscaled advances in font units, clamped to 16 bits. At least one entry exists, so glyph 0
    // always has an advance.
    const FT_Long glyphs = std::max<FT_Long>(face->num_glyphs, 1);
    std::vector<FT_Fixed> advances(static_cast<size_t>(glyphs), 0);
    FT_Get_Advances(face, 0, static_cast<FT_UInt>(glyphs), FT_LOAD_NO_SCALE, advances.data());
    file->advances_.resize(advances.size());
    for (size_t i = 0; i < advances.size(); ++i)
      file->advances_[i] = static_cast<uint16_t>(std::clamp<FT_Fixed>(advances[i], 0, 0xFFFF));

    // A direct 65536-entry table for the Basic Multilingual Plane. Higher code points go to a
    // sorted list that GlyphIndex searches. Glyphs outside the advance table are not recorded.
    file->bmpGlyphs_.assign(0x10000, 0);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
      FT_UInt glyph = 0;
      FT_ULong ch = FT_Get_First_Char(face, &glyph);
      while (glyph != 0) {
        if (glyph < file->advances_.size()) {
          if (ch < 0x10000)
            file->bmpGlyphs_[ch] = static_cast<uint16_t>(glyph);
          else
            file->astralGlyphs_.emplace_back(static_cast<char32_t>(ch), static_cast<uint16_t>(glyph));
        }
        ch = FT_Get_Next_Char(face, ch, &glyph);
      }
      std::sort(file->astralGlyphs_.begin(), file->astralGlyphs_.end());
    } else if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
      // Symbol fonts map the 8-bit codes into U+F000..U+F0FF; the codes are what
      // callers pass.
      for (FT_ULong code = 0; code < 0x100; ++code) {
        FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + code);
        if (glyph != 0 && glyph < file->advances_.size())
          file->bmpGlyphs_[code] = file->bmpGlyphs_[0xF000 + code] = static_cast<uint16_t>(glyph);
      }
    }

    TDesignMetrics& dm = file->metrics_;
    dm.XMin = static_cast<int>(face->bbox.xMin);
    dm.YMin = static_cast<int>(face->bbox.yMin);
    dm.XMax = static_cast<int>(face->bbox.xMax);
    dm.YMax = static_cast<int>(face->bbox.yMax);
    dm.HheaAscent = face->ascender;
    dm.HheaDescent = face->descender;
    // The gap is what the line height adds beyond the ascender-to-descender span, with a negative
    // descender. Ascender 1900, descender -500 and height 2500 give 100.
    dm.HheaLineGap = std::max(0, face->height - (face->ascender - face->descender));
    dm.MaxAdvance = face->max_advance_width;
    dm.UnderlinePosition = face->underline_position;
    dm.UnderlineThickness = std::max<int>(face->underline_thickness, 1);
    dm.Bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    dm.Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    dm.Weight = dm.Bold ? 700 : 400;
    // Defaults from FreeType's face values; the OS/2 table below overrides them where it has
    // values. WinDescent is positive and TypoDescent keeps the negative sign.
    dm.WinAscent = dm.TypoAscent = dm.HheaAscent;
    dm.WinDescent = -dm.HheaDescent;
    dm.TypoDescent = dm.HheaDescent;
    dm.AvgCharWidth = dm.MaxAdvance / 2;
    dm.StrikeoutPosition = file->unitsPerEm_ / 4;
    dm.StrikeoutThickness = dm.UnderlineThickness;
    dm.CapHeight = dm.HheaAscent;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
      // Win metrics are taken only when their sum is not zero.
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        dm.WinAscent = os2->usWinAscent;
        dm.WinDescent = os2->usWinDescent;
      }
      dm.TypoAscent = os2->sTypoAscender;
      dm.TypoDescent = os2->sTypoDescender;
      if (os2->xAvgCharWidth > 0) dm.AvgCharWidth = os2->xAvgCharWidth;
      if (os2->usWeightClass >= 100 && os2->usWeightClass <= 900) dm.Weight = os2->usWeightClass;
      if (os2->yStrikeoutSize > 0) {
        dm.StrikeoutPosition = os2->yStrikeoutPosition;
        dm.StrikeoutThickness = os2->yStrikeoutSize;
      }
      if (os2->version >= 2 && os2->sCapHeight > 0) dm.CapHeight = os2->sCapHeight;
    }
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
      dm.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;
  }

  auto shaper = std::make_unique<TShaper>();
  shaper->blob = hb_blob_create(reinterpret_cast<const char*>(file->bytes_.data()),
                                static_cast<unsigned>(file->bytes_.size()), HB_MEMORY_MODE_READONLY,
                                nullptr, nullptr);
  shaper->face = hb_face_create(shaper->blob, static_cast<unsigned>(ref.FaceIndex));
  shaper->font = hb_font_create(shaper->face);
  // Scaling the HarfBuzz font to units per em makes shaped positions design units, which Shape
  // converts with Scale.
  hb_font_set_scale(shaper->font, file->unitsPerEm_, file->unitsPerEm_);
  hb_font_make_immutable(shaper->font);
  file->shaper_ = std::move(shaper);

  std::lock_guard<std::mutex> guard(m);
  auto [it, inserted] = cache.emplace(key, std::move(file));
  return it->second;
}

uint16_t TFontFile::GlyphIndex(char32_t ch) const {
  if (ch < 0x10000) return bmpGlyphs_[ch];
  auto it = std::lower_bound(astralGlyphs_.begin(), astralGlyphs_.end(),
                             std::make_pair(ch, uint16_t{0}));
  // 0 stands for a character the font does not map.
  return it != astralGlyphs_.end() && it->first == ch ? it->second : 0;
}

int TFontFile::GlyphAdvance(uint16_t glyph) const {
  return glyph < advances_.size() ? advances_[glyph] : 0;
}

std::vector<uint8_t> TFontFile::Data(std::string_view tableTag) const {
  // An empty tag returns a copy of the whole file. Otherwise a temporary face is opened to read
  // one table: its length first, then its bytes. Any failure gives an empty vector.
  if (tableTag.empty()) return bytes_;
  std::lock_guard<std::mutex> guard(FreeTypeMutex());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(FreeTypeLibrary(), bytes_.data(), static_cast<FT_Long>(bytes_.size()),
                         ref_.FaceIndex, &face) != 0)
    return {};
  std::vector<uint8_t> table;
  FT_ULong length = 0;
  const FT_ULong tag = TagOf(tableTag);
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0) {
    table.resize(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) table.clear();
  }
  FT_Done_Face(face);
  return table;
}

// ---------------------------------------------------------------------------------

std::shared_ptr<const TFontInstance> TFontInstance::Get(const TCanvasFont& font) {
  using Key = std::tuple<std::string, TFontStyles, int>;
  static std::mutex m;
  static std::map<Key, std::shared_ptr<const TFontInstance>> cache;
  // Zoomed previews make many sizes; a bounded cache is simply emptied when full.
  constexpr size_t kMaxInstances = 512;
  // A height of 0 is treated as TCanvasFont's default height, in the key as well.
  const int height = font.Height == 0 ? TCanvasFont{}.Height : font.Height;
  Key key{LowerAscii(font.Name), font.Style, height};
  {
    std::lock_guard<std::mutex> guard(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }

  std::shared_ptr<TFontInstance> inst(new TFontInstance());
  inst->file_ = TFontFile::Open(ResolveFontFile(font.Name, font.Style));
  inst->style_ = font.Style;
  const auto& dm = inst->file_->Metrics();
  const double upem = inst->file_->UnitsPerEm();
  const int cell = std::max(dm.WinAscent + dm.WinDescent, 1);
  // A negative height is the em size itself; a positive height is the cell height. Example: height
  // 20, 2048 units per em, WinAscent 1854 and WinDescent 434 give a cell of 2288 and an em of
  // 17.90 pixels.
  inst->em_ = height < 0 ? -height : height * upem / cell;

  TTextMetric& tm = inst->metrics_;
  tm.Ascent = inst->Scale(dm.WinAscent);
  tm.Descent = inst->Scale(dm.WinDescent);
  // In that example, Ascent rounds to 16 and Descent becomes 4, so Height stays exactly 20 and
  // InternalLeading is 20 - 18 = 2.
  if (height > 0) tm.Descent = height - tm.Ascent;  // a cell height is kept exactly
  tm.Height = tm.Ascent + tm.Descent;
  tm.InternalLeading = std::max(0, tm.Height - static_cast<int>(std::lround(inst->em_)));
  const int hheaSpan = dm.HheaAscent - dm.HheaDescent;
  // The hhea line gap, less the part of the Win cell that lies beyond the hhea span, and never
  // below 0.
  tm.ExternalLeading = std::max(0, inst->Scale(dm.HheaLineGap - (cell - hheaSpan)));
  tm.AveCharWidth = inst->Scale(dm.AvgCharWidth);
  tm.MaxCharWidth = inst->Scale(dm.MaxAdvance);

  std::lock_guard<std::mutex> guard(m);
  // Instances already handed out stay valid through their shared pointers; only the cache forgets
  // them.
  if (cache.size() >= kMaxInstances) cache.clear();
  auto [it, inserted] = cache.emplace(key, std::move(inst));
  return it->second;
}

// Design units to pixels, rounded to the nearest pixel.
int TFontInstance::Scale(double designUnits) const {
  return static_cast<int>(std::lround(designUnits * em_ / file_->UnitsPerEm()));
}

// Looks up one UTF-16 unit, so a surrogate is looked up on its own.
int TFontInstance::Advance(char16_t ch) const {
  return Scale(file_->GlyphAdvance(file_->GlyphIndex(ch)));
}

TOutlineTextMetric TFontInstance::OutlineMetrics() const {
  const auto& dm = file_->Metrics();
  TOutlineTextMetric om;
  om.EmSquare = static_cast<int>(std::lround(em_));
  // Top takes YMax and bottom takes YMin.
  om.FontBox = {Scale(dm.XMin), Scale(dm.YMax), Scale(dm.XMax), Scale(dm.YMin)};
  om.ItalicAngle = dm.ItalicAngle;
  om.Ascent = Scale(dm.TypoAscent);
  om.Descent = Scale(dm.TypoDescent);
  om.CellHeight = metrics_.Height;
  om.InternalLeading = metrics_.InternalLeading;
  om.CapHeight = Scale(dm.CapHeight);
  om.Weight = dm.Weight;
  om.AvgCharWidth = metrics_.AveCharWidth;
  om.MaxCharWidth = metrics_.MaxCharWidth;
  // The sign of the design underline position is flipped.
  om.UnderlinePosition = Scale(-dm.UnderlinePosition);
  om.UnderlineThickness = std::max(1, Scale(dm.UnderlineThickness));
  om.StrikeoutPosition = Scale(dm.StrikeoutPosition);
  om.StrikeoutThickness = std::max(1, Scale(dm.StrikeoutThickness));
  return om;
}

std::vector<TShapedGlyph> TFontInstance::Shape(std::u16string_view text, bool rightToLeft) const {
  std::vector<TShapedGlyph> out;
  if (text.empty()) return out;
  const std::vector<int> levels = fontbidi::EmbeddingLevels(text, rightToLeft);
  // Each run has one embedding level and is shaped separately in its direction. Runs come in
  // visual order, so the glyphs are output left to right.
  const std::vector<fontbidi::TRun> runs = fontbidi::VisualRuns(levels);
  // One buffer per thread, reset to its fresh state: creating one per line cost more
  // than shaping a short line.
  struct TBuffer {
    hb_buffer_t* b = hb_buffer_create();
    ~TBuffer() { hb_buffer_destroy(b); }
  };
  thread_local TBuffer kept;
  hb_buffer_t* buffer = kept.b;
  hb_buffer_reset(buffer);
  for (const fontbidi::TRun& run : runs) {
    hb_buffer_clear_contents(buffer);
    // The whole text is added, with only the run's units to be shaped, so HarfBuzz sees the
    // surrounding context. Clusters are indexes into the whole text.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(run.Start),
                        run.Length);
    hb_buffer_set_direction(buffer, run.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    // Without kerning, as every canvas measures: a glyph has one width in a document.
    static const hb_feature_t kNoKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                         HB_FEATURE_GLOBAL_END};
    hb_shape(file_->Shaper().font, buffer, &kNoKerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // HarfBuzz advances are in design units, because of the scale set in Open; Scale turns them
    // into pixels.
    for (unsigned i = 0; i < count; ++i)
      out.push_back({static_cast<uint16_t>(info[i].codepoint), Scale(pos[i].x_advance),
                     static_cast<int>(info[i].cluster)});
  }
  return out;
}

std::vector<int> VisualOrder(std::u16string_view text, bool rightToLeft) {
  std::vector<int> order(text.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The identity order is returned for a left-to-right paragraph with no right-to-left character.
  if (!rightToLeft && !fontbidi::HasRightToLeft(text)) return order;
  const std::vector<int> levels = fontbidi::EmbeddingLevels(text, rightToLeft);
  return fontbidi::ReorderByLevels(levels);
}

std::u16string CharsetTextToWide(std::string_view text, int charset) {
  std::u16string out;
  CharsetTextToWide(text, charset, out);
  return out;
}

void CharsetTextToWide(std::string_view text, int charset, std::u16string& out) {
  static std::mutex m;
  static std::map<int, std::array<char16_t, 256>> tables;
  // Each code page gets a 256-entry table built once, one byte at a time through ToWide. Any byte
  // that does not give exactly one unit maps to '?'.
  const int codePage = codepage::CharsetCodePage(charset);
  const std::array<char16_t, 256>* table = nullptr;
  {
    std::lock_guard<std::mutex> guard(m);
    auto it = tables.find(codePage);
    if (it == tables.end()) {
      std::array<char16_t, 256> t{};
      for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const std::u16string w = codepage::ToWide(std::string_view(&byte, 1), codePage);
        t[static_cast<size_t>(b)] = w.size() == 1 ? w[0] : u'?';
      }
      it = tables.emplace(codePage, t).first;
    }
    // The pointer stays valid after the lock is released, because map entries do not move when
    // others are added.
    table = &it->second;
  }
  // One unit per byte, so the output has as many units as the text has bytes.
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = (*table)[static_cast<uint8_t>(text[i])];
}
