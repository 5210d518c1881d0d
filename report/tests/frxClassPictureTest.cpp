// The picture view: pictures of every kind in templates (Picture.PropData), recognition
// of picture streams, drawing modes, filling from files and datasets, and the picture
// cache seam of the prepared pages.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <memory>

#include "frxTemplateTexts.h"
#include "PictureSamples.h"
#include "PicturePropData.h"
#include "TempFolder.h"
#include "frxTestClasses.h"
#include "platform/QtCanvas.h"
#include "report/frxClassDataSet.h"
#include "report/frxClassPage.h"
#include "report/frxClassPicture.h"
#include "report/frxClassReport.h"
#include "report/frxReportSeams.h"
#include "report/frxXML.h"

namespace {

using samples::Bytes;
using samples::Framing;
using samples::Hex;
using samples::PropData;

// Builds a one-page test template with a single picture view at 10,10 sized 80 by 40. The given
// attributes are pasted in unchanged, so they must begin with a space.
std::string Template(const std::string& pictureAttributes) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxTestReport><TfrxTestPage Name=\"Page1\">"
         "<TfrxPictureView Name=\"Picture1\" Left=\"10\" Top=\"10\" Width=\"80\" Height=\"40\"" +
         pictureAttributes + "/></TfrxTestPage></TfrxTestReport>";
}

std::string PictureAttribute(const std::string& xml) {
  const size_t at = xml.find("Picture.PropData=\"");
  // An empty result means the view wrote no picture attribute. The not-stored case below depends
  // on this.
  if (at == std::string::npos) return {};
  // Skips the 18 characters of `Picture.PropData="`, so for ` Picture.PropData="0A1B"` the start
  // is the first hex digit. The result is "0A1B".
  const size_t start = at + 18;
  // Takes everything up to the next quote. If no closing quote follows, `find` gives npos and
  // `substr` takes the rest of the text.
  return xml.substr(start, xml.find('"', start) - start);
}

// Gives null when the object called Picture1 is not a `TfrxPictureView`, so callers assert on it
// before use.
TfrxPictureView* PictureOf(TfrxComponent& report) {
  return dynamic_cast<TfrxPictureView*>(report.FindObject("Picture1"));
}

// Compares each channel on its own within the tolerance. Lossy kinds can then pass with small
// colour shifts that an exact `TColor` comparison would reject.
void ExpectColor(TColor expected, TColor actual, int tolerance, const std::string& where) {
  EXPECT_NEAR(RedOf(expected), RedOf(actual), tolerance) << where;
  EXPECT_NEAR(GreenOf(expected), GreenOf(actual), tolerance) << where;
  EXPECT_NEAR(BlueOf(expected), BlueOf(actual), tolerance) << where;
}

// One picture kind as a template stores it. `Frame` is how `PropData` frames the bytes after the
// class name. `ClearColumns` marks pictures whose clear columns must show the view's white
// background. `Tolerance` is the allowed error per colour channel.
struct TKindCase {
  const char* Name;
  const char* ClassName;
  Framing Frame;
  std::function<Bytes()> Make;
  bool ClearColumns;
  int Tolerance;
};

// Only the JPEG and the two metafile kinds get a tolerance of 40. Only the PNG and the icon expect
// clear columns.
const TKindCase kKinds[] = {
    {"bmp1", "TBitmap", Framing::Length, [] { return samples::Bmp(1); }, false, 0},
    {"bmp4", "TBitmap", Framing::Length, [] { return samples::Bmp(4); }, false, 0},
    {"bmp8", "TBitmap", Framing::Length, [] { return samples::Bmp(8); }, false, 0},
    {"bmp16", "TBitmap", Framing::Length, [] { return samples::Bmp(16); }, false, 0},
    {"bmp24_top_down", "TBitmap", Framing::Length, [] { return samples::Bmp(24, true); }, false, 0},
    {"bmp32", "TBitmap", Framing::Length, [] { return samples::Bmp(32); }, false, 0},
    {"jpeg", "TJPEGImage", Framing::Length, samples::Jpeg, false, 40},
    {"png_alpha", "TPNGObject", Framing::None, samples::Png, true, 0},
    {"icon", "TIcon", Framing::None, samples::Icon, true, 0},
    {"wmf", "TMetafile", Framing::LengthWithSelf, samples::Wmf, false, 40},
    {"emf", "TMetafile", Framing::LengthWithSelf, samples::Emf, false, 40},
};

