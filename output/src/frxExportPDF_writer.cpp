// The PDF file's bytes, objects and texts.

#include "output/frxExportPDF_writer.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of n (below 100) at `at`.
void PutPair(char* at, unsigned n) { std::memcpy(at, kPairs + n * 2, 2); }

// The decimal digits of n written at `at`, two at a time from the end; returns the end.
// Page positions and sizes have up to four digits: those take no loop.
char* PutDecimal(char* at, unsigned long long n) {
  if (n < 10) {
    *at = static_cast<char>('0' + n);
    return at + 1;
  }
  if (n < 100) {
    PutPair(at, static_cast<unsigned>(n));
    return at + 2;
  }
  if (n < 10000) {
    const unsigned small = static_cast<unsigned>(n);
    const unsigned high = small / 100;
    char* p = at;
    if (high < 10) {
      *p++ = static_cast<char>('0' + high);
    } else {
      PutPair(p, high);
      p += 2;
    }
    PutPair(p, small - high * 100);
    return p + 2;
  }
  int digits = 5;
  for (unsigned long long limit = 100000; digits < 19 && n >= limit; limit *= 10) ++digits;
  char* const end = at + digits;
  char* p = end;
  while (n >= 100) {
    p -= 2;
    PutPair(p, static_cast<unsigned>(n % 100));
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    PutPair(p, static_cast<unsigned>(n));
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return end;
}

}  // namespace

namespace {

char* FormatPdfNumber(char* at, double value) {
  if (!std::isfinite(value)) {
    *at++ = '0';
    return at;
  }
  // Far beyond any page; keeps the hundredths below within a 64-bit integer, and the text
  // within kPdfNumberMaxChars.
  constexpr double kLimit = 1e12;
  value = std::clamp(value, -kLimit, kLimit);
  // Digits written by hand, and the rounding done on integers: no locale can change the
  // separator, and this runs for every number of every page.
  const long long whole = static_cast<long long>(value);  // towards zero
  if (static_cast<double>(whole) == value) {
    if (whole < 0) *at++ = '-';
    return PutDecimal(at, static_cast<unsigned long long>(whole < 0 ? -whole : whole));
  }
  // Hundredths rounded half away from zero. Below 2^52 the fraction of the scaled value is
  // exact, so this equals std::round.
  const double scaled = value * 100;
  long long rounded = static_cast<long long>(scaled);
  const double fraction = scaled - static_cast<double>(rounded);
  if (fraction >= 0.5) ++rounded;
  if (fraction <= -0.5) --rounded;
  if (rounded < 0) *at++ = '-';
  const unsigned long long hundredths = static_cast<unsigned long long>(rounded < 0 ? -rounded : rounded);
  const unsigned long long units = hundredths / 100;
  at = PutDecimal(at, units);
  at[0] = '.';
  PutPair(at + 1, static_cast<unsigned>(hundredths - units * 100));
  return at + 3;
}

// The texts of the numbers written last on this thread, by the value's bits. A page's
// numbers come back on every page of a batch (the same columns, rows and frames), and
// a text kept here is the one the value always gives.
struct TKeptNumber {
  uint64_t Bits;
  char Text[kPdfNumberMaxChars];
  uint8_t Length;  // 0: an empty slot
};
constexpr int kKeptNumberBits = 9;
thread_local TKeptNumber keptNumbers[1 << kKeptNumberBits];

TKeptNumber& KeptSlot(uint64_t bits) {
  return keptNumbers[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kKeptNumberBits)];
}

// The whole room at once: a copy of fixed size takes no call.
char* PutKept(char* at, const TKeptNumber& kept) {
  std::memcpy(at, kept.Text, kPdfNumberMaxChars);
  return at + kept.Length;
}

// Out of line and called last with the caller's own arguments, so that finding a kept
// text saves no registers.
[[gnu::noinline]] char* KeepAndPut(char* at, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  TKeptNumber& kept = KeptSlot(bits);
  kept.Length = static_cast<uint8_t>(FormatPdfNumber(kept.Text, value) - kept.Text);
  kept.Bits = bits;
  return PutKept(at, kept);
}

}  // namespace

char* PutPdfNumber(char* at, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const TKeptNumber& kept = KeptSlot(bits);
  if (kept.Bits == bits && kept.Length != 0) [[likely]]
    return PutKept(at, kept);
  return KeepAndPut(at, value);
}

void AppendPdfNumber(std::string& out, double value) {
  char text[kPdfNumberMaxChars];
  out.append(text, PutPdfNumber(text, value));
}

std::string PdfNumber(double value) {
  std::string out;
  AppendPdfNumber(out, value);
  return out;
}

