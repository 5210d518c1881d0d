// The PDF file from its header to its trailer: pages, fonts, page tree, information,
// outline, catalog, cross-reference table.

#include "output/frxExportPDF_document.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <utility>

#include "frxExportPDF_content.h"
#include "output/frxExportPDF_writer.h"
#include "platform/BackgroundWorker.h"
#include "platform/CodePage.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassGradient.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxClassShapes.h"

// Position indexes pageIndexes_, pageHeights_ and pageObjects_, not the report's page list; Top is
// in pixels from the page top; Number is left 0 by CollectOutline and set by WriteOutline before
// any object is written; Text goes through codepage::ToWide when written.
struct TfrxPDFDocument::TOutlineNode {
  std::string Text;  // 8-bit text
  int Position = 0;  // among the exported pages
  int Top = 0;
  std::vector<TOutlineNode> Children;
  int Number = 0;
};

// Deflates the page contents in the order they come, on a thread of its own or, without
// one, at once. The thread gets them a batch at a time: woken for every page, it put
// the drawing thread aside for every page when both shared a core. Taking a content of
// a batch not handed over yet hands it over first.
class TfrxPDFDocument::TContentCompressor {
 public:
  // Without a background thread, HandOver runs each batch's deflating on the calling thread as
  // soon as the batch is handed over.
  explicit TContentCompressor(bool background) : background_(background) {}

  // The sixteenth content started fills the batch and hands it over; fewer wait in batch_ until a
  // Take needs one of them.
  void Start(std::string plain) {
    batch_.push_back(std::move(plain));
    if (batch_.size() == kPagesPerBatch) HandOver();
  }

  // The deflated bytes of the oldest content not taken yet, or its error raised here.
  std::string Take() {
    // Each Take must match one earlier Start, taken in the same order. Example with 20 contents
    // started: the first 16 went over at Start, and the first 16 Takes drain that batch. The 17th
    // finds running_ empty, hands over the 4 in batch_, and waits for them.
    if (deflated_.empty()) {
      if (running_.empty()) HandOver();
      // Futures in running_ are always older than batch_, so the front holds the oldest content
      // not taken; get() blocks until the batch is deflated and rethrows anything PdfDeflate
      // threw.
      std::future<std::vector<std::string>> batch = std::move(running_.front());
      running_.pop_front();
      for (std::string& bytes : batch.get()) deflated_.push_back(std::move(bytes));
    }
    std::string bytes = std::move(deflated_.front());
    deflated_.pop_front();
    return bytes;
  }

  static constexpr size_t kPagesPerBatch = 16;

 private:
  using TBatch = std::vector<std::string>;

  // The lambda takes batch_ by move; the clear that follows leaves batch_ empty and ready whatever
  // state the move left it in.
  void HandOver() {
    TBackgroundWorker<TBatch>::TTask task([plains = std::move(batch_)] {
      TBatch deflated;
      deflated.reserve(plains.size());
      for (const std::string& plain : plains) deflated.push_back(PdfDeflate(plain));
      return deflated;
    });
    batch_.clear();
    if (background_) {
      running_.push_back(worker_.Run(std::move(task)));
    } else {
      // The future is fetched before the task runs, so a result or an exception from the inline
      // run is stored for Take to collect.
      running_.push_back(task.get_future());
      task();
    }
  }

  bool background_;
  TBatch batch_;                                   // not handed over yet
  // Only running_ is waited on: a batch leaves it when Take pulls its contents into deflated_.
  std::deque<std::future<TBatch>> running_;        // handed over, in order
  std::deque<std::string> deflated_;               // of the oldest batch, not taken yet
  TBackgroundWorker<TBatch> worker_;
};

// A random UUID in upper-case text within braces, hashed with MD5 into the 16 bytes used for the
// trailer /ID and the encryption key.
std::array<uint8_t, 16> NewPdfDocumentId() {
  uuid_t uuid;
  uuid_generate(uuid);
  char text[37];
  uuid_unparse_upper(uuid, text);
  return PdfMd5(std::string("{") + text + "}");
}

