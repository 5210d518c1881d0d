// The image export: pages rendered into Qt bitmaps by the views' own drawing, cropped,
// stacked or one per page, and saved as JPEG files.
#include "output/frxExportImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/Picture.h"
#include "platform/Stream.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassReport.h"
#include "report/frxClassView.h"
#include "report/frxRes.h"

namespace {

// Whole pixels, a half going to the even neighbour.
int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// TfrxCustomImageExport

TfrxCustomImageExport::TfrxCustomImageExport(TComponent* owner, bool noRegistration)
    : TfrxCustomExportFilter(owner, noRegistration) {}

TfrxCustomImageExport::~TfrxCustomImageExport() { DropImageInFlight(); }

const TfrxClassInfo& TfrxCustomImageExport::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxCustomImageExport", &TfrxCustomExportFilter::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    using F = TfrxCustomImageExport;
                                    TfrxPublish<F> p(c);
                                    p.Boolean("CropImages", &F::CropImages, &F::SetCropImages).Default(0);
                                    p.Boolean("Monochrome", &F::Monochrome, &F::SetMonochrome).Default(0);
                                  });
  return info;
}

bool TfrxCustomImageExport::StartExport() {
  if (SlaveExport()) {
    // Inside another operation the image goes to a temporary file of its own, whole.
    const std::string stem = Report() && !Report()->FileName().empty()
                                 ? std::filesystem::path(Report()->FileName()).stem().string()
                                 : "Raport";
    SetFileName(SystemTempFolder() + "/" + stem + DefaultExt());
    separateFiles_ = false;
  }
  SetCurrentPageOnly(false);
  pageCounter_ = 0;
  yOffset_ = 0;
  stackedSized_ = false;
  DropImageInFlight();  // an export's end waits for its last image; this is a safeguard
  images_[0].reset();
  images_[1].reset();
  current_ = 0;
  WrittenFiles().clear();
  // The canvas of a bitmap counts 96 pixels per inch, as report units do.
  scale_ = std::max(resolution_, 1) / 96.0;
  TfrxPreviewPages* pages = Report() ? frxPreviewPagesOf(*Report()) : nullptr;
  selected_ = frxParsePageNumbers(PageNumbers(), pages ? pages->Count() : 0);
  if (FileName().find_first_of("/\\") == std::string::npos && !DefaultPath().empty())
    SetFileName(DefaultPath() + "/" + FileName());
  return !FileName().empty() || outputStream_;
}

void TfrxCustomImageExport::NewImage(int width, int height) {
  // The image in flight, if any, is the other bitmap's (FinishImage waits for one image
  // before it hands over the next).
  std::unique_ptr<TBitmap>& image = images_[current_];
  if (image && image->Width() == width && image->Height() == height) {
    // Pages of one size share their bitmaps, painted white again: a fresh page-sized
    // allocation per page costs more than drawing the page.
    TCanvas& canvas = image->Canvas();
    canvas.SetBrush(TBrush{clWhite, bsSolid});
    canvas.FillRect(TRect{0, 0, width, height});
  } else {
    // The encoder reads the bitmap's own 32-bit surface; only monochrome images are
    // converted (to one bit a pixel, by the bitmap's threshold).
    image = NewBitmap(width, height, monochrome_ ? TPixelFormat::pf1bit : TPixelFormat::pf32bit);
  }
  used_ = TRect{width, height, 0, 0};
}

void TfrxCustomImageExport::BeginPage(TfrxComponent& page, int index) {
  ++pageCounter_;
  const int pageWidth = Nearest(page.Width() * scale_), pageHeight = Nearest(page.Height() * scale_);
  if (separateFiles_) {
    current_ = 1 - current_;
    NewImage(pageWidth, pageHeight);
    yOffset_ = 0;
  } else if (!stackedSized_) {
    // One image as wide as the widest page and as high as the pages exported.
    TfrxPreviewPages& pages = *frxPreviewPagesOf(*Report());
    double width = 0, height = 0;
    for (int i = 0; i < pages.Count(); ++i) {
      if (!selected_.empty() && !selected_.count(i + 1)) continue;
      const TfrxCustomPreviewPages::TPageSize size = pages.PageSize(i);
      width = std::max(width, static_cast<double>(size.Width));
      height += size.Height;
    }
    NewImage(std::min(Nearest(width * scale_), kMaxStackedSize), std::min(Nearest(height * scale_), kMaxStackedSize));
    stackedSized_ = true;
  }
  (void)index;
  pageArea_ = TRect{0, yOffset_, Image()->Width(), yOffset_ + pageHeight};
  Image()->Canvas().SaveClip();
  Image()->Canvas().IntersectClip(pageArea_);
}

void TfrxCustomImageExport::WidenUsedArea(const TRect& r) {
  used_.Left = std::min(used_.Left, r.Left);
  used_.Top = std::min(used_.Top, r.Top);
  used_.Right = std::max(used_.Right, r.Right);
  used_.Bottom = std::max(used_.Bottom, r.Bottom);
}

void TfrxCustomImageExport::ExportItem(TfrxComponent& object) {
  auto* view = dynamic_cast<TfrxView*>(&object);
  if (!view || !Image()) return;
  if (!view->Printable() && !ExportNotPrintable()) return;
  if (view->Name() != "_pagebackground") {
    const double left = view->AbsLeft(), top = view->AbsTop();
    WidenUsedArea(TRect{Nearest(left * scale_), Nearest(top * scale_) + yOffset_,
                        Nearest((left + view->Width()) * scale_) + 1,
                        Nearest((top + view->Height()) * scale_) + yOffset_ + 1});
  }
  view->Draw(Image()->Canvas(), scale_, scale_, 0, yOffset_);
}

