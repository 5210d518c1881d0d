// The walk that drives an export filter over the prepared pages: page selection, the
// paper position of each page, the page background object, the preparation of every
// object, progress and Cancel, and the report's error rules.
#include <memory>
#include <stdexcept>

#include "output/frxClassExport.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"

namespace {

// The values known only once every page exists, put into an object before a filter
// sees it. `substitute` false: the page is known to show none of them.
void PrepareForExport(TfrxComponent& object, int pageCount, bool substitute) {
  if (!object.IsMemoView()) return;
  auto* memo = static_cast<TfrxCustomMemoView*>(&object);
  if (memo->Highlight().Active()) memo->SetFont(memo->Highlight().Font());
  memo->SetTotalPagesValue(pageCount);
  memo->SetCopyNumber(1);
  if (substitute) memo->SubstituteSecondPass();
  if (memo->AutoWidth()) memo->SetWidth(memo->CalcWidth());
}

// The page's fill, frame and background picture as one view over the printable area;
// filters that want only real content recognise it by its name.
std::unique_ptr<TfrxPictureView> PageBackground(TfrxReportPage& page) {
  auto background = std::make_unique<TfrxPictureView>(nullptr);
  background->SetName("_pagebackground");
  background->SetColor(page.Color());
  background->Frame().Assign(page.Frame());
  if (page.BackPictureVisible() && !page.BackPicture().Empty())
    background->Picture().Assign(page.BackPicture().Graphic());
  background->SetStretched(true);
  background->SetKeepAspectRatio(false);
  background->SetBounds(page.Left(), page.Top(),
                        (page.PaperWidth() - page.LeftMargin() - page.RightMargin()) * fr01cm,
                        (page.PaperHeight() - page.TopMargin() - page.BottomMargin()) * fr01cm);
  return background;
}

// Pages handed over by a run still going on (the store's feed): the walk runs on the
// reader's thread and leaves everything of the window thread alone: the report's error
// list and Terminated, progress, ProcessMessages, the preview and the page count, which
// it asks for only once the run is over.
class TExportWalk {
 public:
  TExportWalk(TfrxPreviewPages& pages, TfrxCustomExportFilter& filter)
      : pages_(pages),
        filter_(filter),
        report_(pages.Report()),
        feed_(pages.Feeding() ? &pages.Feed() : nullptr),
        progress_(filter.ShowProgress() && !feed_) {}

  bool Run();

 private:
  void ExportPages();
  bool PageExists(int index);
  void ExportPage(int index);
  void ExportObjects(TfrxComponent& page, int index);
  void ExportPrepared(TfrxComponent& object, int pageCount, bool substitute);
  // The number of pages; with a feed, once the run is over.
  int PageCount();
  // With a feed: whether the page shows something known only at the run's end (the page
  // count, a link to an anchor that may come later).
  static bool NeedsEndOfRun(const TfrxComponent& page);
  void Fail(const std::string& message);

