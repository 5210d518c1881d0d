// JPEG and PNG decoding and encoding: round trips, and clear errors on bad data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/PixelRows.h"

namespace {

// A small picture like a company logo: a red bar, a blue bar, white elsewhere.
TRasterImage Logo(TPixelFormat format, int w = 24, int h = 16) {
  TRasterImage img(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Later SetPixel calls win, so the last column ends up black with alpha 0 over both bars,
      // and red fills only the top-left quarter.
      if (y < h / 2 && x < w / 2) img.SetPixel(x, y, clRed, 255);
      // In 32-bit pictures the blue bar gets alpha 128, so a round trip must keep a partial alpha,
      // not just the colour.
      if (y >= h / 2) img.SetPixel(x, y, clBlue, format == TPixelFormat::pf32bit ? 128 : 255);
      if (x == w - 1) img.SetPixel(x, y, clBlack, 0);
    }
  return img;
}

TEST(PictureTest, PngRoundTripKeepsEveryPixel) {
  for (TPixelFormat f : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    const TRasterImage img = Logo(f);
    const TRasterImage back = DecodePng(EncodePng(img));
    // PNG decoding must return the same pixel format that was encoded.
    EXPECT_EQ(back.Format(), f);
    EXPECT_TRUE(back == img) << int(f);
  }
}

TEST(PictureTest, OneBitPngComesBackAsBlackAndWhite) {
  const TRasterImage img = Logo(TPixelFormat::pf1bit, 13, 5);
  const TRasterImage back = DecodePng(EncodePng(img));
  // A 1-bit picture comes back as 24-bit; converting it to 1 bit again must reproduce the original
  // exactly.
  ASSERT_EQ(back.Format(), TPixelFormat::pf24bit);
  EXPECT_TRUE(back.ConvertedTo(TPixelFormat::pf1bit) == img);
}

TEST(PictureTest, JpegRoundTripIsClose) {
  const TRasterImage img = Logo(TPixelFormat::pf24bit, 64, 32);
  // At quality 95 the error stays within the 12-level tolerance used below.
  const std::vector<uint8_t> jpeg = EncodeJpeg(img, 95);
  ASSERT_EQ(DetectPictureKind(jpeg), TPictureKind::Jpeg);
  const TRasterImage back = DecodePicture(jpeg);
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 32);
  // The three points lie inside the red area, the white area and the blue bar, away from the edges
  // where JPEG changes colours most.
  for (auto [x, y] : {std::pair{4, 4}, std::pair{40, 4}, std::pair{10, 28}}) {
    const TColor a = img.Pixel(x, y), b = back.Pixel(x, y);
    EXPECT_NEAR(RedOf(a), RedOf(b), 12) << x << "," << y;
    EXPECT_NEAR(GreenOf(a), GreenOf(b), 12) << x << "," << y;
    EXPECT_NEAR(BlueOf(a), BlueOf(b), 12) << x << "," << y;
  }
}

TEST(PictureTest, MonochromeJpegIsGrey) {
  // Encoded at the default quality.
  const std::vector<uint8_t> jpeg = EncodeJpeg(Logo(TPixelFormat::pf1bit, 16, 16));
  const TRasterImage back = DecodeJpeg(jpeg);
  EXPECT_LT(RedOf(back.Pixel(2, 2)), 40);     // red became black
  EXPECT_GT(RedOf(back.Pixel(12, 2)), 215);   // white stayed
  // Equal red and blue values show that the decoded pixel is grey.
  EXPECT_EQ(RedOf(back.Pixel(2, 2)), BlueOf(back.Pixel(2, 2)));
}

TEST(PictureTest, QualityChangesTheSize) {
  const TRasterImage img = Logo(TPixelFormat::pf24bit, 64, 64);
  // A lower quality must give a smaller file for the same picture.
  EXPECT_LT(EncodeJpeg(img, 10).size(), EncodeJpeg(img, 100).size());
  EXPECT_EQ(EncodeJpeg(img, 500), EncodeJpeg(img, 100));  // clamped
}

