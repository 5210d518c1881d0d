#pragma once
// The image export: TfrxCustomImageExport renders prepared pages into bitmaps and names
// the files; TfrxJPEGExport writes them as JPEG files.
//
// Contract
// - Drawing: every view the walk hands over is drawn by its own Draw on the canvas of a
//   Qt bitmap (NewBitmap), the surface and code the preview draws pages with, at the
//   scale Resolution / 96 (the bitmap canvas's logical resolution). A view whose
//   Printable is false is left out unless ExportNotPrintable. The page background
//   ("_pagebackground") is drawn but does not count for cropping.
// - Files: with SeparateFiles (the default) one image per exported page, named from
//   FileName with its extension replaced by "." + the number of the exported page (its
//   place among the exported pages, not its page number) + ".jpg": Raport.jpg gives
//   Raport.1.jpg, Raport.2.jpg... Without SeparateFiles all exported pages are stacked,
//   at the left edge, into one image (at most 30000 pixels either way) saved under
//   FileName with ".jpg". With an OutputStream the image goes there instead of a file.
// - Overlap: with separate files, page N is encoded and written on a worker thread while
//   page N+1 is built and drawn on the calling thread, into a second bitmap. The worker
//   is one thread the filter keeps from its first image on. One image is in flight at a
//   time; it is waited for before the next one starts and at the end
//   of the export, so images are written, named and listed in page order. The worker
//   reads only the bitmap's plain memory (TBitmap::Surface), never a Qt object.
// - Errors: an image that cannot be saved (a file that cannot be created or written, an
//   encoder failure) leaves no file behind and is reported by the report's
//   NewSilentMode (a message box, the report's Errors, or raised) on the calling thread,
//   when the image is waited for: at the end of the next page or of the export. Raised,
//   it ends the export before any later image is written; otherwise the export goes on
//   and the filter's Incomplete() says that something is missing.
// - Memory: two bitmaps at a time with separate files, one for stacked pages.

#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output/frxClassExport.h"
#include "platform/BackgroundWorker.h"
#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "platform/PixelRows.h"

class TStream;

class TfrxCustomImageExport : public TfrxCustomExportFilter {
 public:
  // The largest stacked image, in pixels either way.
  static constexpr int kMaxStackedSize = 30000;

  explicit TfrxCustomImageExport(TComponent* owner, bool noRegistration = false);
  ~TfrxCustomImageExport() override;
  TFRX_PERSISTENT_CLASS

  // Cut each image down to the area its objects cover (one pixel more right and below).
  bool CropImages() const { return cropImages_; }
  void SetCropImages(bool v) { cropImages_ = v; }
  // A one-bit (black and white) bitmap.
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool v) { monochrome_ = v; }
  // Dots per inch of the images (96: one pixel per report pixel).
  int Resolution() const { return resolution_; }
  void SetResolution(int v) { resolution_ = v; }
  // One image per page (true) or all pages stacked into one.
  bool SeparateFiles() const { return separateFiles_; }
  void SetSeparateFiles(bool v) { separateFiles_ = v; }
  // When set, the image goes into this stream instead of a file (not owned).
  TStream* OutputStream() const { return outputStream_; }
  void SetOutputStream(TStream* stream) { outputStream_ = stream; }

  bool StartExport() override;
  void BeginPage(TfrxComponent& page, int index) override;
  void ExportItem(TfrxComponent& object) override;
  void EndPage(TfrxComponent& page, int index) override;
  void EndExport() override;

 protected:
  // The file's bytes for one image (its pixels, already cropped). Runs on the worker
  // thread while the next page is drawn: it may read only `pixels` and settings that an
  // export does not change.
  virtual std::vector<uint8_t> EncodeImage(const TPixelRows& pixels) const = 0;

  // The file name of the current image: FileName with its extension replaced by the
  // suffix ("." and the page counter with separate files) and `extension`.
  std::string ImageFileName(const std::string& extension) const;
  int PageCounter() const { return pageCounter_; }
  double Scale() const { return scale_; }

 private:
  // The image being drawn.
  TBitmap* Image() const { return images_[current_].get(); }
  void NewImage(int width, int height);
  void WidenUsedArea(const TRect& r);
  // The part of the image to save: the objects' area with CropImages, else empty (all).
  TRect CropArea(int width, int height) const;
  // Crops the current image and hands it to the worker, once the image in flight is
  // done.
  void FinishImage();
  // Waits for the image in flight, lists its file, and writes it into the output stream
  // when one is set; the error that kept it from being saved, or empty.
  std::string WaitForImage();
  // Forgets the image in flight (its file, its error) once no worker reads a bitmap.
  void DropImageInFlight();
  void ReportSaveError(const std::string& message);

  bool cropImages_ = false;
  bool monochrome_ = false;
  int resolution_ = 96;
  bool separateFiles_ = true;
  TStream* outputStream_ = nullptr;

  // Two bitmaps with separate files: one drawn while the other is encoded.
  std::unique_ptr<TBitmap> images_[2];
  int current_ = 0;
  bool stackedSized_ = false;
  double scale_ = 1;
  int pageCounter_ = 0;
  int yOffset_ = 0;
  TRect pageArea_{};  // the current page's part of the image
  TRect used_{};      // the area the objects cover (empty: Left > Right)
  std::set<int> selected_;
  // The image in flight: its bytes for the output stream (empty for a file) or its
  // error; and the file it goes to (empty: the output stream).
  std::future<std::vector<uint8_t>> inFlight_;
  std::string inFlightFile_;
  // The thread that encodes, started with the first image and kept for later exports;
  // last, so it has finished before the bitmaps go.
  TBackgroundWorker<std::vector<uint8_t>> worker_;
};

class TfrxJPEGExport : public TfrxCustomImageExport {
 public:
  explicit TfrxJPEGExport(TComponent* owner, bool noRegistration = false);
  TFRX_PERSISTENT_CLASS

  // Compression quality, 1 to 100.
  int JPEGQuality() const { return jpegQuality_; }
  void SetJPEGQuality(int v) { jpegQuality_ = v; }

  // "JPEG obraz".
  std::string FilterDescription() const override;

 protected:
  std::vector<uint8_t> EncodeImage(const TPixelRows& pixels) const override;

 private:
  int jpegQuality_ = 90;
};