// Order matters here. id_ must exist before the encryption that takes it. The writer must have its
// encryption before any object is written. The first NewObject must give number 1, which page
// objects name as their /Parent and Finish fills with the page tree.
TfrxPDFDocument::TfrxPDFDocument(TStream& out, const TfrxPDFSettings& settings, TfrxReport* report)
    : settings_(settings),
      report_(report),
      writer_(std::make_unique<TfrxPDFWriter>(out)),
      memoBoxes_(std::make_unique<TMemoBoxes>()),
      compressor_(std::make_unique<TContentCompressor>(settings.BackgroundCompression)) {
  // Given settings of id and time make the output repeatable run to run.
  id_ = settings_.DocumentId ? *settings_.DocumentId : NewPdfDocumentId();
  if (settings_.CreationTime) {
    created_ = *settings_.CreationTime;
  } else {
    // The local time is taken once, so /CreationDate and /ModDate are always equal.
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &created_);
  }
  embedFonts_ = settings_.EmbeddedFonts;
  if (!settings_.UserPassword.empty() || !settings_.OwnerPassword.empty()) {
    encryption_ = std::make_unique<TfrxPDFEncryption>(settings_.UserPassword, settings_.OwnerPassword,
                                                       PdfPermissionValue(settings_.ProtectionFlags), id_);
    writer_->SetEncryption(encryption_.get());
    // With any password set, EmbedFontsIfProtected decides embedding in place of EmbeddedFonts.
    embedFonts_ = settings_.EmbedFontsIfProtected;
  }
  // Whole font files need no page to be deflated: a thread does it while pages are drawn.
  if (settings_.BackgroundCompression) fonts_.DeflateWholeFilesAhead(FontOptions());
  // The header goes out first so it opens the file, ahead of object 1.
  Writer().Line("%PDF-1.5");
  Writer().NewObject();  // the page tree, written at the end
}

TfrxPDFDocument::~TfrxPDFDocument() = default;

// Each page records its height in points and its report index, so outline entries can later be
// matched to exported pages.
void TfrxPDFDocument::BeginPage(TfrxComponent& page, int index) {
  const auto* reportPage = dynamic_cast<const TfrxReportPage*>(&page);
  const double widthPt = page.Width() * 0.75, heightPt = page.Height() * 0.75;
  pageHeights_.push_back(heightPt);
  pageIndexes_.push_back(index);
  // Room for a page like the last one and a little more: a page grown out of its room
  // is copied whole at every doubling.
  constexpr size_t kLeastRoom = 16384, kMostRoom = size_t{4} << 20;
  // Example: a last page of 100000 bytes reserves 112500. The first page, with 0, gets the 16384
  // floor, and nothing reserves beyond 4 MiB.
  const size_t room = std::clamp(lastContentSize_ + lastContentSize_ / 8, kLeastRoom, kMostRoom);
  // A component that is not a report page is drawn with zero margins.
  page_ = std::make_unique<TPageContent>(widthPt, heightPt, reportPage ? reportPage->LeftMargin() : 0,
                                         reportPage ? reportPage->TopMargin() : 0, fonts_, *memoBoxes_,
                                         settings_, room);
  // Links written while this page is drawn collect here until WritePageObject lists them.
  annotations_.clear();
}

void TfrxPDFDocument::ExportItem(TfrxComponent& object) {
  // Casts by class information: a dynamic_cast down the deep class tree costs more than
  // drawing a frame side, and every object of every page comes here.
  auto* view = frxCast<TfrxView>(&object);
  // page_ is null outside a BeginPage/EndPage pair, so items arriving then are dropped.
  if (!view || !page_ || !view->Visible()) return;
  if (!view->Printable() && !settings_.ExportNotPrintable) return;
  // The page background is drawn only when Background is set, and is never dispatched as a memo or
  // other view.
  if (object.Name() == "_pagebackground") {
    if (settings_.Background) page_->Image(*view);
    return;
  }
  // Memos that DrawnAsImage picks, such as hatched memos or those with HTML tags, go out as a
  // bitmap; the rest are drawn as vectors and text.
  if (view->IsMemoView()) {
    if (page_->DrawnAsImage(*view))
      page_->Image(*view);
    else
      page_->Memo(static_cast<TfrxCustomMemoView&>(*view));
  } else if (auto* line = frxCast<TfrxCustomLineView>(view)) {
    page_->Line(*line);
  } else if (auto* shape = frxCast<TfrxShapeView>(view)) {
    page_->Shape(*shape);
  } else if (auto* gradient = frxCast<TfrxGradientView>(view)) {
    page_->Gradient(*gradient);
  } else {
    page_->Image(*view);
  }
  // Only internal links become annotations: '#' names an anchor, '@' a page number.
  if (!view->URL().empty() && (view->URL()[0] == '#' || view->URL()[0] == '@')) WriteLink(*view);
}

