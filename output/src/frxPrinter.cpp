// The printer objects and the application's printer list, over Qt PrintSupport and CUPS.
#include "output/frxPrinter.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>

#include "platform/Paper.h"
#include "platform/PrintSpool.h"
#include "platform/Printers.h"
#include "platform/QtText.h"
#include "platform/QtCanvas.h"
#include "platform/TextCase.h"
#include "report/frxReportSeams.h"
#include "report/frxRes.h"

namespace {

// The bin code offered as the only entry of each printer's bin list, under the "prDefault" text.
constexpr int kDefaultBin = kfrxDefaultBin;
constexpr const char* kInvalidPrinter = "Printer selected is not valid";
// Used both as the PDF document name and as the CUPS job title whenever the report gives no title.
constexpr const char* kDefaultJobTitle = "Tavrel - raport";

// Rounded as device values are: to the nearest, a half to the even neighbour.
double RoundMm(double v) { return std::nearbyint(v); }

// For a known table code, Qt's size for that Windows paper id is taken only when it maps back to
// the same id. Otherwise the exact millimetre size from the paper table is used. Custom sizes are
// made portrait, so 297 by 210 becomes 210 by 297. A zero, negative or NaN short side falls back
// to A4.
QPageSize PageSizeOf(int paperCode, double width, double height) {
  if (paperCode != paper::kCustomPaper && paper::Find(paperCode)) {
    const QPageSize size = QPageSize(QPageSize::id(paperCode));
    if (size.isValid() && size.windowsId() == paperCode) return size;
    const auto mm = paper::DimensionsOf(paperCode);
    return QPageSize(QSizeF(mm->Width, mm->Height), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
  }
  // Custom sizes are given as oriented; the page size itself is portrait.
  const double w = std::min(width, height), h = std::max(width, height);
  if (!(w > 0)) return QPageSize(QPageSize::A4);
  return QPageSize(QSizeF(w, h), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
}

QPageLayout::Orientation QtOrientation(TPrinterOrientation o) {
  return o == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// A printer that CUPS knows, drawn through a QPrinter into a PDF file that FinishJob
// hands to CUPS, so that a refused job is an error we see.
class TfrxPrinter final : public TfrxCustomPrinter {
 public:
  using TfrxCustomPrinter::TfrxCustomPrinter;
  // Aborting here ends any job still being drawn and deletes its temporary spool file.
  ~TfrxPrinter() override { Abort(); }

  void Init() override;
  void Abort() override;
  void StartJob() override;
  void StartSheet() override;
  void FinishJob() override;
  // Sheets need no closing step: the next StartSheet's NewPage or the job's EndDoc moves past the
  // page.
  void FinishSheet() override {}
  void SetViewParams(int paperCode, double paperWidth, double paperHeight, TPrinterOrientation orientation) override;
  void SetPrintParams(int paperCode, double paperWidth, double paperHeight, TPrinterOrientation orientation, int bin,
                      TfrxPrintDuplex duplex, int copies) override;
  TCanvas* Canvas() override { return canvas_.get(); }

 private:
  bool ReadCapabilities();
  void Apply(int paperCode, double width, double height, TPrinterOrientation orientation);
  void Submit(const std::string& file);
  void EndJob();

  // Kept apart from job_, which is a fresh PDF-writing QPrinter per job. device_ only supplies the
  // page layout and resolution, and it is null whenever Init failed.
  std::unique_ptr<QPrinter> device_;  // the device's settings and capabilities
  QPageLayout layout_;                // the sheet StartSheet begins
  TfrxPrintDuplex duplex_ = 0;
  int copies_ = 1;
  // The job being drawn.
  std::unique_ptr<QPrinter> job_;
  std::unique_ptr<TPrinterCanvas> canvas_;
  std::unique_ptr<QTemporaryFile> spool_;
  // Snapshots taken in StartJob, so that SetPrintParams calls made during the job do not change
  // the media, copies or sides that Submit sends.
  QPageSize firstSheet_;
  TfrxPrintDuplex jobDuplex_ = 0;
  int jobCopies_ = 1;
  // The first StartSheet of a job draws on the page the canvas began with, so it only clears this
  // flag instead of calling NewPage.
  bool firstSheetPending_ = false;
};

// Runs once per printer. On any failure it returns with initialized_ still false and device_ null,
// which turns SetViewParams and SetPrintParams into no-ops and makes StartJob throw.
void TfrxPrinter::Init() {
  if (initialized_) return;
  const QPrinterInfo info = QPrinterInfo::printerInfo(FromAnsi(name_));
  if (info.isNull()) return;
  device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!device_->isValid()) {
    device_.reset();
    return;
  }
  papers_ = {{frxResources().Get("prCustom"), paper::kCustomPaper}};
  for (const QPageSize& size : info.supportedPageSizes()) {
    // Sizes that the paper table cannot name come back as the custom code and are skipped, so the
    // custom entry appears only once, at the head of the list.
    const int code = printers::PaperOf(size).Code;
    if (code != paper::kCustomPaper) papers_.emplace_back(ToAnsi(size.name()), code);
  }
  bins_ = {{frxResources().Get("prDefault"), kDefaultBin}};
  const QPageSize defaultSize = info.defaultPageSize().isValid() ? info.defaultPageSize() : QPageSize(QPageSize::A4);
  const paper::TPrinterPaper p = printers::PaperOf(defaultSize);
  defPaper_ = p.Code;
  defPaperWidth_ = p.Width;
  defPaperHeight_ = p.Height;
  defOrientation_ = poPortrait;
  defBin_ = kDefaultBin;
  // Duplex codes used throughout: 1 long edge, 2 short edge, 0 the printer's own choice.
  switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexLongSide: defDuplex_ = 1; break;
    case QPrinter::DuplexShortSide: defDuplex_ = 2; break;
    default: defDuplex_ = 0; break;
  }
  // Apply must come before ReadCapabilities, which reads its sizes and margins from layout_.
  Apply(defPaper_, defPaperWidth_, defPaperHeight_, defOrientation_);
  paper_ = defPaper_;
  orientation_ = defOrientation_;
  if (!ReadCapabilities()) {
    device_.reset();
    return;
  }
  // -1 means no override. SetPrintParams honours duplexOverride_ only when it is 0 or more, and
  // EndJob resets both after every job.
  binOverride_ = duplexOverride_ = -1;
  initialized_ = true;
}

// layout_ is the copy that StartJob and StartSheet hand to the job's QPrinter, so each change of
// paper or orientation reaches the next sheet through it.
void TfrxPrinter::Apply(int paperCode, double width, double height, TPrinterOrientation orientation) {
  device_->setPageOrientation(QtOrientation(orientation));
  device_->setPageSize(PageSizeOf(paperCode, width, height));
  layout_ = device_->pageLayout();
  // The sheet is printed with the device's own unprintable margins and nothing more.
  layout_.setUnits(QPageLayout::Millimeter);
  layout_.setMargins(layout_.minimumMargins());
  layout_.setOrientation(QtOrientation(orientation));
}

bool TfrxPrinter::ReadCapabilities() {
  const int dpi = device_->resolution();
  if (dpi <= 0) {
    frxShowErrorBox(kInvalidPrinter, frxResources().Get("mbError"));
    return false;
  }
  dpiX_ = dpiY_ = dpi;
  const QRectF paper = layout_.fullRect(QPageLayout::Millimeter);
  const QRectF printable = layout_.paintRect(QPageLayout::Millimeter);
  paperWidth_ = RoundMm(paper.width());
  paperHeight_ = RoundMm(paper.height());
  leftMargin_ = RoundMm(printable.left());
  topMargin_ = RoundMm(printable.top());
  rightMargin_ = paperWidth_ - RoundMm(printable.width()) - leftMargin_;
  bottomMargin_ = paperHeight_ - RoundMm(printable.height()) - topMargin_;
  return true;
}

// A custom code only records the width and height. The device, the margins, paper_ and
// orientation_ are left as they were, and the orientation argument is ignored.
void TfrxPrinter::SetViewParams(int paperCode, double paperWidth, double paperHeight,
                                TPrinterOrientation orientation) {
  if (!device_) return;
  if (paperCode != paper::kCustomPaper) {
    Apply(paperCode, paperWidth, paperHeight, orientation);
    if (ReadCapabilities()) {
      paper_ = paperCode;
      orientation_ = orientation;
    }
  } else {
    paperWidth_ = paperWidth;
    paperHeight_ = paperHeight;
  }
}

// Duplex is chosen in this order: the override, then a requested 1 to 3, then the printer default.
// Example: a request of 0 with defDuplex_ 2 gives 2. Duplex and copies only take effect at the
// next StartJob. Paper and orientation go to layout_ at once, and paper_ and orientation_ change
// only when the capabilities can be read.
void TfrxPrinter::SetPrintParams(int paperCode, double paperWidth, double paperHeight, TPrinterOrientation orientation,
                                 int bin, TfrxPrintDuplex duplex, int copies) {
  if (!device_) return;
  // The bin is not sent: the bin list offers only the device's automatic choice.
  duplex_ = duplexOverride_ >= 0 ? duplexOverride_ : (duplex >= 1 && duplex <= 3 ? duplex : defDuplex_);
  copies_ = copies < 1 ? 1 : copies;
  Apply(paperCode, paperWidth, paperHeight, orientation);
  if (ReadCapabilities()) {
    paper_ = paperCode;
    orientation_ = orientation;
  }
}

// Aborting first discards any earlier job and its spool file. With no user file name, the PDF is
// written to a temporary file that FinishJob later submits to CUPS.
void TfrxPrinter::StartJob() {
  if (!device_) throw EfrxPrinterError(kInvalidPrinter);
  Abort();
  job_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  job_->setOutputFormat(QPrinter::PdfFormat);
  QString target = FromAnsi(fileName_);
  if (target.isEmpty()) {
    spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/tavrel-print-XXXXXX.pdf");
    if (!spool_->open()) throw EfrxPrinterError("Cannot create the print file in " + ToAnsi(QDir::tempPath()));
    target = spool_->fileName();
    // Closed so the QPrinter can write the file by its name; the QTemporaryFile object still owns
    // the file and deletes it when reset.
    spool_->close();
  }
  job_->setOutputFileName(target);
  job_->setResolution(dpiX_);
  job_->setFullPage(false);
  job_->setDocName(FromAnsi(title_.empty() ? kDefaultJobTitle : title_));
  job_->setCreator("Tavrel");
  job_->setPageLayout(layout_);
  firstSheet_ = layout_.pageSize();
  jobDuplex_ = duplex_;
  jobCopies_ = copies_;
  canvas_ = std::make_unique<TPrinterCanvas>(*job_);
  // EndJob clears the job and canvas before the throw, so printing_ is false when the error
  // reaches the caller.
  if (!canvas_->Active()) {
    EndJob();
    throw EfrxPrinterError("Cannot write the print file " + ToAnsi(target));
  }
  firstSheetPending_ = true;
  printing_ = true;
}

// Reapplying layout_ lets a SetPrintParams call between sheets change the size or orientation of
// the next page.
void TfrxPrinter::StartSheet() {
  if (!canvas_) throw EfrxPrinterError("No print job has been started");
  if (firstSheetPending_) {
    firstSheetPending_ = false;
    return;
  }
  job_->setPageLayout(layout_);
  if (!canvas_->NewPage()) throw EfrxPrinterError("Cannot start a new sheet");
}

// Ends the PDF document but keeps spool_, because FinishJob still needs that file to submit it.
void TfrxPrinter::EndJob() {
  if (canvas_) canvas_->EndDoc();
  canvas_.reset();
  job_.reset();
  printing_ = false;
  binOverride_ = -1;
  duplexOverride_ = -1;
}

void TfrxPrinter::Abort() {
  EndJob();
  spool_.reset();  // deletes the file nobody will print
}

// The spool name is read before EndJob, which closes the PDF so it is complete on disk. The
// RemoveSpool guard then deletes the temporary file once Submit returns or throws.
void TfrxPrinter::FinishJob() {
  if (!canvas_) return;
  const std::string file = spool_ ? QFile::encodeName(spool_->fileName()).toStdString() : std::string();
  EndJob();
  if (!spool_) return;  // printed into the user's file
  struct RemoveSpool {
    std::unique_ptr<QTemporaryFile>& spool;
    ~RemoveSpool() { spool.reset(); }
  } remove{spool_};
  Submit(file);
}

void TfrxPrinter::Submit(const std::string& file) {
  // Only the first sheet's media is sent, even when later sheets changed size.
  std::vector<TPrintSpoolOption> options{{"media", firstSheet_.key().toStdString()}};
  if (jobCopies_ > 1) {
    options.push_back({"copies", std::to_string(jobCopies_)});
    // Device copies are the uncollated ones: each sheet made that many times.
    options.push_back({"multiple-document-handling", "separate-documents-uncollated-copies"});
  }
  // Duplex 0 leaves the sides to the printer's own default.
  if (jobDuplex_ >= 1 && jobDuplex_ <= 3) {
    // Duplex 3 asks CUPS for one-sided printing explicitly.
    const char* sides = jobDuplex_ == 1 ? "two-sided-long-edge" : jobDuplex_ == 2 ? "two-sided-short-edge" : "one-sided";
    options.push_back({"sides", sides});
  }
  const std::string title = codepage::AnsiToUtf8(title_.empty() ? kDefaultJobTitle : title_);
  int job = 0;
  try {
    // A spool failure comes back as EfrxPrinterError naming the printer, and lastJobId_ changes
    // only on success.
    job = SpoolPrintFile(codepage::AnsiToUtf8(name_), file, title, options);
  } catch (const TPrintSpoolError& e) {
    throw EfrxPrinterError("Printer \"" + name_ + "\" refused the job: " + codepage::Utf8ToAnsi(e.what()));
  }
  lastJobId_ = job;
}

// No printer installed: pages are laid out on A4, and nothing can be printed.
class TfrxVirtualPrinter final : public TfrxCustomPrinter {
 public:
  // Stands in the list only when no printer is installed. Its empty port and every no-op below
  // mean StartJob creates nothing and Canvas() is null.
  TfrxVirtualPrinter() : TfrxCustomPrinter(frxResources().Get("prVirtual"), "") {}

  // Fixed values: 600 dpi and A4 at 210 × 297 mm. The paper list is the whole paper table after
  // the custom entry.
  void Init() override {
    if (initialized_) return;
    dpiX_ = dpiY_ = 600;
    paper_ = defPaper_ = paper::kA4;
    paperWidth_ = 210;
    paperHeight_ = 297;
    papers_ = {{frxResources().Get("prCustom"), paper::kCustomPaper}};
    for (const paper::TPaperSize& size : paper::Sizes()) papers_.emplace_back(std::string(size.Name), size.Code);
    bins_ = {{frxResources().Get("prDefault"), kDefaultBin}};
    initialized_ = true;
  }
  void Abort() override {}
  void StartJob() override {}
  void StartSheet() override {}
  void FinishJob() override {}
  void FinishSheet() override {}
  void SetViewParams(int, double, double, TPrinterOrientation) override {}
  void SetPrintParams(int, double, double, TPrinterOrientation, int, TfrxPrintDuplex, int) override {}
  TCanvas* Canvas() override { return nullptr; }
};

}  // namespace

TfrxCustomPrinter::TfrxCustomPrinter(std::string name, std::string port)
    : name_(std::move(name)), port_(std::move(port)) {}

TfrxCustomPrinter::~TfrxCustomPrinter() = default;

// Exact, case-sensitive match. The first entry wins, and −1 means the name is unknown.
int TfrxCustomPrinter::PaperNameToCode(std::string_view name) const {
  for (const auto& [paperName, code] : papers_)
    if (paperName == name) return code;
  return -1;
}

// An empty string means no entry carries the code.
std::string TfrxCustomPrinter::PaperCodeToName(int code) const {
  for (const auto& [paperName, paperCode] : papers_)
    if (paperCode == code) return paperName;
  return {};
}

TfrxPrinters::TfrxPrinters() { Fill(); }

TfrxPrinters::~TfrxPrinters() = default;

// The queue name serves as both name and port. The virtual printer is added only when the list
// would otherwise be empty, so Count() is never zero after Fill.
void TfrxPrinters::Fill() {
  printers_.clear();
  for (const QString& name : printers::Names()) printers_.push_back(std::make_unique<TfrxPrinter>(ToAnsi(name), ToAnsi(name)));
  hasPhysical_ = !printers_.empty();
  if (!hasPhysical_) printers_.push_back(std::make_unique<TfrxVirtualPrinter>());
  index_ = -1;
  // index_ is first set to −1 so that if no valid default exists, no stale index survives; −1 then
  // selects the default printer.
  SetPrinterIndex(-1);
}

std::vector<std::string> TfrxPrinters::Names() const {
  std::vector<std::string> names;
  for (const auto& printer : printers_) names.push_back(printer->Name());
  return names;
}

// Case-insensitive comparison through AnsiCompareText.
int TfrxPrinters::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiCompareText(Item(i).Name(), name) == 0) return i;
  return -1;
}

// Falls back to the first printer when the system default is not in the list.
int TfrxPrinters::DefaultIndex() const {
  if (!hasPhysical_) return 0;
  const int index = IndexOf(ToAnsi(QPrinterInfo::defaultPrinterName()));
  return index >= 0 ? index : 0;
}

// −1 selects the default printer, and any other out-of-range index is ignored. Init runs on every
// selection but returns at once for a printer that is already initialized.
void TfrxPrinters::SetPrinterIndex(int index) {
  if (index == -1) index = DefaultIndex();
  if (index < 0 || index >= Count()) return;
  index_ = index;
  Item(index).Init();
}

// The list is built on first use, and C++ function-local statics make that first construction
// thread-safe.
TfrxPrinters& frxPrinters() {
  static TfrxPrinters printers;
  return printers;
}