char* PutPdfColor(char* at, TColor color) {
  // Each channel is one of 256 fractions: their texts are made once.
  struct TFractions {
    char Text[256][8];
    uint8_t Length[256];
    TFractions() {
      for (int i = 0; i < 256; ++i) {
        char text[kPdfNumberMaxChars];
        Length[i] = static_cast<uint8_t>(PutPdfNumber(text, i / 255.0) - text);
        std::memcpy(Text[i], text, Length[i]);
      }
    }
  };
  static const TFractions fractions;
  if (color < 0) color = SystemColorToRGB(color);
  const int channels[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) *at++ = ' ';
    const size_t c = static_cast<size_t>(channels[i] & 0xFF);
    // A fraction's text has at most four characters ("0.50"): copying four, whatever
    // the length, takes no call and stays within the room of the longest colour.
    static_assert(kPdfColorMaxChars == 3 * 4 + 2);
    std::memcpy(at, fractions.Text[c], 4);
    at += fractions.Length[c];
  }
  return at;
}

void AppendPdfColor(std::string& out, TColor color) {
  char text[kPdfColorMaxChars];
  out.append(text, PutPdfColor(text, color));
}

std::string PdfColor(TColor color) {
  std::string out;
  AppendPdfColor(out, color);
  return out;
}

void AppendPdfHex4(std::string& out, uint16_t value) {
  char text[4];
  out.append(text, PutPdfHex4(text, value));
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

std::string PdfDeflate(std::string_view data) {
  // ISA-L's fastest level rather than zlib's: the same zlib format, written two to three
  // times as fast (every page's content and every font file goes through here), for
  // output a few percent larger. Its work memory is kept per thread.
  if (data.size() >= UINT32_MAX / 2) throw std::length_error("PDF: stream too large to compress");
  thread_local std::vector<uint8_t> workMemory(ISAL_DEF_LVL1_DEFAULT);
  // The output goes to memory kept per thread too, and only what it took is copied out:
  // a string of the whole room would be zero-filled first, four times the output's size
  // for a page content. Room for more than a megabyte (a font file) is not kept.
  constexpr size_t kKeptRoom = size_t{1} << 20;
  thread_local std::vector<uint8_t> keptRoom;
  // Room for stored blocks, should the data not compress; overflow is retried larger.
  size_t room = data.size() + data.size() / 16 + 1024;
  for (;;) {
    std::vector<uint8_t> ownRoom;
    std::vector<uint8_t>& out = room <= kKeptRoom ? keptRoom : ownRoom;
    if (out.size() < room) out.resize(room);
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = workMemory.data();
    stream.level_buf_size = static_cast<uint32_t>(workMemory.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uint32_t>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uint32_t>(room);
    const int result = isal_deflate_stateless(&stream);
    if (result == COMP_OK) return std::string(reinterpret_cast<const char*>(out.data()), stream.total_out);
    if (result != STATELESS_OVERFLOW || room >= UINT32_MAX / 2) throw std::runtime_error("PDF: compression failed");
    room *= 2;
  }
}

// ---------------------------------------------------------------------------------

namespace {

// A flag set for as long as the object lives, however the scope is left.
class TSetWhileAlive {
 public:
  explicit TSetWhileAlive(bool& flag) : flag_(flag) { flag_ = true; }
  ~TSetWhileAlive() { flag_ = false; }
  TSetWhileAlive(const TSetWhileAlive&) = delete;
  TSetWhileAlive& operator=(const TSetWhileAlive&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TfrxPDFWriter::TfrxPDFWriter(TStream& out) : out_(out) { buffer_.reserve(kFlushSize * 2); }

TfrxPDFWriter::~TfrxPDFWriter() = default;

void TfrxPDFWriter::Write(std::string_view bytes) {
  Target().append(bytes);
  FlushWhenFull();
}

void TfrxPDFWriter::Line(std::string_view text) {
  std::string& target = Target();
  target.append(text);
  target.append("\r\n");
  FlushWhenFull();
}

void TfrxPDFWriter::FlushWhenFull() {
  if (buffer_.size() >= kFlushSize) Flush();
}

void TfrxPDFWriter::Flush() {
  if (buffer_.empty()) return;
  out_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  flushed_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
}

void TfrxPDFWriter::WriteLater(TLatePart part) {
  if (writingHeld_) throw std::logic_error("PDF: a late part written from a late part");
  held_.push_back(THeld{std::move(part), {}, {}});
}

void TfrxPDFWriter::WriteHeldPart() {
  if (held_.empty()) return;
  THeld held = std::move(held_.front());
  held_.pop_front();
  {
    // The oldest part goes straight into the file, even while later parts are held.
    const TSetWhileAlive writing(writingHeld_);
    held.part(*this);
  }
  const int64_t start = Position();
  for (const auto& [number, at] : held.placed) offsets_[static_cast<size_t>(number - 1)] = start + static_cast<int64_t>(at);
  buffer_.append(held.bytes);
  FlushWhenFull();
}

void TfrxPDFWriter::Place(int number) {
  if (Holding())
    held_.back().placed.emplace_back(number, held_.back().bytes.size());
  else
    offsets_[static_cast<size_t>(number - 1)] = Position();
}

int TfrxPDFWriter::NewObject() {
  offsets_.push_back(0);
  const int number = static_cast<int>(offsets_.size());
  Place(number);
  return number;
}

void TfrxPDFWriter::PlaceObject(int number) {
  if (number < 1 || number > ObjectCount()) throw std::logic_error("PDF: object not numbered");
  Place(number);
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
  while (!held_.empty()) WriteHeldPart();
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