// ---------------------------------------------------------------------------------------
// Templates

TEST(TfrxPictureViewTemplate, EveryKindLoadsFromPropDataAndDrawsItsPixels) {
  for (const TKindCase& c : kKinds) {
    // The hex text is kept so that the saved attribute can later be compared with it character for
    // character.
    const std::string hex = Hex(PropData(c.ClassName, c.Frame, c.Make()));
    TfrxTestReport report;
    // `Load` returns the errors of the read; an empty list means the template was read without
    // any.
    EXPECT_TRUE(Load(report, Template(" Picture.PropData=\"" + hex + "\"")).empty()) << c.Name;
    TfrxPictureView* view = PictureOf(report);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->Picture().Empty()) << c.Name;

    // The bitmap is larger than the view's 80 by 40 box at 10,10, so the whole picture lands on
    // it.
    auto bitmap = NewBitmap(100, 60, TPixelFormat::pf24bit);
    view->Draw(bitmap->Canvas(), 1, 1, 0, 0);
    // Each sample cell is checked at device pixel (10 + 10x, 10 + 10y). For example, cell 7,2 is
    // read at 80,30 and cell 2,3 at 30,40.
    for (auto [x, y] : {std::pair{2, 1}, std::pair{5, 1}, std::pair{2, 3}, std::pair{5, 3}, std::pair{7, 2}}) {
      // A clear column shows the view's own colour, which is `clWhite` until `Transparent` is set.
      const TColor expected = c.ClearColumns && samples::IsClear(x) ? clWhite : samples::SampleColor(x, y);
      ExpectColor(expected, bitmap->Pixel(10 + 10 * x, 10 + 10 * y), c.Tolerance,
                  std::string(c.Name) + " at " + std::to_string(x) + "," + std::to_string(y));
    }

    // Saved again, the picture's bytes are the same, and so is a second save.
    const std::string saved = Save(report);
    // The picture must be written back as exactly the hex that was read, not merely as an equal
    // picture.
    EXPECT_EQ(PictureAttribute(saved), hex) << c.Name;
    TfrxTestReport again;
    EXPECT_TRUE(Load(again, saved).empty()) << c.Name;
    // A second load and save must give the same text again, so the round trip is stable.
    EXPECT_EQ(Save(again), saved) << c.Name;
  }
}

// A view made in code has no picture. Its save must hold only the attributes that are written even
// at their defaults.
TEST(TfrxPictureViewTemplate, NewViewWritesItsAlwaysStoredPropertiesAndNoPicture) {
  TfrxTestReport report;
  auto* page = new TfrxTestPage(&report);
  auto* view = new TfrxPictureView(page);
  view->SetName("Picture1");
  const std::string saved = Save(report);
  EXPECT_NE(saved.find("<TfrxPictureView Name=\"Picture1\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" HightQuality=\"False\" Transparent=\"False\" "
                       "TransparentColor=\"16777215\"/>"),
            std::string::npos)
      << saved;

  view->SetTransparent(true);
  view->SetStretched(false);
  view->SetCenter(true);
  view->SetFileLink("logo.png");
  // A picture is loaded so that the not-stored flag, and not an empty picture, is what keeps
  // `PropData` out of the copy.
  view->Picture().Load(TGraphicKind::Png, samples::Png());
  view->SetPictureStored(false);  // as the prepared pages copy it
  const std::string copied = Save(report);
  EXPECT_NE(copied.find(" Center=\"True\" FileLink=\"logo.png\" Stretched=\"False\" HightQuality=\"False\" "
                        "Transparent=\"True\""),
            std::string::npos)
      << copied;
  // With `SetPictureStored(false)` the picture data is left out while the other changed properties
  // are still written.
  EXPECT_EQ(PictureAttribute(copied), "");
}