  TfrxPreviewPages& pages_;
  TfrxCustomExportFilter& filter_;
  TfrxReport& report_;
  TfrxPageFeed* feed_;
  const bool progress_;
  std::set<int> selected_;
};

// A feed that will not complete: the reader's work is thrown away, so the walk ends
// without a word.
struct TFeedStopped {};

bool TExportWalk::Run() {
  pages_.SetCopyNumber(0);
  filter_.SetReport(&report_);
  if (filter_.ShowDialog() && filter_.ShowSettings() != mrOk) return false;
  if (filter_.CurrentPageOnly())
    filter_.SetPageNumbers(report_.Preview() ? std::to_string(pages_.CurrentPreviewPage()) : "1");
  // A run going on keeps its own Terminated; the job clears it once the run is over.
  if (!feed_) report_.SetTerminated(false);
  filter_.SetIncomplete(false);
  try {
    // A malformed range is the caller's error, raised before anything starts.
    if (!filter_.PageNumbers().empty()) selected_ = frxParsePageNumbers(filter_.PageNumbers(), PageCount());
  } catch (const TFeedStopped&) {
    return false;
  }
  try {
    if (filter_.OnBeginExport) filter_.OnBeginExport(filter_);
    if (!filter_.StartExport()) return true;
    ExportPages();
  } catch (const TFeedStopped&) {
    return false;
  } catch (const std::exception& e) {
    Fail(e.what());
    return false;
  }
  return true;
}

void TExportWalk::Fail(const std::string& message) {
  if (feed_) {
    feed_->Fail(message);
    return;
  }
  report_.Errors().Add(message);
  report_.ShowErrors(report_.ErrorsReport());
}

int TExportWalk::PageCount() {
  if (!feed_) return pages_.Count();
  if (!feed_->WaitForEnd()) throw TFeedStopped();
  return feed_->Total();
}

void TExportWalk::ExportPages() {
  if (progress_) report_.ProgressStart(TfrxProgressType::Exporting);
  // A preview shows no page while the pages' views are changed for the export.
  TfrxCustomPreview* preview = feed_ ? nullptr : report_.Preview();
  if (preview) preview->LockView();
  // Progress and EndExport close the export whatever happened to the pages. With a feed
  // the filter ends only once the run's thread is done with the store (the outline).
  auto close = [&] {
    if (progress_) report_.ProgressStop();
    if (preview) preview->UnlockView();
    if (feed_) feed_->WaitForEnd();
    filter_.EndExport();
  };
  try {
    for (int i = 0; PageExists(i); ++i) {
      ExportPage(i);
      if (feed_) continue;
      if (report_.Terminated()) break;
      if (const auto& process = frxReportCollaborators().ProcessMessages) process();
    }
  } catch (...) {
    close();
    throw;
  }
  close();
}

bool TExportWalk::PageExists(int index) {
  if (!feed_) return index < pages_.Count();
  switch (feed_->WaitFor(index)) {
    case TfrxPageFeed::TWait::Ready:
      return true;
    case TfrxPageFeed::TWait::End:
      return false;
    case TfrxPageFeed::TWait::Stopped:
      break;
  }
  throw TFeedStopped();
}

void TExportWalk::ExportPage(int index) {
  if (!selected_.empty() && !selected_.count(index + 1)) return;
  std::unique_ptr<TfrxComponent> fed = feed_ ? pages_.BuildFedPage(index) : nullptr;
  TfrxComponent* page = feed_ ? fed.get() : pages_.BuildPage(index);
  if (!page) {
    if (feed_ && feed_->Spoiled()) throw TFeedStopped();
    return;
  }
  if (progress_) report_.ProgressStep(index + 1);
  filter_.BeginPage(*page, index);
  try {
    ExportObjects(*page, index);
  } catch (...) {
    filter_.EndPage(*page, index);
    throw;
  }
  filter_.EndPage(*page, index);
  if (feed_) return;
  if (!report_.Preview()) {
    pages_.ClearPageCache();
  } else {
    page->SetLeft(0);
    page->SetTop(0);
  }
}

bool TExportWalk::NeedsEndOfRun(const TfrxComponent& page) {
  for (TfrxComponent* object : page.AllObjects()) {
    if (object->IsMemoView() && static_cast<TfrxCustomMemoView*>(object)->ShowsEndOfRunValues()) return true;
    const auto* view = frxCast<TfrxView>(object);
    if (view && !view->URL().empty() && view->URL()[0] == '#') return true;
  }
  return false;
}

void TExportWalk::ExportObjects(TfrxComponent& page, int index) {
  if (auto* reportPage = dynamic_cast<TfrxReportPage*>(&page)) {
    const bool mirrored = reportPage->MirrorMargins() && index % 2 == 1;
    page.SetLeft((mirrored ? reportPage->RightMargin() : reportPage->LeftMargin()) * fr01cm);
    page.SetTop(reportPage->TopMargin() * fr01cm);
    filter_.ExportItem(*PageBackground(*reportPage));
  }
  // Counted once a page: finding the pages element is a search of the store's root. A
  // page fed from a run going on needs the count only when it shows it or its place
  // decides what is shown; the others get none, and their texts, searched already, no
  // substitution.
  const bool endOfRun = !feed_ || NeedsEndOfRun(page);
  const bool counted = endOfRun || filter_.SuppressPageHeadersFooters();
  const int pageCount = counted ? PageCount() : 0;
  const bool firstPage = index == 0, lastPage = counted && index == pageCount - 1;
  for (TfrxComponent* band : page.Objects()) {
    if (filter_.SuppressPageHeadersFooters()) {
      if (!firstPage && dynamic_cast<TfrxPageHeader*>(band)) continue;
      if (!lastPage && dynamic_cast<TfrxPageFooter*>(band)) continue;
    }
    ExportPrepared(*band, pageCount, endOfRun);
    for (TfrxComponent* object : band->Objects()) ExportPrepared(*object, pageCount, endOfRun);
  }
}

void TExportWalk::ExportPrepared(TfrxComponent& object, int pageCount, bool substitute) {
  PrepareForExport(object, pageCount, substitute);
  filter_.ExportItem(object);
}

}  // namespace

bool frxCanExportWhilePreparing(TfrxReport& report, const TfrxCustomExportFilter& filter) {
  const TfrxEngineOptions& options = report.EngineOptions();
  return filter.RunsOnWorkerThread() && !filter.ShowDialog() && !filter.ShowProgress() &&
         !filter.CurrentPageOnly() && filter.PageNumbers().empty() && !filter.OnBeginExport && !report.Preview() &&
         !frxReportCollaborators().ProcessMessages && !options.DoublePass && !options.UseFileCache &&
         frxPreviewPagesOf(report);
}

bool frxExportPages(TfrxPreviewPages& pages, TfrxCustomExportFilter& filter) {
  return TExportWalk(pages, filter).Run();
}

void frxRegisterExportFilters() { frxSetExportWalk(&frxExportPages); }
