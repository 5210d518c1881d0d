/*
 * Holds raster pictures as padded rows in one of three pixel formats, reads and writes single
 * pixels across those formats, cuts clamped rectangular views out of borrowed pixel rows, and
 * sends JPEG or PNG data to its decoder. StrideOf fixes the row length once in the constructor,
 * and Pixel, Alpha and SetPixel all reach bytes through Row(y) with that stride. ConvertedTo
 * re-encodes an image pixel by pixel through Pixel and SetPixel, so a 1-bit target is thresholded
 * on luma.
 */
#include "platform/Picture.h"

#include <algorithm>
#include <string>

#include "platform/PixelRows.h"

namespace {
// Treats the format's numeric value as bits per pixel and rounds each row up to whole 32-bit
// words: 10 pixels at 24 give 240 bits, so 8 words or 32 bytes; 10 pixels at 1 give 4 bytes.
size_t StrideOf(int width, TPixelFormat format) {
  const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(format);
  return ((bits + 31) / 32) * 4;
}
// Weighted luma in thousandths: white gives 255, pure red (255, 0, 0) gives 76.
int Luma(TColor c) { return (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000; }
}  // namespace

// A zero or negative side makes both sides 0, so such a picture is empty rather than half-sized.
TRasterImage::TRasterImage(int width, int height, TPixelFormat format)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      format_(format) {
  // The product is taken in 64 bits so that large sides cannot overflow before the limit check;
  // the message quotes the sizes as requested.
  if (static_cast<int64_t>(width_) * height_ > kMaxPicturePixels)
    throw TPictureError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels exceeds the limit of " + std::to_string(kMaxPicturePixels) +
                        " pixels");
  stride_ = StrideOf(width_, format_);
  // White and opaque: every byte 0xFF in every format.
  data_.assign(stride_ * static_cast<size_t>(height_), 0xFF);
}

// A layout not listed falls through to 4 bytes.
int TPixelRows::BytesPerPixel(TPixelLayout layout) {
  switch (layout) {
    case TPixelLayout::Grey: return 1;
    case TPixelLayout::RGB: return 3;
    case TPixelLayout::RGBX:
    case TPixelLayout::BGRX: return 4;
  }
  return 4;
}

// Clamps the rectangle to the rows, so a part lying outside comes back 0 wide or high; the 64-bit
// sums keep left + width from overflowing. With Width 100, left 90 and width 20 the part is 10
// wide; left -5 and width 10 gives x0 0 and width 5.
TPixelRows TPixelRows::Part(int left, int top, int width, int height) const {
  const int x0 = std::clamp(left, 0, Width), y0 = std::clamp(top, 0, Height);
  const int x1 = static_cast<int>(std::clamp<int64_t>(int64_t{left} + width, x0, Width));
  const int y1 = static_cast<int>(std::clamp<int64_t>(int64_t{top} + height, y0, Height));
  TPixelRows part = *this;
  part.Width = x1 - x0;
  part.Height = y1 - y0;
  // A view without data keeps a null pointer; otherwise it points into the same memory, with no
  // copy.
  if (Data) part.Data = Data + static_cast<size_t>(y0) * Stride + static_cast<size_t>(x0) * BytesPerPixel(Layout);
  return part;
}

// Bits run from the high bit of each byte; `first` counts in pixels from the start of the row.
void BitsToGrey(const uint8_t* row, int first, int count, uint8_t* grey) {
  for (int i = 0; i < count; ++i) {
    const int x = first + i;
    grey[i] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
  }
}

// A coordinate outside the picture reads as clNone; in 1-bit pictures a set bit is white.
TColor TRasterImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  const uint8_t* row = Row(y);
  switch (format_) {
    case TPixelFormat::pf1bit:
      return (row[x / 8] & (0x80 >> (x % 8))) ? clWhite : clBlack;
    case TPixelFormat::pf24bit:
      return RGBColor(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    case TPixelFormat::pf32bit:
      return RGBColor(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
  }
  return clNone;
}

// Pictures without an alpha byte, and coordinates outside the picture, report 255 (opaque).
uint8_t TRasterImage::Alpha(int x, int y) const {
  if (format_ != TPixelFormat::pf32bit || x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
  return Row(y)[4 * x + 3];
}

void TRasterImage::SetPixel(int x, int y, TColor color, uint8_t alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* row = Row(y);
  switch (format_) {
    case TPixelFormat::pf1bit: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      // Colours of luma 128 or more set the bit (white); darker ones clear it.
      if (Luma(color) >= 128)
        row[x / 8] |= bit;
      else
        row[x / 8] &= static_cast<uint8_t>(~bit);
      break;
    }
    case TPixelFormat::pf24bit:
      row[3 * x] = RedOf(color);
      row[3 * x + 1] = GreenOf(color);
      row[3 * x + 2] = BlueOf(color);
      break;
    case TPixelFormat::pf32bit:
      row[4 * x] = RedOf(color);
      row[4 * x + 1] = GreenOf(color);
      row[4 * x + 2] = BlueOf(color);
      row[4 * x + 3] = alpha;
      break;
  }
}

TRasterImage TRasterImage::ConvertedTo(TPixelFormat format) const {
  // The same format gives a plain copy.
  if (format == format_) return *this;
  TRasterImage out(width_, height_, format);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.SetPixel(x, y, Pixel(x, y), Alpha(x, y));
  return out;
}

// JPEG is recognised by its first two bytes only, PNG by the full 8-byte signature; shorter data
// is None.
TPictureKind DetectPictureKind(std::span<const uint8_t> data) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return TPictureKind::Jpeg;
  if (data.size() >= 8 && std::equal(kPng, kPng + 8, data.begin())) return TPictureKind::Png;
  return TPictureKind::None;
}

// Anything not recognised throws TPictureError, never returns an empty picture.
TRasterImage DecodePicture(std::span<const uint8_t> data) {
  switch (DetectPictureKind(data)) {
    case TPictureKind::Jpeg: return DecodeJpeg(data);
    case TPictureKind::Png: return DecodePng(data);
    case TPictureKind::None: break;
  }
  throw TPictureError("the data is neither a JPEG nor a PNG picture");
}
