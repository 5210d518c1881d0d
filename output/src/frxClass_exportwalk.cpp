// The walk that drives an export filter over the prepared pages: page selection, the
// paper position of each page, the page background object, the preparation of every
// object, progress and Cancel, and the report's error rules.
#include <future>
#include <memory>
#include <stdexcept>

#include "output/frxClassExport.h"
#include "platform/BackgroundWorker.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"

namespace {

// The values known only once every page exists, put into an object before a filter
// sees it.
void PrepareForExport(TfrxComponent& object, int pageCount) {
  if (!object.IsMemoView()) return;
  auto* memo = static_cast<TfrxCustomMemoView*>(&object);
  if (memo->Highlight().Active()) memo->SetFont(memo->Highlight().Font());
  memo->SetTotalPagesValue(pageCount);
  memo->SetCopyNumber(1);
  memo->SubstituteSecondPass();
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

// Builds the pages a walk asks for, each while the walk exports the one before: a
// second thread builds the next selected page and frees the page exported last. Only
// one build is ever in flight, and only while the filter exports a page (the filter
// allows it); the pages' errors reach the report in page order, when the walk takes
// each page.
class TPagesAhead {
 public:
  TPagesAhead(TfrxPreviewPages& pages, TfrxReport& report) : pages_(pages), report_(report) {}
  TPagesAhead(const TPagesAhead&) = delete;
  TPagesAhead& operator=(const TPagesAhead&) = delete;
  ~TPagesAhead() { Settle(); }

  // Page `index`, built now unless it is the one built ahead. Raises the error that
  // stopped its building.
  std::unique_ptr<TfrxComponent> Take(int index) {
    TfrxPageApart built;
    if (aheadIndex_ == index) {
      built = ahead_.get();
      aheadIndex_ = -1;
    } else {
      Settle();
      built = pages_.PageBuildApart(index)();
    }
    report_.Errors().AddAll(built.Errors);
    if (built.Failure) std::rethrow_exception(built.Failure);
    return std::move(built.Page);
  }

  // Starts building page `index` (none when negative) and freeing the page spent last.
  void Start(int index) {
    if (index < 0) return;
    ahead_ = worker_.Run(TBackgroundWorker<TfrxPageApart>::TTask(
        [build = pages_.PageBuildApart(index), spent = std::move(spent_)]() mutable {
          spent.reset();
          return build();
        }));
    aheadIndex_ = index;
  }

  // The page exported last, freed by the next build.
  void Spend(std::unique_ptr<TfrxComponent> page) { spent_ = std::move(page); }

  // Waits for the build in flight, so that nothing runs beside the caller.
  void Wait() {
    if (aheadIndex_ >= 0) ahead_.wait();
  }

 private:
  // Drops a build no longer wanted once it has finished with the store.
  void Settle() {
    if (aheadIndex_ < 0) return;
    ahead_.wait();
    ahead_ = {};
    aheadIndex_ = -1;
  }

  TfrxPreviewPages& pages_;
  TfrxReport& report_;
  std::unique_ptr<TfrxComponent> spent_;
  int aheadIndex_ = -1;
  std::future<TfrxPageApart> ahead_;
  TBackgroundWorker<TfrxPageApart> worker_;
};

class TExportWalk {
 public:
  TExportWalk(TfrxPreviewPages& pages, TfrxCustomExportFilter& filter)
      : pages_(pages), filter_(filter), report_(pages.Report()) {}

  bool Run();

 private:
  void ExportPages();
  bool Selected(int index) const { return selected_.empty() || selected_.count(index + 1) > 0; }
  int NextSelected(int index) const;
  void ExportPage(int index, TPagesAhead* ahead);
  void ExportPageObjects(TfrxComponent& page, int index, TPagesAhead* ahead);
  void ExportObjects(TfrxComponent& page, int index);
  void ExportPrepared(TfrxComponent& object);

  TfrxPreviewPages& pages_;
  TfrxCustomExportFilter& filter_;
  TfrxReport& report_;
  std::set<int> selected_;
};

bool TExportWalk::Run() {
  pages_.SetCopyNumber(0);
  filter_.SetReport(&report_);
  if (filter_.ShowDialog() && filter_.ShowSettings() != mrOk) return false;
  if (filter_.CurrentPageOnly())
    filter_.SetPageNumbers(report_.Preview() ? std::to_string(pages_.CurrentPreviewPage()) : "1");
  report_.SetTerminated(false);
  filter_.SetIncomplete(false);
  // A malformed range is the caller's error, raised before anything starts.
  selected_ = frxParsePageNumbers(filter_.PageNumbers(), pages_.Count());
  try {
    if (filter_.OnBeginExport) filter_.OnBeginExport(filter_);
    if (!filter_.StartExport()) return true;
    ExportPages();
  } catch (const std::exception& e) {
    report_.Errors().Add(e.what());
    report_.ShowErrors(report_.ErrorsReport());
    return false;
  }
  return true;
}

void TExportWalk::ExportPages() {
  if (filter_.ShowProgress()) report_.ProgressStart(TfrxProgressType::Exporting);
  // A preview shows no page while the pages' views are changed for the export.
  if (TfrxCustomPreview* preview = report_.Preview()) preview->LockView();
  // Progress and EndExport close the export whatever happened to the pages.
  auto close = [&] {
    if (filter_.ShowProgress()) report_.ProgressStop();
    if (TfrxCustomPreview* preview = report_.Preview()) preview->UnlockView();
    filter_.EndExport();
  };
  // A preview shows the cached pages, so its pages are built on this thread.
  std::unique_ptr<TPagesAhead> ahead;
  if (!report_.Preview() && filter_.AllowsPageBuiltAhead()) ahead = std::make_unique<TPagesAhead>(pages_, report_);
  try {
    for (int i = 0; i < pages_.Count(); ++i) {
      ExportPage(i, ahead.get());
      if (report_.Terminated()) break;
      if (const auto& process = frxReportCollaborators().ProcessMessages) {
        if (ahead) ahead->Wait();
        process();
      }
    }
  } catch (...) {
    ahead.reset();
    close();
    throw;
  }
  ahead.reset();
  close();
}

int TExportWalk::NextSelected(int index) const {
  for (int i = index + 1; i < pages_.Count(); ++i)
    if (Selected(i)) return i;
  return -1;
}

void TExportWalk::ExportPage(int index, TPagesAhead* ahead) {
  if (!Selected(index)) return;
  if (ahead) {
    std::unique_ptr<TfrxComponent> page = ahead->Take(index);
    if (!page) return;
    ExportPageObjects(*page, index, ahead);
    ahead->Spend(std::move(page));
    return;
  }
  TfrxComponent* page = pages_.BuildPage(index);
  if (!page) return;
  ExportPageObjects(*page, index, nullptr);
  if (!report_.Preview()) {
    pages_.ClearPageCache();
  } else {
    page->SetLeft(0);
    page->SetTop(0);
  }
}

void TExportWalk::ExportPageObjects(TfrxComponent& page, int index, TPagesAhead* ahead) {
  // The progress step may let the host run anything: the next page is started after it.
  if (filter_.ShowProgress()) report_.ProgressStep(index + 1);
  if (ahead) ahead->Start(NextSelected(index));
  filter_.BeginPage(page, index);
  try {
    ExportObjects(page, index);
  } catch (...) {
    filter_.EndPage(page, index);
    throw;
  }
  filter_.EndPage(page, index);
}

void TExportWalk::ExportObjects(TfrxComponent& page, int index) {
  if (auto* reportPage = dynamic_cast<TfrxReportPage*>(&page)) {
    const bool mirrored = reportPage->MirrorMargins() && index % 2 == 1;
    page.SetLeft((mirrored ? reportPage->RightMargin() : reportPage->LeftMargin()) * fr01cm);
    page.SetTop(reportPage->TopMargin() * fr01cm);
    filter_.ExportItem(*PageBackground(*reportPage));
  }
  const bool firstPage = index == 0, lastPage = index == pages_.Count() - 1;
  for (TfrxComponent* band : page.Objects()) {
    if (filter_.SuppressPageHeadersFooters()) {
      if (!firstPage && dynamic_cast<TfrxPageHeader*>(band)) continue;
      if (!lastPage && dynamic_cast<TfrxPageFooter*>(band)) continue;
    }
    ExportPrepared(*band);
    for (TfrxComponent* object : band->Objects()) ExportPrepared(*object);
  }
}

void TExportWalk::ExportPrepared(TfrxComponent& object) {
  PrepareForExport(object, pages_.Count());
  filter_.ExportItem(object);
}

}  // namespace

bool frxExportPages(TfrxPreviewPages& pages, TfrxCustomExportFilter& filter) {
  return TExportWalk(pages, filter).Run();
}

void frxRegisterExportFilters() { frxSetExportWalk(&frxExportPages); }