// A report page keeps its background picture in its background view: the picture of
// a template comes back on saving and fills the printable area without keeping the
// aspect ratio (the sample is red in its top-left quarter, blue elsewhere).
TEST(TfrxPictureViewTemplate, ReportPageBackPictureLoadsDrawsAndSavesAgain) {
  // The same hex is looked for again in the saved text, so the background picture must be written
  // back byte for byte.
  const std::string hex = Hex(PropData("TBitmap", Framing::Length, samples::Bmp(24)));
  TfrxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  TMemoryStream in;
  in.WriteString("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" "
                 "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
                 "BackPicture.PropData=\"" + hex + "\"/></TfrxReport>");
  in.SetPosition(0);
  report.LoadFromStream(in);
  EXPECT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
  auto* page = dynamic_cast<TfrxReportPage*>(report.FindObject("Page1"));
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->BackPicture().Empty());

  // The bitmap is the page's full size, so the margins and the printable area can be probed in one
  // draw.
  auto bitmap = NewBitmap(page->Width(), page->Height(), TPixelFormat::pf24bit);
  page->PaintPageBackground(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(20, 500), clWhite) << "the margin stays empty";
  EXPECT_EQ(bitmap->Pixel(60, 100), clRed) << "the red quarter at the printable area's corner";
  EXPECT_EQ(bitmap->Pixel(370, 530), clRed) << "stretched over half the area both ways";
  EXPECT_EQ(bitmap->Pixel(420, 100), clBlue);
  EXPECT_EQ(bitmap->Pixel(60, 590), clBlue) << "aspect ratio not kept";
  EXPECT_EQ(bitmap->Pixel(740, 1070), clBlue) << "up to the right and bottom margins";

  TMemoryStream out;
  report.SaveToStream(out);
  const std::string saved = out.DataString();
  EXPECT_NE(saved.find("BackPicture.PropData=\"" + hex + "\""), std::string::npos) << saved;

  // After `Clear` the page must write no `BackPicture` attribute at all, not an empty one.
  page->BackPicture().Clear();
  TMemoryStream empty;
  report.SaveToStream(empty);
  EXPECT_EQ(empty.DataString().find("BackPicture"), std::string::npos) << "no picture, no attribute";
}

// Setting `Transparent` changes the view's `Color`. Turning it off restores `clWhite`, not an
// earlier colour.
TEST(TfrxPictureViewTemplate, TransparentSetsTheColour) {
  TfrxPictureView view(nullptr);
  EXPECT_EQ(view.Color(), clWhite);
  view.SetTransparent(true);
  EXPECT_EQ(view.Color(), clTransparent);
  view.SetTransparent(false);
  EXPECT_EQ(view.Color(), clWhite);
}

// Bad picture data in a template: an error naming the view, an empty picture, and the
// rest of the template still read.
struct TBadTemplateCase {
  // `Message` is a prefix: the check only needs the single error to start with it, so decoder
  // details after it may vary.
  const char* Name;
  std::function<Bytes()> Make;
  const char* Message;
};

// Drops the last `n` bytes; `n` must not exceed the size of `b`.
Bytes CutBy(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}

// The trailing number given to `PropData` changes the declared length. With 10 the `TBitmap` case
// reports 150 of 160 bytes, and with -2 the metafile length is rejected.
const TBadTemplateCase kBadTemplates[] = {
    {"bmp_rows_cut", [] { return PropData("TBitmap", Framing::Length, CutBy(samples::Bmp(8), 6)); },
     "Picture1: Bitmap: the pixel data is cut short"},
    {"bmp_length_past_end", [] { return PropData("TBitmap", Framing::Length, samples::Bmp(24), 10); },
     "Picture1: Picture: the TBitmap data is cut short (150 of 160 bytes)"},
    {"metafile_length_too_small", [] { return PropData("TMetafile", Framing::LengthWithSelf, {}, -2); },
     "Picture1: Picture: the TMetafile data length is not valid"},
    {"jpeg_cut", [] { return PropData("TJPEGImage", Framing::Length, CutBy(samples::Jpeg(), 300)); },
     "Picture1: JPEG"},
    {"png_cut", [] { return PropData("TPNGObject", Framing::None, CutBy(samples::Png(), 20)); },
     "Picture1: PNG"},
    {"icon_cut", [] { return PropData("TIcon", Framing::None, CutBy(samples::Icon(), 30)); },
     "Picture1: Icon: the icon image is cut short"},
    {"wmf_cut", [] { return PropData("TMetafile", Framing::LengthWithSelf, CutBy(samples::Wmf(), 8)); },
     "Picture1: Windows metafile: "},
    {"emf_cut", [] { return PropData("TMetafile", Framing::LengthWithSelf, CutBy(samples::Emf(), 8)); },
     "Picture1: Enhanced metafile: "},
    {"unknown_class", [] { return PropData("TGIFImage", Framing::None, samples::Png()); },
     "Picture1: Picture: unknown graphic class \"TGIFImage\""},
    {"class_name_cut", [] { return Bytes{4, 'D', 'a', 't', 'a', 10, 3, 0, 0, 0, 7, 'T', 'B'}; },
     "Picture1: Picture: the graphic class name is cut short"},
};

