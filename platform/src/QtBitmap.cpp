// Bitmaps over QImage. Drawing always goes to a 32-bit RGB image, where every raster
// operation works; the pixels are converted to the bitmap's own depth when they are
// read, and only when something was drawn since the last read. BitmapSurface gives the
// image's own rows, for readers that take its layout as it is.
#include <QImage>
#include <QPainter>
#include <bit>
#include <cstring>

#include "platform/PixelRows.h"
#include "platform/QtCanvas.h"

namespace {

// The 32-bit conversion writes words whose bytes must land as R, G, B, A.
static_assert(std::endian::native == std::endian::little);

class TQtBitmap : public TBitmap {
 public:
  TQtBitmap(int width, int height, TPixelFormat format, int pixelsPerInch)
      : format_(format),
        image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
    image_.fill(Qt::white);
    if (!image_.isNull()) painter_.begin(&image_);
    canvas_ = std::make_unique<TPainterCanvas>(painter_, TSize{width, height}, pixelsPerInch,
                                               pixelsPerInch);
  }
  ~TQtBitmap() override {
    canvas_.reset();
    if (painter_.isActive()) painter_.end();
  }

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  TPixelFormat PixelFormat() const override { return format_; }
  TCanvas& Canvas() override { return *canvas_; }

  const TRasterImage& Pixels() override {
    // Converted pixels are made at the first read: a bitmap read only through its
    // surface never pays for them.
    if (!converted_ || canvas_->Changes() != synced_) {
      if (!converted_) pixels_ = TRasterImage(Width(), Height(), format_);
      Convert();
      synced_ = canvas_->Changes();
      converted_ = true;
    }
    return pixels_;
  }

  TPixelRows Surface() const {
    if (image_.isNull()) return TPixelRows{nullptr, 0, 0, 0, TPixelLayout::BGRX};
    return TPixelRows{image_.constBits(), static_cast<size_t>(image_.bytesPerLine()), image_.width(),
                      image_.height(), TPixelLayout::BGRX};
  }

 private:
  void Convert() {
    // Width and rows are read once: the byte stores below may alias any member, which
    // would otherwise make the compiler reload them at every pixel.
    const int width = pixels_.Width(), height = pixels_.Height();
    for (int y = 0; y < height; ++y) {
      const auto* __restrict src = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      uint8_t* __restrict dst = pixels_.Row(y);
      switch (format_) {
        case TPixelFormat::pf24bit:
          for (int x = 0; x < width; ++x, dst += 3) {
            const QRgb pixel = src[x];
            dst[0] = static_cast<uint8_t>(qRed(pixel));
            dst[1] = static_cast<uint8_t>(qGreen(pixel));
            dst[2] = static_cast<uint8_t>(qBlue(pixel));
          }
          break;
        case TPixelFormat::pf32bit:
          // R, G, B, 255 in memory: one 32-bit word per pixel, which the compiler vectorises.
          for (int x = 0; x < width; ++x, dst += 4) {
            const uint32_t pixel = src[x];
            const uint32_t rgba = ((pixel >> 16) & 0xffu) | (pixel & 0xff00u) | ((pixel & 0xffu) << 16) | 0xff000000u;
            std::memcpy(dst, &rgba, sizeof rgba);
          }
          break;
        case TPixelFormat::pf1bit:
          std::fill(dst, dst + pixels_.Stride(), uint8_t{0});
          for (int x = 0; x < width; ++x)
            if (qGray(src[x]) >= 128) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
      }
    }
  }

  TPixelFormat format_;
  QImage image_;
  QPainter painter_;
  TRasterImage pixels_;
  std::unique_ptr<TPainterCanvas> canvas_;
  uint64_t synced_ = 0;
  bool converted_ = false;
};

}  // namespace

std::unique_ptr<TBitmap> NewBitmap(int width, int height, TPixelFormat format, int pixelsPerInch) {
  if (width < 0 || height < 0)
    throw TPictureError("a bitmap cannot have a negative size (" + std::to_string(width) + " x " +
                        std::to_string(height) + ")");
  if (static_cast<int64_t>(width) * height > kMaxPicturePixels)
    throw TPictureError("a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels exceeds the picture limit of " +
                        std::to_string(kMaxPicturePixels) + " pixels");
  return std::make_unique<TQtBitmap>(width, height, format, pixelsPerInch);
}

TPixelRows BitmapSurface(TBitmap& bitmap) {
  // NewBitmap makes every bitmap there is; anything else has no surface to give.
  const auto* qt = dynamic_cast<const TQtBitmap*>(&bitmap);
  return qt ? qt->Surface() : TPixelRows{nullptr, 0, 0, 0, TPixelLayout::BGRX};
}