// An anchor is resolved through the report's preview pages to a zero-based page index. "@3" gives
// 2. A text that is not a number reads as 0, giving -1, and no link is written.
void TfrxPDFDocument::WriteLink(const TfrxView& view) {
  int target = -1;
  double top = 0;
  const std::string& url = view.URL();
  if (url[0] == '#') {
    if (report_)
      if (TfrxPreviewPages* pages = frxPreviewPagesOf(*report_)) target = pages->GetAnchorPage(url.substr(1));
  } else {
    target = std::atoi(url.c_str() + 1) - 1;
  }
  if (target < 0) return;
  const int number = Writer().NewObject();
  char dest[64];
  // The destination names the page by its zero-based number and puts the view at Y(0), the top of
  // the printable area.
  std::snprintf(dest, sizeof dest, "%d /XYZ null %s null", target, PdfNumber(page_->Y(top)).c_str());
  const double l = view.AbsLeft(), t = view.AbsTop();
  // The link object is written at once, before its page's object, so its number is known when
  // WritePageObject lists it.
  Writer().Write(std::to_string(number) + " 0 obj\n<< /Type /Annot\n/Subtype /Link\n/Rect [" +
                 PdfNumber(page_->X(l)) + " " + PdfNumber(page_->Y(t + view.Height())) + " " +
                 PdfNumber(page_->X(l + view.Width())) + " " + PdfNumber(page_->Y(t)) +
                 "]\n/Border [16 16 0]\n/Dest [" + dest + "]\n>>\nendobj\n");
  annotations_ += TfrxPDFWriter::Ref(number) + " ";
}

// The held content is queued, not written: when the writer writes the part, Take runs. Parts are
// written in the order queued, so Takes follow the order of Start.
void TfrxPDFDocument::WritePendingContent() {
  if (!pendingContent_) return;
  const int number = std::exchange(pendingContent_, 0);
  if (settings_.Compressed) {
    Writer().WriteLater([this, number, plainSize = pendingPlainSize_](TfrxPDFWriter& w) {
      WriteContent(w, number, compressor_->Take(), plainSize);
    });
  } else {
    Writer().WriteLater([number, plain = std::move(pendingPlain_)](TfrxPDFWriter& w) mutable {
      WriteContent(w, number, std::move(plain), std::nullopt);
    });
    // The move into the lambda leaves pendingPlain_ in an unspecified state; clearing makes it
    // empty for the next page.
    pendingPlain_.clear();
  }
}

// PlaceObject records the offset here, when the part is finally written, so the cross-reference
// points at the real position. Protect encrypts the bytes with the object's number when a password
// is set.
void TfrxPDFDocument::WriteContent(TfrxPDFWriter& w, int number, std::string bytes,
                                   std::optional<size_t> plainSize) {
  w.PlaceObject(number);
  w.BeginObject(number);
  const std::string data = w.Protect(number, std::move(bytes));
  if (plainSize) {
    // /Length is the size on disk, after deflating and any encryption; /Length1 gives the plain
    // size.
    w.Line("<< /Filter /FlateDecode /Length " + std::to_string(data.size()) + " /Length1 " +
           std::to_string(*plainSize) + " >>");
    w.Line("stream");
    w.Write(data);
    w.Line("");
  } else {
    w.Line("<< /Length " + std::to_string(data.size()) + " >>");
    w.Line("stream");
    w.Write(data);
    // Every content line ends with CR LF already; an empty page needs its own.
    if (data.empty()) w.Line("");
  }
  w.Line("endstream");
  w.EndObject();
}

