#pragma once
// Rows of pixels kept elsewhere (a bitmap's own surface, a buffer), read in place by
// the JPEG encoder instead of being copied into a TRasterImage first. A view owns
// nothing: the memory must stay unchanged while it is read.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap;

enum class TPixelLayout : uint8_t {
  Grey,  // one byte per pixel
  RGB,   // red, green, blue
  RGBX,  // red, green, blue and a byte that is ignored
  BGRX,  // blue, green, red and a byte that is ignored (a 32-bit RGB word on little-endian)
};

struct TPixelRows {
  const uint8_t* Data = nullptr;  // the first pixel of the top row
  size_t Stride = 0;              // bytes from one row to the next
  int Width = 0;
  int Height = 0;
  TPixelLayout Layout = TPixelLayout::RGB;

  static int BytesPerPixel(TPixelLayout layout);
  // The rows of the rectangle at (left, top) of the given size, clipped to these rows.
  TPixelRows Part(int left, int top, int width, int height) const;
};

// Grey bytes (0 black, 255 white) of `count` pixels of a pf1bit row, from pixel `first`.
void BitsToGrey(const uint8_t* row, int first, int count, uint8_t* grey);

// A JPEG of the rows (`quality` 1..100, clamped); Grey rows give a greyscale JPEG, the
// ignored bytes are dropped. Touches nothing but the rows, so it may run on any thread.
std::vector<uint8_t> EncodeJpeg(const TPixelRows& pixels, int quality = 90);

// The surface a bitmap made by NewBitmap draws into, read in place: 32-bit BGRX rows,
// whatever its PixelFormat. It holds everything drawn so far and stays valid while the
// bitmap lives and nothing draws on it; being plain memory, another thread may read it
// meanwhile, when the hand-over is synchronised. (tavrel_platform_qt)
TPixelRows BitmapSurface(TBitmap& bitmap);