TEST(TfrxPictureViewTemplate, BadPictureDataIsAnErrorOfTheView) {
  for (const TBadTemplateCase& c : kBadTemplates) {
    TfrxTestReport report;
    const std::vector<std::string> errors =
        Load(report, Template(" Picture.PropData=\"" + Hex(c.Make()) + "\" Stretched=\"False\""));
    ASSERT_EQ(errors.size(), 1u) << c.Name;
    EXPECT_EQ(errors[0].find(c.Message), 0u) << c.Name << ": " << errors[0];
    TfrxPictureView* view = PictureOf(report);
    ASSERT_NE(view, nullptr) << c.Name;
    // A failed picture must leave the view empty rather than holding part of a picture.
    EXPECT_TRUE(view->Picture().Empty()) << c.Name;
    EXPECT_FALSE(view->Stretched()) << c.Name << ": the attributes after the picture are read";
  }
}

// The full report gathers the error into `Errors()`. It is prefixed by the view's own name, here
// Logo.
TEST(TfrxPictureViewTemplate, ReportCollectsTheErrorOfABadPicture) {
  TfrxReport report;
  TMemoryStream in;
  in.WriteString("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxTestPage Name=\"Page1\">"
                 "<TfrxPictureView Name=\"Logo\" Picture.PropData=\"" +
                 Hex(PropData("TBitmap", Framing::Length, CutBy(samples::Bmp(24), 4))) +
                 "\"/></TfrxTestPage></TfrxReport>");
  in.SetPosition(0);
  report.LoadFromStream(in);
  ASSERT_EQ(report.Errors().Count(), 1);
  EXPECT_EQ(report.Errors()[0], "Logo: Bitmap: the pixel data is cut short");
}

// With `AutoSize` on, the view takes the picture's size as soon as the picture is read.
TEST(TfrxPictureViewTemplate, AutoSizeTakesThePictureSize) {
  TfrxTestReport report;
  Load(report, Template(" AutoSize=\"True\" Picture.PropData=\"" +
                        Hex(PropData("TPNGObject", Framing::None, samples::Png())) + "\""));
  TfrxPictureView* view = PictureOf(report);
  EXPECT_EQ(view->Width(), samples::kWidth);
  EXPECT_EQ(view->Height(), samples::kHeight);
  view->SetAutoSize(false);
  // While `AutoSize` is off, loading a picture of another size leaves the view's width unchanged.
  view->Picture().Load(TGraphicKind::Jpeg, samples::Jpeg());
  EXPECT_EQ(view->Width(), samples::kWidth);
  view->SetAutoSize(true);
  // Turning `AutoSize` back on resizes the view at once to the JPEG's size, `kJpegScale` times the
  // sample width.
  EXPECT_EQ(view->Width(), samples::kWidth * samples::kJpegScale);
}

// ---------------------------------------------------------------------------------------
// Recognising picture streams

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One stream to recognise. `Position` -1 means the test puts the stream at a nonzero spot and asks
// the reader to start from the beginning, so any current position must be ignored. `Result` and
// `Kind` are the expected return and graphic kind.
struct TStreamCase {
  const char* Name;
  std::function<Bytes()> Make;
  int64_t Position;  // where the stream stands; -1: read from the start
  int32_t Result;
  TGraphicKind Kind;
};

