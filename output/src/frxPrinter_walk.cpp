// The print walk: which printer, the print dialog, page selection, copies and their
// collation, the device settings per page, and the print modes (pages as they are,
// scaled to the sheet, split over several sheets, joined several to a sheet).
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "frxPrinter_grid.h"
#include "output/frxClassExport.h"
#include "output/frxPrintDialog.h"
#include "output/frxPrinter.h"
#include "platform/Canvas.h"
#include "platform/Paper.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxReportSeams.h"
#include "report/frxRes.h"

namespace {

// 96 / 25.4. A length in millimetres times this is in 96-dpi pixels, and times dpi/96 it is in
// device dots.
constexpr double kPixelsPerMm = 3.77953;  // 96 per inch
constexpr const char* kInvalidPrinter = "Printer selected is not valid";

// The device settings a page asked for, to tell when the next page asks for others.
struct TSheetSettings {
  // The −1 defaults match no real page's settings.
  int Paper = -1;
  long Width = -1, Height = -1;
  int Bin = -1;
  TPrinterOrientation Orientation = poPortrait;
  int Duplex = -1;
  // The defaulted comparison compares every field, so a change in any one of them sends new print
  // parameters.
  bool operator==(const TSheetSettings&) const = default;
};

// One print of the chosen pages through one printer: collated copy passes, then per-page device
// settings, then drawing in the chosen print mode.
class TPrintRun {
 public:
  // list holds 1-based page numbers; an empty list means every page.
  TPrintRun(TfrxPreviewPages& pages, TfrxCustomPrinter& printer, std::vector<int> list)
      : pages_(pages),
        report_(pages.Report()),
        options_(report_.PrintOptions()),
        printer_(printer),
        list_(std::move(list)) {}

  void Run();

 private:
  int Length() const { return list_.empty() ? pages_.Count() : static_cast<int>(list_.size()); }
  // The page index of a position; -1 when it names no page.
  int PageAt(int position) const;
  bool Skipped(int index) const;
  // A page of the sequence with what the device is asked to do for it.
  struct TPageJob {
    TfrxReportPage& Page;
    int Index;
    int DeviceCopies;
    int Bin;
    int Duplex;
  };
  void RunSequence(int copy);
  void PrintPage(const TPageJob& job);
  void SplitPage(const TPageJob& job);
  void RunJoined(int copy);
  TfrxReportPage* Page(int index);
  void BeginJob();
  void Step(int index);
  int DuplexOf(const TfrxReportPage& page) const;
  int BinOf(const TfrxReportPage& page, int index) const { return index == 0 ? page.Bin() : page.BinOtherPages(); }
  int Copies() const { return options_.Copies < 1 ? 1 : options_.Copies; }
  bool Abort();
  double Dots(double mm, int dpi) const { return mm * dpi / 25.4; }

