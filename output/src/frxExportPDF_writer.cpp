// The PDF file's bytes, objects and texts.

#include "output/frxExportPDF_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "output/frxExportPDF_crypt.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"

namespace {

constexpr size_t kFlushSize = 1 << 16;

// The usual values of the system colours a template may name (0x80000000 + index).
TColor SystemColorToRGB(TColor color) {
  static const TColor kSystemColors[] = {
      RGBColor(200, 200, 200), RGBColor(0, 0, 0),       RGBColor(153, 180, 209),
      RGBColor(191, 205, 219), RGBColor(240, 240, 240), RGBColor(255, 255, 255),
      RGBColor(100, 100, 100), RGBColor(0, 0, 0),       RGBColor(0, 0, 0),
      RGBColor(0, 0, 0),       RGBColor(180, 180, 180), RGBColor(244, 247, 252),
      RGBColor(171, 171, 171), RGBColor(0, 120, 215),   RGBColor(255, 255, 255),
      RGBColor(240, 240, 240), RGBColor(160, 160, 160), RGBColor(109, 109, 109),
      RGBColor(0, 0, 0),       RGBColor(0, 0, 0),       RGBColor(255, 255, 255),
      RGBColor(105, 105, 105), RGBColor(227, 227, 227), RGBColor(0, 0, 0),
      RGBColor(255, 255, 225)};
  const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
  return index < std::size(kSystemColors) ? kSystemColors[index] : clBlack;
}

}  // namespace

void AppendPdfNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // Far beyond any page; keeps the hundredths below within a 64-bit integer.
  constexpr double kLimit = 1e12;
  value = std::clamp(value, -kLimit, kLimit);
  // Digits written by hand: no locale can change the separator, and this runs for every
  // number of every page.
  char text[32];
  char* end = text + sizeof text;
  char* at = end;
  auto digits = [&at](unsigned long long n) {
    do {
      *--at = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
  };
  bool negative = false;
  if (value == std::trunc(value)) {
    const long long whole = static_cast<long long>(value);
    negative = whole < 0;
    digits(static_cast<unsigned long long>(negative ? -whole : whole));
  } else {
    const double rounded = std::round(value * 100);
    const unsigned long long hundredths = static_cast<unsigned long long>(std::fabs(rounded));
    negative = rounded < 0;
    *--at = static_cast<char>('0' + hundredths % 10);
    *--at = static_cast<char>('0' + hundredths / 10 % 10);
    *--at = '.';
    digits(hundredths / 100);
  }
  if (negative) *--at = '-';
  out.append(at, end);
}

std::string PdfNumber(double value) {
  std::string out;
  AppendPdfNumber(out, value);
  return out;
}

void AppendPdfColor(std::string& out, TColor color) {
  if (color < 0) color = SystemColorToRGB(color);
  AppendPdfNumber(out, RedOf(color) / 255.0);
  out += ' ';
  AppendPdfNumber(out, GreenOf(color) / 255.0);
  out += ' ';
  AppendPdfNumber(out, BlueOf(color) / 255.0);
}

std::string PdfColor(TColor color) {
  std::string out;
  AppendPdfColor(out, color);
  return out;
}

void AppendPdfHex4(std::string& out, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char text[4] = {kDigits[value >> 12], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15],
                        kDigits[value & 15]};
  out.append(text, 4);
}

std::string PdfHex4(uint16_t value) {
  std::string out;
  AppendPdfHex4(out, value);
  return out;
}

std::string PdfUnicodeHexString(std::u16string_view text) {
  std::string out = "<FEFF";
  for (char16_t unit : text) AppendPdfHex4(out, unit);
  return out + ">";
}

std::string PdfEscapeLiteral(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '(': case ')': case '\\': out += '\\'; out += c; break;
      default: out += c;
    }
  }
  return out;
}

std::string PdfDeflate(std::string_view data, int level) {
  // libdeflate rather than zlib: the same zlib format, written about twice as fast at
  // the fastest level (every page's content and every font file goes through here).
  // A compressor per level and thread, as each one keeps its own work memory.
  struct TCompressor {
    libdeflate_compressor* c = nullptr;
    ~TCompressor() {
      if (c) libdeflate_free_compressor(c);
    }
  };
  thread_local TCompressor compressors[13];
  level = std::clamp(level, 1, 12);
  TCompressor& slot = compressors[level];
  if (!slot.c) slot.c = libdeflate_alloc_compressor(level);
  if (!slot.c) throw std::bad_alloc();
  std::string out(libdeflate_zlib_compress_bound(slot.c, data.size()), '\0');
  const size_t size = libdeflate_zlib_compress(slot.c, data.data(), data.size(), out.data(), out.size());
  if (size == 0) throw std::runtime_error("PDF: compression failed");
  out.resize(size);
  return out;
}

// ---------------------------------------------------------------------------------

TfrxPDFWriter::TfrxPDFWriter(TStream& out) : out_(out) { buffer_.reserve(kFlushSize * 2); }

TfrxPDFWriter::~TfrxPDFWriter() = default;

void TfrxPDFWriter::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void TfrxPDFWriter::Line(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kFlushSize) Flush();
}

void TfrxPDFWriter::Flush() {
  if (buffer_.empty()) return;
  out_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  flushed_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
}

int TfrxPDFWriter::NewObject() {
  offsets_.push_back(Position());
  return static_cast<int>(offsets_.size());
}

void TfrxPDFWriter::PlaceObject(int number) {
  if (number < 1 || number > ObjectCount()) throw std::logic_error("PDF: object not numbered");
  offsets_[static_cast<size_t>(number - 1)] = Position();
}

void TfrxPDFWriter::BeginObject(int number) { Line(std::to_string(number) + " 0 obj"); }

void TfrxPDFWriter::EndObject() { Line("endobj"); }

std::string TfrxPDFWriter::Protect(int number, std::string data) const {
  if (encryption_) encryption_->Apply(number, data);
  return data;
}

std::string TfrxPDFWriter::TextString(int number, std::u16string_view text) const {
  if (!encryption_) return PdfUnicodeHexString(text);
  return "(" + PdfEscapeLiteral(Protect(number, codepage::FromWide(text))) + ")";
}

int64_t TfrxPDFWriter::WriteCrossReference() {
  const int64_t start = Position();
  Line("xref");
  Line("0 " + std::to_string(offsets_.size() + 1));
  Line("0000000000 65535 f");
  char entry[32];
  for (int64_t offset : offsets_) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(offset));
    Line(entry);
  }
  Flush();
  return start;
}