void TfrxCustomImageExport::EndPage(TfrxComponent& page, int index) {
  (void)index;
  if (!Image()) return;
  Image()->Canvas().RestoreClip();
  if (separateFiles_)
    FinishImage();
  else
    yOffset_ += Nearest(page.Height() * scale_);
}

void TfrxCustomImageExport::EndExport() {
  if (!separateFiles_ && Image()) FinishImage();
  const std::string error = WaitForImage();
  images_[0].reset();
  images_[1].reset();
  if (!error.empty()) ReportSaveError(error);
}

TRect TfrxCustomImageExport::CropArea(int width, int height) const {
  if (!cropImages_) return TRect{};
  // A page without objects has nothing to crop to: it stays whole (an empty area).
  return TRect{std::max(used_.Left, 0), std::max(used_.Top, 0), std::min(used_.Right, width),
               std::min(used_.Bottom, height)};
}

void TfrxCustomImageExport::FinishImage() {
  TBitmap& image = *Image();
  const TRect area = CropArea(image.Width(), image.Height());
  // A monochrome image goes as grey bytes of its black and white pixels, made here from
  // the bitmap's one-bit pixels; others as the part of the bitmap's surface to save.
  std::vector<uint8_t> grey;
  TPixelRows pixels;
  std::string error;
  try {
    if (monochrome_) {
      const TRasterImage& bits = image.Pixels();
      const TRect part = area.IsEmpty() ? TRect{0, 0, bits.Width(), bits.Height()} : area;
      const size_t width = static_cast<size_t>(part.Width());
      grey.resize(width * static_cast<size_t>(part.Height()));
      for (int y = 0; y < part.Height(); ++y)
        BitsToGrey(bits.Row(part.Top + y), part.Left, part.Width(), grey.data() + width * static_cast<size_t>(y));
      pixels = TPixelRows{grey.data(), width, part.Width(), part.Height(), TPixelLayout::Grey};
    } else {
      pixels = BitmapSurface(image);
      if (!area.IsEmpty()) pixels = pixels.Part(area.Left, area.Top, area.Width(), area.Height());
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // One image in flight: the one before is done (and reported, in page order) first.
  const std::string before = WaitForImage();
  if (!before.empty()) ReportSaveError(before);
  if (!error.empty()) {
    ReportSaveError(error);
    return;
  }
  inFlightFile_ = OutputStream() ? std::string() : ImageFileName(DefaultExt());
  // The future hands the bytes or the error back.
  TBackgroundWorker<std::vector<uint8_t>>::TTask task([this, pixels, grey = std::move(grey),
                                                       name = inFlightFile_]() mutable {
    if (!grey.empty()) pixels.Data = grey.data();  // the buffer moved with the task
    std::vector<uint8_t> bytes = EncodeImage(pixels);
    if (name.empty()) return bytes;
    try {
      TFileStream file(name, TFileMode::Create);
      file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    } catch (...) {
      // A file cut short by a full disk is no picture: nothing stays under its name.
      fsys::DeleteFile(name);
      throw;
    }
    return std::vector<uint8_t>();
  });
  inFlight_ = worker_.Run(std::move(task));
}

void TfrxCustomImageExport::DropImageInFlight() {
  // A worker still reading a bitmap ends before the bitmap can go.
  if (inFlight_.valid()) inFlight_.wait();
  inFlight_ = {};
}

std::string TfrxCustomImageExport::WaitForImage() {
  if (!inFlight_.valid()) return {};
  try {
    const std::vector<uint8_t> bytes = inFlight_.get();
    if (!inFlightFile_.empty())
      WrittenFiles().push_back(inFlightFile_);
    else if (OutputStream())
      OutputStream()->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void TfrxCustomImageExport::ReportSaveError(const std::string& message) {
  SetIncomplete(true);
  TfrxReport* report = Report();
  switch (report ? report->EngineOptions().NewSilentMode : simReThrow) {
    case simMessageBoxes:
      frxShowErrorBox(message, frxResources().Get("mbError"));
      break;
    case simSilent:
      report->Errors().Add(message);
      break;
    case simReThrow:
      throw EfrxReportError(message);
  }
}

std::string TfrxCustomImageExport::ImageFileName(const std::string& extension) const {
  const std::string& name = FileName();
  const std::string suffix = separateFiles_ ? "." + std::to_string(pageCounter_) : "";
  const size_t folderEnd = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
  return (hasExtension ? name.substr(0, dot) : name) + suffix + extension;
}

// ---------------------------------------------------------------------------------------
// TfrxJPEGExport

TfrxJPEGExport::TfrxJPEGExport(TComponent* owner, bool noRegistration)
    : TfrxCustomImageExport(owner, noRegistration) {
  SetDefaultExt(".jpg");
  SetFilterDesc(frxResources().Get("JPEGexportFilter"));
}

const TfrxClassInfo& TfrxJPEGExport::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxJPEGExport", &TfrxCustomImageExport::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    using F = TfrxJPEGExport;
                                    TfrxPublish<F> p(c);
                                    p.Integer("JPEGQuality", &F::JPEGQuality, &F::SetJPEGQuality).Default(90);
                                  });
  return info;
}

std::string TfrxJPEGExport::FilterDescription() const { return frxResources().Get("JPEGexport"); }

std::vector<uint8_t> TfrxJPEGExport::EncodeImage(const TPixelRows& pixels) const {
  return EncodeJpeg(pixels, jpegQuality_);
}