  TfrxPreviewPages& pages_;
  TfrxReport& report_;
  TfrxPrintOptions& options_;
  TfrxCustomPrinter& printer_;
  std::vector<int> list_;
  bool jobBegun_ = false;
  bool aborted_ = false;
  TSheetSettings last_;
  bool frontSide_ = false;  // the last page printed was the front side of a duplex sheet
  int sideDuplex_ = -1;     // the duplex mode the side flag counts for
  double sheetWidth_ = 0, sheetHeight_ = 0;
  int splitTurned_ = -1;    // pmSplit: the orientation applied for the previous page
};

int TPrintRun::PageAt(int position) const {
  // Example: with list {3, 5}, position 1 gives index 4. A number outside 1 to Count() gives −1.
  const int index = list_.empty() ? position : list_[static_cast<size_t>(position)] - 1;
  return index >= 0 && index < pages_.Count() ? index : -1;
}

// Uses the 1-based page number: with ppOdd, index 1 (page 2) is skipped.
bool TPrintRun::Skipped(int index) const {
  const int number = index + 1;
  return (options_.PrintPages == ppOdd && number % 2 == 0) || (options_.PrintPages == ppEven && number % 2 == 1);
}

// Null when the built page is not a report page, and callers skip it.
TfrxReportPage* TPrintRun::Page(int index) { return dynamic_cast<TfrxReportPage*>(pages_.BuildPage(index)); }

// A non-zero duplex in the print options overrides the page's own setting.
int TPrintRun::DuplexOf(const TfrxReportPage& page) const {
  return options_.Duplex != 0 ? options_.Duplex : static_cast<int>(page.Duplex());
}

// Clearing jobBegun_ keeps Run from calling FinishJob on the aborted job.
bool TPrintRun::Abort() {
  if (!report_.Terminated()) return false;
  printer_.Abort();
  aborted_ = true;
  jobBegun_ = false;
  return true;
}

// Called only after the first SetPrintParams, because StartJob snapshots the duplex, copies and
// layout then in force.
void TPrintRun::BeginJob() {
  if (jobBegun_) return;
  printer_.StartJob();
  jobBegun_ = true;
}

// Progress is 1-based. The page cache is cleared after each page so built pages do not pile up.
void TPrintRun::Step(int index) {
  report_.ProgressStep(index + 1);
  if (const auto& process = frxReportCollaborators().ProcessMessages) process();
  pages_.ClearPageCache();
}

// The StopProgress guard ends the progress display even when a page throws. The sheet size is read
// once, after frxPrintPages set it through SetViewParams. Collated copies repeat the whole pass:
// with Copies 3, three passes of one device copy each. Uncollated copies use one pass where every
// page asks the device for 3.
void TPrintRun::Run() {
  report_.SetTerminated(false);
  report_.ProgressStart(TfrxProgressType::Printing);
  struct StopProgress {
    TfrxReport& report;
    ~StopProgress() { report.ProgressStop(); }
  } stop{report_};
  printer_.SetTitle(!report_.ReportOptions().Name.empty() ? report_.ReportOptions().Name : report_.FileName());
  if (options_.PrintMode != pmDefault) {
    sheetWidth_ = printer_.PaperWidth();
    sheetHeight_ = printer_.PaperHeight();
  }
  const int copies = options_.Collate ? Copies() : 1;
  for (int copy = 1; copy <= copies && !aborted_; ++copy) {
    if (options_.PrintMode == pmJoin)
      RunJoined(copy);
    else
      RunSequence(copy);
    // The next copy starts on a sheet of its own.
    if (frontSide_ && copy < copies && jobBegun_) {
      // An empty sheet fills the back side, so the next collated copy does not begin on the back
      // of the last page.
      printer_.StartSheet();
      printer_.FinishSheet();
      frontSide_ = false;
    }
    if (report_.Terminated()) break;
  }
  // Skipped after an abort, which already discarded the job.
  if (jobBegun_) printer_.FinishJob();
}

// Reverse walks the positions from the end. Invalid positions and odd/even-skipped pages pass
// without progress, and the abort test runs before each page is built.
void TPrintRun::RunSequence(int copy) {
  const int length = Length();
  for (int i = 0; i < length; ++i) {
    const int index = PageAt(options_.Reverse ? length - 1 - i : i);
    if (index < 0 || Skipped(index)) continue;
    if (Abort()) return;
    const int copyNumber = options_.Collate ? copy : 1;
    pages_.SetCopyNumber(copyNumber);
    TfrxReportPage* page = Page(index);
    if (!page) continue;
    if (report_.OnPrintPage) report_.OnPrintPage(*page, copyNumber);
    // Device copies are 1 when collated, because Run repeats the pass instead.
    const TPageJob job{*page, index, options_.Collate ? 1 : Copies(), BinOf(*page, index), DuplexOf(*page)};
    if (options_.PrintMode == pmSplit)
      SplitPage(job);
    else
      PrintPage(job);
  }
}

void TPrintRun::PrintPage(const TPageJob& job) {
  TfrxReportPage* page = &job.Page;
  const int index = job.Index, bin = job.Bin, duplex = job.Duplex, deviceCopies = job.DeviceCopies;
  // Side tracking: a change of duplex mode restarts at the back, and each page in duplex 1 or 2
  // flips it. Three long-edge pages leave front, back, front, so Run adds a blank sheet.
  if (duplex != sideDuplex_) {
    sideDuplex_ = duplex;
    frontSide_ = false;
  }
  if (duplex == 1 || duplex == 2) frontSide_ = !frontSide_;

  // Scaled pages all go on the one sheet paper: only bin, orientation and duplex count.
  const bool scaled = options_.PrintMode == pmScale;
  // With pmScale the paper fields are −1, so only bin, orientation or duplex changes send new
  // parameters.
  const TSheetSettings wanted{scaled ? -1 : page->PaperSize(),
                              scaled ? -1 : std::lround(page->PaperWidth()),
                              scaled ? -1 : std::lround(page->PaperHeight()),
                              bin,
                              page->Orientation(),
                              duplex};
  // The first page always sends parameters, before BeginJob, so the job starts with them.
  if (!jobBegun_ || !(wanted == last_)) {
    if (scaled)
      printer_.SetPrintParams(options_.PrintOnSheet, sheetWidth_, sheetHeight_, page->Orientation(), bin, duplex,
                              deviceCopies);
    else
      printer_.SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), page->Orientation(), bin,
                              duplex, deviceCopies);
    last_ = wanted;
  }
  BeginJob();
  printer_.StartSheet();
  TCanvas& canvas = *printer_.Canvas();
  // Converts 96-dpi pixels to device dots: 6.25 at 600 dpi.
  double scaleX = printer_.DPIX() / 96.0, scaleY = printer_.DPIY() / 96.0;
  // Each axis is stretched on its own, and the pages receive the smaller factor only while this
  // page is drawn. Example: a 297 mm page onto a 210 mm sheet gives fx ≈ 0.707.
  if (options_.PrintMode == pmScale && page->PaperWidth() > 0 && page->PaperHeight() > 0) {
    const double fx = printer_.PaperWidth() / page->PaperWidth(), fy = printer_.PaperHeight() / page->PaperHeight();
    scaleX *= fx;
    scaleY *= fy;
    pages_.SetPrintScaleFactor(std::min(fx, fy));
  }
  // The job canvas starts at the printable area, not the paper edge, so shifting by minus the
  // margins puts the page's origin at the paper's corner.
  pages_.DrawPageTo(index, canvas, scaleX, scaleY, -Dots(printer_.LeftMargin(), printer_.DPIX()),
                    -Dots(printer_.TopMargin(), printer_.DPIY()));
  pages_.SetPrintScaleFactor(1);
  printer_.FinishSheet();
  Step(index);
}

