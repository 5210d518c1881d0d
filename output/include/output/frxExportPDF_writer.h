#pragma once
// The PDF file as the export writes it: bytes out in order, one offset per object for
// the cross-reference table, and the number, colour and string texts of the format.
//
// Contract
// - The writer borrows the output stream; it buffers and writes through to it, so the
//   stream must outlive the writer and Flush must run before the stream is closed
//   (WriteCrossReference flushes). A failed write of the stream raises its error.
// - Objects are numbered from 1 in the order NewObject is called; an object may be
//   numbered early (its number is needed before it is written) and placed later with
//   PlaceObject, which records the offset it is written at.
// - A late part (WriteLater) is a piece of the file whose bytes are made only when it is
//   written (a page content being deflated elsewhere): whatever is written after it is
//   held in memory, objects placed in it included, until WriteHeldPart writes the oldest
//   part and what followed it. The file is the one written had every part been written
//   at once. WriteCrossReference writes the parts still held first.
// - Every number goes through PdfNumber, so the decimal separator is "." whatever the
//   locale of the process.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

class TStream;
class TfrxPDFEncryption;

// A value equal to its integer part as the integer; otherwise exactly two decimals.
std::string PdfNumber(double value);
void AppendPdfNumber(std::string& out, double value);
// The longest PdfNumber text ("-1000000000000.00"), and the same text written at `at`,
// which must have room for the longest (all of it may be written over); returns the end
// of the text.
constexpr size_t kPdfNumberMaxChars = 17;
char* PutPdfNumber(char* at, double value);
// R/255 G/255 B/255 as three PdfNumbers ("0 0 0" for black); a system colour is first
// taken as its usual RGB value.
std::string PdfColor(TColor color);
void AppendPdfColor(std::string& out, TColor color);
constexpr size_t kPdfColorMaxChars = 14;  // "0.50 0.50 0.50"
char* PutPdfColor(char* at, TColor color);
// Four uppercase hexadecimal digits.
std::string PdfHex4(uint16_t value);
void AppendPdfHex4(std::string& out, uint16_t value);
// Inline, two digits at a time: every glyph of every text line goes through it.
inline constexpr std::array<char, 512> kPdfHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int i = 0; i < 256; ++i) {
    pairs[static_cast<size_t>(2 * i)] = "0123456789ABCDEF"[i >> 4];
    pairs[static_cast<size_t>(2 * i + 1)] = "0123456789ABCDEF"[i & 15];
  }
  return pairs;
}();
inline char* PutPdfHex4(char* at, uint16_t value) {
  std::memcpy(at, &kPdfHexPairs[static_cast<size_t>(value >> 8) * 2], 2);
  std::memcpy(at + 2, &kPdfHexPairs[static_cast<size_t>(value & 0xFF) * 2], 2);
  return at + 4;
}
// "<FEFF....>": the text as UTF-16 big-endian code units in hexadecimal.
std::string PdfUnicodeHexString(std::u16string_view text);
// A literal string's body: LF, CR, "(", ")" and backslash escaped.
std::string PdfEscapeLiteral(std::string_view bytes);
// zlib format at the fastest level (the export's). Data of 2 GB or more is refused with
// std::length_error.
std::string PdfDeflate(std::string_view data);

class TfrxPDFWriter {
 public:
  explicit TfrxPDFWriter(TStream& out);
  ~TfrxPDFWriter();
  TfrxPDFWriter(const TfrxPDFWriter&) = delete;
  TfrxPDFWriter& operator=(const TfrxPDFWriter&) = delete;

  void Write(std::string_view bytes);
  // The text and CR LF.
  void Line(std::string_view text);
  void Flush();

  // A part that writes itself through this writer when its turn comes: everything written
  // from now on follows it in the file.
  using TLatePart = std::function<void(TfrxPDFWriter&)>;
  void WriteLater(TLatePart part);
  int HeldParts() const { return static_cast<int>(held_.size()); }
  // The oldest part, then what was written after it up to the next part. An error of the
  // part comes out here.
  void WriteHeldPart();

  // A new object at the current position; returns its number.
  int NewObject();
  // The object `number` (numbered earlier) is written from the current position.
  void PlaceObject(int number);
  int ObjectCount() const { return static_cast<int>(offsets_.size()); }
  // "N 0 obj" / "endobj".
  void BeginObject(int number);
  void EndObject();
  static std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

  // Encryption of strings and streams from now on (none: plain); borrowed.
  void SetEncryption(const TfrxPDFEncryption* encryption) { encryption_ = encryption; }
  const TfrxPDFEncryption* Encryption() const { return encryption_; }
  // The data as object `number` stores it: encrypted with that object's key when the
  // file is encrypted, else unchanged.
  std::string Protect(int number, std::string data) const;
  // A text string of object `number`: the Unicode hexadecimal form, or when encrypting
  // the text in the system code page, encrypted and written as an escaped literal.
  std::string TextString(int number, std::u16string_view text) const;

  // "xref", the entries, and returns the table's offset; flushes.
  int64_t WriteCrossReference();

 private:
  // What follows a late part until the next one, and the objects placed in it (number and
  // offset within `bytes`).
  struct THeld {
    TLatePart part;
    std::string bytes;
    std::vector<std::pair<int, size_t>> placed;
  };

  int64_t Position() const { return flushed_ + static_cast<int64_t>(buffer_.size()); }
  bool Holding() const { return !held_.empty() && !writingHeld_; }
  // Where written bytes go: the file's buffer, or behind the last late part.
  std::string& Target() { return Holding() ? held_.back().bytes : buffer_; }
  void Place(int number);
  void FlushWhenFull();

  TStream& out_;
  std::string buffer_;
  int64_t flushed_ = 0;
  std::vector<int64_t> offsets_;
  std::deque<THeld> held_;
  bool writingHeld_ = false;
  const TfrxPDFEncryption* encryption_ = nullptr;
};