// The picture's pixels copied into rows of `layout`, each row padded by a few bytes, as
// a surface that is not a TRasterImage keeps them.
std::vector<uint8_t> RowsIn(const TRasterImage& img, TPixelLayout layout, size_t& stride) {
  const int bytes = TPixelRows::BytesPerPixel(layout);
  // The stride is width times bytes per pixel plus 12. A 37-pixel RGB row takes 37 * 3 + 12 = 123
  // bytes, not a multiple of 4, so no alignment can be assumed.
  stride = static_cast<size_t>(img.Width() * bytes + 12);
  // The padding is filled with 0xAB, so an encoder that read past a row's width would pick up
  // bytes that change its output.
  std::vector<uint8_t> rows(stride * static_cast<size_t>(img.Height()), 0xAB);
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const TColor c = img.Pixel(x, y);
      uint8_t* p = rows.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x * bytes);
      const uint8_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
      switch (layout) {
        // The grey layout stores one byte, taken from red; it equals the pixel only when red,
        // green and blue are the same.
        case TPixelLayout::Grey: p[0] = r; break;  // black and white pictures only
        case TPixelLayout::RGB: p[0] = r, p[1] = g, p[2] = b; break;
        // The fourth byte of RGBX and BGRX is filler, with a value the encoder must ignore.
        case TPixelLayout::RGBX: p[0] = r, p[1] = g, p[2] = b, p[3] = 0x11; break;
        case TPixelLayout::BGRX: p[0] = b, p[1] = g, p[2] = r, p[3] = 0x22; break;
      }
    }
  return rows;
}

// Rows read in place encode as the picture they hold would: byte for byte the same
// file, whatever the layout, the padding or the ignored byte.
TEST(PictureTest, RowsInAnyLayoutEncodeAsThePicture) {
  const TRasterImage colour = Logo(TPixelFormat::pf24bit, 37, 21);
  const TRasterImage bits = Logo(TPixelFormat::pf1bit, 37, 21);
  const struct {
    TPixelLayout layout;
    const TRasterImage& picture;
  } cases[] = {
      {TPixelLayout::RGB, colour}, {TPixelLayout::RGBX, colour}, {TPixelLayout::BGRX, colour}, {TPixelLayout::Grey, bits}};
  for (const auto& c : cases) {
    size_t stride = 0;
    const std::vector<uint8_t> rows = RowsIn(c.picture, c.layout, stride);
    const TPixelRows view{rows.data(), stride, 37, 21, c.layout};
    // Byte-identical JPEG files show that the layout, the padding and the filler bytes have no
    // effect on the output.
    EXPECT_EQ(EncodeJpeg(view, 85), EncodeJpeg(c.picture, 85)) << int(c.layout);
  }
}

TEST(PictureTest, PartOfRowsIsClippedToThem) {
  const TRasterImage img = Logo(TPixelFormat::pf24bit, 40, 30);
  size_t stride = 0;
  const std::vector<uint8_t> rows = RowsIn(img, TPixelLayout::BGRX, stride);
  const TPixelRows all{rows.data(), stride, 40, 30, TPixelLayout::BGRX};
  // Part takes x, y, width and height; this view starts at column 15, row 10.
  const TPixelRows part = all.Part(15, 10, 10, 8);
  EXPECT_EQ(part.Width, 10);
  EXPECT_EQ(part.Height, 8);
  EXPECT_EQ(part.Stride, stride);
  // The part keeps the full stride and points into the same buffer: 10 rows down and 15 BGRX
  // pixels of 4 bytes across.
  EXPECT_EQ(part.Data, rows.data() + 10 * stride + 15 * 4);
  TRasterImage cropped(10, 8, TPixelFormat::pf24bit);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) cropped.SetPixel(x, y, img.Pixel(15 + x, 10 + y));
  // Encoding the part must equal encoding a copied crop, which shows its rows are read with the
  // parent's stride.
  EXPECT_EQ(EncodeJpeg(part), EncodeJpeg(cropped));

  // Clipping (-5, 25, 100, 100) against 40 by 30 keeps columns 0 to 39 and rows 25 to 29, so width
  // 40 and height 5.
  const TPixelRows over = all.Part(-5, 25, 100, 100);  // beyond every edge
  EXPECT_EQ(over.Width, 40);
  EXPECT_EQ(over.Height, 5);
  EXPECT_EQ(over.Data, rows.data() + 25 * stride);
  // Column 50 lies wholly past the 40-pixel width, so no columns are left.
  const TPixelRows outside = all.Part(50, 0, 10, 10);
  EXPECT_EQ(outside.Width, 0);
  // An empty view, whether clipped or default-constructed, is rejected with TPictureError instead
  // of producing a file.
  EXPECT_THROW(EncodeJpeg(outside), TPictureError);
  EXPECT_THROW(EncodeJpeg(TPixelRows{}), TPictureError);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> data, size_t keep) {
  // Cutting never grows the data: a keep beyond its size leaves it whole.
  data.resize(std::min(keep, data.size()));
  return data;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> data, size_t at, std::vector<uint8_t> bytes) {
  // Bytes that would fall past the end are dropped, so a patch never lengthens the data.
  for (size_t i = 0; i < bytes.size() && at + i < data.size(); ++i) data[at + i] = bytes[i];
  return data;
}