// The content's object number is reserved before the page object so that /Contents can name it.
// Fonts first met on this page also get numbers now, so every /Font reference is known, though the
// fonts are written only in Finish.
void TfrxPDFDocument::EndPage() {
  if (!page_) return;
  const int contentObject = Writer().NewObject();  // placed when written
  for (int i = 0; i < fonts_.Count(); ++i)
    if (!fonts_[i].Assigned()) fonts_[i].SetObjectNumber(Writer().NewObject());
  // The page object reads page_'s size, so it is written before page_ is reset.
  WritePageObject(contentObject);
  std::string content = page_->TakeContent();
  page_.reset();
  lastContentSize_ = content.size();
  // The page before follows this page's object in the file.
  WritePendingContent();
  pendingContent_ = contentObject;
  pendingPlainSize_ = content.size();
  if (settings_.Compressed)
    compressor_->Start(std::move(content));
  else
    pendingPlain_ = std::move(content);
  // A content is written once four batches have followed it: its own was handed over
  // three batches earlier, so taking it seldom waits, even for a thread that got little
  // of a busy processor.
  while (Writer().HeldParts() > 4 * static_cast<int>(TContentCompressor::kPagesPerBatch)) Writer().WriteHeldPart();
}

// The /Font dictionary lists every font met so far in the document, not only this page's; the
// /XObject dictionary is always empty.
void TfrxPDFDocument::WritePageObject(int contentObject) {
  const int number = Writer().NewObject();
  pageObjects_.push_back(number);
  Writer().BeginObject(number);
  Writer().Line("<<");
  Writer().Line("/Type /Page");
  Writer().Line("/Parent 1 0 R");
  Writer().Line("/MediaBox [0 0 " + PdfNumber(page_->WidthPt()) + " " + PdfNumber(page_->HeightPt()) + " ]");
  if (!annotations_.empty()) Writer().Line("/Annots [" + annotations_ + "]");
  Writer().Line("/Resources <<");
  std::string fonts = "/Font << ";
  for (int i = 0; i < fonts_.Count(); ++i)
    fonts += fonts_[i].ResourceName() + " " + TfrxPDFWriter::Ref(fonts_[i].ObjectNumber()) + " ";
  Writer().Line(fonts + ">>");
  Writer().Line("/XObject <<");
  Writer().Line(">>");
  Writer().Line("/ProcSet [/PDF /Text /ImageC ]");
  Writer().Line(">>");
  Writer().Line("/Contents " + TfrxPDFWriter::Ref(contentObject));
  Writer().Line(">>");
  Writer().EndObject();
}

// tm_year counts from 1900 and tm_mon from 0, hence the offsets; with encryption the string is
// encrypted under the number of the object holding it, then escaped.
std::string TfrxPDFDocument::DateString(int number) const {
  char text[80];  // room for any int the fields may hold
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", created_.tm_year + 1900, created_.tm_mon + 1,
                created_.tm_mday, created_.tm_hour, created_.tm_min, created_.tm_sec);
  if (!encryption_) return std::string("(") + text + ")";
  return "(" + PdfEscapeLiteral(writer_->Protect(number, text)) + ")";
}

void TfrxPDFDocument::WriteInfo(int number) {
  TfrxPDFWriter& w = Writer();
  w.BeginObject(number);
  w.Line("<<");
  // Every text value is passed through TextString with the Info object's number, which it needs to
  // encrypt under that object.
  w.Line("/Title " + w.TextString(number, settings_.Title));
  w.Line("/Author " + w.TextString(number, settings_.Author));
  w.Line("/Subject " + w.TextString(number, settings_.Subject));
  w.Line("/Keywords " + w.TextString(number, settings_.Keywords));
  w.Line("/Creator " + w.TextString(number, settings_.Creator));
  w.Line("/Producer " + w.TextString(number, settings_.Producer));
  w.Line("/CreationDate " + DateString(number));
  w.Line("/ModDate " + DateString(number));
  w.Line(">>");
  w.EndObject();
}