// The JPEG case leaves the stream at 5, past the 5 filler bytes, and reads from there instead of
// from the start.
const TStreamCase kStreams[] = {
    {"bitmap", [] { return samples::Bmp(4); }, -1, frxS_OK, TGraphicKind::Bitmap},
    {"jpeg_after_other_bytes", [] { return Concat(Bytes(5, 0x55), samples::Jpeg()); }, 5, frxS_OK, TGraphicKind::Jpeg},
    {"png", samples::Png, -1, frxS_OK, TGraphicKind::Png},
    {"wmf", samples::Wmf, -1, frxS_OK, TGraphicKind::Metafile},
    {"emf", samples::Emf, -1, frxS_OK, TGraphicKind::Metafile},
    {"icon", samples::Icon, -1, frxS_OK, TGraphicKind::Icon},
    {"container_header_skipped",
     [] {
       // A 4-byte prefix and the PNG's length as a 32-bit value come before the PNG. The container
       // case expects both to be skipped.
       Bytes b = {1, 0, 0, 1};
       samples::Put32(b, static_cast<uint32_t>(samples::Png().size()));
       return Concat(b, samples::Png());
     },
     -1, frxS_OK, TGraphicKind::Png},
    {"five_bytes", [] { return Bytes{0, 0, 1, 0, 1}; }, -1, E_INVALIDARG, TGraphicKind::None},
    {"unknown", [] { return Bytes(200, 0x55); }, -1, E_INVALIDARG, TGraphicKind::None},
    {"emf_signature_in_99_bytes",
     [] {
       Bytes b(99, 0x55);
       // Only a value at offset 40 is placed in 99 filler bytes, and the stream must still be
       // rejected.
       samples::Set32(b, 40, 0x464D4520);
       return b;
     },
     -1, E_INVALIDARG, TGraphicKind::None},
    {"empty", [] { return Bytes(); }, -1, E_INVALIDARG, TGraphicKind::None},
};

TEST(TfrxPictureViewStream, SixRulesRecogniseTheFormat) {
  for (const TStreamCase& c : kStreams) {
    TfrxPictureView view(nullptr);
    // A bitmap is loaded first, so a failed read must clear it. That is why failures expect
    // `TGraphicKind::None`.
    view.Picture().Load(TGraphicKind::Bitmap, samples::Bmp(24));
    const Bytes bytes = c.Make();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // For -1 the position is 3 % (size + 1). That gives 3 for the 200-byte and 5-byte streams and
    // 0 for the empty one, so the position never passes the end.
    stream.SetPosition(c.Position < 0 ? 3 % (bytes.size() + 1) : c.Position);
    EXPECT_EQ(view.ReadPictureStream(stream, c.Position < 0), c.Result) << c.Name;
    EXPECT_EQ(view.Picture().Graphic().Kind(), c.Kind) << c.Name;
  }
}

// These six bytes are taken as an icon, so instead of returning `E_INVALIDARG` the read throws
// `TPictureError` and still empties the picture.
TEST(TfrxPictureViewStream, SixByteIconIsTakenAsAnIconAndFailsClearly) {
  TfrxPictureView view(nullptr);
  view.Picture().Load(TGraphicKind::Png, samples::Png());
  TMemoryStream stream;
  // The length 6 is given explicitly because the text holds zero bytes that would end a plain C
  // string.
  stream.WriteString(std::string("\0\0\1\0\1\0", 6));
  try {
    view.ReadPictureStream(stream, true);
    FAIL() << "no error";
  } catch (const TPictureError& e) {
    EXPECT_STREQ(e.what(), "Icon: the icon directory is cut short");
  }
  EXPECT_TRUE(view.Picture().Empty());
}

// Reading a stream marks the picture dirty. The prepared pages use that flag to decide whether the
// picture still has to be cached.
TEST(TfrxPictureViewStream, LoadingSetsPictureDirty) {
  TfrxPictureView view(nullptr);
  view.SetPictureDirty(false);
  TMemoryStream stream;
  const Bytes png = samples::Png();
  stream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
  EXPECT_EQ(view.ReadPictureStream(stream, true), frxS_OK);
  EXPECT_TRUE(view.PictureDirty());
}