// Offset of the first JPEG marker `code` (FF code), or 0.
size_t MarkerAt(const std::vector<uint8_t>& jpeg, uint8_t code) {
  // The scan starts at 2 to skip the start-of-image marker, which is why 0 can stand for not
  // found.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  return 0;
}

TEST(PictureTest, BadAndTruncatedDataGiveClearErrors) {
  const std::vector<uint8_t> png = EncodePng(Logo(TPixelFormat::pf24bit, 64, 48));
  const std::vector<uint8_t> jpeg = EncodeJpeg(Logo(TPixelFormat::pf24bit, 64, 48));
  // 0xC0 is the baseline start-of-frame marker. After the marker, a two-byte length and a
  // precision byte, its height sits at offset 5 and its width at offset 7.
  const size_t sof = MarkerAt(jpeg, 0xC0);
  // ASSERT makes sure the patches below land on the frame header rather than on whatever lies at
  // offset 0.
  ASSERT_GT(sof, 0u);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* messagePart;
  };
  // In the PNG, the header chunk's width starts at byte 16, its height at 20, its colour type at
  // 25 and its checksum at 29. The offsets patched below rely on that layout.
  const Case cases[] = {
      {"empty", {}, "neither a JPEG nor a PNG"},
      {"text", {'F', 'a', 'k', 't', 'u', 'r', 'a'}, "neither a JPEG nor a PNG"},
      {"jpeg start only", {0xFF, 0xD8}, "JPEG picture:"},
      {"jpeg garbage after start", {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}, "JPEG picture:"},
      {"jpeg cut in the header", Cut(jpeg, sof + 4), "JPEG picture:"},
      {"jpeg cut in the middle", Cut(jpeg, jpeg.size() / 2), "ends in the middle"},
      {"jpeg cut before the last rows", Cut(jpeg, jpeg.size() - 40), "ends in the middle"},
      {"jpeg of zero width", Patched(jpeg, sof + 7, {0, 0}), "JPEG picture:"},
      {"jpeg too large", Patched(jpeg, sof + 5, {0x4E, 0x20, 0x4E, 0x20}), "exceeds the limit"},
      {"png signature only", Cut(png, 8), "PNG picture:"},
      {"png cut in the header", Cut(png, 20), "PNG picture:"},
      {"png cut in the data", Cut(png, png.size() / 2), "PNG picture:"},
      {"png without its end", Cut(png, png.size() - 6), "PNG picture:"},
      {"png header checksum broken", Patched(png, 29, {0x00, 0x00}), "PNG picture:"},
      {"png too large", Patched(png, 16, {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}), "PNG picture:"},
      {"png unknown colour type", Patched(png, 25, {7}), "PNG picture:"},
  };
  for (const Case& c : cases) {
    try {
      // DecodePicture picks the format from the data itself. Every case must fail with a
      // TPictureError whose message contains the expected part.
      DecodePicture(c.data);
      // Reaching this line means the data decoded without error, which no case allows.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const TPictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(PictureTest, JpegWithoutItsEndMarkerStillDecodes) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(Logo(TPixelFormat::pf24bit));
  ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  // Only the two-byte end-of-image marker is removed. The picture must still decode at Logo's
  // default width of 24.
  EXPECT_EQ(DecodeJpeg(Cut(jpeg, jpeg.size() - 2)).Width(), 24);
}

TEST(PictureTest, EmptyPicturesCannotBeEncoded) {
  // A default TRasterImage has no pixels, and both encoders must refuse it.
  EXPECT_THROW(EncodePng(TRasterImage()), TPictureError);
  EXPECT_THROW(EncodeJpeg(TRasterImage()), TPictureError);
}

TEST(PictureTest, PixelAccessOutsideThePictureIsHarmless) {
  TRasterImage img(3, 2, TPixelFormat::pf24bit);
  // Writes outside the 3 by 2 picture are ignored and reads there return clNone, so the picture
  // stays equal to a fresh one.
  img.SetPixel(-1, 0, clRed);
  img.SetPixel(3, 0, clRed);
  EXPECT_EQ(img.Pixel(3, 0), clNone);
  EXPECT_EQ(img.Pixel(0, -1), clNone);
  EXPECT_TRUE(img == TRasterImage(3, 2, TPixelFormat::pf24bit));
}

}  // namespace