void TPrintRun::SplitPage(const TPageJob& job) {
  const TfrxReportPage* page = &job.Page;
  const int index = job.Index, bin = job.Bin, duplex = job.Duplex, deviceCopies = job.DeviceCopies;
  const double pageWidth = page->PaperWidth(), pageHeight = page->PaperHeight();

  // The grid, then again with the sheet less the overlaps it needs.
  frxprint::TGrid grid = frxprint::TurningTest(pageWidth, pageHeight, sheetWidth_, sheetHeight_);
  // The first grid shows whether there is more than one column or row. Only then is an overlap
  // subtracted, swapped for a turned sheet, and the grid counted again on the smaller sheet.
  double ox = grid.Across > 1 ? options_.SplicingLine + printer_.TopMargin() + printer_.BottomMargin() : 0;
  double oy = grid.Down > 1 ? options_.SplicingLine + printer_.LeftMargin() + printer_.RightMargin() : 0;
  if (grid.Turned) std::swap(ox, oy);
  grid = frxprint::TurningTest(pageWidth, pageHeight, sheetWidth_ - ox, sheetHeight_ - oy);

  // splitTurned_ holds the last page's turn as 0 or 1, starting at −1, so orientation is resent
  // only when it changes or before the job begins.
  if (!jobBegun_ || splitTurned_ != static_cast<int>(grid.Turned)) {
    printer_.SetPrintParams(options_.PrintOnSheet, sheetWidth_, sheetHeight_, grid.Turned ? poLandscape : poPortrait,
                            bin, duplex, deviceCopies);
  }
  BeginJob();

  const int dpiX = printer_.DPIX(), dpiY = printer_.DPIY();
  const double ld = Dots(printer_.LeftMargin(), dpiX), rd = Dots(printer_.RightMargin(), dpiX);
  const double td = Dots(printer_.TopMargin(), dpiY), bd = Dots(printer_.BottomMargin(), dpiY);
  // On a turned sheet, width and height in dots trade places.
  double swd = Dots(sheetWidth_, dpiX), shd = Dots(sheetHeight_, dpiY);
  if (grid.Turned) {
    swd = Dots(sheetHeight_, dpiX);
    shd = Dots(sheetWidth_, dpiY);
  }
  const double pageWd = pageWidth * kPixelsPerMm * dpiX / 96.0, pageHd = pageHeight * kPixelsPerMm * dpiY / 96.0;
  const double scaleX = dpiX / 96.0, scaleY = dpiY / 96.0;

  // Every grid cell is a separate sheet. Each step moves the page by the sheet less both margins
  // and the splicing line. Example: at 600 dpi, A4 width 4960.6 dots, with 4 mm margins (94.5
  // each) and 5 mm splicing (118.1), gives a step of 4653.5 dots.
  double offsetY = -td, rowShift = 0, sy = 0;
  for (int row = 0; row < grid.Down; ++row) {
    double offsetX = -ld, columnShift = 0, sx = 0;
    for (int column = 0; column < grid.Across; ++column) {
      printer_.StartSheet();
      TCanvas& canvas = *printer_.Canvas();
      // The clip is restored on both the normal and the throwing path, so a failed draw leaves no
      // narrowed clip on the canvas.
      canvas.SaveClip();
      try {
        // From the second column or row on, sx or sy holds the splicing line in dots, so the clip
        // starts that much further in.
        canvas.IntersectClip({static_cast<int>(std::nearbyint(ld + sx)), static_cast<int>(std::nearbyint(td + sy)),
                              static_cast<int>(std::nearbyint(pageWd - rd)) - 1,
                              static_cast<int>(std::nearbyint(pageHd - bd)) - 1});
        pages_.DrawPageTo(index, canvas, scaleX, scaleY, offsetX, offsetY);
      } catch (...) {
        canvas.RestoreClip();
        throw;
      }
      canvas.RestoreClip();
      printer_.FinishSheet();
      sx = options_.SplicingLine * dpiX / 25.4;
      columnShift += swd - ld - rd - sx;
      offsetX = -columnShift;
    }
    sy = options_.SplicingLine * dpiY / 25.4;
    rowShift += shd - td - bd - sy;
    offsetY = -rowShift;
  }
  // Progress counts once per page, after all of its sheets.
  Step(index);
  splitTurned_ = grid.Turned;
}

