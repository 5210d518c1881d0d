/*
 * Reads the headers of placeable Windows metafiles and enhanced metafiles and turns either kind
 * into SVG text through libwmf or libemf2svg, which are loaded on first use. ReadMetafileHeader
 * picks a reader by signature. The reader walks every record to find where the picture ends and
 * its largest record, and sizes the picture in 96-dpi pixels. The TMetafileInfo it returns must go
 * back to MetafileToSvg with the same data: the Windows path copies only the bytes up to End and
 * rewrites header sizes from LargestRecord, and both paths set the SVG size from Width and Height.
 * One mutex serializes all conversions.
 */
#include "platform/Metafile.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Fonts.h"
#include "platform/SharedLibrary.h"

namespace {

[[noreturn]] void Fail(TMetafileKind kind, const std::string& what) {
  throw TPictureError(std::string(kind == TMetafileKind::Enhanced ? "Enhanced metafile: " : "Windows metafile: ") +
                      what);
}

// Little-endian readers with no bounds checks of their own: the header readers check the length
// before every read, so later code reads only offsets that have been checked.
uint16_t Word(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
int16_t SignedWord(std::span<const uint8_t> d, size_t at) { return static_cast<int16_t>(Word(d, at)); }
uint32_t DWord(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
         (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
int32_t SignedDWord(std::span<const uint8_t> d, size_t at) { return static_cast<int32_t>(DWord(d, at)); }
void SetDWord(std::vector<unsigned char>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Drops the sign and rounds to the nearest 96-dpi pixel, e.g. an extent of 2880 at 1440 units per
// inch gives 2880 * 96 / 1440 = 192.
int Pixels(double extent, double unitsPerInch) { return static_cast<int>(std::lround(std::fabs(extent) * 96.0 / unitsPerInch)); }

void CheckSize(TMetafileKind kind, TMetafileInfo& info) {
  if (info.Width <= 0 || info.Height <= 0) Fail(kind, "the picture has no size");
  // The product is taken in 64 bits so that two large int sizes cannot overflow before the
  // comparison.
  if (static_cast<int64_t>(info.Width) * info.Height > kMaxPicturePixels)
    Fail(kind, "a picture of " + std::to_string(info.Width) + " x " + std::to_string(info.Height) +
                   " pixels exceeds the limit of " + std::to_string(kMaxPicturePixels) + " pixels");
}

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
// Every fixed header offset read below, up to byte 87, lies inside these 88 bytes.
constexpr size_t kEmfHeaderSize = 88;

TMetafileInfo ReadEnhancedHeader(std::span<const uint8_t> d) {
  constexpr TMetafileKind kind = TMetafileKind::Enhanced;
  if (d.size() < kEmfHeaderSize) Fail(kind, "the header is cut short");
  if (DWord(d, 0) != kEmrHeader || DWord(d, 40) != kEnhancedMetafileSignature) Fail(kind, "the header is not valid");
  // The stated total, not the span's length, bounds the record walk, so trailing bytes after it
  // are never looked at.
  const uint32_t total = DWord(d, 48);
  if (total > d.size()) Fail(kind, "the records are cut short (" + std::to_string(d.size()) + " of " +
                                       std::to_string(total) + " bytes)");
  // Every record lies inside the stated size and the last one ends the picture.
  TMetafileInfo info;
  info.Kind = kind;
  size_t at = 0;
  bool ended = false;
  while (!ended) {
    // The unsigned subtraction cannot wrap: each step keeps at <= total because a record's size is
    // checked against total - at before at moves.
    if (total - at < 8) Fail(kind, "the end record is missing");
    const uint32_t type = DWord(d, at), size = DWord(d, at + 4);
    // A size of at least 8 makes every step advance, so the walk ends either at the end record or
    // with a failure.
    if (size < 8 || size % 4 != 0 || size > total - at)
      Fail(kind, "record " + std::to_string(type) + " at byte " + std::to_string(at) + " has a bad size");
    // The first record is the header, and its frame and device sizes are read later, so it must
    // hold all 88 bytes.
    if (at == 0 && size < kEmfHeaderSize) Fail(kind, "the header is cut short");
    ended = type == kEmrEof;
    at += size;
    info.LargestRecord = std::max(info.LargestRecord, size);
  }
  // One past the end record; bytes after it are not part of the picture.
  info.End = at;
  // The frame is in hundredths of a millimetre; the bounds in device pixels.
  info.Width = Pixels(static_cast<double>(SignedDWord(d, 32)) - SignedDWord(d, 24), 2540.0);
  info.Height = Pixels(static_cast<double>(SignedDWord(d, 36)) - SignedDWord(d, 28), 2540.0);
  if (info.Width <= 0 || info.Height <= 0) {
    // The fallback uses the inclusive device bounds at bytes 8 to 20, hence the +1. The difference
    // is taken in 64 bits and capped at INT32_MAX, so CheckSize rejects a huge size instead of an
    // overflowed int.
    info.Width = static_cast<int>(std::min<int64_t>(INT32_MAX, std::llabs(int64_t{SignedDWord(d, 16)} - SignedDWord(d, 8)) + 1));
    info.Height = static_cast<int>(std::min<int64_t>(INT32_MAX, std::llabs(int64_t{SignedDWord(d, 20)} - SignedDWord(d, 12)) + 1));
  }
  CheckSize(kind, info);
  return info;
}

constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;

TMetafileInfo ReadWindowsHeader(std::span<const uint8_t> d) {
  constexpr TMetafileKind kind = TMetafileKind::Windows;
  // A 22-byte placeable header comes before the 18-byte standard header, and both must be present.
  if (d.size() < kPlaceableSize + kWmfHeaderSize) Fail(kind, "the header is cut short");
  if (DWord(d, 0) != kPlaceableMetafileKey) Fail(kind, "the placeable header is missing");
  const uint16_t inch = Word(d, 14);
  // The value divides the extents in Pixels, so zero is refused here.
  if (inch == 0) Fail(kind, "the header gives no units per inch");
  const uint16_t type = Word(d, kPlaceableSize), headerWords = Word(d, kPlaceableSize + 2);
  // The standard header's size is given in 16-bit words and must be 9.
  if ((type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2) Fail(kind, "the header is not valid");
  TMetafileInfo info;
  info.Kind = kind;
  size_t at = kPlaceableSize + kWmfHeaderSize;
  bool ended = false;
  while (!ended) {
    if (d.size() - at < 6) Fail(kind, "the end record is missing");
    // Record sizes are stored in 16-bit words; doubling in 64 bits keeps a stated size near 2^32
    // from wrapping.
    const uint64_t bytes = uint64_t{DWord(d, at)} * 2;
    const uint16_t function = Word(d, at + 4);
    // Six bytes cover the size and function fields, so each record advances the walk and keeps at
    // <= d.size() for the next subtraction.
    if (bytes < 6 || bytes > d.size() - at)
      Fail(kind, "record " + std::to_string(function) + " at byte " + std::to_string(at) + " has a bad size");
    // A record whose function is 0 ends the picture.
    ended = function == 0;
    at += static_cast<size_t>(bytes);
    info.LargestRecord = std::max(info.LargestRecord, static_cast<uint32_t>(bytes));
  }
  info.End = at;
  // The placeable bounds are signed words at bytes 6 to 12. For example, left 0 and right 1440 at
  // 1440 per inch give 96 pixels.
  info.Width = Pixels(static_cast<double>(SignedWord(d, 10)) - SignedWord(d, 6), inch);
  info.Height = Pixels(static_cast<double>(SignedWord(d, 12)) - SignedWord(d, 8), inch);
  CheckSize(kind, info);
  return info;
}

// The picture's frame in the coordinates of libemf2svg's drawing: reference-device
// pixels moved by the bounds' top left. Windows maps the frame, not the bounds, onto the
// destination, so the frame becomes the SVG view box.
std::string EnhancedViewBox(std::span<const uint8_t> d) {
  const double mmWidth = SignedDWord(d, 80), mmHeight = SignedDWord(d, 84);
  const double devWidth = SignedDWord(d, 72), devHeight = SignedDWord(d, 76);
  // Pixels per millimetre of the reference device, taken from its size in pixels (bytes 72 and 76)
  // and in millimetres (bytes 80 and 84). When either value is not positive, 96 dpi is used, which
  // is about 3.78 per mm.
  const double perMmX = mmWidth > 0 && devWidth > 0 ? devWidth / mmWidth : 96 / 25.4;
  const double perMmY = mmHeight > 0 && devHeight > 0 ? devHeight / mmHeight : 96 / 25.4;
  // The frame's top left is turned into device pixels and shifted by the bounds' top left. For
  // example, frame left 0 with bounds left 10 gives x = -10.
  double x = SignedDWord(d, 24) / 100.0 * perMmX - SignedDWord(d, 8);
  double y = SignedDWord(d, 28) / 100.0 * perMmY - SignedDWord(d, 12);
  double w = (static_cast<double>(SignedDWord(d, 32)) - SignedDWord(d, 24)) / 100.0 * perMmX;
  double h = (static_cast<double>(SignedDWord(d, 36)) - SignedDWord(d, 28)) / 100.0 * perMmY;
  // This mirrors the header reader's fallback to the inclusive bounds, here placed at the origin.
  if (w <= 0 || h <= 0) {
    x = y = 0;
    w = std::fabs(static_cast<double>(SignedDWord(d, 16)) - SignedDWord(d, 8)) + 1;
    h = std::fabs(static_cast<double>(SignedDWord(d, 20)) - SignedDWord(d, 12)) + 1;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", x, y, w, h);
  return text;
}

// Replaces the size attributes of the root element by the picture's size and view box.
std::string WithFrame(std::string svg, const TMetafileInfo& info, const std::string& viewBox) {
  const size_t root = svg.find("<svg");
  // When "<svg" is missing, end is npos as well, so a single check covers both lookups.
  const size_t end = root == std::string::npos ? root : svg.find('>', root);
  if (end == std::string::npos) Fail(TMetafileKind::Enhanced, "the drawing could not be converted");
  std::string tag = svg.substr(root, end - root);
  // The leading space in each name keeps attributes such as stroke-width from matching. Only the
  // root tag is searched.
  for (const char* name : {" width=\"", " height=\""}) {
    const size_t at = tag.find(name);
    if (at == std::string::npos) continue;
    const size_t close = tag.find('"', at + std::strlen(name));
    if (close != std::string::npos) tag.erase(at, close + 1 - at);
  }
  tag += " width=\"" + std::to_string(info.Width) + "\" height=\"" + std::to_string(info.Height) +
         "\" viewBox=\"" + viewBox + "\"";
  // The '>' itself lies outside the replaced range and stays in place.
  return svg.replace(root, end - root, tag);
}

// The converters are opened with the first metafile converted; one that cannot be
// opened fails that picture, and the next picture tries again.
struct TEmf2SvgLibrary {
  decltype(&::emf2svg) Convert;
};

const TEmf2SvgLibrary& Emf2SvgLibrary() {
  // When the lambda throws, the static is left uninitialized, and C++ runs the lambda again on the
  // next call.
  static const TEmf2SvgLibrary functions = [] {
    try {
      const TSharedLibrary library(TAVREL_EMF2SVG_SONAME);
      return TEmf2SvgLibrary{TAVREL_LIBRARY_FUNCTION(library, emf2svg)};
    } catch (const TSharedLibraryError& e) {
      Fail(TMetafileKind::Enhanced, e.what());
    }
  }();
  return functions;
}

struct TWmfLibrary {
  decltype(&::wmf_api_create) ApiCreate;
  decltype(&::wmf_api_destroy) ApiDestroy;
  decltype(&::wmf_mem_open) MemOpen;
  decltype(&::wmf_scan) Scan;
  decltype(&::wmf_play) Play;
  decltype(&::wmf_stream_create) StreamCreate;
  decltype(&::wmf_stream_destroy) StreamDestroy;
  decltype(&::wmf_free) Free;
  decltype(&::wmf_svg_function) SvgDevice;
};

const TWmfLibrary& WmfLibrary() {
  static const TWmfLibrary functions = [] {
    try {
      const TSharedLibrary library(TAVREL_WMF_SONAME);
      return TWmfLibrary{
          TAVREL_LIBRARY_FUNCTION(library, wmf_api_create),     TAVREL_LIBRARY_FUNCTION(library, wmf_api_destroy),
          TAVREL_LIBRARY_FUNCTION(library, wmf_mem_open),       TAVREL_LIBRARY_FUNCTION(library, wmf_scan),
          TAVREL_LIBRARY_FUNCTION(library, wmf_play),           TAVREL_LIBRARY_FUNCTION(library, wmf_stream_create),
          TAVREL_LIBRARY_FUNCTION(library, wmf_stream_destroy), TAVREL_LIBRARY_FUNCTION(library, wmf_free),
          TAVREL_LIBRARY_FUNCTION(library, wmf_svg_function)};
    } catch (const TSharedLibraryError& e) {
      Fail(TMetafileKind::Windows, e.what());
    }
  }();
  return functions;
}

std::string EnhancedToSvg(std::span<const uint8_t> data, const TMetafileInfo& info) {
  const TEmf2SvgLibrary& library = Emf2SvgLibrary();
  // The converter is given a char buffer holding the whole input, not only the bytes up to
  // info.End.
  std::vector<char> contents(data.begin(), data.end());
  char nameSpace[] = "";
  generatorOptions options{};
  options.nameSpace = nameSpace;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  // Unscaled: the drawing stays in reference-device pixels, which the view box maps.
  options.imgWidth = 0;
  options.imgHeight = 0;
  char* out = nullptr;
  size_t length = 0;
  const int ok = library.Convert(contents.data(), contents.size(), &out, &length, &options);
  // Freed with free on every path, including the Fail below.
  std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
  if (!ok || !out || length == 0) Fail(TMetafileKind::Enhanced, "the drawing could not be converted");
  return WithFrame(std::string(out, length), info, EnhancedViewBox(data));
}

// libwmf measures text with the thirteen standard PostScript faces; it gets the files
// our font layer resolves for the matching Windows faces, so it needs no font package
// of its own.
class TWmfFonts {
 public:
  TWmfFonts() {
    struct TFace {
      const char* PsName;
      const char* Face;
      TFontStyles Style;
    };
    static const TFace faces[] = {
        {"Times-Roman", "Times New Roman", 0},      {"Times-Italic", "Times New Roman", fsItalic},
        {"Times-Bold", "Times New Roman", fsBold},  {"Times-BoldItalic", "Times New Roman", fsBold | fsItalic},
        {"Helvetica", "Arial", 0},                  {"Helvetica-Oblique", "Arial", fsItalic},
        {"Helvetica-Bold", "Arial", fsBold},        {"Helvetica-BoldOblique", "Arial", fsBold | fsItalic},
        {"Courier", "Courier New", 0},              {"Courier-Oblique", "Courier New", fsItalic},
        {"Courier-Bold", "Courier New", fsBold},    {"Courier-BoldOblique", "Courier New", fsBold | fsItalic},
        {"Symbol", "Symbol", 0},
    };
    for (const TFace& f : faces) {
      // Faces the font layer cannot resolve are skipped, and libwmf is given no mapping for them.
      const std::filesystem::path path = ResolveFontFile(f.Face, f.Style).Path;
      if (path.empty()) continue;
      names_.push_back(f.PsName);
      files_.push_back(path.filename().string());
      const std::string folder = path.parent_path().string();
      if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
    }
    // The mappings and folder list keep raw pointers into the strings. They are built only after
    // every push_back, because growing a vector moves its strings and can leave earlier pointers
    // dangling. Nothing changes these vectors afterwards.
    for (size_t i = 0; i < names_.size(); ++i)
      mappings_.push_back(wmfMapping{names_[i].data(), files_[i].data(), FT_ENCODING_NONE});
    // Both lists end with a null entry.
    mappings_.push_back(wmfMapping{nullptr, nullptr, FT_ENCODING_NONE});
    for (std::string& folder : folders_) folderList_.push_back(folder.data());
    folderList_.push_back(nullptr);
  }
  void Apply(wmfAPI_Options& options) {
    options.fontdirs = folderList_.data();
    options.font.ps = mappings_.data();
  }

 private:
  std::vector<std::string> names_, files_, folders_;
  std::vector<wmfMapping> mappings_;
  std::vector<char*> folderList_;
};

std::string WindowsToSvg(std::span<const uint8_t> data, const TMetafileInfo& info) {
  const TWmfLibrary& library = WmfLibrary();
  // Built on the first Windows conversion and shared by every later one, since options only point
  // into it.
  static TWmfFonts fonts;
  wmfAPI_Options options{};
  options.function = library.SvgDevice;
  fonts.Apply(options);
  wmfAPI* api = nullptr;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG |
                              WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP;
  if (library.ApiCreate(&api, flags, &options) != wmf_E_None) {
    // A failed create may still leave an api behind, and it is destroyed before the throw.
    if (api) library.ApiDestroy(api);
    Fail(TMetafileKind::Windows, "the drawing library could not start");
  }
  // From here on the api is destroyed on every exit, including each Fail.
  std::unique_ptr<wmfAPI, decltype(library.ApiDestroy)> owned(api, library.ApiDestroy);
  // The header's sizes are what libwmf allocates by: they are set from the records
  // themselves, so that a header that lies cannot make it allocate without bound.
  std::vector<unsigned char> contents(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(info.End));
  // In the standard header, byte 6 holds the file size in words and byte 12 the largest record in
  // words. For example, End 1062 gives (1062 - 22) / 2 = 520.
  SetDWord(contents, kPlaceableSize + 6, static_cast<uint32_t>((info.End - kPlaceableSize) / 2));
  SetDWord(contents, kPlaceableSize + 12, info.LargestRecord / 2);
  wmfD_Rect bbox{};
  if (library.MemOpen(api, contents.data(), static_cast<long>(contents.size())) != wmf_E_None ||
      library.Scan(api, 0, &bbox) != wmf_E_None)
    Fail(TMetafileKind::Windows, "the drawing could not be read");
  // The picture's frame in the player's device units (points from the window origin),
  // not the scanned extent of what is drawn: the frame is what fills the destination.
  bbox.TL = {0, 0};
  // Pixels at 96 dpi become points: 800 pixels times 0.75 gives 600.
  bbox.BR = {static_cast<float>(info.Width * 0.75), static_cast<float>(info.Height * 0.75)};
  wmf_svg_t* svg = WMF_SVG_GetData(api);
  svg->out = library.StreamCreate(api, nullptr);
  svg->Description = nullptr;
  svg->bbox = bbox;
  svg->width = static_cast<unsigned>(info.Width);
  svg->height = static_cast<unsigned>(info.Height);
  svg->flags |= WMF_SVG_INLINE_IMAGES;
  const wmf_error_t played = library.Play(api, 0, &bbox);
  char* out = nullptr;
  unsigned long length = 0;
  // The stream is closed and its text taken even when play failed, so that text is freed before
  // Fail throws.
  library.StreamDestroy(api, svg->out, &out, &length);
  std::string text = out ? std::string(out, length) : std::string();
  if (out) library.Free(api, out);
  if (played != wmf_E_None || text.empty()) Fail(TMetafileKind::Windows, "the drawing could not be converted");
  return text;
}

}  // namespace

TMetafileInfo ReadMetafileHeader(std::span<const uint8_t> data) {
  // The placeable key at byte 0 is tested first; the enhanced signature sits at byte 40, so 44
  // bytes are needed to read it.
  if (data.size() >= 4 && DWord(data, 0) == kPlaceableMetafileKey) return ReadWindowsHeader(data);
  if (data.size() >= 44 && DWord(data, 40) == kEnhancedMetafileSignature) return ReadEnhancedHeader(data);
  throw TPictureError("Metafile: the data is neither a placeable Windows metafile nor an enhanced metafile");
}

// info must come from ReadMetafileHeader on this same data, because its End, LargestRecord and
// size are used without being checked again.
std::string MetafileToSvg(std::span<const uint8_t> data, const TMetafileInfo& info) {
  // Neither library promises to be safe across threads (libwmf keeps process-wide state
  // while it plays): one conversion at a time.
  static std::mutex lock;
  std::lock_guard guard(lock);
  return info.Kind == TMetafileKind::Enhanced ? EnhancedToSvg(data, info) : WindowsToSvg(data, info);
}