// ---------------------------------------------------------------------------------------
// Drawing modes

struct TDrawCase {
  const char* Name;
  std::function<void(TfrxPictureView&)> Setup;
  double Width, Height, Scale;
  // Device pixels and the colour each must have.
  std::vector<std::tuple<int, int, TColor>> Expect;
};

// With scale 2 the view's corner 10,10 lands on device 20,20. In own_size_scaled, pixel 21,21 is
// therefore just inside the picture and red.
const TDrawCase kDrawCases[] = {
    {"stretched_keeps_aspect_ratio", [](TfrxPictureView&) {}, 100, 40, 1,
     {{12, 12, clRed}, {85, 12, clBlue}, {95, 20, clWhite}}},
    {"stretched_centred", [](TfrxPictureView& v) { v.SetCenter(true); }, 100, 40, 1,
     {{15, 20, clWhite}, {22, 12, clRed}, {95, 20, clBlue}, {105, 20, clWhite}}},
    {"stretched_without_aspect", [](TfrxPictureView& v) { v.SetKeepAspectRatio(false); }, 100, 40, 1,
     {{58, 28, clRed}, {62, 28, clBlue}, {105, 45, clBlue}}},
    {"own_size_scaled", [](TfrxPictureView& v) { v.SetStretched(false); }, 60, 30, 2,
     {{21, 21, clRed}, {30, 21, clBlue}, {45, 21, clWhite}}},
    {"own_size_centred_and_clipped",
     [](TfrxPictureView& v) {
       v.SetStretched(false);
       v.SetCenter(true);
     },
     6, 30, 2, {{25, 47, clRed}, {25, 50, clBlue}, {19, 50, clWhite}, {33, 50, clWhite}, {25, 44, clWhite}}},
    {"transparent_colour_left_out",
     [](TfrxPictureView& v) {
       v.SetTransparent(true);
       v.SetTransparentColor(clBlue);
       v.SetKeepAspectRatio(false);
     },
     80, 40, 1, {{15, 15, clRed}, {75, 30, clWhite}}},
    {"high_quality", [](TfrxPictureView& v) { v.SetHightQuality(true); }, 80, 40, 1,
     {{15, 15, clRed}, {75, 30, clBlue}}},
    {"printing", [](TfrxPictureView& v) { v.SetPrinting(true); }, 80, 40, 1, {{15, 15, clRed}, {75, 30, clBlue}}},
};

TEST(TfrxPictureViewDraw, PlacesThePictureAsTheModesSay) {
  for (const TDrawCase& c : kDrawCases) {
    TfrxPictureView view(nullptr);
    view.SetBounds(10, 10, c.Width, c.Height);
    view.Picture().Load(TGraphicKind::Bitmap, samples::Bmp(24));
    // `clTransparent` stops the view from painting its background. Uncovered pixels then keep the
    // bitmap's own colour, which the cases expect to be `clWhite`.
    view.SetColor(clTransparent);
    // `Setup` runs last, so a case can override the bounds' defaults, the picture or the colour
    // set above.
    c.Setup(view);
    auto bitmap = NewBitmap(200, 120, TPixelFormat::pf24bit);
    view.Draw(bitmap->Canvas(), c.Scale, c.Scale, 0, 0);
    for (auto [x, y, color] : c.Expect)
      EXPECT_EQ(bitmap->Pixel(x, y), color) << c.Name << " at " << x << "," << y;
  }
}

TEST(TfrxPictureViewDraw, TransparentPngKeepsItsClearColumns) {
  TfrxPictureView view(nullptr);
  view.SetBounds(0, 0, 80, 40);
  view.Picture().Load(TGraphicKind::Png, samples::Png());
  view.SetTransparent(true);
  auto bitmap = NewBitmap(100, 60, TPixelFormat::pf24bit);
  // The bitmap is filled green first, so anything the view does not paint stays green and can be
  // told apart from white.
  bitmap->Canvas().SetBrush(TBrush{clGreen, bsSolid});
  bitmap->Canvas().FillRect(TRect{0, 0, 100, 60});
  view.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(20, 10), clRed);
  // With `Transparent` on, the PNG's clear columns draw nothing over the green fill.
  EXPECT_EQ(bitmap->Pixel(70, 20), clGreen) << "the clear columns show what lies below";
}