// The copy argument is unused, because copies are drawn into neighbouring cells instead. Cells
// take the first page's size, and the grid counts cells per sheet. Example: an A4 sheet with A5
// cells gives 2 × 2 straight but 1 × 2 turned. Turned wins and, after the swap, prints two across
// on landscape.
void TPrintRun::RunJoined(int copy) {
  (void)copy;
  const int length = Length();
  if (length == 0) return;
  // Every cell has the size of the first page of the sequence.
  TfrxReportPage* first = nullptr;
  int firstIndex = -1;
  for (int position = 0; position < length && !first; ++position) {
    firstIndex = PageAt(position);
    if (firstIndex >= 0) first = Page(firstIndex);
  }
  if (!first) return;  // no position names a page: nothing to print
  const double cellWidthMm = first->PaperWidth(), cellHeightMm = first->PaperHeight();
  const int firstBin = first->Bin();
  const int duplex = DuplexOf(*first);
  frxprint::TGrid grid = frxprint::TurningTest(sheetWidth_, sheetHeight_, cellWidthMm, cellHeightMm);
  if (grid.Turned) std::swap(grid.Across, grid.Down);
  printer_.SetPrintParams(options_.PrintOnSheet, sheetWidth_, sheetHeight_, grid.Turned ? poLandscape : poPortrait,
                          firstBin, duplex, 1);
  BeginJob();
  pages_.ClearPageCache();

  const int dpiX = printer_.DPIX(), dpiY = printer_.DPIY();
  const double cellWidth = Dots(cellWidthMm, dpiX), cellHeight = Dots(cellHeightMm, dpiY);
  const double ld = Dots(printer_.LeftMargin(), dpiX), td = Dots(printer_.TopMargin(), dpiY);
  const double scaleX = dpiX / 96.0, scaleY = dpiY / 96.0;
  // position advances only when copyCounter is back to 1. With Copies 2 the cells hold page 1,
  // page 1, page 2, page 2.
  int position = -1;
  int index = -1;
  while (position + 1 < length) {
    int copyCounter = 1;
    double offsetY = -td;
    int lastIndex = -1;
    printer_.StartSheet();
    bool sheetEnded = false;
    for (int row = 0; row < grid.Down && !sheetEnded; ++row) {
      double offsetX = -ld;
      for (int column = 0; column < grid.Across; ++column) {
        pages_.SetCopyNumber(copyCounter);
        if (copyCounter == 1) {
          ++position;
          index = position < length ? PageAt(position) : -1;
        }
        if (++copyCounter > Copies()) copyCounter = 1;
        // The end of the sequence, or a position that names no page, ends the current sheet, and
        // the next position starts on a new sheet.
        if (index < 0) {
          sheetEnded = true;
          break;
        }
        pages_.DrawPageTo(index, *printer_.Canvas(), scaleX, scaleY, offsetX, offsetY);
        lastIndex = index;
        // Cells advance by the cell size in device dots; drawing itself scales 96-dpi pixels by
        // dpi/96.
        offsetX += cellWidth;
      }
      offsetY += cellHeight;
    }
    printer_.FinishSheet();
    // Progress reports the last page drawn on the sheet, and an abort is checked after every
    // sheet.
    if (lastIndex >= 0) report_.ProgressStep(lastIndex + 1);
    if (const auto& process = frxReportCollaborators().ProcessMessages) process();
    if (Abort()) return;
    pages_.ClearPageCache();
  }
}