// The outline is walked through its cursor, with LevelRoot before and after, so the walk starts at
// the root and leaves the cursor there. position maps a report page index to its place among
// exported pages by a linear search, giving -1 when the page was not exported.
std::vector<TfrxPDFDocument::TOutlineNode> TfrxPDFDocument::CollectOutline() const {
  std::vector<TOutlineNode> roots;
  if (!report_) return roots;
  TfrxPreviewPages* pages = frxPreviewPagesOf(*report_);
  if (!pages) return roots;
  TfrxCustomOutline& outline = pages->Outline();
  auto position = [this](int pageIndex) {
    for (size_t i = 0; i < pageIndexes_.size(); ++i)
      if (pageIndexes_[i] == pageIndex) return static_cast<int>(i);
    return -1;
  };
  std::function<std::vector<TOutlineNode>()> level = [&]() {
    std::vector<TOutlineNode> nodes;
    for (int i = 0; i < outline.Count(); ++i) {
      const TfrxCustomOutline::TItem item = outline.ItemAt(i);
      const int at = position(item.Page);
      if (at < 0) continue;  // outside the exported pages, with its children
      TOutlineNode node{item.Text, at, item.Top, {}, 0};
      outline.LevelInto(i);
      node.Children = level();
      outline.LevelUp();
      nodes.push_back(std::move(node));
    }
    return nodes;
  };
  outline.LevelRoot();
  roots = level();
  outline.LevelRoot();
  return roots;
}

// Numbers are predicted from ObjectCount()+1: the root first, then the nodes depth first. The
// write lambda below calls NewObject in that same order, so each predicted number matches the one
// it gets. With no item on an exported page, 0 is returned and the catalog names no /Outlines.
int TfrxPDFDocument::WriteOutline() {
  std::vector<TOutlineNode> roots = CollectOutline();
  if (roots.empty()) return 0;
  TfrxPDFWriter& w = Writer();
  // Numbers in writing order (depth first), so that every reference is known in advance.
  int next = w.ObjectCount() + 1;
  const int root = next++;
  std::function<void(std::vector<TOutlineNode>&)> number = [&](std::vector<TOutlineNode>& nodes) {
    for (TOutlineNode& node : nodes) {
      node.Number = next++;
      number(node.Children);
    }
  };
  number(roots);

  w.BeginObject(w.NewObject());
  w.Line("<<");
  w.Line("/Type /Outlines");
  // /Count here and in each item is the number of items directly below.
  w.Line("/Count " + std::to_string(roots.size()));
  w.Line("/First " + TfrxPDFWriter::Ref(roots.front().Number));
  w.Line("/Last " + TfrxPDFWriter::Ref(roots.back().Number));
  w.Line(">>");
  w.EndObject();
  std::function<void(const std::vector<TOutlineNode>&, int)> write = [&](const std::vector<TOutlineNode>& nodes,
                                                                         int parent) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TOutlineNode& node = nodes[i];
      const int n = w.NewObject();
      w.BeginObject(n);
      w.Line("<<");
      w.Line("/Title " + w.TextString(n, codepage::ToWide(node.Text)));
      w.Line("/Parent " + TfrxPDFWriter::Ref(parent));
      if (i > 0) w.Line("/Prev " + TfrxPDFWriter::Ref(nodes[i - 1].Number));
      if (i + 1 < nodes.size()) w.Line("/Next " + TfrxPDFWriter::Ref(nodes[i + 1].Number));
      if (!node.Children.empty()) {
        w.Line("/First " + TfrxPDFWriter::Ref(node.Children.front().Number));
        w.Line("/Last " + TfrxPDFWriter::Ref(node.Children.back().Number));
        w.Line("/Count " + std::to_string(node.Children.size()));
      }
      // Top in pixels is turned into points from the page bottom and rounded. Example: height
      // 841.89, Top 100 gives 766.89, written as 767.
      const double height = pageHeights_[static_cast<size_t>(node.Position)];
      w.Line("/Dest [" + TfrxPDFWriter::Ref(pageObjects_[static_cast<size_t>(node.Position)]) + " /XYZ 0 " +
             std::to_string(std::lround(height - node.Top * 0.75)) + " 0]");
      w.Line(">>");
      w.EndObject();
      write(node.Children, node.Number);
    }
  };
  write(roots, root);
  return root;
}