// Even without a picture, the view fills its box with its colour and draws the frame set by
// `SetTyp`. Pixel 10,20 lies on the left edge and must be black.
TEST(TfrxPictureViewDraw, ViewWithoutPictureDrawsBackgroundAndFrame) {
  TfrxPictureView view(nullptr);
  view.SetBounds(10, 10, 40, 20);
  view.Frame().SetTyp(15);
  auto bitmap = NewBitmap(100, 60, TPixelFormat::pf24bit);
  bitmap->Canvas().SetBrush(TBrush{clGreen, bsSolid});
  bitmap->Canvas().FillRect(TRect{0, 0, 100, 60});
  view.Draw(bitmap->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(bitmap->Pixel(30, 20), clWhite);
  EXPECT_EQ(bitmap->Pixel(10, 20), clBlack);
}

// ---------------------------------------------------------------------------------------
// Filling

class TBlobDataSet : public TfrxDataSet {
 public:
  // Only the field called Logo is a blob field. `CopyBlobTo` writes whatever `blob` holds,
  // whatever field is asked for.
  explicit TBlobDataSet(TfrxComponent* owner) : TfrxDataSet(owner) {}
  bool IsBlobField(const std::string& name) override { return name == "Logo"; }
  void CopyBlobTo(const std::string&, TStream& stream) override {
    stream.WriteBuffer(blob.data(), static_cast<int64_t>(blob.size()));
  }
  Bytes blob;
};

// Only `<logo>.png` exists, while the link holds `[logo].png`. The PNG can only load if the link's
// name is expanded before the file is opened.
TEST(TfrxPictureViewFetch, FileLinkLoadsExpandedNameAndClearsForMissingFile) {
  TempFolder folder;
  const Bytes png = samples::Png();
  folder.Write("<logo>.png", std::string(png.begin(), png.end()));
  folder.Write("broken.bmp", "BMxx");
  TfrxTestReport report;
  auto* view = new TfrxPictureView(new TfrxTestPage(&report));
  view->SetName("Picture1");

  view->SetFileLink(folder.Folder() + "[logo].png");
  view->FetchData();
  EXPECT_EQ(view->Picture().Graphic().Kind(), TGraphicKind::Png);

  // A missing file empties the picture without recording an error.
  view->SetFileLink(folder.Folder() + "nope.png");
  view->FetchData();
  EXPECT_TRUE(view->Picture().Empty());
  EXPECT_TRUE(report.loadErrors.empty());

  // A picture is loaded first, so clearing after the broken file can be seen.
  view->Picture().Load(TGraphicKind::Png, png);
  // The four bytes "BMxx" are read as a bitmap too short for its file header. That is one error,
  // and the picture is left empty.
  view->SetFileLink(folder.Folder() + "broken.bmp");
  view->FetchData();
  EXPECT_TRUE(view->Picture().Empty());
  ASSERT_EQ(report.loadErrors.size(), 1u);
  EXPECT_EQ(report.loadErrors[0], "Picture1: Bitmap: the file header is cut short");
}

TEST(TfrxPictureViewFetch, BlobFieldIsReadAsAPictureStream) {
  TfrxTestReport report;
  auto* page = new TfrxTestPage(&report);
  auto* view = new TfrxPictureView(page);
  view->SetName("Picture1");
  TBlobDataSet dataSet(nullptr);
  view->SetDataSet(&dataSet);
  view->SetDataField("Logo");

  dataSet.blob = samples::Wmf();
  view->FetchData();
  EXPECT_EQ(view->Picture().Graphic().Kind(), TGraphicKind::Metafile);

  dataSet.blob = Bytes(50, 0x55);  // not a picture: cleared without an error
  view->FetchData();
  EXPECT_TRUE(view->Picture().Empty());
  EXPECT_TRUE(report.loadErrors.empty());

  // A JPEG cut by 200 bytes is an error, unlike the unrecognised bytes above. `rfind` at position
  // 0 checks only the prefix.
  dataSet.blob = CutBy(samples::Jpeg(), 200);
  view->FetchData();
  EXPECT_TRUE(view->Picture().Empty());
  ASSERT_EQ(report.loadErrors.size(), 1u);
  EXPECT_EQ(report.loadErrors[0].rfind("Picture1: JPEG", 0), 0u) << report.loadErrors[0];

  view->SetDataField("Name");  // not a blob field: the picture stays
  view->Picture().Load(TGraphicKind::Png, samples::Png());
  view->FetchData();
  EXPECT_FALSE(view->Picture().Empty());
  // The view is detached because `dataSet` was declared after the report. It is destroyed first,
  // and the view would otherwise keep a pointer to it.
  view->SetDataSet(nullptr);
}

// ---------------------------------------------------------------------------------------
// Prepared pages: the picture cache seam and the differences

class TCachingPages : public TfrxReportPages, public TfrxPictureCache {
 public:
  // Stub prepared pages that also act as the picture cache. All page queries return fixed values,
  // so only `CachePicture` does any work.
  void SetEngine(TfrxReportEngine*) override {}
  void ClearAll() override {}
  int Count() const override { return 0; }
  int CurrentPage() const override { return 0; }
  int LogicalPageNo() const override { return 1; }
  int LogicalTotalPages() const override { return 1; }
  bool PrintPages() override { return false; }
  bool ExportPages(TfrxCustomExportFilter&) override { return true; }
  // An empty picture gets index 0. Any other picture has its saved data appended and gets a
  // 1-based index, so the first entry is 1.
  int CachePicture(const TfrxPictureView& view) override {
    if (view.Picture().Empty()) return 0;
    TMemoryStream bytes;
    view.SavePictureData(bytes);
    entries.push_back(bytes.DataString());
    return static_cast<int>(entries.size());
  }
  std::vector<std::string> entries;
};

TEST(TfrxPictureViewDifferences, DirtyPictureGoesToTheCacheOnce) {
  TfrxReport report;
  auto pages = std::make_unique<TCachingPages>();
  TCachingPages& cache = *pages;
  // The report takes the pages, while `cache` keeps a reference for looking at the entries
  // afterwards.
  report.SetPreviewPages(std::move(pages), nullptr);
  auto* page = new TfrxTestPage(&report);
  auto* view = new TfrxPictureView(page);
  // A default view serves as the reference, so `WriteDifferences` writes only what differs from a
  // new view.
  TfrxPictureView reference(nullptr);
  view->Picture().Load(TGraphicKind::Icon, samples::Icon());

  // The first call caches the dirty icon as entry 1 and clears the dirty flag.
  EXPECT_EQ(view->WriteDifferences(&reference), " ImageIndex=\"1\"");
  EXPECT_FALSE(view->PictureDirty());
  // The second call must reuse index 1 without caching again, so exactly one entry exists.
  EXPECT_EQ(view->WriteDifferences(&reference), " ImageIndex=\"1\"");
  ASSERT_EQ(cache.entries.size(), 1u);

  // The entry's bytes are recognised as the same picture again.
  TfrxPictureView rebuilt(nullptr);
  TMemoryStream entry;
  entry.WriteString(cache.entries[0]);
  // The cached entry must be readable as a picture stream with the icon's exact bytes, so
  // `SavePictureData` and `ReadPictureStream` agree.
  EXPECT_EQ(rebuilt.ReadPictureStream(entry, true), frxS_OK);
  EXPECT_EQ(rebuilt.Picture().Graphic().Data(), samples::Icon());

  view->SetTransparent(true);
  view->SetTransparentColor(clRed);
  // Once the picture is cleared, `CachePicture` returns 0. The differences therefore carry
  // `ImageIndex="0"` beside the changed transparency attributes.
  view->Picture().Clear();
  EXPECT_EQ(view->WriteDifferences(&reference),
            " Color=\"536870911\" ImageIndex=\"0\" Transparent=\"1\" TransparentColor=\"255\"");
}

}  // namespace