// Puts the report's print options back however the print ends.
struct TKeptOptions {
  // Copies the options at the start and assigns them back on any exit. Dialog choices and the
  // sheet replacement below therefore last for this print only.
  TfrxReport& report;
  TfrxPrintOptions options;
  ~TKeptOptions() { report.PrintOptions().Assign(options); }
};

// Records the error, shows it, and returns false so callers can return its result directly.
bool Fail(TfrxReport& report, const std::string& message) {
  report.Errors().Add(message);
  frxShowErrorBox(message, frxResources().Get("mbError"));
  return false;
}

}  // namespace

// The named printer is found by case-insensitive name and selected if present. A cancelled dialog
// restores the earlier printer and returns false without running the print events. An empty file
// name means the PDF is spooled to CUPS.
bool frxPrintPages(TfrxPreviewPages& pages) {
  TfrxReport& report = pages.Report();
  TfrxPrinters& printers = frxPrinters();
  if (!printers.HasPhysicalPrinters()) return Fail(report, frxResources().Get("clNoPrinters"));

  TKeptOptions kept{report, report.PrintOptions()};
  TfrxPrintOptions& options = report.PrintOptions();
  const int named = printers.IndexOf(options.Printer);
  if (named >= 0) printers.SetPrinterIndex(named);

  std::string fileName;
  if (options.ShowDialog && frxHasPrintDialog()) {
    const int selected = printers.PrinterIndex();
    if (!frxShowPrintDialog(report, fileName)) {
      printers.SetPrinterIndex(selected);
      return false;
    }
  }
  TfrxCustomPrinter& printer = printers.Printer();
  printer.SetFileName(fileName);
  if (options.PrintMode != pmDefault) {
    // Sheet codes the table does not know (the host's 0 among them) mean the printer's paper.
    const bool ownPaper = options.PrintOnSheet == paper::kCustomPaper || !paper::Find(options.PrintOnSheet);
    if (ownPaper) options.PrintOnSheet = printer.PaperCode();
    const auto size = paper::DimensionsOf(options.PrintOnSheet);
    printer.SetViewParams(options.PrintOnSheet, size ? size->Width : printer.PaperWidth(),
                          size ? size->Height : printer.PaperHeight(), poPortrait);
  }

  if (report.OnPrintReport) report.OnPrintReport(report);
  report.RunScriptEvent(&report, report.OnReportPrint, true);

  bool printed = true;
  if (!printer.Initialized()) {
    printed = Fail(report, kInvalidPrinter);
  } else {
    try {
      // std::set yields ascending, unique page numbers, so the page list is in ascending order. An
      // empty result lets TPrintRun print every page.
      const std::set<int> selected = frxParsePageNumbers(options.PageNumbers, pages.Count());
      pages.ClearPageCache();
      TPrintRun run(pages, printer, std::vector<int>(selected.begin(), selected.end()));
      run.Run();
    } catch (const std::exception& e) {
      printer.Abort();
      printed = Fail(report, e.what());
    }
  }
  if (report.OnAfterPrintReport) report.OnAfterPrintReport(report);
  pages.SetCopyNumber(0);
  return printed;
}

// Makes frxPrintPages the print walk used through frxSetPrintWalk.
void frxRegisterPrinting() { frxSetPrintWalk(&frxPrintPages); }