// /PageMode asks viewers to open the outline only when Outline is set; /DisplayDocTitle is written
// only when there is a title to show.
void TfrxPDFDocument::WriteCatalog(int number, int outlineRoot) {
  TfrxPDFWriter& w = Writer();
  w.BeginObject(number);
  w.Line("<<");
  w.Line("/Type /Catalog");
  w.Line("/Pages 1 0 R");
  w.Line(std::string("/PageMode ") + (settings_.Outline ? "/UseOutlines" : "/UseNone"));
  if (outlineRoot) w.Line("/Outlines " + TfrxPDFWriter::Ref(outlineRoot));
  w.Line("/ViewerPreferences <<");
  if (!settings_.Title.empty()) w.Line("/DisplayDocTitle true");
  if (settings_.HideToolbar) w.Line("/HideToolbar true");
  if (settings_.HideMenubar) w.Line("/HideMenubar true");
  if (settings_.HideWindowUI) w.Line("/HideWindowUI true");
  if (settings_.FitWindow) w.Line("/FitWindow true");
  if (settings_.CenterWindow) w.Line("/CenterWindow true");
  if (!settings_.PrintScaling) w.Line("/PrintScaling /None");
  w.Line(">>");
  w.Line(">>");
  w.EndObject();
}

// The 16 bytes go out as lower-case hex, twice, as both /ID entries. /Size counts object 0 as
// well, hence +1.
void TfrxPDFDocument::WriteTrailer(int64_t xref, int catalog, int info) {
  TfrxPDFWriter& w = Writer();
  std::string id;
  char hex[3];
  for (uint8_t b : id_) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  w.Line("trailer");
  w.Line("<<");
  w.Line("/Size " + std::to_string(w.ObjectCount() + 1));
  w.Line("/Root " + TfrxPDFWriter::Ref(catalog));
  w.Line("/Info " + TfrxPDFWriter::Ref(info));
  w.Line("/ID [<" + id + "><" + id + ">]");
  // The encryption dictionary is written inline in the trailer: the Standard handler, revision 3,
  // 128-bit key, with P, O and U from the encryption object.
  if (encryption_) {
    w.Line("/Encrypt <<");
    w.Line("/Filter /Standard");
    w.Line("/V 2");
    w.Line("/R 3");
    w.Line("/Length 128");
    w.Line("/P " + std::to_string(encryption_->P()));
    w.Line("/O (" + PdfEscapeLiteral(encryption_->O()) + ")");
    w.Line("/U (" + PdfEscapeLiteral(encryption_->U()) + ")");
    w.Line(">>");
  }
  w.Line(">>");
  w.Line("startxref");
  w.Line(std::to_string(xref));
  w.Line("%%EOF");
  w.Flush();
}

// The options are built both in the constructor and in Finish; both see the same embedFonts_, so
// fonts deflated ahead match those written.
TfrxPDFFontOptions TfrxPDFDocument::FontOptions() const {
  TfrxPDFFontOptions options;
  options.Embedded = embedFonts_;
  options.Compressed = settings_.Compressed;
  options.Subset = settings_.SubsetFonts;
  return options;
}

// A second call does nothing. An open page is ended, then every held content is written. Fonts
// come after all pages so they are written after every page has used them. Then the page tree
// fills the reserved object 1, followed by info, outline, catalog, cross-reference and trailer, in
// that order.
void TfrxPDFDocument::Finish() {
  if (finished_) return;
  finished_ = true;
  if (page_) EndPage();
  WritePendingContent();
  while (Writer().HeldParts()) Writer().WriteHeldPart();
  const TfrxPDFFontOptions fontOptions = FontOptions();
  for (int i = 0; i < fonts_.Count(); ++i) fonts_[i].WriteFont(Writer(), fontOptions);

  TfrxPDFWriter& w = Writer();
  w.PlaceObject(1);
  w.BeginObject(1);
  w.Line("<<");
  w.Line("/Type /Pages");
  std::string kids = "/Kids [";
  for (int page : pageObjects_) kids += TfrxPDFWriter::Ref(page) + " ";
  w.Line(kids + "]");
  w.Line("/Count " + std::to_string(pageObjects_.size()));
  w.Line(">>");
  w.EndObject();

  const int info = w.NewObject();
  WriteInfo(info);
  // The outline follows the info object, so its predicted numbers start after it; the catalog is
  // numbered after the outline and can name its root.
  const int outlineRoot = settings_.Outline ? WriteOutline() : 0;
  const int catalog = w.NewObject();
  WriteCatalog(catalog, outlineRoot);
  const int64_t xref = w.WriteCrossReference();
  WriteTrailer(xref, catalog, info);
}
